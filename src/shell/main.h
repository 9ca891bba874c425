// The shell: the program's run from its command line, start-up, the main
// menu, quitting and starting the game.
#pragma once

#include "state/cmdline.h"

// Reads the command line and runs the program to its end.
int SetupMain(int argc, char **argv);
void StartUp(const commandline_t &line);
void MainMenu(const commandline_t &line);
// The quit question: "Oui" saves; gives 0, or -1 on Esc.
int QuitAndSave();
// Runs the game (plain or warped) in our place with `options` and then the
// user's own arguments of `line`; never returns.
[[noreturn]] void LaunchGame(const char *const *options, int noptions, const char *failure, const commandline_t &line);
