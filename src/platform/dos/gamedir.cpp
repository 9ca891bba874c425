// Finding the game's directory, and keeping it for the next desktop start.
#include "platform/dos/gamedir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dosrecord.h"
#include "platform/quoted.h"

namespace {

constexpr const char *kGameFiles[] = {"gorx2.exe", "gorx.exe"};
constexpr const char *kConfigFile = "default.cfg";

// Whether `dir` holds a regular file of one of the names, in any case, as a
// directory copied from a DOS disk has them.
bool Holds(const std::string &dir, bool config) {
  DIR *d = opendir(dir.c_str());
  if (!d)
    return false;
  bool found = false;
  while (const dirent *e = readdir(d)) {
    bool named = config && strcasecmp(e->d_name, kConfigFile) == 0;
    for (const char *game : kGameFiles)
      named |= strcasecmp(e->d_name, game) == 0;
    struct stat st;
    if (named && fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : ".";
}

// The kept directory, ended by a NUL, which no path holds (a newline may
// be in a name); one kept by earlier versions ends at its first newline.
// "" when there is none, or the file is not a regular one (a FIFO there is
// not waited on).
std::string KeptDir(const char *bytes, size_t len) {
  const char *end = std::find(bytes, bytes + len, '\0');
  if (end == bytes + len)
    end = std::find(bytes, bytes + len, '\n');
  const std::string dir(bytes, end);
  return dir.size() > 1 && dir[0] == '/' ? dir : "";
}

std::string Remembered(const std::string &file) {
  const int fd = file.empty() ? -1 : OpenRegular(file.c_str(), nullptr);
  if (fd < 0)
    return "";
  char buf[PATH_MAX + 1];
  size_t len = 0;
  for (ssize_t n; len < sizeof buf && (n = read(fd, buf + len, sizeof buf - len)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      break;
    len += static_cast<size_t>(n);
  }
  close(fd);
  return KeptDir(buf, len);
}

void MakeParents(const std::string &file) {
  for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
    mkdir(file.substr(0, at).c_str(), 0700);
}

// The temp file earlier versions wrote beside the kept one, left behind
// where it could not be renamed.
void RemoveOldTemp(const std::string &file) {
  const std::string old = file + ".new";
  struct stat st;
  if (lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
    unlink(old.c_str());
}

// Keeps `dir` for the next desktop start, saved as every file is.  Nothing
// is written when it is kept already.
void Remember(const std::string &file, const std::string &dir) {
  if (file.empty() || Remembered(file) == dir)
    return;
  MakeParents(file);
  RemoveOldTemp(file);
  const std::string kept = dir + '\0';
  SaveHostFile(file.c_str(), kept.data(), kept.size());
}

} // namespace

std::string GameDirStateFile(const settings_t &settings) {
  // The XDG rules say a relative XDG_STATE_HOME is invalid and is ignored.
  const char *state = settings.stateHome;
  if (state && state[0] == '/')
    return std::string(state) + "/gorxsetup/gamedir";
  const char *home = settings.home;
  if (!home || home[0] != '/')
    return "";
  return std::string(home) + "/.local/state/gorxsetup/gamedir";
}

bool EnterGameDir(const settings_t &settings, bool window, bool desktop, std::string *message) {
  const char *setting = settings.gamedir;
  const std::string file = GameDirStateFile(settings);
  std::string dir;
  if (setting && *setting) {
    if (chdir(setting) != 0) {
      *message = std::string("gorxsetup: GORX_GAME_DIR=") + Shown(setting).text + ": " + std::strerror(errno) + "\n";
      return false;
    }
  } else if (window && !Holds(".", true)) {
    const std::string here = Cwd(), kept = desktop ? Remembered(file) : "";
    if (kept.empty() || !Holds(kept, true) || chdir(kept.c_str()) != 0) {
      // A directory the game was found in before, and is no longer (moved,
      // or on a disk not mounted), is named: that is the news.
      const std::string before =
          !desktop       ? ""
          : kept.empty() ? Tr(",\nnor in a directory where the game was found before")
                         : TrFormat(",\nnor in %s, where the game was found before", Shown(kept.c_str()).text);
      *message = "gorxsetup: " + TrFormat("the game's directory was not found.\n"
                                          "Neither gorx2.exe, gorx.exe nor default.cfg is in %s%s.\n"
                                          "Set GORX_GAME_DIR to the game's directory, or start gorxsetup in it.\n",
                                          Shown(here.c_str()).text, before.c_str());
      return false;
    }
  }
  if (Holds(".", false))
    Remember(file, Cwd());
  return true;
}
