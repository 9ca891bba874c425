// What a backend (terminal, headless test double) supplies to the services
// of platform.h.  Only the platform's own files include this.
#pragma once

#include <climits>
#include <cstdint>

// How long a poll that finds nothing waits for input, in milliseconds,
// unless the backend says otherwise (PollWaitMs): short enough that what
// can only be seen by looking for it still answers within a blink.
inline constexpr int kPollWaitMs = 50;
// A poll loop's wait where every input wakes it by itself: as long as it
// takes (a poll loop's wait is not a key wait: the mouse stays reported).
inline constexpr int kPollForever = INT_MAX;

class Backend {
public:
  virtual ~Backend() = default;

  // Shows the text page and the cursor (console_cursor*) if they changed.
  virtual void Present() = 0;
  // Collects input into the key buffer (KeyPush); waits at most timeout_ms
  // for some, forever when timeout_ms < 0.
  virtual void Pump(int timeout_ms) = 0;
  // Shift-state flags (KB_RSHIFT...) as the input shows them now.
  virtual int ShiftState() = 0;
  virtual int MouseReset() = 0;
  virtual int MouseButtons() = 0;
  virtual uint8_t GamePort() = 0;
  // How long a poll loop's empty poll waits for input.  Input that wakes
  // the wait by itself (a key, a mouse report, a joystick event, a pad
  // plugged in where its directory is watched) answers at once whatever it
  // is; only what must be looked for (a modifier alone on the Linux
  // console, a pad where there is no watch) waits for the next look, and
  // every look costs a wake-up.
  virtual int PollWaitMs() const { return kPollWaitMs; }
  virtual void Beep() = 0;
  // Gives the terminal back as it was found (before an exec, an exit or a
  // message on the standard output).  Harmless when called twice.
  virtual void Restore() = 0;
  // Replaces the process; returns only on failure.
  virtual void Exec(const char *path, const char *const argv[]) = 0;
  [[noreturn]] virtual void Exit(int status) = 0;
  // Standard output after Restore().
  virtual void Print(const char *text, int len) = 0;
  // The key buffer is being emptied: a key the backend has begun to receive
  // but not yet put in the buffer (an Esc waiting to be told from a longer
  // sequence) is dropped too when it completes.
  virtual void DropUnfinishedInput() {}
  // Standard error after Restore().
  virtual void PrintError(const char *text, int len);
  // Runs a program beside this one, the terminal or window given back
  // first, and waits for its end (Ctrl-C and Ctrl-\ are its own): its wait
  // status, or -1 with errno when it could not be started.
  virtual int Spawn(const char *path, const char *const argv[]);
};

// The backend in use; set once by the program's entry or the test harness.
void SetBackend(Backend *b);
Backend *CurrentBackend();

// The notes of DosNote, given to the backend's standard error and
// forgotten; call it once the terminal is given back.
void TellNotes();
// A line for the standard error that DosExit gives after whatever the
// program printed last (the message of a launch that failed); its format
// is looked up in the message catalogue, as DosNote's.
void DosLateNote(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// What a fatal signal leaves of a save under way is undone: a new file is
// removed, a file rewritten in place gets its old bytes back.  Safe in a
// signal handler.
void DosAbandonSaves();

// ---- the state the console services keep, for the backends -------------

// The BIOS key buffer: key words with the shift flags they arrived with.
struct KeyStroke {
  uint16_t word; // scan code << 8 | character
  uint8_t shift; // KB_* flags held with the key
};
bool KeyPush(KeyStroke k); // false when the buffer is full (the key is dropped)
bool KeyPeek(KeyStroke *k);
bool KeyPop(KeyStroke *k);
void KeyFlush();
// A backend took input the program should look at (a key, a button, a
// modifier): the next poll that finds no key answers at once, so the flush
// that follows a capture window never waits.
void NoteInput();

// Cursor in 0-based cells; visible only where the program shows it
// (ShowCursor) and unless parked at column 1, row 25.
int ConsoleCursorX();
int ConsoleCursorY();
bool ConsoleCursorShown();
// The focus of SetFocus; false when there is none.
bool ConsoleFocus(int *x, int *y);
// Whether Ctrl-C and Ctrl-Z act as the signals (AllowBreak).
bool BreakAllowed();
// Whether closing the window ends the program now (CloseQuits).
bool ClosingQuits();
