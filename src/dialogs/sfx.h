// The sound-effects device list and the IRQ, DMA and effect-count lists.
#pragma once

#include "state/default.h"

// The effects device of `setup`, the lists it asks for and the number of
// effects; 0, or -1 on Esc.
int SetupFX(DMXINFO &setup);
