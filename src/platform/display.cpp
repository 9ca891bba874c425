// Choosing the terminal or the window.
#include "display.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

Display ChooseDisplay(const char *setting, bool stdinTerminal, bool displayThere) {
  if (setting && std::strcmp(setting, "window") == 0)
    return Display::Window;
  if (setting && std::strcmp(setting, "terminal") == 0)
    return Display::Terminal;
  return !stdinTerminal && displayThere ? Display::Window : Display::Terminal;
}

Display ChooseDisplay() {
  const char *x = std::getenv("DISPLAY"), *w = std::getenv("WAYLAND_DISPLAY");
  return ChooseDisplay(std::getenv("GORX_DISPLAY"), isatty(0) != 0, (x && *x) || (w && *w));
}
