// The command line, read once at the start: where the configuration file
// lives, and the arguments every program started is given after its own.
#pragma once

#include <span>

struct commandline_t {
  std::span<char *const> args;  // those after the program's name, passed on unchanged
  bool cdrom = false;           // "-cdrom": the file on drive C:, and passed on
  const char *config = nullptr; // the word after the first "-config", if any
};

// An argument counts where it is spelt exactly so, wherever it stands.
commandline_t ReadCommandLine(int argc, char *const *argv);
