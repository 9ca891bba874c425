// The level warp dialog.
#include "main.h"

int16_t nomonsters, respawn, deathmatch2;

// Not built yet: as if the user cancelled.
int WarpTime() { return 0; }
