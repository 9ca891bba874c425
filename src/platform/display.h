// Where the screen goes: the terminal, or a window of its own.
#pragma once

enum class Display { Terminal, Window };

// `setting` is GORX_DISPLAY: "window" or "terminal" decide; otherwise the
// window is taken when standard input is no terminal and a display is there
// (DISPLAY or WAYLAND_DISPLAY set), as for a program started from a desktop.
Display ChooseDisplay(const char *setting, bool stdinTerminal, bool displayThere);
// The same from this process's environment and standard input.
Display ChooseDisplay();
