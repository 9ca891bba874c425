// The directory a run works in: the game's, found for a start from the desktop.
#pragma once

#include <string>

#include "platform/settings.h"

// Where a run starts: in GORX_GAME_DIR when that is set, else here.  In a
// window (`window`), here only if it holds the game or a default.cfg; else,
// started by the desktop (`desktop`), the directory of the last run that
// found the game, as kept under XDG_STATE_HOME.  False with the message to
// show when there is no such directory: nothing may be written then.
// A directory entered that holds the game is kept for the next desktop start.
bool EnterGameDir(const settings_t &settings, bool window, bool desktop, std::string *message);

// The file that keeps the last directory that held the game ("" when there
// is no home to keep it in).
std::string GameDirStateFile(const settings_t &settings);
