// Saves that never destroy the old file: a new file renamed over it, or,
// where DOS wrote in place, a rewrite that can put the old bytes back.
#include <fcntl.h>
#include <sys/file.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dos/dosfault.h"
#include "platform/fdio.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosrecord.h"

bool (*saveFault)();

namespace {

// A file rewritten in place keeps its old bytes here until the new ones are
// on disk: any file the reader takes whole.
unsigned char kept[kReadLimit];
size_t keptLen;
bool keptBusy;

// What the temp file's name adds to the old one's: a mark no file of the
// player's has, then a random tail.
constexpr char kTempMark[] = ".gorxsetup.";
constexpr size_t kTailLen = 6;
constexpr char kTailChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// A temp file this old whose save no longer runs was left by a save that
// was killed.
constexpr time_t kStaleSeconds = 60;

// How much of the old name a temp name keeps, so that it fits.
size_t TempKeep(const char *base) {
  constexpr size_t room = NAME_MAX - (sizeof kTempMark - 1) - kTailLen;
  return std::min(std::strlen(base), room);
}

// A new file beside the old one, its name the old one's (cut so that it
// fits), our mark and a random tail.  It stays locked while it is open, so
// that a later save tells it from one left by a save that was killed.
int MakeTemp(DosFile *f, mode_t mode) {
  static unsigned serial;
  const size_t keep = TempKeep(f->base);
  for (int tries = 0; tries < 100; tries++) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long v =
        static_cast<unsigned long>(ts.tv_nsec) ^ static_cast<unsigned long>(getpid()) << 16 ^ ++serial * 2654435761u;
    char *p = f->temp;
    std::memcpy(p, f->base, keep);
    p += keep;
    std::memcpy(p, kTempMark, sizeof kTempMark - 1);
    p += sizeof kTempMark - 1;
    for (size_t i = 0; i < kTailLen; i++, v /= 36)
      *p++ = kTailChars[v % 36];
    *p = 0;
    const int fd = openat(f->dirfd, f->temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      f->tempMade = 1;
      flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

// Whether `name` is a temp name MakeTemp gives for `base`.
bool IsTempOf(const char *base, const char *name) {
  const size_t keep = TempKeep(base), mark = sizeof kTempMark - 1;
  if (std::strlen(name) != keep + mark + kTailLen || std::memcmp(name, base, keep) != 0 ||
      std::memcmp(name + keep, kTempMark, mark) != 0)
    return false;
  for (const char *p = name + keep + mark; *p; p++)
    if (!std::strchr(kTailChars, *p))
      return false;
  return true;
}

// One entry of a directory as getdents64 gives it.
struct DirEntry {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

// Removes the temp files of this file that saves killed on their way left
// behind: of our name, the user's own, older than a minute, and locked by
// no save that still runs.  The directory is read without the C library's
// stream, which would allocate.
void RemoveStale(const DosFile *f) {
  const int fd = openat(f->dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  alignas(DirEntry) static char entries[8192];
  const time_t now = FileClock();
  for (long n; (n = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
    for (long at = 0; at < n; at += reinterpret_cast<const DirEntry *>(entries + at)->reclen) {
      const char *name = entries + at + offsetof(DirEntry, name);
      struct stat st, open;
      if (!IsTempOf(f->base, name) || fstatat(f->dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
          st.st_uid != geteuid() || st.st_nlink != 1 || now - st.st_mtime < kStaleSeconds)
        continue;
      const int old = openat(f->dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (old < 0)
        continue;
      if (fstat(old, &open) == 0 && open.st_ino == st.st_ino && flock(old, LOCK_EX | LOCK_NB) == 0)
        unlinkat(f->dirfd, name, 0);
      close(old);
    }
  }
  close(fd);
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

// A file's extended attributes, names each ended by a NUL, in `list`
// (without allocating): the length, or -1 when they could not be listed (a
// file system without any lists none).
ssize_t ListXattrs(int fd, char *list, size_t size) {
  const ssize_t n = flistxattr(fd, list, size);
  return n < 0 && errno == ENOTSUP ? 0 : n;
}

bool Listed(const char *list, ssize_t len, const char *name) {
  for (ssize_t i = 0; i < len; i += static_cast<ssize_t>(std::strlen(list + i)) + 1)
    if (std::strcmp(list + i, name) == 0)
      return true;
  return false;
}

// Gives the new file the old one's extended attributes, its ACL among them,
// and takes from it those the directory gave it (an inherited ACL); false
// when the two would differ.  After the mode: a mode set later would change
// the ACL's mask.
bool CopyXattrs(int from, int to) {
  static char had[XATTR_LIST_MAX], has[XATTR_LIST_MAX], value[XATTR_SIZE_MAX];
  const ssize_t hadLen = ListXattrs(from, had, sizeof had);
  bool ok = hadLen >= 0;
  for (ssize_t i = 0; ok && i < hadLen; i += static_cast<ssize_t>(std::strlen(had + i)) + 1) {
    const ssize_t n = fgetxattr(from, had + i, value, sizeof value);
    ok = n >= 0 && fsetxattr(to, had + i, value, static_cast<size_t>(n), 0) == 0;
  }
  const ssize_t hasLen = ok ? ListXattrs(to, has, sizeof has) : -1;
  ok = hasLen >= 0;
  for (ssize_t i = 0; ok && i < hasLen; i += static_cast<ssize_t>(std::strlen(has + i)) + 1)
    if (!Listed(had, hadLen, has + i))
      ok = fremovexattr(to, has + i) == 0;
  return ok;
}

// Gives the new file all that the old one has besides its bytes: owner,
// group, mode, ACL and the other extended attributes.
bool CopyAttributes(const DosFile *f, int fd, const struct stat &old) {
  if (!CopyOwnerAndMode(fd, old))
    return false;
  const int from = openat(f->dirfd, f->base, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  const bool ok =
      from >= 0 && fstat(from, &st) == 0 && st.st_ino == old.st_ino && st.st_dev == old.st_dev && CopyXattrs(from, fd);
  if (from >= 0)
    close(from);
  return ok;
}

void DropTemp(DosFile *f) {
  if (f->tempMade)
    unlinkat(f->dirfd, f->temp, 0);
  f->tempMade = 0;
}

// Opens the file itself for a rewrite in place, its old bytes kept.
const char *OpenInPlace(DosFile *f, const struct stat &old) {
  if (keptBusy)
    return N_("another save is under way: save again once it is done");
  const int fd = openat(f->dirfd, f->base, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return SaveFailure(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_ino != old.st_ino || st.st_dev != old.st_dev) {
    close(fd);
    return N_("it changed while it was opened: save again");
  }
  keptLen = 0;
  for (;;) {
    unsigned char more;
    const bool full = keptLen == sizeof kept;
    const ssize_t n = full ? read(fd, &more, 1) : read(fd, kept + keptLen, sizeof kept - keptLen);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 || (full && n > 0)) {
      const int e = errno;
      close(fd);
      return n < 0 ? SaveFailure(e) : kTooLarge;
    }
    if (n == 0)
      break;
    keptLen += static_cast<size_t>(n);
  }
  keptBusy = true;
  f->fd = fd;
  f->inPlace = 1;
  return nullptr;
}

// The new contents over the old ones in one write, Ctrl-Z after them up to
// the old length where they are shorter: a save killed before the file is
// cut to the new length leaves a file that reads as the new one (a DOS
// text file ends at its Ctrl-Z), never the new text with the old tail.
bool WritePadded(int fd, const unsigned char *p, size_t n, size_t oldLen) {
  static unsigned char eof[4096];
  if (!eof[0])
    std::memset(eof, 0x1A, sizeof eof);
  iovec iov[1 + kReadLimit / sizeof eof + 1];
  int count = 0;
  iov[count++] = {const_cast<unsigned char *>(p), n};
  for (size_t pad = oldLen > n ? oldLen - n : 0; pad > 0; pad -= iov[count++].iov_len)
    iov[count] = {eof, std::min(pad, sizeof eof)};
  for (off_t at = 0; count > 0;) {
    const ssize_t w = pwritev(fd, iov, count, at);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0) {
      if (w == 0)
        errno = EIO;
      return false;
    }
    // A short write goes on where it stopped.
    at += w;
    size_t done = static_cast<size_t>(w), first = 0;
    for (; first < static_cast<size_t>(count) && done >= iov[first].iov_len; first++)
      done -= iov[first].iov_len;
    std::copy(iov + first, iov + count, iov);
    count -= static_cast<int>(first);
    if (count > 0) {
      iov[0].iov_base = static_cast<unsigned char *>(iov[0].iov_base) + done;
      iov[0].iov_len -= done;
    }
  }
  return true;
}

// The old bytes back where they were.
void PutBack(int fd) {
  WritePadded(fd, kept, keptLen, 0);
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

// Opens what the new contents go to: a new file beside the old one, or the
// old one itself where a new one cannot stand for it.
const char *OpenNew(DosFile *f, bool there, const struct stat &st) {
  f->created = !there;
  // A hard link would lose its other names by a rename.
  bool inPlace = there && st.st_nlink > 1;
  if (!inPlace) {
    f->fd = MakeTemp(f, there ? 0600 : 0666);
    if (f->fd < 0 && !there)
      return SaveFailure(errno);
    if (f->fd < 0 || (there && !CopyAttributes(f, f->fd, st))) {
      // No file can be made beside it (a read-only directory), or not one
      // with all that the old one has: DOS wrote such files in place.
      if (f->fd >= 0)
        close(f->fd);
      f->fd = -1;
      DropTemp(f);
      inPlace = true;
    }
  }
  return inPlace ? OpenInPlace(f, st) : nullptr;
}

// Why the name leads nowhere, when the host path could not be made of it.
const char *Unmapped(const char *name) {
  char root[PATH_MAX];
  if (!IsDrivePath(name))
    return SaveFailure(ENAMETOOLONG);
  if ((name[0] | 0x20) != 'c')
    return N_("there is no such drive: only drive C: is known");
  if (!DriveCRoot(root, sizeof root))
    return N_("drive C: has no directory: set GORX_DRIVE_C to the one that stands for it");
  return SaveFailure(ENAMETOOLONG);
}

} // namespace

bool SaveStepFails() {
  if (saveFault && saveFault()) {
    errno = EIO;
    return true;
  }
  return false;
}

namespace {

// The save of the host file `path` (for a DOS name: `inGame`) into f, unless there is a reason `why`
// already that nothing may be written.
bool OpenPath(DosFile *f, const char *path, bool inGame, const char *why) {
  struct stat st;
  bool there = false;
  if (!why)
    why = FindTarget(f, path, inGame, &there, &st);
  if (!why && SaveStepFails())
    why = SaveFailure(errno);
  if (!why) {
    RemoveStale(f);
    why = OpenNew(f, there, st);
  }
  if (why) {
    DosNotSaved(f->name, why);
    if (f->dirfd >= 0)
      close(f->dirfd);
    return false;
  }
  f->writing = true;
  return true;
}

} // namespace

bool OpenSave(DosFile *f, const char *name) {
  std::snprintf(f->name, sizeof f->name, "%s", name);
  const char *why = *name ? nullptr : N_("no file name was given: name one");
  if (!why && IsDrivePath(name))
    MakeDriveRoot(); // as DOS has its drive, the first save makes ours
  char path[PATH_MAX] = "";
  if (!why && !FindHostFile(name, path, sizeof path))
    why = Unmapped(name);
  return OpenPath(f, path, true, why);
}

bool OpenHostSave(DosFile *f, const char *path) {
  std::snprintf(f->name, sizeof f->name, "%s", path);
  return OpenPath(f, path, false, nullptr);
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
    ok = ok && step(!SaveStepFails() && WritePadded(f->fd, f->buf, f->len, 0));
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
    ok = ok && step(!SaveStepFails() && WritePadded(f->fd, f->buf, f->len, keptLen));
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
    DosNotSaved(f->name, SaveFailure(err));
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
