// The menu engine: one highlighted bar, moved by the arrow keys.
#include "ui/menu.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/screen.h"

namespace {

// The menu being answered and its highlighted row.
menu_t *currentmenu;
const item_s *current;
int16_t curitem;

uint8_t buffer[kScreenCols * 2]; // the highlighted item's whole row, as it was

// The old bar must come off before the new one goes on: buffer holds a single row, and Invert
// overwrites it.
void MoveTo(int index) {
  UnInvert(current);
  curitem = static_cast<int16_t>(index);
  current = &currentmenu->items[index];
  Invert(current);
}

// Esc leaves startitem alone, so it keeps the row stored before and not the one the bar was on.
menuanswer_t End(int key) {
  UnInvert(current);
  const int16_t menukey = static_cast<int16_t>(key);
  if (key == MK_ESC)
    return {-1, menukey};
  currentmenu->startitem = curitem;
  return {current->id, menukey};
}

} // namespace

void ResetMenuEngine() {
  currentmenu = nullptr;
  current = nullptr;
  curitem = 0;
  std::memset(buffer, 0, sizeof buffer);
}

// Needed before each GetMenuInput, since End takes the bar off; startitem must be a valid index
// into items.
void SetupMenu(menu_t *menu) {
  currentmenu = menu;
  curitem = menu->startitem;
  current = &menu->items[curitem];
  Invert(current);
}

void Invert(const item_s *item) {
  std::memcpy(buffer, Cell(0, item->y), sizeof buffer);
  for (int i = 0; i < item->w; i++)
    Cell(item->x + i, item->y)[1] = kHighlight;
  SetFocus(item->x, item->y);
}

// Puts back the full row, not just the item's cells, so whatever was drawn on it under the bar is
// lost, a SetMark included.
void UnInvert(const item_s *item) {
  std::memcpy(Cell(0, item->y), buffer, sizeof buffer);
  ClearFocus();
}

void SetMark(const item_s *item, int value) { Cell(item->x - 3, item->y)[0] = value ? 7 : ' '; }

menuanswer_t GetMenuInput() {
  for (;;) {
    // The lookup is by single characters, so ';' acts as F1 and 'P' as Down.
    switch (static_cast<int8_t>(getch())) {
    case ascii::Enter: return End(MK_ENTER);
    case ascii::Esc: return End(MK_ESC);
    case scancode::F1: return End(MK_F1);
    case scancode::F2: return End(MK_F2);
    case scancode::F10: return End(MK_F10);
    case scancode::Up:
      if (curitem > 0)
        MoveTo(curitem - 1);
      break;
    case scancode::Down:
      if (curitem < currentmenu->maxitems - 1)
        MoveTo(curitem + 1);
      break;
    case scancode::Left:
      if (current->left != -1)
        MoveTo(current->left);
      break;
    case scancode::Right:
      if (current->right != -1)
        MoveTo(current->right);
      break;
    default: break;
    }
  }
}

menuanswer_t GetRadioInput(menu_t *menu, const radiogroup_t *groups, int count) {
  // The radios are drawn before the bar goes on; a mark drawn later on the bar's row would be
  // undone by UnInvert.
  for (int g = 0; g < count; g++)
    DrawRadios(&groups[g]);
  SetupMenu(menu);
  const menuanswer_t answer = GetMenuInput();
  if (answer.menukey != MK_ENTER)
    return answer;
  const int id = answer.id;
  // Ids count on through the groups: with groups of 3 and 2, id 4 misses the first group, then
  // first is 3 and radios[1] of the second is taken. An id past the last radio changes no group.
  for (int g = 0, first = 0; g < count; first += groups[g++].amount)
    if (id >= first && id < first + groups[g].amount) {
      *groups[g].master = groups[g].radios[id - first].value;
      break;
    }
  return answer;
}
