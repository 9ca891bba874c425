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

// The key that ended the last menu.
enum : int {
  MK_ENTER = ascii::Enter,
  MK_ESC = ascii::Esc,
  MK_F1 = scancode::F1,
  MK_F2 = scancode::F2,
  MK_F10 = scancode::F10
};

extern int16_t menukey;
// No menu answered yet, no key ended one (part of ResetToolkit).
void ResetMenuEngine();

void SetupMenu(menu_t *menu);
int GetMenuInput();
void Invert(const item_s *item);
void UnInvert(const item_s *item);
void SetMark(const item_s *item, int value);

// A menu whose first rows are the radios of `groups`, group after group in
// order.  Draws the groups and takes one answer of the menu; Enter on a
// radio's row marks that radio in its group.  Gives the row, as
// GetMenuInput does.
int GetRadioInput(menu_t *menu, const radiogroup_t *groups, int count);
template <size_t N> int GetRadioInput(menu_t *menu, const radiogroup_t (&groups)[N]) {
  return GetRadioInput(menu, groups, static_cast<int>(N));
}
