// What a save may write to: the path walked as the kernel's rule for links
// in shared directories would walk it, and the reasons a save is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dosrecord.h"
#include "platform/quoted.h"

const char kTooLarge[] = N_("it is larger than 1 MiB, more than is read of it: shorten it, or name another file");

namespace {

const char kPlanted[] = N_("it is a link that another user made in a directory others may write: remove the link, "
                           "or name the file it leads to");

// Whether a link in the game's directory that leads out of it is followed
// (GORX_FOLLOW_LINKS=1): a game unpacked from an archive brings links of
// the user's own, which cannot be told from those the player made.
bool followOut;

// A walk down a save path: the links followed so far, whether one was
// refused as planted, and the first followed that sat in the game's
// directory (`game`, when the save is of a DOS name).
struct Walk {
  int hops = 0;
  bool planted = false;
  const struct stat *game = nullptr;
  char fromGame[NAME_MAX + 1] = "";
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

// Whether the link described by `link` in the directory `dirfd` may be
// followed: in a directory that others may write (its group or everyone,
// sticky or not), only a link of our own or root's.  Stricter than the
// kernel's protected_symlinks, which trusts the directory's owner and
// looks at sticky directories only; applied whatever it says.
bool MayFollow(int dirfd, const struct stat &link) {
  struct stat d;
  if (fstat(dirfd, &d) != 0)
    return false;
  if (!(d.st_mode & (S_IWGRP | S_IWOTH)))
    return true;
  return link.st_uid == geteuid() || link.st_uid == 0;
}

// Whether the directory `dirfd` is `top` or lies under it, walked up by
// "..".
bool Under(int dirfd, const struct stat &top) {
  int fd = openat(dirfd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool under = false;
  for (int depth = 0; fd >= 0 && depth < PATH_MAX / 2; depth++) {
    struct stat here, up;
    const int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool known = fstat(fd, &here) == 0 && parent >= 0 && fstat(parent, &up) == 0;
    close(fd);
    fd = parent;
    if (!known || (here.st_dev == top.st_dev && here.st_ino == top.st_ino)) {
      under = known;
      break;
    }
    if (up.st_dev == here.st_dev && up.st_ino == here.st_ino)
      break; // the root
  }
  if (fd >= 0)
    close(fd);
  return under;
}

// Notes the link `name` in `dirfd` before it is followed, when it is the
// first that sits in the game's directory.
void NoteLink(Walk *walk, int dirfd, const char *name) {
  if (walk->game && !walk->fromGame[0] && Under(dirfd, *walk->game))
    std::snprintf(walk->fromGame, sizeof walk->fromGame, "%s", name);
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
        next = (NoteLink(walk, fd, part), OpenDir(fd, (link[n] = 0, link), walk));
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

// The refusal of a link in the game's directory that leads out of it, to
// the file f names: the link and where it leads, and the setting that lets
// it be followed.
const char *LeadsOut(const char *link, const DosFile *f) {
  static char why[3 * sizeof(Shown::text) + 160];
  char dir[PATH_MAX] = "?";
  char fdname[40];
  std::snprintf(fdname, sizeof fdname, "/proc/self/fd/%d", f->dirfd);
  const ssize_t n = readlink(fdname, dir, sizeof dir - 1);
  dir[n > 0 ? n : 1] = 0;
  char whole[PATH_MAX + NAME_MAX + 2];
  std::snprintf(whole, sizeof whole, "%s%s%s", dir, std::strcmp(dir, "/") == 0 ? "" : "/", f->base);
  std::snprintf(why, sizeof why,
                Tr("the link %s leads out of the game's directory, to %s: remove the link, or set "
                   "GORX_FOLLOW_LINKS=1 to save through such links"),
                Shown(link).text, Shown(whole).text);
  return why;
}

} // namespace

void UseLinkSetting(const settings_t &settings) {
  followOut = settings.followLinks && std::strcmp(settings.followLinks, "1") == 0;
}

const char *SaveFailure(int err) {
  for (const Advice &a : kAdvice)
    if (a.err == err)
      return a.text;
  return std::strerror(err);
}

const char *FindTarget(DosFile *f, const char *path, bool inGame, bool *there, struct stat *st) {
  Walk walk;
  struct stat game;
  if (inGame && !followOut && stat(".", &game) == 0)
    walk.game = &game;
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
    NoteLink(&walk, f->dirfd, f->base);
    const int next = OpenParent(f->dirfd, link, f->base, &walk);
    const int e = errno;
    close(f->dirfd);
    f->dirfd = next;
    errno = e;
  }
  if (!why && f->dirfd < 0)
    why = walk.planted ? kPlanted : SaveFailure(errno);
  if (!why && walk.fromGame[0] && !Under(f->dirfd, game))
    why = LeadsOut(walk.fromGame, f);
  if (!why && *there)
    why = Refusal(f, *st);
  return why;
}

void DosNotSaved(const char *name, const char *why) { DosNote("%s not saved: %s", Shown(name).text, Tr(why)); }
