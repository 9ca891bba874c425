// DOS files on a Linux file system: drive paths, names found regardless of
// case, CR LF text, and saves that never destroy the old file.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/dosfault.h"
#include "platform/dospath.h"
#include "platform/platform.h"

namespace {

bool Exists(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

// Copies at most n - 1 bytes and terminates; false when it did not fit.
bool Copy(char *out, size_t n, const char *a, const char *b = "") {
  int len = std::snprintf(out, n, "%s%s", a, b);
  return len >= 0 && static_cast<size_t>(len) < n;
}

bool IsDrivePath(const char *dos) { return ((dos[0] | 0x20) >= 'a' && (dos[0] | 0x20) <= 'z') && dos[1] == ':'; }

// As DosToHostPath; *fixed is the length of the host directory standing for
// the drive, which is the user's own and is taken as spelled.
bool MapPath(const char *dos, char *out, size_t n, size_t *fixed) {
  char root[PATH_MAX] = "";
  const char *rest = dos;
  if (IsDrivePath(dos)) {
    if ((dos[0] | 0x20) != 'c' || !DriveCRoot(root, sizeof root))
      return false; // only drive C: is known
    rest = dos + 2;
    if (*rest != '\\' && *rest != '/')
      return false; // a drive's current directory means nothing here
  }
  size_t len = std::strlen(root);
  if (len + std::strlen(rest) + 1 > n)
    return false;
  std::memcpy(out, root, len);
  *fixed = len;
  for (const char *p = rest; *p; p++)
    out[len++] = *p == '\\' ? '/' : *p;
  out[len] = 0;
  return true;
}

// The component that starts at `part` (terminated there) is missing as
// spelled: looks for it in its directory regardless of case and, when one
// is there, writes its spelling over it (a match has the same length).
// Of several spellings the lowest byte order wins, so the choice never
// depends on the directory's order.
bool MatchCase(char *path, char *part) {
  char dir[PATH_MAX];
  size_t dlen = static_cast<size_t>(part - path);
  std::memcpy(dir, path, dlen);
  dir[dlen] = 0;
  DIR *d = opendir(dlen ? dir : ".");
  if (!d)
    return false;
  char best[NAME_MAX + 1] = "";
  while (dirent *e = readdir(d))
    if (strcasecmp(e->d_name, part) == 0 && (!*best || std::strcmp(e->d_name, best) < 0))
      Copy(best, sizeof best, e->d_name);
  closedir(d);
  if (!*best || std::strlen(best) != std::strlen(part))
    return false;
  std::memcpy(part, best, std::strlen(best));
  return true;
}

// Each component from `from` on that is missing as spelled takes the
// spelling it has on disk; from the first one found in no case on, the
// rest stays as the program spells it.
void FoldCase(char *path, size_t from) {
  char *p = path + from;
  while (*p == '/')
    p++;
  while (*p) {
    char *end = std::strchr(p, '/');
    if (!end)
      end = p + std::strlen(p);
    const char saved = *end;
    *end = 0;
    const bool found = Exists(path) || MatchCase(path, p);
    *end = saved;
    if (!found)
      return;
    for (p = end; *p == '/';)
      p++;
  }
}

// The directory standing for drive C:, with the directories above it.
void MakeDriveRoot() {
  char root[PATH_MAX];
  if (!DriveCRoot(root, sizeof root))
    return;
  for (char *p = root + 1; *p; p++) {
    if (*p == '/') {
      *p = 0;
      mkdir(root, 0777);
      *p = '/';
    }
  }
  mkdir(root, 0777);
}

} // namespace

bool DriveCRoot(char *out, size_t n) {
  const char *env = std::getenv("GORX_DRIVE_C");
  if (env && *env)
    return Copy(out, n, env);
  // The XDG rules say a relative XDG_DATA_HOME is invalid and is ignored.
  const char *data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/')
    return Copy(out, n, data, "/gorxsetup/drive_c");
  const char *home = std::getenv("HOME");
  if (!home || !*home)
    return false;
  return Copy(out, n, home, "/.local/share/gorxsetup/drive_c");
}

bool DosToHostPath(const char *dos, char *out, size_t n) {
  size_t fixed;
  return MapPath(dos, out, n, &fixed);
}

bool FindHostFile(const char *dos, char *out, size_t n) {
  size_t fixed;
  if (!MapPath(dos, out, n, &fixed))
    return false;
  if (!Exists(out))
    FoldCase(out, fixed);
  return true;
}

// ---- text files ----------------------------------------------------------

namespace {

// Reading stops here: no file of settings, modems or numbers comes near it,
// and a sparse giant read to its end would hold the program for seconds.
constexpr off_t kReadLimit = 1 << 20;
// A file rewritten in place keeps its old bytes here until the new ones are
// on disk; a larger one is not rewritten in place.
constexpr size_t kKeptMax = 64 * 1024;

} // namespace

struct DosFile {
  int fd = -1;
  bool writing = false;
  bool failed = false; // a read or a write went wrong
  bool ended = false;
  int err = 0;     // the errno of what went wrong
  off_t taken = 0; // reading: bytes read so far
  size_t pos = 0, len = 0;
  unsigned char buf[8192]; // reading: what was read; writing: the new contents
  // Writing.  The handlers of fatal signals read these (DosAbandonSaves).
  int dirfd = -1;
  volatile sig_atomic_t tempMade = 0; // temp names a file we created
  volatile sig_atomic_t inPlace = 0;  // 2 once the old bytes may be overwritten
  bool created = false;               // no file was there
  char base[NAME_MAX + 1];
  char temp[NAME_MAX + 1];
  char name[64]; // the name as the program gave it, for the message
};

namespace {

DosFile files[4];
unsigned char kept[kKeptMax];
size_t keptLen;
bool keptBusy;

// One step of a save; true when the test hook makes it fail (as the
// system would, with an I/O error).
bool Injected() {
  if (saveFault && saveFault()) {
    errno = EIO;
    return true;
  }
  return false;
}

DosFile *Slot() {
  for (DosFile &f : files)
    if (f.fd < 0)
      return &f;
  return nullptr;
}

// The next byte, -1 at the end, at a read error or at the limit.
int NextByte(DosFile *f) {
  if (f->pos == f->len) {
    if (f->taken >= kReadLimit || f->failed)
      return -1;
    ssize_t n;
    do
      n = read(f->fd, f->buf, sizeof f->buf);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n < 0) {
        f->failed = true;
        f->err = errno;
      }
      return -1;
    }
    f->pos = 0;
    f->len = static_cast<size_t>(n);
    f->taken += n;
  }
  return f->buf[f->pos++];
}

// ---- saving ----------------------------------------------------------------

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

bool CloseWrite(DosFile *f) {
  int err = f->err;
  auto step = [&err](bool ok) {
    if (!ok && !err)
      err = errno ? errno : EIO;
    return ok;
  };
  bool ok = !f->failed;
  if (!f->inPlace) {
    errno = 0;
    ok = ok && step(!Injected() && WriteAllAt(f->fd, f->buf, f->len, 0));
    ok = ok && step(!Injected() && fsync(f->fd) == 0);
    ok = step(close(f->fd) == 0 && !Injected()) && ok;
    ok = ok && step(!Injected() && RenameOver(f));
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
    ok = ok && step(!Injected() && WriteAllAt(f->fd, f->buf, f->len, 0));
    ok = ok && step(!Injected() && ftruncate(f->fd, static_cast<off_t>(f->len)) == 0);
    ok = ok && step(!Injected() && fsync(f->fd) == 0);
    ok = ok && step(!Injected());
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

} // namespace

bool (*saveFault)();

DosFile *DosOpenRead(const char *name, bool *unreadable) {
  if (unreadable)
    *unreadable = false;
  char path[PATH_MAX];
  DosFile *f = Slot();
  if (!f || !FindHostFile(name, path, sizeof path))
    return nullptr;
  // Only a regular file holds text: a FIFO, a device or a directory counts
  // as missing.  It is looked at before it is opened, so that no device is
  // ever opened, and opened without waiting should a FIFO take its place
  // meanwhile.
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    return nullptr;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (unreadable)
      *unreadable = errno != ENOENT && errno != ENOTDIR && errno != ELOOP;
    return nullptr;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  *f = DosFile{};
  f->fd = fd;
  return f;
}

int DosGetc(DosFile *f) {
  if (f->ended)
    return -1;
  int c = NextByte(f);
  if (c == '\r') {
    // A CR ends a line, alone as some editors leave it or before its LF.
    const int next = NextByte(f);
    if (next >= 0 && next != '\n')
      f->pos--;
    return '\n';
  }
  if (c < 0 || c == 0x1A) {
    f->ended = true;
    return -1;
  }
  return c;
}

DosFile *DosOpenWrite(const char *name) {
  DosFile *f = Slot();
  char path[PATH_MAX];
  if (!f)
    return nullptr;
  *f = DosFile{};
  Copy(f->name, sizeof f->name, name);
  if (IsDrivePath(name))
    MakeDriveRoot(); // as DOS has its drive, the first save makes ours
  if (!FindHostFile(name, path, sizeof path)) {
    NotSaved(f->name, "there is no such drive");
    return nullptr;
  }
  const char *why = nullptr;
  f->dirfd = OpenParent(AT_FDCWD, path, f->base);
  struct stat st;
  bool there = false;
  // A link stays a link: the file it leads to is the one replaced, or
  // created when it is missing.  Each link is read here, so the kernel's
  // rule for links in shared directories is applied here too.
  for (int hops = 0; f->dirfd >= 0 && !why; hops++) {
    if (fstatat(f->dirfd, f->base, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT)
        why = std::strerror(errno);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      there = true;
      break;
    }
    char link[PATH_MAX];
    const ssize_t n = readlinkat(f->dirfd, f->base, link, sizeof link - 1);
    if (hops == 40)
      why = std::strerror(ELOOP);
    else if (!MayFollow(f->dirfd, st))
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
  if (!why && there && !S_ISREG(st.st_mode))
    why = "it is not a regular file";
  // A file we may not write stays as it is, though the directory would let
  // us put a new one in its place.
  if (!why && there && faccessat(f->dirfd, f->base, W_OK, AT_EACCESS) != 0)
    why = std::strerror(errno);
  if (!why && Injected())
    why = std::strerror(errno);
  if (!why) {
    f->created = !there;
    // A hard link would lose its other names by a rename.
    bool inPlace = there && st.st_nlink > 1;
    if (!inPlace) {
      f->fd = MakeTemp(f, there ? 0600 : 0666);
      if (f->fd < 0 && !there)
        why = std::strerror(errno);
      else if (f->fd < 0 || (there && !CopyOwnerAndMode(f->fd, st))) {
        // No file can be made beside it (a read-only directory), or not one
        // with the old one's owner and mode: DOS wrote such files in place.
        if (f->fd >= 0)
          close(f->fd);
        f->fd = -1;
        DropTemp(f);
        inPlace = true;
      }
    }
    if (inPlace)
      why = OpenInPlace(f, st);
  }
  if (why) {
    NotSaved(f->name, why);
    if (f->dirfd >= 0)
      close(f->dirfd);
    *f = DosFile{};
    return nullptr;
  }
  f->writing = true;
  return f;
}

int DosFprintf(DosFile *f, const char *fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  const bool injected = Injected();
  if (injected || n < 0 || n >= static_cast<int>(sizeof text)) {
    f->failed = true;
    f->err = injected ? EIO : EFBIG;
    return -1;
  }
  for (int i = 0; i < n; i++) {
    if (f->len + 2 > sizeof f->buf) {
      f->failed = true;
      f->err = EFBIG;
      return -1;
    }
    if (text[i] == '\n')
      f->buf[f->len++] = '\r';
    f->buf[f->len++] = static_cast<unsigned char>(text[i]);
  }
  return n;
}

bool DosClose(DosFile *f) {
  if (!f || f->fd < 0)
    return false;
  bool ok;
  if (f->writing) {
    ok = CloseWrite(f);
  } else {
    ok = !f->failed;
    close(f->fd);
  }
  f->fd = -1;
  f->writing = false;
  return ok;
}

void DosAbandonSaves() {
  for (DosFile &f : files) {
    if (f.tempMade)
      unlinkat(f.dirfd, f.temp, 0);
    if (f.inPlace == 2)
      PutBack(f.fd);
  }
}

bool DosFileExists(const char *name) {
  char path[PATH_MAX];
  return FindHostFile(name, path, sizeof path) && Exists(path);
}

void DosMkdir(const char *path) {
  char host[PATH_MAX];
  if (IsDrivePath(path))
    MakeDriveRoot(); // the host directory that stands for the drive
  // A directory that is there in another case is the one meant.
  if (FindHostFile(path, host, sizeof host))
    mkdir(host, 0777);
}

const char *DosGetEnv(const char *name) { return std::getenv(name); }
