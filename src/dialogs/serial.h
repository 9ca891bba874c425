// The serial-link game dialog.
#pragma once

#include "state/launch.h"

// The settings being edited, and those the game was launched with.
extern serial_t sinfo, serialinfo;
// The game chosen (F10, or F1 and a map), or nothing on Esc.
launch_t SerialConfig();
