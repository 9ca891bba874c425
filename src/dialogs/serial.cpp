// The serial-link game dialog.
#include "dialogs/serial.h"

#include <iterator>

#include "state/default.h"
#include "ui/images.h"
#include "ui/registry.h"
#include "dialogs/warp.h"

serial_t sinfo;

namespace {

const radiogroup_t groups[] = {
    {sskill, std::size(sskill), &sinfo.skillLevel},
    {sdeath, std::size(sdeath), &sinfo.deathMatch},
    {scom, std::size(scom), &sinfo.comport},
};

launch_t LaunchSerial(int map) {
  RestoreScreen();
  return {GAME_SERIAL, static_cast<int16_t>(map), {}, sinfo};
}

} // namespace

launch_t SerialConfig() {
  // Whatever was chosen before: Normal skill, cooperative, COM1.
  sinfo = {.skillLevel = 2, .deathMatch = 0, .episode = 1, .comport = 1};
  SaveScreen();
  DrawPup(cserial);
  for (;;) {
    // Enter marks a radio, F2 does nothing.
    switch (GetRadioInput(&menus.cserial, groups).menukey) {
    case MK_ESC: RestoreScreen(); return {};
    case MK_F1:
      if (const int map = WarpTime())
        return LaunchSerial(map);
      break;
    case MK_F10: return LaunchSerial(0);
    }
  }
}
