// What a save may write to: the path walked as the kernel's rule for links
// in shared directories would walk it, and the reasons a save is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dosrecord.h"
#include "platform/quoted.h"

const char kTooLarge[] = N_("it is larger than 1 MiB, more than is read of it: shorten it, or name another file");

namespace {

const char kPlanted[] = N_("it is a link that another user made in a shared directory: remove the link, or name "
                           "the file it leads to");

// A walk down a save path: the links followed so far, and whether one was
// refused as planted.
struct Walk {
  int hops = 0;
  bool planted = false;
};
constexpr int kMaxHops = 40;

// Why a step failed, and what the user can do about it.
struct Advice {
  int err;
  const char *text;
};
// clang-format off
constexpr Advice kAdvice[] = {
    {EACCES,       N_("permission denied: it and its directory must be writable by you")},
    {EPERM,        N_("permission denied: it and its directory must be writable by you")},
    {EROFS,        N_("the file system is read-only: save it on a writable one")},
    {ENOSPC,       N_("the disk is full: free some space and save again")},
    {EDQUOT,       N_("the disk quota is used up: free some space and save again")},
    {EIO,          N_("the disk reported an error: check it, then save again")},
    {ENOENT,       N_("its directory does not exist: create it, or name a file in another")},
    {ENOTDIR,      N_("a part of its path is not a directory: correct the path")},
    {EISDIR,       N_("it is a directory: name a file")},
    {ENAMETOOLONG, N_("the name is too long: choose a shorter one")},
    {ELOOP,        N_("its links lead round in a circle: mend or remove them")},
    {ETXTBSY,      N_("it is a program that is running: name another file")},
    {EFBIG,        N_("the new contents are too large")},
};
// clang-format on

// Whether the kernel's protected_symlinks rule would let us follow the link
// described by `link` in the directory `dirfd`: in a sticky directory that
// everyone may write, only a link of our own or of the directory's owner.
// Applied whatever the system's setting says.
bool MayFollow(int dirfd, const struct stat &link) {
  struct stat d;
  if (fstat(dirfd, &d) != 0)
    return false;
  if ((d.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
    return true;
  return link.st_uid == d.st_uid || link.st_uid == geteuid();
}

// Opens the directory `path` (from `at`) as a path, one component at a
// time, so that each link on the way is held to MayFollow.
int OpenDir(int at, const char *path, Walk *walk) {
  int fd =
      path[0] == '/' ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const char *p = path; fd >= 0 && *p;) {
    while (*p == '/')
      p++;
    const size_t len = std::strcspn(p, "/");
    if (len == 0)
      break;
    char part[NAME_MAX + 1];
    if (len > NAME_MAX) {
      close(fd);
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(part, p, len);
    part[len] = 0;
    p += len;
    struct stat st;
    int next = -1;
    if (fstatat(fd, part, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
      next = openat(fd, part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } else {
      char link[PATH_MAX];
      const ssize_t n = readlinkat(fd, part, link, sizeof link - 1);
      if (++walk->hops > kMaxHops)
        errno = ELOOP;
      else if (!MayFollow(fd, st))
        walk->planted = true;
      else if (n >= 0 && n < static_cast<ssize_t>(sizeof link) - 1)
        next = OpenDir(fd, (link[n] = 0, link), walk);
      else if (n >= 0)
        errno = ENAMETOOLONG;
    }
    const int e = errno;
    close(fd);
    fd = next;
    errno = e;
  }
  return fd;
}

// Splits `path` into its directory (opened as a path) and its last
// component.
int OpenParent(int at, const char *path, char *base, Walk *walk) {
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
  return OpenDir(at, dlen ? dir : "/", walk);
}

// Why the file that is there must stay as it is: nullptr when a save may
// replace it.
const char *Refusal(const DosFile *f, const struct stat &st) {
  if (!S_ISREG(st.st_mode))
    return N_("it is not a regular file: remove it, or name another file");
  // DOS's read-only attribute held for every user: no write bit for the
  // owner means read-only, for root too.
  if (!(st.st_mode & S_IWUSR))
    return N_("it is read-only: make it writable (chmod u+w) to save it");
  // Its tail was never read, so it cannot be written back.
  if (st.st_size > kReadLimit)
    return kTooLarge;
  // A file we may not write stays as it is, though the directory would let
  // us put a new one in its place.
  if (faccessat(f->dirfd, f->base, W_OK, AT_EACCESS) != 0)
    return SaveFailure(errno);
  return nullptr;
}

} // namespace

const char *SaveFailure(int err) {
  for (const Advice &a : kAdvice)
    if (a.err == err)
      return a.text;
  return std::strerror(err);
}

const char *FindTarget(DosFile *f, const char *path, bool *there, struct stat *st) {
  Walk walk;
  const char *why = nullptr;
  f->dirfd = OpenParent(AT_FDCWD, path, f->base, &walk);
  while (f->dirfd >= 0 && !why) {
    if (fstatat(f->dirfd, f->base, st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT)
        why = SaveFailure(errno);
      break;
    }
    if (!S_ISLNK(st->st_mode)) {
      *there = true;
      break;
    }
    char link[PATH_MAX];
    const ssize_t n = readlinkat(f->dirfd, f->base, link, sizeof link - 1);
    if (++walk.hops > kMaxHops)
      why = SaveFailure(ELOOP);
    else if (!MayFollow(f->dirfd, *st))
      why = kPlanted;
    else if (n < 0 || n == sizeof link - 1)
      why = SaveFailure(n < 0 ? errno : ENAMETOOLONG);
    if (why)
      break;
    link[n] = 0;
    const int next = OpenParent(f->dirfd, link, f->base, &walk);
    const int e = errno;
    close(f->dirfd);
    f->dirfd = next;
    errno = e;
  }
  if (!why && f->dirfd < 0)
    why = walk.planted ? kPlanted : SaveFailure(errno);
  if (!why && *there)
    why = Refusal(f, *st);
  return why;
}

void DosNotSaved(const char *name, const char *why) { DosNote("%s not saved: %s", Shown(name).text, Tr(why)); }
