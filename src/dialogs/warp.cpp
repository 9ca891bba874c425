// The level warp dialog: a map to start on and three game toggles.
#include "dialogs/warp.h"

#include "ui/images.h"
#include "state/launch.h"
#include "ui/registry.h"

namespace {

int16_t *const toggles[kWarpToggles] = {&nomonsters, &respawn, &deathmatch2};

} // namespace

int WarpTime() {
  SaveScreen();
  DrawPup(cwarp);
  for (int i = 0; i < kWarpToggles; i++)
    SetMark(&menus.cwarp.items[i], *toggles[i]);
  for (;;) {
    SetupMenu(&menus.cwarp);
    const auto [id, menukey] = GetMenuInput();
    if (menukey == MK_ESC) {
      RestoreScreen();
      return 0;
    }
    if (menukey != MK_ENTER && menukey != MK_F10)
      continue;
    if (id < kWarpToggles) {
      *toggles[id] = !*toggles[id];
      SetMark(&menus.cwarp.items[id], *toggles[id]);
      continue;
    }
    // Column c (1 to 3), row r (1 to 10): map (c - 1) * 10 + r, the label's number.
    const int column = (id - kWarpToggles) / 10 + 1, row = (id - kWarpToggles) % 10 + 1;
    RestoreScreen();
    return (column - 1) * 10 + row;
  }
}
