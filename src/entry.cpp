// The program's entry: checks that it runs in a terminal, takes it, runs
// the setup and gives the terminal back.
#include <cstdio>
#include <string>

#include "backend.h"
#include "main.h"
#include "terminal/terminal.h"

int main(int argc, char **argv) {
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
  TellNotes();
  return r;
}
