// The program's entry: answers --version and --help, picks the terminal or
// the window, takes it, runs the setup and gives it back.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/catalogue.h"
#include "platform/display.h"
#include "platform/dos/dospath.h"
#include "platform/dos/gamedir.h"
#include "platform/keytable.h"
#include "platform/platform.h"
#include "platform/quoted.h"
#include "platform/terminal/caps.h"
#include "shell/main.h"
#include "platform/terminal/terminal.h"
#ifdef GORX_WINDOW
#include "platform/window/window.h"
#endif

#ifndef GORX_VERSION
#define GORX_VERSION "unknown"
#endif

namespace {

constexpr char kUsage[] = N_("Usage: gorxsetup [-config FILE] [-cdrom] [ARGUMENT...]\n"
                             "Sets up the sound, the controls and the multiplayer games of GORX.\n"
                             "Run it in the game's directory, in a terminal of at least 80x23, or in a\n"
                             "window of its own: GORX_DISPLAY=window, --window, or started from a desktop.\n"
                             "\n"
                             "  -config FILE  read and write FILE instead of default.cfg\n"
                             "  -cdrom        use c:\\gorxdata\\default.cfg and pass -cdrom on\n"
                             "\n"
                             "Every argument is passed on unchanged to the game and the driver programs.\n"
                             "--help, --version and --window count only when each is the sole argument.\n"
                             "See gorxsetup(6).\n");

// What asked for the window: --window, GORX_DISPLAY, or nothing (a start
// from a desktop, found by its standard input).
const char *WindowRequest(const settings_t &settings, bool option) {
  const char *asked = settings.display;
  return option ? "--window" : asked && std::strcmp(asked, "window") == 0 ? "GORX_DISPLAY=window" : nullptr;
}

// A refusal to start, for the standard error in the user's language
// ("gorxsetup: " and a line end are added): status 2.
__attribute__((format(printf, 1, 2))) int Refuse(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::fputs("gorxsetup: ", stderr);
  std::vfprintf(stderr, Tr(fmt), ap);
  std::fputc('\n', stderr);
  va_end(ap);
  return 2;
}

// The window could not be opened, for reason `why`.
int NoWindow(const std::string &why, const char *request) {
  if (request)
    return Refuse("no window could be opened (%s), as %s asks.", why.c_str(), request);
  return Refuse("no window could be opened (%s); it needs a display or a terminal of at least 80x23.", why.c_str());
}

// --version and --help: what a failed write leaves is said, and is status 1.
int Answer(const char *text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0)
    return 0;
  std::fputs("gorxsetup: ", stderr);
  std::fprintf(stderr, Tr("write error: %s\n"), std::strerror(errno));
  return 1;
}

#ifdef GORX_WINDOW
// `desktop`: started by the desktop (its entry, or without a terminal).
int RunInWindow(int argc, char **argv, const settings_t &settings, const char *request, bool desktop) {
  static Window window; // large: the picture and the page copy
  std::string lost, why;
  const bool found = EnterGameDir(settings, true, desktop, &lost);
  if (!found)
    std::fputs(lost.c_str(), stderr);
  if (!window.Start(settings, &why, found))
    return found ? NoWindow(why, request) : 2;
  SetBackend(&window);
  if (!found) {
    // Nothing is written where the game is not.
    SetVideoMode3();
    window.ShowMessage(lost.data(), static_cast<int>(lost.size()));
    window.Exit(2);
  }
  int r = SetupMain(argc, argv, settings);
  window.Restore();
  return r;
}
#endif

} // namespace

int main(int argc, char **argv) {
  // The game's own arguments go through untouched, so these count only
  // alone on the command line.
  const bool alone = argc == 2;
  const settings_t settings = ReadSettings();
  UseCatalogue(Utf8Locale(settings.lcAll, settings.lcCtype, settings.lang));
  if (alone && std::strcmp(argv[1], "--version") == 0)
    return Answer("gorxsetup " GORX_VERSION "\n");
  if (alone && std::strcmp(argv[1], "--help") == 0)
    return Answer(Tr(kUsage));
  // The desktop entry's start: a window, whatever standard input is.
  const bool windowOption = alone && std::strcmp(argv[1], "--window") == 0;
  SetCurrentLayout(LayoutFromSettings(settings.keyboard));
  UseDriveC(settings);
  UseLinkSetting(settings);
  KeepBusUnlaunched(settings);
  switch (windowOption ? Display::Window : ChooseDisplay(settings)) {
  case Display::Unknown:
    return Refuse("GORX_DISPLAY=%s is unknown; it may be window or terminal.", Shown(settings.display).text);
  case Display::Window: {
    const char *request = WindowRequest(settings, windowOption);
#ifdef GORX_WINDOW
    if (windowOption)
      argv[--argc] = nullptr; // not the game's
    return RunInWindow(argc, argv, settings, request, windowOption || !StdinIsTerminal());
#elif defined(GORX_WINDOW_PROGRAM)
    std::string why;
    StartProgramBeside(GORX_WINDOW_PROGRAM, GORX_WINDOW_PROGRAM_DIR, argv, &why); // --window goes on
    return NoWindow(why, request);
#else
    if (request)
      return Refuse("built without window mode (SDL2), which %s asks for.", request);
#endif
  } break;
  case Display::Terminal: break;
  }
  std::string problem = TerminalProblem(settings.term);
  if (!problem.empty())
    return Refuse("%s; it needs a terminal of at least 80x23.", problem.c_str());
  std::string lost;
  if (!EnterGameDir(settings, false, false, &lost)) {
    std::fputs(lost.c_str(), stderr);
    return 2;
  }
  static Terminal terminal; // large: the page copies and the output buffer
  terminal.Start(settings);
  SetBackend(&terminal);
  int r = SetupMain(argc, argv, settings);
  terminal.Restore();
  TellNotes();
  return r;
}
