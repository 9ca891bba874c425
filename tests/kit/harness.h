// Scenario fixture: the dialog fixture with the program run from its entry
// with a command line, and a chosen game started as the main menu does.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kit/dialog_fixture.h"
#include "shell/main.h"

// What is started in the program's place: the path and the argument vector.
struct Exec {
  std::string path;
  std::vector<std::string> argv;
  bool operator==(const Exec &) const = default;
};
inline void PrintTo(const Exec &e, std::ostream *os) { *os << e.path << " " << ::testing::PrintToString(e.argv); }

class Scenario : public DialogTest {
protected:
  // The whole program, as started with `args` after its name.
  End Run(std::vector<std::string> args = {}) {
    Args(std::move(args));
    UseSettings(); // as the entry reads them, with what the test set
    // As the entry does: the notes once the program is done.
    return Call([&] {
      SetupMain(ArgCount(), ArgVector(), settings);
      TellNotes();
    });
  }

  // What the last dialog given to Started chose.
  launch_t launched;

  // As the main menu does with what a dialog chose: starts it (never
  // returning then); -1 when nothing was chosen.
  int Started(const launch_t &chosen) {
    launched = chosen;
    if (chosen.game != GAME_NONE) {
      UseSettings();
      RunPlan(PlanOf(chosen, line, settings), settings);
    }
    return -1;
  }
};
