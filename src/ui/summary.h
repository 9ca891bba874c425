// The summary of the setup state on the main screen.
#pragma once

#include "state/default.h"

// Rewrites the controller and the two sound devices of `setup` in the
// summary on the bottom layer: restores that layer, writes the names and
// saves it again.  A dialog that changes one of them calls it after
// restoring its own layer.
void DrawCurrentConfig(const DMXINFO &setup);
