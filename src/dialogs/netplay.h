// The multiplayer chooser.
#pragma once

#include "state/cmdline.h"

// The games it opens start with the user's arguments of `line`.
void ChooseNetplay(const commandline_t &line);
