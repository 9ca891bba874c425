// The menu engine: highlight bars over the rows of a popup.
#pragma once

#include <cstdint>

#include "platform/keys.h"

struct item_s {
  int16_t id;
  int16_t x, y, w;
  int16_t left, right; // indexes of the neighbours, -1 for none
};

struct menu_t {
  item_s *items;
  int16_t startitem;
  int16_t maxitems;
  int8_t invert;
};

// The key that ended the last menu.
enum : int {
  MK_ENTER = ascii::Enter,
  MK_ESC = ascii::Esc,
  MK_F1 = scancode::F1,
  MK_F2 = scancode::F2,
  MK_F10 = scancode::F10
};

extern menu_t *currentmenu;
extern item_s *current;
extern int16_t curitem;
extern int8_t inv_attrib;
extern int16_t menukey;

void SetupMenu(menu_t *menu);
int GetMenuInput();
void Invert(item_s *item);
void UnInvert(item_s *item);
void SetMark(item_s *item, int value);
