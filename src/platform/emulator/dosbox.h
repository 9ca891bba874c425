// The DOS emulator: what a file to be started is, and the emulator's
// configuration and DOS commands for a machine, in the engine's dialect.
#pragma once

#include <string>
#include <vector>

#include "platform/dosmachine.h"
#include "platform/emulator/engine.h"

enum progkind_t { PROG_NONE, PROG_NATIVE, PROG_DOS };
// ELF or "#!": started as it is; MZ, ZM or any other file with bytes in it:
// a DOS program (a .COM image has no header); nothing, an empty file or a
// directory: no program at all.
progkind_t ProgramKind(const char *path);

// The directories of the drives, by the names the emulator is given.
struct dosdrives_t {
  const char *game;   // the game's directory
  const char *driveC; // the directory standing for drive C: (with cdrom)
  // Where the session leaves kMarkFile once the program is on its drive,
  // just before it runs; nullptr for no mark.
  const char *marker;
};
inline constexpr char kMarkDrive = 'm';
inline constexpr const char *kMarkFile = "STARTED";

// A session to start: the configuration's text, the commands of its DOS
// session in order, the lines to tell the player (hardware the emulator
// cannot have), or why it cannot be started.
struct dossession_t {
  std::string conf;
  std::vector<std::string> commands;
  std::vector<std::string> notes;
  std::string error;
};

// `program` is the DOS name of the file to run; argv[1] on make its command
// tail (argv[0] names the program and is not passed).  False, with
// session.error, when the session cannot be made as asked.
bool DosboxSession(const engine_t &engine, const dosmachine_t &pc, const doslinks_t &links, const dosdrives_t &drives,
                   const char *program, const char *const argv[], dossession_t &session);

// The longest command tail DOS passes.
inline constexpr size_t kDosTailMax = 126;
