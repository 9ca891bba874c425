// The music device list and the I/O and MIDI port lists; the port list and
// the device list's shape serve the sound-effects dialog too.
#pragma once

#include <cstdint>
#include <span>

#include "state/default.h"
#include "ui/menu.h"
#include "ui/pup.h"

int SetupMusic();
int ChooseSbPort(DMXCARD &card);

// A row of a device list: the device and the fields it has no use for.
enum : unsigned { RESET_PORT = 1, RESET_MIDI = 2, RESET_IRQ = 4, RESET_DMA = 8 };
struct CardRow {
  int16_t card;
  unsigned reset;
};
// A device list: it opens on the row of `device`, else on the last row
// (none); the accepted row's device goes into `card`, the fields it has no
// use for cleared.  Gives 0, or -1 on Esc.
int ChooseCard(menu_t &menu, const Pup &pup, std::span<const CardRow> rows, DMXCARD &card, int device);
