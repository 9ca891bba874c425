// The chat macro editor.
#include "dialogs/macros.h"

#include <cstring>

#include "state/default.h"
#include "ui/field.h"
#include "ui/images.h"
#include "ui/registry.h"

namespace {

void ShowMacro(const macros_t &chat, int n) {
  TextColors(WHITE, BLUE);
  ShowField(&menus.macros.items[n], chat[n]);
}

} // namespace

void MacroConfig(macros_t &chat) {
  SaveScreen();
  DrawPup(macros);
  for (int n = 0; n < kNumMacros; n++)
    ShowMacro(chat, n);
  ParkCursor();
  for (;;) {
    SetupMenu(&menus.macros);
    const auto [n, menukey] = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER)
      continue;
    char text[kMacroSize];
    std::strcpy(text, chat[n]);
    // The file keeps a macro between double quotes, and reads it back only
    // up to the next one: a quote typed here would cut the macro.
    if (EditLine(&menus.macros.items[n], text, kMacroSize, "\"") == MK_ENTER)
      std::strcpy(chat[n], text);
    ShowMacro(chat, n);
    ParkCursor();
  }
  RestoreScreen();
}
