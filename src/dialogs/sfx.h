// The sound-effects device list and the IRQ, DMA and effect-count lists.
#pragma once

#include "state/default.h"

int SetupFX();
int ChooseFxCard();
int ChooseSbIrq(DMXCARD &card);
int ChooseSbDma(DMXCARD &card);
int ChooseNumDig();
