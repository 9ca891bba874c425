// The menu engine: highlight bars over the rows of a popup.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keys.h"
#include "platform/platform.h"
#include "ui/screen.h"

struct item_s {
  int16_t id;
  int16_t x, y, w;
  int16_t left, right; // indexes of the neighbours, -1 for none
};

struct menu_t {
  const item_s *items;
  int16_t startitem;
  int16_t maxitems;
};

// The bar over the chosen row: white on light grey.
inline constexpr uint8_t kHighlight = Attr(WHITE, LIGHTGRAY);

// The keys that end a menu.
enum : int {
  MK_ENTER = ascii::Enter,
  MK_ESC = ascii::Esc,
  MK_F1 = scancode::F1,
  MK_F2 = scancode::F2,
  MK_F10 = scancode::F10
};

// A menu's answer: the id of the row the bar was on (-1 when Esc ended
// it) and the key that ended it (MK_*).
struct menuanswer_t {
  int id;
  int16_t menukey;
};

// No menu being answered (part of ResetToolkit).
void ResetMenuEngine();

void SetupMenu(menu_t *menu);
menuanswer_t GetMenuInput();
void Invert(const item_s *item);
void UnInvert(const item_s *item);
void SetMark(const item_s *item, int value);

// A menu whose first rows are the radios of `groups`, group after group in
// order.  Draws the groups and takes one answer of the menu; Enter on a
// radio's row marks that radio in its group.  Gives the answer, as
// GetMenuInput does.
menuanswer_t GetRadioInput(menu_t *menu, const radiogroup_t *groups, int count);
template <size_t N> menuanswer_t GetRadioInput(menu_t *menu, const radiogroup_t (&groups)[N]) {
  return GetRadioInput(menu, groups, static_cast<int>(N));
}
