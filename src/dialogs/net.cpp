// The IPX network game dialog.
#include <cstdio>
#include <cstdlib>

#include "images.h"
#include "main.h"

net_t info, netinfo;

namespace {

const radio_t netp[] = {{28, 5, 2}, {28, 6, 3}, {28, 7, 4}};
const radio_t netskill[] = {{28, 9, 1}, {28, 10, 2}, {28, 11, 3}, {28, 12, 4}, {28, 13, 5}};
const radio_t netdeath[] = {{28, 15, 0}, {28, 16, 1}};

const radiogroup_t netpg = {netp, 3, &info.numberOfPlayers, 15, 1};
const radiogroup_t netskillg = {netskill, 5, &info.skillLevel, 15, 1};
const radiogroup_t netdeathg = {netdeath, 2, &info.deathMatch, 15, 1};

enum { NETWK_SOCKET = 10 };

item_s netwkitems[] = {
    {0, 31, 5, 20, -1, -1},  {1, 31, 6, 20, -1, -1},  {2, 31, 7, 20, -1, -1},  {3, 31, 9, 20, -1, -1},
    {4, 31, 10, 20, -1, -1}, {5, 31, 11, 20, -1, -1}, {6, 31, 12, 20, -1, -1}, {7, 31, 13, 20, -1, -1},
    {8, 31, 15, 20, -1, -1}, {9, 31, 16, 20, -1, -1}, {10, 28, 18, 12, -1, -1},
};

// What Enter on each radio item stores.
struct choice_t {
  int16_t net_t::*field;
  int16_t value;
};
constexpr choice_t choices[] = {
    {&net_t::numberOfPlayers, 2}, {&net_t::numberOfPlayers, 3}, {&net_t::numberOfPlayers, 4},
    {&net_t::skillLevel, 1},      {&net_t::skillLevel, 2},      {&net_t::skillLevel, 3},
    {&net_t::skillLevel, 4},      {&net_t::skillLevel, 5},      {&net_t::deathMatch, 0},
    {&net_t::deathMatch, 1},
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
  Clear(&netwkitems[NETWK_SOCKET]);
  Pos(&netwkitems[NETWK_SOCKET]);
  cprintf("%ld", typedsocket);
  gotoxy(1, 25);
}

void EditSocket() {
  char text[10];
  std::snprintf(text, sizeof text, "%ld", typedsocket);
  if (EditLine(&netwkitems[NETWK_SOCKET], text, 8) == MK_ENTER) {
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
  textcolor(0);
  textbackground(7);
  gotoxy(2, 25);
  cprintf("Invalid port socket value! Re-enter it.");
  gotoxy(1, 25);
  netwkmenu.startitem = NETWK_SOCKET;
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
  LaunchDriver(NETRIG, options);
}

} // namespace

menu_t netwkmenu = {netwkitems, 0, 11, 127};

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
      if (id == NETWK_SOCKET)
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
