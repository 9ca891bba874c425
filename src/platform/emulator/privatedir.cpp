// The emulator's private directory, and the configurations it keeps.
#include "platform/emulator/privatedir.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/catalogue.h"
#include "platform/fdio.h"
#include "platform/quoted.h"

namespace {

// The user's own, a directory (not a link to one) and closed to others.
bool Ours(const std::string &dir, struct stat *st) {
  return fstatat(AT_FDCWD, dir.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st->st_mode) && st->st_uid == getuid() && !(st->st_mode & 077);
}

bool Ours(const std::string &dir) {
  struct stat st;
  return Ours(dir, &st);
}

// A fresh directory this old is no longer being written by the start that
// made it.
constexpr time_t kStaleSeconds = 60;

// The pid of what a launch made, from its name HEADPIDTAIL (the pid in
// decimal, with no sign, blank or leading zero); 0 for any other name.
pid_t NamedPid(const char *name, const char *head, const char *tail) {
  if (std::strncmp(name, head, std::strlen(head)) != 0)
    return 0;
  const char *digits = name + std::strlen(head), *p = digits;
  long pid = 0;
  for (; *p >= '0' && *p <= '9' && p - digits < 10; p++)
    pid = pid * 10 + (*p - '0');
  if (p == digits || *digits == '0' || pid > INT_MAX || std::strcmp(p, tail) != 0)
    return 0;
  return static_cast<pid_t>(pid);
}

// The fresh directories earlier launches made in `shared` are emptied of
// what has ended and removed once empty (and a minute old: one just made is
// a start's that is about to write in it).
void RemoveFreshDirs(const char *shared, const std::string &prefix) {
  DIR *d = opendir(shared);
  if (!d)
    return;
  const time_t now = FileClock();
  while (const dirent *e = readdir(d)) {
    const std::string path = std::string(shared) + "/" + e->d_name;
    struct stat st;
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || std::strlen(e->d_name) != prefix.size() + 6 ||
        !Ours(path, &st) || now - st.st_mtime < kStaleSeconds)
      continue;
    RemoveStaleConfs(path);
    rmdir(path.c_str()); // not while an emulator's configuration is there
  }
  closedir(d);
}

} // namespace

void RemoveMarks(int dirFd, const char *name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR *d = fd < 0 ? nullptr : fdopendir(fd);
  if (d) {
    while (const dirent *e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        if (unlinkat(fd, e->d_name, 0) != 0)
          unlinkat(fd, e->d_name, AT_REMOVEDIR);
    closedir(d);
  } else if (fd >= 0) {
    close(fd);
  }
  unlinkat(dirFd, name, AT_REMOVEDIR);
}

bool PrivateDir(const char *runtime, const char *shared, std::string *dir, std::string *why) {
  const std::string own = "gorxsetup-" + std::to_string(getuid());
  *dir = runtime && runtime[0] == '/' ? std::string(runtime) + "/gorxsetup" : std::string(shared) + "/" + own;
  mkdir(dir->c_str(), 0700);
  RemoveFreshDirs(shared, own + ".");
  if (Ours(*dir))
    return true;
  std::string fresh = std::string(shared) + "/" + own + ".XXXXXX";
  if (mkdtemp(fresh.data())) {
    *dir = fresh;
    return true;
  }
  const int err = errno;
  *why = TrFormat("%s is not one of ours, and no other could be made in %s (%s): set XDG_RUNTIME_DIR to a directory of "
                  "your own",
                  Shown(dir->c_str()).text, Shown(shared).text, std::strerror(err));
  return false;
}

void RemoveStaleConfs(const std::string &dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR *d = fd < 0 ? nullptr : fdopendir(fd);
  if (!d) {
    if (fd >= 0)
      close(fd);
    return;
  }
  while (const dirent *e = readdir(d)) {
    const pid_t conf = NamedPid(e->d_name, "dosbox-", ".conf") + NamedPid(e->d_name, "phonebook-", ".txt"),
                mark = NamedPid(e->d_name, "run-", "");
    struct stat st;
    if ((conf > 0 || mark > 0) && fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == getuid() &&
        kill(conf + mark, 0) != 0 && errno == ESRCH) {
      if (conf > 0 && S_ISREG(st.st_mode))
        unlinkat(fd, e->d_name, 0);
      else if (mark > 0 && S_ISDIR(st.st_mode))
        RemoveMarks(fd, e->d_name);
    }
  }
  closedir(d);
}
