// The serial-link game dialog.
#include "dialogs/serial.h"

#include <iterator>

#include "state/default.h"
#include "ui/images.h"
#include "ui/registry.h"
#include "dialogs/warp.h"

serial_t sinfo, serialinfo;

namespace {

const radiogroup_t groups[] = {
    {sskill, std::size(sskill), &sinfo.skillLevel},
    {sdeath, std::size(sdeath), &sinfo.deathMatch},
    {scom, std::size(scom), &sinfo.comport},
};

[[noreturn]] void LaunchSerial(int map, const commandline_t &line) {
  serialinfo = sinfo;
  M_SaveDefaults();
  RestoreScreen();
  arglist_t options{};
  ComposeComrig(options, serialinfo, map);
  LaunchDriver(COMRIG, options, line, PC_CABLE, serialinfo.comport);
}

} // namespace

int SerialConfig(const commandline_t &line) {
  // Whatever was chosen before: Normal skill, cooperative, COM1.
  sinfo = {.skillLevel = 2, .deathMatch = 0, .episode = 1, .comport = 1};
  SaveScreen();
  DrawPup(cserial);
  for (;;) {
    GetRadioInput(&menus.cserial, groups); // Enter marks a radio, F2 does nothing
    switch (menukey) {
    case MK_ESC: RestoreScreen(); return -1;
    case MK_F1:
      if (const int map = WarpTime())
        LaunchSerial(map, line);
      break;
    case MK_F10: LaunchSerial(0, line); // never returns
    }
  }
}
