// The controller type.
#include "dialogs/controllertype.h"

#include <iterator>

#include "state/default.h"
#include "ui/images.h"
#include "ui/list.h"
#include "ui/registry.h"
#include "ui/summary.h"

namespace {

// The rows do not follow the order of CONTROL.
struct ControlRow {
  CONTROL control;
  int16_t mouse, joystick;
};
constexpr ControlRow kControlRows[] = {{C_MOUSE, 1, 0}, {C_JOYSTICK, 0, 1}, {C_KEY, 0, 0}};
static_assert(std::size(kControlRows) == std::size(controlitems) && std::size(kControlRows) == C_LAST);
// The index of the C_KEY row in kControlRows; it has to move with that row if the table is
// reordered.
constexpr int kKeyboardAlone = 2;

} // namespace

int ChooseController(DMXINFO &setup) {
  int start = kKeyboardAlone; // C_KEY and anything unknown
  if (setup.control == C_MOUSE)
    start = 0;
  else if (setup.control == C_JOYSTICK)
    start = 1;
  const int row = ChooseFromList(menus.control, control, start);
  // A negative row leaves all three settings as they were. Otherwise they change together: row 1
  // stores C_JOYSTICK with usemouse 0 and usejoystick 1.
  if (row >= 0) {
    setup.control = kControlRows[row].control;
    usemouse = kControlRows[row].mouse;
    usejoystick = kControlRows[row].joystick;
  }
  DrawCurrentConfig(setup);
  return row < 0 ? -1 : 0;
}
