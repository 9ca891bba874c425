// The machine as the program sees it: text page, console, keyboard, mouse,
// game port, DOS files and program execution.  Nothing above this header
// knows it runs on Linux.
#pragma once

#include <cstdarg>
#include <cstdint>

// ---- text page ---------------------------------------------------------

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kPageBytes = kScreenCols * kScreenRows * 2;

// The colour text page: per cell a character byte then an attribute byte.
extern uint8_t textpage[kPageBytes];

// ---- console output (1-based cursor: column 1..80, row 1..25) ----------

void textcolor(int color);      // 0..15
void textbackground(int color); // 0..7
void gotoxy(int x, int y);
int wherex();
int wherey();
int cprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void clrscr();
void SetVideoMode3(); // 80x25 colour text; clears the screen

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

// A tone of 2500 Hz for 3 ms, then silence.
void Beep();

// ---- mouse driver and game port -----------------------------------------

int MouseReset();   // 0xFFFF when a driver is installed, else 0
void MouseHide();   // hides the pointer
int MouseButtons(); // bit 0 left, bit 1 right, bit 2 middle
uint8_t GamePort(); // the byte of port 0x201: buttons 1..4 in bits 4..7, 0 = pressed

// ---- DOS files -----------------------------------------------------------

// Text files the DOS way: lines written end in CR LF; reading gives '\n'
// for CR LF or LF and stops at Ctrl-Z.  A name without a directory is looked
// up in the current directory, case-insensitively when the exact name is
// missing; "c:\..." paths are mapped to the host directory standing for C:.
struct DosFile;
DosFile *DosOpenRead(const char *name);
DosFile *DosOpenWrite(const char *name); // replaces the file when closed
int DosGetc(DosFile *f);                 // -1 at the end
int DosFprintf(DosFile *f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Closes the file.  For a file opened for writing the new contents replace
// the old file only if every write succeeded; otherwise the old file stays
// whole.  Gives false when anything failed.
bool DosClose(DosFile *f);
bool DosFileExists(const char *name);
void DosMkdir(const char *path); // result ignored by the callers

const char *DosGetEnv(const char *name); // nullptr when not set

// ---- programs ------------------------------------------------------------

// Runs `prog` from the current directory in place of this program with the
// argument vector `argv` (entry 0 included, null-terminated).  The terminal
// is given back first.  Returns only when the program could not be started.
void DosExec(const char *prog, const char *const argv[]);
// Formatted text to the standard output (on the given-back terminal).
int DosPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void DosExit(int status);
