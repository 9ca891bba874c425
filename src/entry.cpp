// The program's entry: picks the terminal or the window, takes it, runs the
// setup and gives it back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend.h"
#include "display.h"
#include "setup.h"
#include "terminal/terminal.h"
#ifdef GORX_WINDOW
#include "window/window.h"
#endif

int main(int argc, char **argv) {
  if (ChooseDisplay() == Display::Window) {
#ifdef GORX_WINDOW
    static Window window; // large: the picture and the page copy
    std::string why;
    if (!window.Start(&why)) {
      std::fprintf(stderr, "gorxsetup: no window could be opened (%s); it needs a display or a terminal of at least 80x25.\n",
                   why.c_str());
      return 2;
    }
    SetBackend(&window);
    int r = SetupMain(argc, argv);
    window.Restore();
    return r;
#else
    const char *asked = std::getenv("GORX_DISPLAY");
    if (asked && std::string(asked) == "window") {
      std::fprintf(stderr, "gorxsetup: built without window mode (SDL2); it needs a terminal of at least 80x25.\n");
      return 2;
    }
#endif
  }
  std::string problem = TerminalProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "gorxsetup: %s; it needs a terminal of at least 80x25.\n",
                 problem.c_str());
    return 2;
  }
  static Terminal terminal; // large: the page copies and the output buffer
  terminal.Start();
  SetBackend(&terminal);
  int r = SetupMain(argc, argv);
  terminal.Restore();
  return r;
}
