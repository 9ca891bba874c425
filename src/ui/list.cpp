// The list dialog and the scrolling list.
#include "ui/list.h"

#include <iterator>

#include "platform/keys.h"
#include "ui/screen.h"
#include "ui/registry.h"

// The result is the item's id, not its index, so ChooseValue needs a menu whose ids count its rows
// from 0.
int ChooseFromList(menu_t &menu, const Pup &pup, int start) {
  SaveScreen();
  DrawPup(pup);
  menu.startitem = static_cast<int16_t>(start);
  int row;
  for (;;) {
    // F1 and F2 end GetMenuInput too, with the bar taken off; this puts it back on the same row,
    // which End stored in startitem.
    SetupMenu(&menu);
    const auto [item, menukey] = GetMenuInput();
    if (menukey == MK_ENTER || menukey == MK_F10) {
      row = item;
      break;
    }
    if (menukey == MK_ESC) {
      row = -1;
      break;
    }
  }
  RestoreScreen();
  return row;
}

// ---- the scrolling list --------------------------------------------------

// The lists' rows as their images mark them.
static_assert(std::size(modemrows) == kListRows && std::size(phonenames) == kListRows &&
              std::size(phonenumbers) == kListRows);

namespace {

constexpr uint8_t kListAttr = Attr(LIGHTCYAN, BLUE);

} // namespace

void ScrollList(listview_t &v, int scan, int count) {
  int16_t &b = v.blitY, &h = v.hliteY;
  switch (scan) {
  case scancode::Up:
    if (h > 5)
      h--;
    else if (b > 0)
      b--;
    else if (h > 0)
      h--;
    break;
  case scancode::Down:
    // With 12 entries the window scrolls from 0 to 2 while the bar waits on row 5; only then does
    // the bar go on to row 9.
    if (h > 4 && b + kListRows < count)
      b++;
    else if (h < kListRows - 1 && (b + kListRows == count || h < count - 1))
      h++;
    break;
  case scancode::PgUp:
    b -= kListRows - 1;
    if (b < 0)
      b = h = 0;
    break;
  case scancode::PgDn:
    b += kListRows - 1;
    // With 12 entries and the window at 0, 9 + 10 passes the end, so the window goes to 2. Under
    // 10 entries that start is negative until the next test resets it.
    if (b + kListRows > count) {
      b = static_cast<int16_t>(count - kListRows);
      h = kListRows - 1;
    }
    if (count < kListRows) {
      b = 0;
      h = static_cast<int16_t>(count > 0 ? count - 1 : 0); // an empty list keeps its bar on top
    }
    break;
  default: break;
  }
}

void MoveBar(listview_t &v, int x, int length) {
  // The old row comes first: when the bar has not moved, the highlight must be painted last.
  AttriBar(x, v.lastHliteY + kListTop, length, kListAttr);
  v.lastHliteY = v.hliteY;
  AttriBar(x, v.hliteY + kListTop, length, kHighlight);
  SetFocus(x, v.hliteY + kListTop);
}
