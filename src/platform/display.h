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

// A session with no bus of its own (none named, none listening in the
// runtime directory, as on a bare X server or under ssh -X): the address
// that keeps the libraries under SDL from starting one, which would outlive
// this program and whatever it starts; nullptr where the session has one.
const char *UnlaunchedBus(const char *address, bool usualSocketThere);
// Sets it for this process and the programs it starts, where it applies.
void KeepBusUnlaunched(const settings_t &settings);

// Starts program `name` in this process's place with arguments `argv`:
// the one beside this program, else the one in directory `installedDir`
// relative to this program's (where an installation puts it).  Returns only
// when neither could be started, with the reason in `why`.
void StartProgramBeside(const char *name, const char *installedDir, char **argv, std::string *why);
