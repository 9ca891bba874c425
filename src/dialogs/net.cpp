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

net_t info, netinfo;

namespace {

const radiogroup_t netpg = {netp, std::size(netp), &info.numberOfPlayers, 15, 1};
const radiogroup_t netskillg = {netskill, std::size(netskill), &info.skillLevel, 15, 1};
const radiogroup_t netdeathg = {netdeath, std::size(netdeath), &info.deathMatch, 15, 1};

// What Enter on each radio item stores.
struct choice_t {
  int16_t net_t::*field;
  int16_t value;
};
constexpr choice_t choices[] = {
    {&net_t::numberOfPlayers, 2}, {&net_t::numberOfPlayers, 3}, {&net_t::numberOfPlayers, 4}, {&net_t::skillLevel, 1},
    {&net_t::skillLevel, 2},      {&net_t::skillLevel, 3},      {&net_t::skillLevel, 4},      {&net_t::skillLevel, 5},
    {&net_t::deathMatch, 0},      {&net_t::deathMatch, 1},
};

constexpr long kMaxSocket = 64000;

// The socket as typed.  The text holds up to 7 characters, more than the
// 16 bits of networkSocket; a number outside them is kept here, shown as
// typed and refused at the launch, rather than wrapped into a socket the
// user never asked for.  networkSocket follows it whenever it fits.
long typedsocket;

void DrawNetRadios() {
  DrawRadios(&netpg);
  DrawRadios(&netskillg);
  DrawRadios(&netdeathg);
}

void ShowSocket() {
  textcolor(15);
  textbackground(1);
  char text[24];
  std::snprintf(text, sizeof text, "%ld", typedsocket);
  ShowField(&netwkitems[kSocketItem], text);
  gotoxy(1, 25);
}

void EditSocket() {
  char text[10];
  std::snprintf(text, sizeof text, "%ld", typedsocket);
  if (EditLine(&netwkitems[kSocketItem], text, 8) == MK_ENTER) {
    typedsocket = std::strtol(text, nullptr, 10);
    if (typedsocket >= 0 && typedsocket <= 0xFFFF)
      info.networkSocket = static_cast<uint16_t>(typedsocket);
  }
  ShowSocket();
}

// Refuses a socket the driver cannot take; true when it did.
bool RefuseSocket() {
  if (typedsocket >= 0 && typedsocket <= kMaxSocket)
    return false;
  Beep();
  StatusText(kStatusCol, "Invalid port socket value! Re-enter it.");
  netwkmenu.startitem = kSocketItem;
  return true;
}

[[noreturn]] void LaunchNet(int map) {
  netinfo = info;
  M_SaveDefaults();
  RestoreScreen();
  arglist_t options{};
  Arg(options, "-nodes");
  ArgF(options, "%d", netinfo.numberOfPlayers);
  Arg(options, "-skill");
  ArgF(options, "%d", netinfo.skillLevel);
  if (map) {
    Arg(options, "-warp");
    ArgF(options, "%d", map);
  }
  if (netinfo.networkSocket) {
    Arg(options, "-port");
    ArgF(options, "%u", netinfo.networkSocket);
  }
  if (netinfo.deathMatch)
    Arg(options, "-deathmatch");
  if (map) {
    if (nomonsters)
      Arg(options, "-nomonsters");
    if (respawn)
      Arg(options, "-respawn");
    // Unlike the serial games, whether or not this is a deathmatch.
    if (deathmatch2)
      Arg(options, "-altdeath");
  }
  LaunchDriver(NETRIG, options, PC_IPX);
}

} // namespace

int NetworkConfig() {
  info = netinfo;
  SaveScreen();
  DrawPup(netwk2);
  info.networkSocket = 0;
  info.numberOfPlayers = 2;
  info.skillLevel = 3;
  info.episode = 1;
  info.deathMatch = 0;
  typedsocket = 0;
  ShowSocket();
  DrawNetRadios();
  for (;;) {
    SetupMenu(&netwkmenu);
    int id = GetMenuInput();
    switch (menukey) {
    case MK_ENTER:
      if (id == kSocketItem)
        EditSocket();
      else
        info.*choices[id].field = choices[id].value;
      DrawNetRadios();
      break;
    case MK_F1: {
      int map = WarpTime();
      if (map && !RefuseSocket())
        LaunchNet(map);
      break;
    }
    case MK_F10:
      if (!RefuseSocket())
        LaunchNet(0);
      break;
    case MK_ESC: RestoreScreen(); return -1;
    default: break; // F2
    }
  }
}
