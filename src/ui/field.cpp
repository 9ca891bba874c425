// Value fields and the line editor of the text fields.
#include "ui/field.h"

#include <cstring>

#include "platform/keys.h"
#include "platform/platform.h"

void Pos(const item_s *item) { gotoxy(item->x + 1, item->y + 1); }

void Clear(const item_s *item) {
  Pos(item);
  if (item->w > 0)
    cprintf("%*s", item->w, "");
  ParkCursor();
}

void ShowField(const item_s *item, const char *text) {
  Clear(item);
  Pos(item);
  cprintf("%s", text);
}

namespace {

void Show(const item_s *item, const char *string) {
  Pos(item);
  cprintf("%s", string);
}

} // namespace

int EditLine(const item_s *item, char *string, int maxlen, const char *refuse) {
  TextColors(WHITE, BLACK);
  Clear(item);
  Show(item, string);
  ShowCursor(true); // the one place the cursor shows
  for (;;) {
    // Codes come one at a time, so an arrow's leading 0 is refused on its
    // own and its scan code then acts as a character: K deletes, M is refused.
    const int c = static_cast<int8_t>(getch());
    size_t len = std::strlen(string);
    if (c == ascii::Backspace || c == scancode::Left) {
      if (len > 0) {
        string[len - 1] = 0;
        Clear(item);
        Show(item, string);
      }
      Beep();
    } else if (c == ascii::Enter || c == ascii::Esc) {
      ShowCursor(false);
      return c == ascii::Enter ? MK_ENTER : MK_ESC;
    } else if (c >= ' ' && c <= 'z' && c != scancode::Right && !(refuse && std::strchr(refuse, c))) {
      if (static_cast<int>(len) >= maxlen - 1) {
        Beep();
      } else {
        string[len] = static_cast<char>(c);
        string[len + 1] = 0;
        Show(item, string);
      }
    } else {
      Beep();
    }
  }
}
