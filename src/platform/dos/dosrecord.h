// The record of an open DOS file, shared by the reader and the saves.
#pragma once

#include <sys/types.h>

#include <climits>
#include <csignal>
#include <cstddef>

#include "platform/platform.h"
#include "platform/quoted.h"

struct stat;

// Reading stops here: no file of settings, modems or numbers comes near it,
// and a sparse giant read to its end would hold the program for seconds.
inline constexpr off_t kReadLimit = 1 << 20;

struct DosFile {
  int fd = -1;
  bool writing = false;
  bool failed = false; // a read or a write went wrong
  bool ended = false;
  int err = 0;     // the errno of what went wrong
  off_t taken = 0; // reading: bytes read so far
  size_t pos = 0, len = 0;
  unsigned char buf[8192]; // reading: what was read; writing: the new contents
  // Writing.  The handlers of fatal signals read these (DosAbandonSaves).
  int dirfd = -1;
  volatile sig_atomic_t tempMade = 0; // temp names a file we created
  volatile sig_atomic_t inPlace = 0;  // 2 once the old bytes may be overwritten
  bool created = false;               // no file was there
  char base[NAME_MAX + 1];
  char temp[NAME_MAX + 1];
  char name[kShownMax + 2]; // the name as the program gave it, for the message
};

// The refusal of a file whose tail the reader never took.
extern const char kTooLarge[];

// What a failure with errno `err` means to the user, and what to do.
const char *SaveFailure(int err);
// Opens the directory of the file the save of `path` writes (f->dirfd,
// f->base), every link on the way followed unless another user's in a
// directory others may write, and looks at what is there (*there, *st).
// For a DOS name (`inGame`), a link in the game's directory may lead out
// of it only where the setting says so.  Null, or why nothing may be
// written.
const char *FindTarget(DosFile *f, const char *path, bool inGame, bool *there, struct stat *st);
// One step of a save; true when the test hook makes it fail (as the system
// would, with an I/O error).
bool SaveStepFails();
// Prepares the save of `name` into the fresh record f: the new file made
// beside the old one, or the old one opened to be rewritten in place.
// False, with a note saying why, when nothing may be written.
bool OpenSave(DosFile *f, const char *name);
// The same for the host file `path`, a path of the system's own.
bool OpenHostSave(DosFile *f, const char *path);
// The new contents in f->buf replace the old file, or (with a note) the old
// file stays whole.
bool CloseSave(DosFile *f);
// What a fatal signal leaves of f's save is undone; safe in a signal handler.
void AbandonSave(DosFile *f);

// Opens the host file `path` for reading when it is a regular file, without
// waiting on a FIFO put in its place: the descriptor, or -1 (*unreadable
// when it is there but could not be opened).
int OpenRegular(const char *path, bool *unreadable);
// Replaces the host file `path` with `len` bytes, as every save replaces a
// file; false, with a note, when it is left as it was.
bool SaveHostFile(const char *path, const char *bytes, size_t len);
