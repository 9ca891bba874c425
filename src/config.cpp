// The value fields, the device chooser and the keyboard, mouse and joystick
// binding editors with their capture windows.
#include "main.h"

// ---- value fields --------------------------------------------------------

void Pos(const item_s *item) { gotoxy(item->x + 1, item->y + 1); }

void Clear(const item_s *item) {
  Pos(item);
  if (item->w > 0)
    cprintf("%*s", item->w, "");
  gotoxy(1, 25);
}
