// The multiplayer chooser.
#pragma once

#include "state/launch.h"

// The game its dialogs chose, or nothing.
launch_t ChooseNetplay();
