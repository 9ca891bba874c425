// The machine as the program sees it: text page, console, keyboard, mouse,
// game port, DOS files and program execution.  Nothing above this header
// knows it runs on Linux.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/dosmachine.h"
#include "platform/settings.h"
#include "platform/catalogue.h"

// ---- text page ---------------------------------------------------------

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kPageBytes = kScreenCols * kScreenRows * 2;

// The colour text page: per cell a character byte then an attribute byte.
extern uint8_t textpage[kPageBytes];

// The sixteen colours of the text page, each bright one below its dark
// one; a background is one of the first eight.
// clang-format off
enum PcColor : uint8_t {
  BLACK,    BLUE,      GREEN,      CYAN,      RED,      MAGENTA,      BROWN,  LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE,
};
// clang-format on
// A cell's attribute byte: the background in the high half, the foreground
// in the low.
constexpr uint8_t Attr(PcColor fg, PcColor bg) { return static_cast<uint8_t>(bg << 4 | fg); }

// ---- console output (1-based cursor: column 1..80, row 1..25) ----------

void textcolor(int color);      // 0..15
void textbackground(int color); // 0..7
void gotoxy(int x, int y);
int wherex();
int wherey();
int cprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void clrscr();
void SetVideoMode3(); // 80x25 colour text; clears the screen
// Whether the cursor shows where it stands (the line editor's fields);
// hidden otherwise, and always while parked at column 1, row 25.
void ShowCursor(bool on);
// The console's colours for what is written next.
inline void TextColors(PcColor fg, PcColor bg) {
  textcolor(fg);
  textbackground(bg);
}
// Out of the way, where it does not show, as every screen leaves it.
inline void ParkCursor() { gotoxy(1, kScreenRows); }
// The cell (0-based) the player is on while no cursor shows: the first of
// the highlighted bar.  A terminal's hidden cursor waits there, so that a
// screen reader or braille display following it reads the row chosen.
// ClearFocus: no bar on the page.
void SetFocus(int x, int y);
inline void ClearFocus() { SetFocus(-1, -1); }

// ---- keyboard ------------------------------------------------------------

// Waits for a key, no echo.  An extended key gives 0, then its scan code.
int getch();
// Non-zero while a character is waiting.
int kbhit();
// After the buffer has been read empty: a key still on its way in (typed
// together with the last one) goes with it.
void DropUnfinishedKeys();

// BIOS keyboard service.
enum : int { KB_READ = 0x10, KB_PEEK = 0x01, KB_SHIFT = 0x02 };
enum : int { KB_RSHIFT = 1, KB_LSHIFT = 2, KB_CTRL = 4, KB_ALT = 8 };
// KB_READ waits and removes the key word (scan code << 8 | character);
// KB_PEEK gives the waiting key word without removing it, 0 when none;
// KB_SHIFT gives the shift-state flags.
int bioskey(int cmd);

// Ctrl-C ends the program without saving and Ctrl-Z suspends it, as the
// terminal's signals do, while allowed (from the start); not allowed, they
// are keys like any other (Ctrl with any key binds Ctrl).
void AllowBreak(bool on);
// While on (the quit dialog is open), closing the window ends the program
// without saving; otherwise a close is an Esc, so that the first one asks.
void CloseQuits(bool on);

// A tone of 2500 Hz for 3 ms, then silence.
void Beep();

// ---- mouse driver and game port -----------------------------------------

int MouseReset();   // 0xFFFF when a driver is installed, else 0
void MouseHide();   // hides the pointer
int MouseButtons(); // bit 0 left, bit 1 right, bit 2 middle
uint8_t GamePort(); // the byte of port 0x201: buttons 1..4 in bits 4..7, 0 = pressed

// ---- DOS files -----------------------------------------------------------

// Text files the DOS way: lines written end in CR LF; reading gives '\n'
// for CR LF, LF or a lone CR and stops at Ctrl-Z.  A name is looked up
// case-insensitively, part by part, where the exact name is missing;
// "c:\..." paths are mapped to the host directory standing for C:.
struct DosFile;
// Only a regular file is read: anything else counts as missing.  When given,
// *unreadable tells a file that is there but could not be opened.  Reading
// ends after 1 MiB, which no file of ours comes near.
DosFile *DosOpenRead(const char *name, bool *unreadable = nullptr);
// Replaces the regular file, or creates it, when closed.  A file that is no
// regular file, a link another user planted in a shared directory, or a
// file we may not write is refused: nullptr, and a note says why.
DosFile *DosOpenWrite(const char *name);
int DosGetc(DosFile *f); // -1 at the end (or at a read error)
int DosFprintf(DosFile *f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Closes the file.  For a file opened for writing the new contents replace
// the old file only if every write succeeded; otherwise the old file stays
// whole (and a note says why).  For reading, false when a read failed.
bool DosClose(DosFile *f);
bool DosFileExists(const char *name);
void DosMkdir(const char *path); // result ignored by the callers

const char *DosGetEnv(const char *name); // nullptr when not set

// A line for the standard error ("gorxsetup: " and a line end are added),
// shown once the terminal is given back; the screen stays as it is.  The
// format is looked up in the message catalogue (platform/catalogue.h).
void DosNote(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The note of a save that did not happen: the file's name (quoted, a long
// one cut) and `why`, which says what the user can do (a line marked N_,
// looked up here).
void DosNotSaved(const char *name, const char *why);

// ---- programs ------------------------------------------------------------

// Runs `prog` from the current directory in place of this program with the
// argument vector `argv` (entry 0 included, null-terminated).  The terminal
// is given back first.  A DOS program runs in the DOS emulator, on the
// machine `pc` linked as `links` say, with argv[1] on as its command tail
// (where the emulator has a phone book, `dial` says what it dials).
// Returns only when the program could not be started; DosExit then says
// why, if a line can.
void DosExec(const char *prog, const char *const argv[], const dosmachine_t &pc, const doslinks_t &links,
             const dosdial_t &dial, const settings_t &settings);
// Formatted text to the standard output (on the given-back terminal).
int DosPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void DosExit(int status);
