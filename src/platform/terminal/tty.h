// The terminal's modes and the signals: raw mode, the strings that take the
// terminal and give it back, and the handlers that give it back on every
// way out (a signal, a stop, a crash, a hang-up).
#pragma once

#include <cstddef>
#include <string>

// The terminal's descriptors.
inline constexpr int kTtyIn = 0, kTtyOut = 1;

// Records the modes the terminal was found in, makes the raw ones and
// installs the handlers.  Called once, before the terminal is taken.
void TtyPrepare();
// The terminal's erase character as it was found; -1 when it has none.
int TtyEraseChar();
// What takes the terminal (after raw mode) and what gives it back (before
// the modes found), used by every way out and back.  Changed with the
// handlers held off; `sendNow` goes out meanwhile while the terminal is
// taken, so that no handler gives back a mode not yet switched on.
void TtySetSequences(const std::string &enter, const std::string &restore, const std::string &sendNow = {});
void TtyTake();
// Once the terminal has answered the device attributes and a keyboard
// protocol that sends reports of its own was switched on: giving it back
// waits for a second answer, dropping what came in the protocol's format
// before it.
void TtySettleOnGiveBack(bool on);
// While the answer to the device attributes asked at the start is on its
// way: giving the terminal back waits for it, dropping the answers before
// it, so that none lands in the shell.
void TtyAnswerAwaited(bool on);
// Harmless when the terminal is not taken.
void TtyGiveBack();
// Ctrl-Z: gives the terminal back, then stops the whole process group (a
// sh -c or make that started this one stops with it); takes the terminal
// again once continued.
void TtyStopJob();
bool TtyTaken();

// What the handlers saw since the last call: a resize, a return from a stop.
bool TtyResized();
bool TtyContinued();
// Readable when a handler has something for the poll loop; -1 if none.
int TtyWakeFd();
void TtyDrainWake();

// On the Linux console: while the terminal is taken the keyboard gives the
// kernel's key codes (medium-raw mode), and the mode it was found in comes
// back on every way out.  A guardian process puts it back should this one
// end without a word (SIGKILL); false where the mode cannot be had.
bool TtyUseKeyCodes();
// Before another program takes the terminal: the guardian leaves without
// touching the keyboard, which is that program's now.
void TtyDismissGuardian();

// The terminal is gone (or its input ended): what can be given back is,
// and the program ends without saving.
[[noreturn]] void TtyHangup();
