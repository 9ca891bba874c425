// Saves that never destroy the old file: a new file renamed over it, or,
// where DOS wrote in place, a rewrite that can put the old bytes back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dosfault.h"
#include "platform/dospath.h"
#include "platform/dosrecord.h"

bool (*saveFault)();

namespace {

// A file rewritten in place keeps its old bytes here until the new ones are
// on disk; a larger one is not rewritten in place.
constexpr size_t kKeptMax = 64 * 1024;

unsigned char kept[kKeptMax];
size_t keptLen;
bool keptBusy;

// One line for the standard error about a save that did not happen.
void NotSaved(const char *name, const char *why) { DosNote("%s not saved: %s", name, why); }

// Whether the kernel's protected_symlinks rule would let us follow the link
// described by `link` in the directory `dirfd`: in a sticky directory that
// everyone may write, only a link of our own or of the directory's owner.
bool MayFollow(int dirfd, const struct stat &link) {
  struct stat d;
  if (fstat(dirfd, &d) != 0)
    return false;
  if ((d.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
    return true;
  return link.st_uid == d.st_uid || link.st_uid == geteuid();
}

// Splits `path` into its directory (opened as a path, every link in it
// followed by the kernel under its own rules) and its last component.
int OpenParent(int at, const char *path, char *base) {
  const char *slash = std::strrchr(path, '/');
  const char *last = slash ? slash + 1 : path;
  if (!*last || std::strlen(last) > NAME_MAX) {
    errno = *last ? ENAMETOOLONG : EISDIR;
    return -1;
  }
  std::strcpy(base, last);
  if (!slash)
    return openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  char dir[PATH_MAX];
  const size_t dlen = static_cast<size_t>(slash - path);
  std::memcpy(dir, path, dlen);
  dir[dlen] = 0;
  return openat(at, dlen ? dir : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A new file beside the old one, its name the old one's (cut so that it
// fits) and a random tail.
int MakeTemp(DosFile *f, mode_t mode) {
  static unsigned serial;
  const size_t keep = std::strlen(f->base) < NAME_MAX - 7 ? std::strlen(f->base) : NAME_MAX - 7;
  for (int tries = 0; tries < 100; tries++) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long v =
        static_cast<unsigned long>(ts.tv_nsec) ^ static_cast<unsigned long>(getpid()) << 16 ^ ++serial * 2654435761u;
    char tail[8] = ".";
    for (int i = 1; i < 7; i++, v /= 36)
      tail[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
    std::memcpy(f->temp, f->base, keep);
    std::memcpy(f->temp + keep, tail, 8);
    const int fd = openat(f->dirfd, f->temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      f->tempMade = 1;
      return fd;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

// Gives the new file the old one's owner, group and mode; false when the
// user may not, and the new file would then differ from the old one.
bool CopyOwnerAndMode(int fd, const struct stat &old) {
  struct stat now;
  if (fstat(fd, &now) != 0)
    return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  return fchmod(fd, old.st_mode & 07777) == 0;
}

void DropTemp(DosFile *f) {
  if (f->tempMade)
    unlinkat(f->dirfd, f->temp, 0);
  f->tempMade = 0;
}

// Opens the file itself for a rewrite in place, its old bytes kept.
const char *OpenInPlace(DosFile *f, const struct stat &old) {
  if (keptBusy)
    return "another save is under way";
  if (old.st_size > static_cast<off_t>(kKeptMax))
    return "it is too large to be rewritten in place";
  const int fd = openat(f->dirfd, f->base, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return std::strerror(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_ino != old.st_ino || st.st_dev != old.st_dev) {
    close(fd);
    return "it changed while it was opened";
  }
  keptLen = 0;
  for (;;) {
    const ssize_t n = read(fd, kept + keptLen, kKeptMax - keptLen);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      return std::strerror(e);
    }
    if (n == 0)
      break;
    keptLen += static_cast<size_t>(n);
    if (keptLen == kKeptMax) {
      close(fd);
      return "it is too large to be rewritten in place";
    }
  }
  keptBusy = true;
  f->fd = fd;
  f->inPlace = 1;
  return nullptr;
}

bool WriteAllAt(int fd, const unsigned char *p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t w = pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0) {
      if (w == 0)
        errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    at += w;
  }
  return true;
}

// The old bytes back where they were.
void PutBack(int fd) {
  WriteAllAt(fd, kept, keptLen, 0);
  (void)!ftruncate(fd, static_cast<off_t>(keptLen));
  fsync(fd);
}

bool RenameOver(DosFile *f) {
  if (!f->created)
    return renameat(f->dirfd, f->temp, f->dirfd, f->base) == 0;
  // Where nothing was, nothing that has come meanwhile is replaced.
  if (renameat2(f->dirfd, f->temp, f->dirfd, f->base, RENAME_NOREPLACE) == 0)
    return true;
  return errno == EINVAL && renameat(f->dirfd, f->temp, f->dirfd, f->base) == 0;
}

// Opens the directory of the file to be saved (f->dirfd, f->base) and looks
// at what is there (*there, *st).  A link stays a link: the file it leads to
// is the one replaced, or created when it is missing.  Each link is read
// here, so the kernel's rule for links in shared directories is applied
// here too.  Null, or why nothing may be written.
const char *FindTarget(DosFile *f, const char *path, bool *there, struct stat *st) {
  const char *why = nullptr;
  f->dirfd = OpenParent(AT_FDCWD, path, f->base);
  for (int hops = 0; f->dirfd >= 0 && !why; hops++) {
    if (fstatat(f->dirfd, f->base, st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT)
        why = std::strerror(errno);
      break;
    }
    if (!S_ISLNK(st->st_mode)) {
      *there = true;
      break;
    }
    char link[PATH_MAX];
    const ssize_t n = readlinkat(f->dirfd, f->base, link, sizeof link - 1);
    if (hops == 40)
      why = std::strerror(ELOOP);
    else if (!MayFollow(f->dirfd, *st))
      why = "it is a link that another user made in a shared directory";
    else if (n < 0 || n == sizeof link - 1)
      why = std::strerror(n < 0 ? errno : ENAMETOOLONG);
    if (why)
      break;
    link[n] = 0;
    const int next = OpenParent(f->dirfd, link, f->base);
    const int e = errno;
    close(f->dirfd);
    f->dirfd = next;
    errno = e;
  }
  if (!why && f->dirfd < 0)
    why = std::strerror(errno);
  if (!why && *there && !S_ISREG(st->st_mode))
    why = "it is not a regular file";
  // A file we may not write stays as it is, though the directory would let
  // us put a new one in its place.
  if (!why && *there && faccessat(f->dirfd, f->base, W_OK, AT_EACCESS) != 0)
    why = std::strerror(errno);
  return why;
}

// Opens what the new contents go to: a new file beside the old one, or the
// old one itself where a new one cannot stand for it.
const char *OpenNew(DosFile *f, bool there, const struct stat &st) {
  f->created = !there;
  // A hard link would lose its other names by a rename.
  bool inPlace = there && st.st_nlink > 1;
  if (!inPlace) {
    f->fd = MakeTemp(f, there ? 0600 : 0666);
    if (f->fd < 0 && !there)
      return std::strerror(errno);
    if (f->fd < 0 || (there && !CopyOwnerAndMode(f->fd, st))) {
      // No file can be made beside it (a read-only directory), or not one
      // with the old one's owner and mode: DOS wrote such files in place.
      if (f->fd >= 0)
        close(f->fd);
      f->fd = -1;
      DropTemp(f);
      inPlace = true;
    }
  }
  return inPlace ? OpenInPlace(f, st) : nullptr;
}

} // namespace

bool SaveStepFails() {
  if (saveFault && saveFault()) {
    errno = EIO;
    return true;
  }
  return false;
}

bool OpenSave(DosFile *f, const char *name) {
  std::snprintf(f->name, sizeof f->name, "%s", name);
  if (IsDrivePath(name))
    MakeDriveRoot(); // as DOS has its drive, the first save makes ours
  char path[PATH_MAX];
  if (!FindHostFile(name, path, sizeof path)) {
    NotSaved(f->name, "there is no such drive");
    return false;
  }
  struct stat st;
  bool there = false;
  const char *why = FindTarget(f, path, &there, &st);
  if (!why && SaveStepFails())
    why = std::strerror(errno);
  if (!why)
    why = OpenNew(f, there, st);
  if (why) {
    NotSaved(f->name, why);
    if (f->dirfd >= 0)
      close(f->dirfd);
    return false;
  }
  f->writing = true;
  return true;
}

bool CloseSave(DosFile *f) {
  int err = f->err;
  auto step = [&err](bool ok) {
    if (!ok && !err)
      err = errno ? errno : EIO;
    return ok;
  };
  bool ok = !f->failed;
  if (!f->inPlace) {
    errno = 0;
    ok = ok && step(!SaveStepFails() && WriteAllAt(f->fd, f->buf, f->len, 0));
    ok = ok && step(!SaveStepFails() && fsync(f->fd) == 0);
    ok = step(close(f->fd) == 0 && !SaveStepFails()) && ok;
    ok = ok && step(!SaveStepFails() && RenameOver(f));
    if (!ok)
      DropTemp(f);
    f->tempMade = 0;
  } else {
    // Once the first new byte may be on the file, the old ones go back
    // on any failure; before that the file was not touched.
    const bool touched = ok;
    if (touched)
      f->inPlace = 2;
    errno = 0;
    ok = ok && step(!SaveStepFails() && WriteAllAt(f->fd, f->buf, f->len, 0));
    ok = ok && step(!SaveStepFails() && ftruncate(f->fd, static_cast<off_t>(f->len)) == 0);
    ok = ok && step(!SaveStepFails() && fsync(f->fd) == 0);
    ok = ok && step(!SaveStepFails());
    if (!ok && touched)
      PutBack(f->fd);
    f->inPlace = 0;
    close(f->fd);
    keptBusy = false;
  }
  if (!ok)
    NotSaved(f->name, std::strerror(err));
  close(f->dirfd);
  f->dirfd = -1;
  return ok;
}

void AbandonSave(DosFile *f) {
  if (f->tempMade)
    unlinkat(f->dirfd, f->temp, 0);
  if (f->inPlace == 2)
    PutBack(f->fd);
}
