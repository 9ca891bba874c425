// The text page, console output, the BIOS key buffer and the services that
// pass straight through to the backend.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/catalogue.h"
#include "platform/fdio.h"
#include "platform/platform.h"
#include "platform/rowbreak.h"

uint8_t textpage[kPageBytes];

namespace {

Backend *backend = nullptr;

int fg = 7, bg = 0;
int curx = 0, cury = 0; // 0-based
bool cursorOn = false;
int focusx = -1, focusy = -1; // SetFocus
bool breakOn = true;
bool closeQuits = false;

// The BIOS keeps 15 keystrokes; a terminal can deliver a burst (a paste), so
// ours holds more.
constexpr int kKeyBufSize = 64;
KeyStroke keybuf[kKeyBufSize];
int keyhead = 0, keycount = 0;
int pendingscan = -1; // second code of an extended key read by getch

// The text of the printf-style outputs, cut to what fits; len < 0 when the
// format could not be used.
struct Formatted {
  char text[512];
  int len;
  __attribute__((format(printf, 2, 0))) Formatted(const char *fmt, va_list ap) {
    len = std::vsnprintf(text, sizeof text, fmt, ap);
    if (len >= static_cast<int>(sizeof text))
      len = sizeof text - 1;
  }
};

uint8_t Attr() { return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15)); }

void PutCell(int x, int y, uint8_t ch) {
  uint8_t *cell = textpage + (y * kScreenCols + x) * 2;
  cell[0] = ch;
  cell[1] = Attr();
}

void ScrollUp() {
  std::memmove(textpage, textpage + kScreenCols * 2, kPageBytes - kScreenCols * 2);
  for (int x = 0; x < kScreenCols; x++)
    PutCell(x, kScreenRows - 1, ' ');
}

void NewLine() {
  if (++cury >= kScreenRows) {
    cury = kScreenRows - 1;
    ScrollUp();
  }
}

// Polls that found nothing since the last key was taken, and the input
// noted so far (NoteInput).
int emptypolls = 0;
unsigned notedinputs = 0;

// Fetches what input has arrived.  The first poll that finds nothing answers
// at once (so emptying the buffer never waits); a poll loop's later polls
// wait on the input instead of spinning, for as long as it takes where all
// input wakes the wait.  A poll that noted input (a modifier, a button)
// found something: the flush that follows the capture it ends must not wait.
bool KeyWaiting() {
  backend->Present();
  const unsigned noted = notedinputs;
  if (keycount == 0)
    backend->Pump(0);
  if (keycount == 0 && notedinputs == noted && emptypolls++ > 0)
    backend->Pump(backend->PollWaitMs());
  if (keycount == 0)
    return false;
  emptypolls = 0;
  return true;
}

KeyStroke WaitKey() {
  backend->Present();
  while (keycount == 0)
    backend->Pump(-1);
  KeyStroke k;
  KeyPop(&k);
  emptypolls = 0;
  return k;
}

} // namespace

void SetBackend(Backend *b) { backend = b; }
Backend *CurrentBackend() { return backend; }

bool KeyPush(KeyStroke k) {
  if (keycount == kKeyBufSize)
    return false;
  keybuf[(keyhead + keycount++) % kKeyBufSize] = k;
  return true;
}

bool KeyPeek(KeyStroke *k) {
  if (keycount == 0)
    return false;
  *k = keybuf[keyhead];
  return true;
}

bool KeyPop(KeyStroke *k) {
  if (!KeyPeek(k))
    return false;
  keyhead = (keyhead + 1) % kKeyBufSize;
  keycount--;
  return true;
}

void NoteInput() {
  emptypolls = 0;
  notedinputs++;
}

void KeyFlush() {
  keycount = 0;
  pendingscan = -1;
  emptypolls = 0; // a fresh start: the next poll answers at once again
}

int ConsoleCursorX() { return curx; }
int ConsoleCursorY() { return cury; }
bool ConsoleCursorShown() { return cursorOn && !(curx == 0 && cury == kScreenRows - 1); }
bool BreakAllowed() { return breakOn; }

void ShowCursor(bool on) { cursorOn = on; }

void SetFocus(int x, int y) {
  focusx = x >= 0 && x < kScreenCols && y >= 0 && y < kScreenRows ? x : -1;
  focusy = focusx >= 0 ? y : -1;
}
bool ConsoleFocus(int *x, int *y) {
  *x = focusx;
  *y = focusy;
  return focusx >= 0;
}
void AllowBreak(bool on) { breakOn = on; }
void CloseQuits(bool on) { closeQuits = on; }
bool ClosingQuits() { return closeQuits; }

void textcolor(int color) { fg = color & 15; }
void textbackground(int color) { bg = color & 7; }

void gotoxy(int x, int y) {
  if (x < 1 || x > kScreenCols || y < 1 || y > kScreenRows)
    return; // as conio: a position off the screen is ignored
  curx = x - 1;
  cury = y - 1;
}

int wherex() { return curx + 1; }
int wherey() { return cury + 1; }

int cprintf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const Formatted text(fmt, ap);
  va_end(ap);
  const int n = text.len;
  for (int i = 0; i < n; i++) {
    uint8_t c = static_cast<uint8_t>(text.text[i]);
    if (c == '\n') {
      NewLine();
    } else if (c == '\r') {
      curx = 0;
    } else {
      PutCell(curx, cury, c);
      if (++curx == kScreenCols) {
        curx = 0;
        NewLine();
      }
    }
  }
  return n;
}

void clrscr() {
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenCols; x++)
      PutCell(x, y, ' ');
  curx = cury = 0;
}

void SetVideoMode3() {
  fg = 7;
  bg = 0;
  clrscr();
}

int getch() {
  if (pendingscan >= 0) {
    int s = pendingscan;
    pendingscan = -1;
    return s;
  }
  KeyStroke k = WaitKey();
  int ch = k.word & 0xFF;
  if (ch == 0 || ch == 0xE0) {
    pendingscan = k.word >> 8;
    return 0;
  }
  return ch;
}

int kbhit() { return pendingscan >= 0 || KeyWaiting(); }

void DropUnfinishedKeys() { backend->DropUnfinishedInput(); }

int bioskey(int cmd) {
  KeyStroke k;
  switch (cmd) {
  case KB_READ: pendingscan = -1; return WaitKey().word;
  case KB_PEEK:
    if (KeyWaiting() && KeyPeek(&k))
      return k.word;
    return 0;
  case KB_SHIFT:
    backend->Present();
    backend->Pump(0);
    return backend->ShiftState();
  default: return 0;
  }
}

void Beep() { backend->Beep(); }

int MouseReset() { return backend->MouseReset(); }
void MouseHide() {}
int MouseButtons() {
  backend->Present();
  backend->Pump(0);
  return backend->MouseButtons();
}

uint8_t GamePort() {
  backend->Present();
  backend->Pump(0);
  return backend->GamePort();
}

// ---- notes for the standard error ------------------------------------------

namespace {

// A few lines: one for each save that did not happen, the same one once.
char notes[1024];
size_t noteLen;
// The line DosExit gives last, and whether the standard output was left
// in the middle of a line.
char lateNote[sizeof Formatted::text];
bool outputMidLine;

} // namespace

void DosNote(const char *fmt, ...) {
  char line[512] = "gorxsetup: ";
  const size_t head = std::strlen(line);
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(line + head, sizeof line - head - 1, Tr(fmt), ap);
  va_end(ap);
  if (n < 0)
    return;
  size_t len = std::strlen(line);
  line[len++] = '\n';
  line[len] = 0;
  if (std::strstr(notes, line) || noteLen + len >= sizeof notes)
    return;
  std::memcpy(notes + noteLen, line, len + 1);
  noteLen += len;
}

void DosLateNote(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const Formatted text(Tr(fmt), ap);
  va_end(ap);
  std::memcpy(lateNote, text.text, sizeof lateNote);
  if (text.len < 0)
    lateNote[0] = 0;
}

void TellNotes() {
  if (noteLen)
    backend->PrintError(notes, static_cast<int>(noteLen));
  noteLen = 0;
  notes[0] = 0;
}

void Backend::PrintError(const char *text, int len) {
  if (len > 0)
    WriteWrapped(2, text, static_cast<size_t>(len));
}

int DosPrintf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const Formatted text(fmt, ap);
  va_end(ap);
  if (text.len < 0)
    return text.len;
  backend->Restore();
  TellNotes();
  backend->Print(text.text, text.len);
  if (text.len > 0)
    outputMidLine = text.text[text.len - 1] != '\n';
  return text.len;
}

void DosExit(int status) {
  backend->Restore();
  TellNotes();
  if (*lateNote) {
    DosNote("%s", lateNote);
    lateNote[0] = 0;
    if (outputMidLine)
      backend->PrintError("\n", 1);
    TellNotes();
  }
  backend->Exit(status);
  std::abort(); // a backend's Exit does not return
}
