// The level warp dialog: a map to start on and three game toggles.
#include <array>

#include "images.h"
#include "main.h"

int16_t nomonsters, respawn, deathmatch2;

namespace {

constexpr int kToggles = 3;
constexpr int kMaps = 30;

// Three toggles, then the maps in three columns of ten; Left and Right move
// between the columns along a row.
constexpr std::array<item_s, kToggles + kMaps> MakeWarpItems() {
  std::array<item_s, kToggles + kMaps> items{};
  for (int16_t id = 0; id < kToggles; id++)
    items[id] = {id, 35, static_cast<int16_t>(5 + id), 14, -1, -1};
  for (int16_t id = kToggles; id < kToggles + kMaps; id++) {
    const int column = (id - kToggles) / 10, row = (id - kToggles) % 10;
    items[id] = {id,
                 static_cast<int16_t>(31 + 7 * column),
                 static_cast<int16_t>(9 + row),
                 6,
                 static_cast<int16_t>(column > 0 ? id - 10 : -1),
                 static_cast<int16_t>(column < 2 ? id + 10 : -1)};
  }
  return items;
}

std::array<item_s, kToggles + kMaps> cwarpitems = MakeWarpItems();

int16_t *const toggles[kToggles] = {&nomonsters, &respawn, &deathmatch2};

} // namespace

menu_t cwarpmenu = {cwarpitems.data(), 0, kToggles + kMaps, 127};

int WarpTime() {
  SaveScreen();
  DrawPup(cwarp);
  for (int i = 0; i < kToggles; i++)
    SetMark(&cwarpitems[i], *toggles[i]);
  for (;;) {
    SetupMenu(&cwarpmenu);
    int id = GetMenuInput();
    if (menukey == MK_ESC) {
      RestoreScreen();
      return 0;
    }
    if (menukey != MK_ENTER && menukey != MK_F10)
      continue;
    if (id < kToggles) {
      *toggles[id] = !*toggles[id];
      SetMark(&cwarpitems[id], *toggles[id]);
      continue;
    }
    // Column c (1 to 3), row r (1 to 10): map (c - 1) * 10 + r, the label's number.
    const int column = (id - kToggles) / 10 + 1, row = (id - kToggles) % 10 + 1;
    RestoreScreen();
    return (column - 1) * 10 + row;
  }
}
