// The music device list and the I/O and MIDI port lists; the port list and
// the device rows serve the sound-effects dialog too.
#pragma once

#include <cstdint>

#include "state/default.h"

int SetupMusic();
int ChooseMusicCard();
int ChooseSbPort(DMXCARD &card);
int ChooseMidiPort(DMXCARD &card);

// A row of a device list: the device and the fields it has no use for.
enum : unsigned { RESET_PORT = 1, RESET_MIDI = 2, RESET_IRQ = 4, RESET_DMA = 8 };
struct CardRow {
  int16_t card;
  unsigned reset;
};
void ApplyCardRow(DMXCARD &card, const CardRow &row);
