// The multiplayer chooser and the start of the driver programs.
#include "main.h"

// Not built yet: the main menu simply starts again.
int ChooseNetplay() { return -1; }
