// The multiplayer chooser.
#pragma once

#include "state/launch.h"

// The game its dialogs chose, or nothing; its macro editor edits `chat`.
launch_t ChooseNetplay(macros_t &chat);
