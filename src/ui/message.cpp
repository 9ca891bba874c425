// Message windows and the status row.
#include "ui/message.h"

#include <cstdarg>
#include <cstdio>

#include "platform/keys.h"
#include "ui/screen.h"

// Shows modal windows and status messages. MessageWindow flushes the keys before waiting, so one
// typed ahead cannot dismiss the window, and again afterwards, so none left over reaches the
// screen beneath.
void FlushKeys() {
  while (kbhit())
    getch();
  DropUnfinishedKeys();
}

namespace {

void MessageWindow(const Pup &pup, bool escOnly) {
  SaveScreen();
  DrawPup(pup);
  FlushKeys();
  if (escOnly)
    while (getch() != ascii::Esc) {
    }
  else
    getch();
  RestoreScreen();
  FlushKeys();
}

} // namespace

void ErrorWindow(const Pup &pup) { MessageWindow(pup, true); }
void AnyKeyWindow(const Pup &pup) { MessageWindow(pup, false); }

void StatusText(int col, const char *fmt, ...) {
  char text[kScreenCols + 1];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // From column 2 this leaves at most 78 characters, ending in column 79.
  text[kScreenCols - col] = 0;
  TextColors(BLACK, LIGHTGRAY);
  gotoxy(col, 25);
  cprintf("%s", text);
  ParkCursor();
}

void WaitKey() { bioskey(KB_READ); }
