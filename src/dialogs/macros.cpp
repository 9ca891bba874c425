// The line editor of the text fields, and the chat macro editor.
#include <cstring>

#include "images.h"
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

// ---- the chat macro editor -------------------------------------------------

namespace {

constexpr item_s MacroField(int16_t id) { return {id, 22, static_cast<int16_t>(7 + id), 40, -1, -1}; }

item_s macrositems[kNumMacros] = {MacroField(0), MacroField(1), MacroField(2), MacroField(3),
                                  MacroField(4), MacroField(5), MacroField(6), MacroField(7),
                                  MacroField(8), MacroField(9)};

void ShowMacro(int n) {
  textcolor(15);
  textbackground(1);
  Clear(&macrositems[n]);
  Pos(&macrositems[n]);
  cprintf("%s", chatmacros[n]);
}

} // namespace

menu_t macrosmenu = {macrositems, 0, kNumMacros, 127};

void MacroConfig() {
  SaveScreen();
  DrawPup(macros);
  for (int n = 0; n < kNumMacros; n++)
    ShowMacro(n);
  gotoxy(1, 25);
  for (;;) {
    SetupMenu(&macrosmenu);
    const int n = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER)
      continue;
    char text[kMacroSize];
    std::strcpy(text, chatmacros[n]);
    // The file keeps a macro between double quotes, and reads it back only
    // up to the next one: a quote typed here would cut the macro.
    if (EditLine(&macrositems[n], text, kMacroSize, "\"") == 13)
      std::strcpy(chatmacros[n], text);
    ShowMacro(n);
    gotoxy(1, 25);
  }
  RestoreScreen();
}
