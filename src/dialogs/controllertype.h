// The controller type dialog.
#pragma once

#include "state/default.h"

// The controller type of `setup`, and use_mouse and use_joystick with it;
// 0, or -1 on Esc.
int ChooseController(DMXINFO &setup);
