// The music device list and the I/O and MIDI port lists.
#include "dialogs/music.h"

#include <iterator>

#include "ui/images.h"
#include "ui/list.h"
#include "ui/registry.h"
#include "state/summary.h"

namespace {

constexpr CardRow kMusicCards[] = {
    {M_GMIDI, RESET_PORT | RESET_IRQ | RESET_DMA},
    {M_SBAWE32, RESET_PORT | RESET_IRQ | RESET_DMA},
    {M_CANVAS, RESET_PORT | RESET_IRQ | RESET_DMA},
    {M_WAVE, RESET_PORT | RESET_IRQ | RESET_DMA},
    {M_GUS, RESET_MIDI},
    {M_PAS, RESET_MIDI},
    {M_SB, 0},
    {M_ADLIB, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
    {M_NONE, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
};
constexpr int kMusicNone = 8;

constexpr int16_t kSbPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x280};
constexpr int16_t kMidiPorts[] = {0x220, 0x230, 0x240, 0x250, 0x300, 0x320, 0x330, 0x332, 0x334, 0x336, 0x340, 0x360};

} // namespace

void ApplyCardRow(DMXCARD &card, const CardRow &row) {
  card.card = row.card;
  const unsigned reset = row.reset;
  if (reset & RESET_PORT)
    card.port = -1;
  if (reset & RESET_MIDI)
    card.midiport = -1;
  if (reset & RESET_IRQ)
    card.irq = -1;
  if (reset & RESET_DMA)
    card.dma = -1;
}

int ChooseMusicCard() {
  int start = kMusicNone; // M_PC and anything unknown
  for (int i = 0; i < static_cast<int>(std::size(kMusicCards)); i++)
    if (kMusicCards[i].card == newc.m.card)
      start = i;
  int row;
  if (ChooseFromList(mcardmenu, mcard, start, &row) < 0)
    return -1;
  ApplyCardRow(newc.m, kMusicCards[row]);
  return 0;
}

int ChooseSbPort(DMXCARD &card) {
  int row;
  if (ChooseFromList(sbportmenu, sbport, RowOf(kSbPorts, card.port, 1), &row) < 0)
    return -1;
  card.port = kSbPorts[row];
  return 0;
}

int ChooseMidiPort(DMXCARD &card) {
  int row;
  if (ChooseFromList(midiportmenu, midiport, RowOf(kMidiPorts, card.midiport, 0), &row) < 0)
    return -1;
  card.midiport = kMidiPorts[row];
  return 0;
}

int SetupMusic() {
  if (ChooseMusicCard() < 0)
    return -1;
  DrawCurrentConfig();
  switch (newc.m.card) {
  case M_SB: return ChooseSbPort(newc.m) < 0 ? -1 : 0;
  case M_CANVAS:
  case M_SBAWE32: newc.m.midiport = 0x330; [[fallthrough]];
  case M_WAVE:
  case M_GMIDI: return ChooseMidiPort(newc.m) < 0 ? -1 : 0;
  default: return 0;
  }
}
