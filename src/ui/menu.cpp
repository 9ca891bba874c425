// The menu engine: one highlighted bar, moved by the arrow keys.
#include "ui/menu.h"

#include <cstring>

#include "platform/platform.h"

menu_t *currentmenu;
item_s *current;
int16_t curitem;
int8_t inv_attrib;
int16_t menukey;

namespace {

uint8_t buffer[160]; // the highlighted item's whole row, as it was

void MoveTo(int index) {
  UnInvert(current);
  curitem = static_cast<int16_t>(index);
  current = &currentmenu->items[index];
  Invert(current);
}

int End(int key) {
  UnInvert(current);
  menukey = static_cast<int16_t>(key);
  if (key == MK_ESC)
    return -1;
  currentmenu->startitem = curitem;
  return current->id;
}

} // namespace

void SetupMenu(menu_t *menu) {
  currentmenu = menu;
  curitem = menu->startitem;
  current = &menu->items[curitem];
  inv_attrib = menu->invert;
  Invert(current);
}

void Invert(item_s *item) {
  uint8_t *row = textpage + item->y * 160;
  std::memcpy(buffer, row, sizeof buffer);
  for (int i = 0; i < item->w; i++)
    row[(item->x + i) * 2 + 1] = static_cast<uint8_t>(inv_attrib);
}

void UnInvert(item_s *item) { std::memcpy(textpage + item->y * 160, buffer, sizeof buffer); }

void SetMark(item_s *item, int value) { textpage[item->y * 160 + (item->x - 3) * 2] = value ? 7 : ' '; }

int GetMenuInput() {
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
