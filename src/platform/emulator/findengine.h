// The DOS emulator the settings name, found and known by its dialect.
#pragma once

#include <string>
#include <vector>

#include "platform/emulator/engine.h"
#include "platform/settings.h"

struct emulator_t {
  std::vector<std::string> words; // its command; the first word as found on the PATH
  const engine_t *engine;
  std::string version; // as it prints it, "" when not known
};

// GORX_DOSBOX split into words, else "dosbox"; the first word found on the
// PATH unless it names a path itself.  False when there is none.
bool FindEmulator(const settings_t &settings, std::vector<std::string> &words);

// The engine of `emulator.words`: the dialect GORX_DOSBOX_DIALECT forces,
// else the one its --version names, kept in the cache by the program's
// identity (device, inode, size, time) and command, so that it is asked
// once per program.  An unknown engine gets dosbox 0.74's dialect and a
// note that says so.
void IdentifyEmulator(const settings_t &settings, emulator_t &emulator);

// The text a program's --version prints on its standard output and error
// (at most a few KiB, waited for at most `seconds`).
std::string AskVersion(const std::vector<std::string> &words, int seconds);
