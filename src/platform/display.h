// Where the screen goes: the terminal, or a window of its own.
#pragma once

#include <string>

#include "platform/settings.h"

// Unknown: GORX_DISPLAY has a value that is neither.
enum class Display { Terminal, Window, Unknown };

// `setting` is GORX_DISPLAY: "window" or "terminal" decide; unset or empty,
// the window is taken when standard input is no terminal and a display is
// there (DISPLAY or WAYLAND_DISPLAY set), as for a program started from a
// desktop.
Display ChooseDisplay(const char *setting, bool stdinTerminal, bool displayThere);
// The same from the settings and standard input.
Display ChooseDisplay(const settings_t &settings);
// Whether a desktop's display is named (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayThere(const settings_t &settings);
// Whether standard input is a terminal (a start from a desktop has none).
bool StdinIsTerminal();

// Starts program `name` in this process's place with arguments `argv`:
// the one beside this program, else the one in directory `installedDir`
// relative to this program's (where an installation puts it).  Returns only
// when neither could be started, with the reason in `why`.
void StartProgramBeside(const char *name, const char *installedDir, char **argv, std::string *why);
