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

void ChooseNetplay(const commandline_t &line) {
  SaveScreen();
  DrawPup(netplay);
  for (;;) {
    SetupMenu(&menus.netplay);
    int id = GetMenuInput();
    if (menukey == MK_ESC)
      break;
    if (menukey != MK_ENTER)
      continue;
    if (id == NET_CHOOSEMODEM) {
      ChooseModem();
      continue;
    }
    switch (id) {
    case NET_IPX: NetworkConfig(line); break;
    case NET_MODEM: ModemConfig(line); break;
    case NET_SERIAL: SerialConfig(line); break;
    default: MacroConfig(); break;
    }
    break;
  }
  RestoreScreen();
}
