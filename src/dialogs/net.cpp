// The IPX network game dialog.
#include "dialogs/net.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "state/default.h"
#include "ui/field.h"
#include "ui/images.h"
#include "state/launch.h"
#include "ui/message.h"
#include "ui/registry.h"
#include "dialogs/warp.h"

net_t info;

namespace {

const radiogroup_t groups[] = {
    {netp, std::size(netp), &info.numberOfPlayers},
    {netskill, std::size(netskill), &info.skillLevel},
    {netdeath, std::size(netdeath), &info.deathMatch},
};

constexpr long kMaxSocket = 64000;

// `typed`: the socket as typed.  The text holds up to 7 characters, more
// than the 16 bits of networkSocket; a number outside them is kept by the
// dialog, shown as typed and refused at the launch, rather than wrapped into
// a socket the user never asked for.  networkSocket follows it whenever it
// fits.
void ShowSocket(long typed) {
  TextColors(WHITE, BLUE);
  char text[24];
  std::snprintf(text, sizeof text, "%ld", typed);
  ShowField(&menus.netwk.items[kSocketItem], text);
  ParkCursor();
}

void EditSocket(long &typed) {
  char text[10];
  std::snprintf(text, sizeof text, "%ld", typed);
  if (EditLine(&menus.netwk.items[kSocketItem], text, 8) == MK_ENTER) {
    typed = std::strtol(text, nullptr, 10);
    if (typed >= 0 && typed <= 0xFFFF)
      info.networkSocket = static_cast<uint16_t>(typed);
  }
  ShowSocket(typed);
}

// Refuses a socket the driver cannot take; true when it did.
bool RefuseSocket(long typed) {
  if (typed >= 0 && typed <= kMaxSocket)
    return false;
  Beep();
  StatusText(kStatusCol, "Invalid port socket value! Re-enter it.");
  menus.netwk.startitem = kSocketItem;
  return true;
}

// The game is to start with these settings.
launch_t LaunchNet(int map) {
  RestoreScreen();
  return {GAME_IPX, static_cast<int16_t>(map), info};
}

} // namespace

launch_t NetworkConfig() {
  // Whatever was chosen before: two players, Normal skill, cooperative.
  info = {.numberOfPlayers = 2, .skillLevel = 3, .deathMatch = 0, .networkSocket = 0, .episode = 1};
  long typed = 0;
  SaveScreen();
  DrawPup(netwk2);
  ShowSocket(typed);
  for (;;) {
    const auto [id, menukey] = GetRadioInput(&menus.netwk, groups);
    switch (menukey) {
    case MK_ENTER:
      if (id == kSocketItem)
        EditSocket(typed);
      break;
    case MK_F1:
      if (const int map = WarpTime(); map && !RefuseSocket(typed))
        return LaunchNet(map);
      break;
    case MK_F10:
      if (!RefuseSocket(typed))
        return LaunchNet(0);
      break;
    case MK_ESC: RestoreScreen(); return {};
    default: break; // F2
    }
  }
}
