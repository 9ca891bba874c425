// The list dialog (a popup and one menu over its rows) and the scrolling
// list of the modem and phone choices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/menu.h"
#include "ui/pup.h"

// A list dialog: its popup, a menu opened on row `start`; Enter or F10
// gives the accepted row in *row and 0, Esc gives -1.
int ChooseFromList(menu_t &menu, const Pup &pup, int start, int *row);

// The row of a value list that holds `value`, else `fallback`.
template <size_t N> int RowOf(const int16_t (&values)[N], int value, int fallback) {
  for (size_t i = 0; i < N; i++)
    if (values[i] == value)
      return static_cast<int>(i);
  return fallback;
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
