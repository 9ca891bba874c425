// The shell: the program's run from its command line, start-up, the main
// menu, quitting and starting the game.
#pragma once

#include "state/launch.h"

// Reads the command line and runs the program to its end.
int SetupMain(int argc, char **argv, const settings_t &settings);
void StartUp(const commandline_t &line, const settings_t &settings);
void MainMenu(const commandline_t &line, const settings_t &settings);
// The quit question: "Oui" saves; gives 0, or -1 on Esc.
int QuitAndSave();
// The plan of what a dialog (or the main menu) chose to start.
launchplan_t PlanOf(const launch_t &launch, const commandline_t &line, const settings_t &settings);
// The one runner of every launch: saves the setup, clears the screen and
// starts the plan in our place; if it cannot start, says so and ends.
[[noreturn]] void RunPlan(const launchplan_t &plan, const settings_t &settings);
