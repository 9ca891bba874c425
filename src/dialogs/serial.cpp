// The serial-link game dialog.
#include "dialogs/serial.h"

#include <iterator>

#include "state/default.h"
#include "ui/images.h"
#include "ui/registry.h"
#include "dialogs/warp.h"

serial_t sinfo, serialinfo;

namespace {

const radiogroup_t sskillg = {sskill, std::size(sskill), &sinfo.skillLevel, 15, 1};
const radiogroup_t sdeathg = {sdeath, std::size(sdeath), &sinfo.deathMatch, 15, 1};
const radiogroup_t scomg = {scom, std::size(scom), &sinfo.comport, 15, 1};

// What Enter on each item stores.
struct choice_t {
  int16_t serial_t::*field;
  int16_t value;
};
constexpr choice_t choices[] = {
    {&serial_t::skillLevel, 1}, {&serial_t::skillLevel, 2}, {&serial_t::skillLevel, 3}, {&serial_t::skillLevel, 4},
    {&serial_t::deathMatch, 0}, {&serial_t::deathMatch, 1}, {&serial_t::comport, 1},    {&serial_t::comport, 2},
    {&serial_t::comport, 3},    {&serial_t::comport, 4},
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
  LaunchDriver(COMRIG, options, PC_CABLE, serialinfo.comport);
}

} // namespace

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
