// Where the emulator's configuration is written: a directory of this user's
// alone, and the cleanup of what emulators that have ended left there.
#pragma once

#include <string>

// A directory of this user's own, closed to others: gorxsetup in the
// session's `runtime` directory (XDG_RUNTIME_DIR) when that is an absolute
// path, else gorxsetup-UID in the shared directory `shared` (/tmp).  Where that one is not ours (another user may have
// put a link or a directory of theirs there first), a fresh one is made in `shared`.  False, with the line that says
// why in *why, when there is none.
bool PrivateDir(const char *runtime, const char *shared, std::string *dir, std::string *why);

// Removes what launches whose emulator has ended left in `dir`: only the
// user's own regular files named dosbox-PID.conf and phonebook-PID.txt and
// directories named run-PID, as a launch names them.
void RemoveStaleConfs(const std::string &dir);

// Removes the directory `name` in `dirFd` where a session leaves its mark,
// with what is in it.
void RemoveMarks(int dirFd, const char *name);
