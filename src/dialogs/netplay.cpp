// The multiplayer chooser.
#include "dialogs/netplay.h"

#include "ui/images.h"
#include "dialogs/macros.h"
#include "dialogs/modem.h"
#include "dialogs/net.h"
#include "ui/registry.h"
#include "dialogs/serial.h"

namespace {

enum { NET_IPX, NET_MODEM, NET_SERIAL, NET_CHOOSEMODEM, NET_MACROS };

} // namespace

launch_t ChooseNetplay(macros_t &chat) {
  launch_t chosen;
  SaveScreen();
  DrawPup(netplay);
  for (;;) {
    SetupMenu(&menus.netplay);
    const auto [id, menukey] = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER)
      continue;
    if (id == NET_CHOOSEMODEM) {
      ChooseModem();
      continue;
    }
    switch (id) {
    case NET_IPX: chosen = NetworkConfig(); break;
    case NET_MODEM: chosen = ModemConfig(); break;
    case NET_SERIAL: chosen = SerialConfig(); break;
    default: MacroConfig(chat); break;
    }
    break;
  }
  // A game about to start leaves the chooser on the screen, as its dialog
  // was left from.
  if (chosen.game == GAME_NONE)
    RestoreScreen();
  return chosen;
}
