// The level warp dialog: a map to start on and the three game toggles.
#pragma once

// The map chosen, 1 to 30, or 0 when cancelled.
int WarpTime();
