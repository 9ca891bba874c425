// The line editor of the text fields.
#include <cstring>

#include "main.h"

namespace {

void Show(const item_s *item, const char *string) {
  Pos(item);
  cprintf("%s", string);
}

} // namespace

int EditLine(const item_s *item, char *string, int maxlen, const char *refuse) {
  textcolor(15);
  textbackground(0);
  Clear(item);
  Show(item, string);
  for (;;) {
    // Codes come one at a time, so an arrow's leading 0 is refused on its
    // own and its scan code then acts as a character: K deletes, M is refused.
    const int c = static_cast<int8_t>(getch());
    size_t len = std::strlen(string);
    if (c == 8 || c == 75) {
      if (len > 0) {
        string[len - 1] = 0;
        Clear(item);
        Show(item, string);
      }
      Beep();
    } else if (c == 13 || c == 27) {
      return c;
    } else if (c >= 32 && c <= 122 && c != 77 && !(refuse && std::strchr(refuse, c))) {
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
