// The sound-effects device list and the IRQ, DMA and effect-count lists.
#pragma once

int SetupFX();
