// The controller type and the device chooser of the binding editors.
#include "main.h"

// Not built yet: the main menu simply starts again.
int ChooseController() { return -1; }
void ConfigControl() {}
