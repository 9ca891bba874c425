// The serial-link game dialog, and the options COMRIG games start with.
#include "images.h"
#include "main.h"

serial_t sinfo, serialinfo;

namespace {

const radio_t sskill[] = {{28, 7, 1}, {28, 8, 2}, {28, 9, 3}, {28, 10, 4}};
const radio_t sdeath[] = {{28, 12, 0}, {28, 13, 1}};
const radio_t scom[] = {{28, 15, 1}, {28, 16, 2}, {42, 15, 3}, {42, 16, 4}};

const radiogroup_t sskillg = {sskill, 4, &sinfo.skillLevel, 15, 1};
const radiogroup_t sdeathg = {sdeath, 2, &sinfo.deathMatch, 15, 1};
const radiogroup_t scomg = {scom, 4, &sinfo.comport, 15, 1};

item_s cserialitems[] = {
    {0, 31, 7, 20, -1, -1},  {1, 31, 8, 20, -1, -1},  {2, 31, 9, 20, -1, -1}, {3, 31, 10, 20, -1, -1},
    {4, 31, 12, 20, -1, -1}, {5, 31, 13, 20, -1, -1}, {6, 31, 15, 4, -1, 8},  {7, 31, 16, 4, -1, 9},
    {8, 45, 15, 4, 6, -1},   {9, 45, 16, 4, 7, -1},
};

// What Enter on each item stores.
struct choice_t {
  int16_t serial_t::*field;
  int16_t value;
};
constexpr choice_t choices[] = {
    {&serial_t::skillLevel, 1}, {&serial_t::skillLevel, 2}, {&serial_t::skillLevel, 3},
    {&serial_t::skillLevel, 4}, {&serial_t::deathMatch, 0}, {&serial_t::deathMatch, 1},
    {&serial_t::comport, 1},    {&serial_t::comport, 2},    {&serial_t::comport, 3},
    {&serial_t::comport, 4},
};

void DrawSerialRadios() {
  DrawRadios(&sskillg);
  DrawRadios(&sdeathg);
  DrawRadios(&scomg);
}

[[noreturn]] void LaunchSerial(int map) {
  serialinfo = sinfo;
  M_SaveDefaults();
  RestoreScreen();
  arglist_t options{};
  ComposeComrig(options, serialinfo, map);
  LaunchDriver(COMRIG, options);
}

} // namespace

menu_t cserialmenu = {cserialitems, 0, 10, 127};

void ComposeComrig(arglist_t &list, const serial_t &game, int map) {
  Arg(list, "-skill");
  ArgF(list, "%d", game.skillLevel + 1);
  if (map) {
    Arg(list, "-warp");
    ArgF(list, "%d", map);
  }
  if (game.deathMatch)
    Arg(list, "-deathmatch");
  if (map) {
    if (nomonsters)
      Arg(list, "-nomonsters");
    if (respawn)
      Arg(list, "-respawn");
    if (deathmatch2 && game.deathMatch)
      Arg(list, "-altdeath");
  }
  ArgF(list, "-com%d", game.comport);
}

int SerialConfig() {
  sinfo = serialinfo;
  SaveScreen();
  DrawPup(cserial);
  sinfo.skillLevel = 2;
  sinfo.episode = 1;
  sinfo.deathMatch = 0;
  sinfo.comport = 1;
  DrawSerialRadios();
  for (;;) {
    SetupMenu(&cserialmenu);
    int id = GetMenuInput();
    switch (menukey) {
    case MK_ENTER:
      sinfo.*choices[id].field = choices[id].value;
      DrawSerialRadios();
      break;
    case MK_F1: {
      int map = WarpTime();
      if (map)
        LaunchSerial(map);
      break;
    }
    case MK_F10: LaunchSerial(0);
    case MK_ESC: RestoreScreen(); return -1;
    default: break; // F2
    }
  }
}
