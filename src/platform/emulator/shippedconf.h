// What of a game's directory the DOS emulator is handed: the part of a
// dosbox.conf that came with the game that it may set, and the links under
// a mounted directory that would lead the DOS program out of it.
#pragma once

#include <string>
#include <vector>

#include "platform/dosmachine.h"

// A dosbox.conf that came with the game, as it is handed on: the lines
// that set how the emulator looks and how fast it runs, under their
// sections; every serial port the setup leaves unused off; and the
// section or key of each line left out (its name's bytes kept to
// printable ones, each once, in the file's order).
struct shippedconf_t {
  std::string kept;
  std::vector<std::string> leftOut;
};
// `text` is the file's bytes; `pc` the machine the setup starts (its
// serial ports).  A pure function.
shippedconf_t ShippedConf(const std::string &text, const dosmachine_t &pc);

// The note that lists what was left out of `name` ("" when nothing was).
std::string ShippedNote(const char *name, const std::vector<std::string> &leftOut);

// The links under the directory `root` (a real path: no link in it) whose
// target, followed to its end, lies outside it or cannot be told: each as
// "NAME -> TARGET", NAME from `root`, at most `most` of them, in the order
// found.  A link to nothing counts where what it would create lies.
std::vector<std::string> LinksOut(const std::string &root, size_t most);
