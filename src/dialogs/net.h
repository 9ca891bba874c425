// The IPX network game dialog.
#pragma once

#include "state/launch.h"

// The settings being edited.
extern net_t info;
// The game chosen (F10, or F1 and a map) with its settings, or nothing on Esc.
launch_t NetworkConfig();
