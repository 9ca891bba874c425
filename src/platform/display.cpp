// Choosing the terminal or the window.
#include "platform/display.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/catalogue.h"

Display ChooseDisplay(const char *setting, bool stdinTerminal, bool displayThere) {
  if (setting && std::strcmp(setting, "window") == 0)
    return Display::Window;
  if (setting && std::strcmp(setting, "terminal") == 0)
    return Display::Terminal;
  // The comparisons are exact, so "Window" ends here as Unknown instead of quietly taking the
  // default.
  if (setting && *setting)
    return Display::Unknown;
  return !stdinTerminal && displayThere ? Display::Window : Display::Terminal;
}

Display ChooseDisplay(const settings_t &settings) {
  return ChooseDisplay(settings.display, StdinIsTerminal(), DisplayThere(settings));
}

// A variable set to an empty string counts as unset.
bool DisplayThere(const settings_t &settings) {
  const char *x = settings.x11, *w = settings.wayland;
  return (x && *x) || (w && *w);
}

bool StdinIsTerminal() { return isatty(0) != 0; }

// A socket's address where no socket can be (only root could put one in
// place of /dev/null): a connection fails at once, where the library's
// default, "autolaunch:", would start a bus daemon and its X watcher.  (An
// address of no transport, "disabled:", is no good: with it, the close
// button libdecor draws on Wayland took no click.)
const char *UnlaunchedBus(const char *address, bool usualSocketThere) {
  return (address && *address) || usualSocketThere ? nullptr : "unix:path=/dev/null";
}

void KeepBusUnlaunched(const settings_t &settings) {
  struct stat st;
  const std::string usual = std::string(settings.runtimeDir ? settings.runtimeDir : "") + "/bus";
  const bool there = settings.runtimeDir && *settings.runtimeDir && stat(usual.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  if (const char *address = UnlaunchedBus(settings.sessionBus, there))
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
}

void StartProgramBeside(const char *name, const char *installedDir, char **argv, std::string *why) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    *why = TrFormat("cannot find this program: %s", std::strerror(errno));
    return;
  }
  std::string dir(self, static_cast<size_t>(n));
  dir.resize(dir.rfind('/') + 1);
  int err = ENOENT;
  for (const std::string &path : {dir + name, dir + installedDir + "/" + name}) {
    execv(path.c_str(), argv);
    if (errno != ENOENT)
      err = errno; // found but not started: that is the news
  }
  *why = std::string(name) + ": " + std::strerror(err);
}
