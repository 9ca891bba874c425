// The list dialog (a popup and one menu over its rows) and the scrolling
// list of the modem and phone choices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/menu.h"
#include "ui/pup.h"

// A list dialog: its popup, a menu opened on row `start`; gives the row
// accepted with Enter or F10, or -1 on Esc.
int ChooseFromList(menu_t &menu, const Pup &pup, int start);

// A list dialog whose rows stand for `values`: it opens on the row of
// `value`, else on row `fallback`, and the accepted row's value goes into
// `value`.  Gives 0, or -1 on Esc.
template <size_t N>
int ChooseValue(menu_t &menu, const Pup &pup, const int16_t (&values)[N], int16_t &value, int fallback) {
  int start = fallback;
  for (size_t i = N; i-- > 0;)
    if (values[i] == value)
      start = static_cast<int>(i);
  const int row = ChooseFromList(menu, pup, start);
  if (row < 0)
    return -1;
  value = values[row];
  return 0;
}

// ---- the scrolling list --------------------------------------------------

inline constexpr int kListRows = 10;

// The window over a list: `blitY` the entry on the first row, `hliteY` the
// row of the bar.
struct listview_t {
  int16_t blitY, hliteY, lastHliteY;
};

// Moves the window and the bar for one key (its scan code).  While the list
// scrolls the bar rests on the sixth row; it reaches the first or the last
// row only when the list can scroll no further.
void ScrollList(listview_t &v, int scan, int count);
// Takes the bar off the row it was drawn on and paints it on its new row.
void MoveBar(listview_t &v, int x, int length);
