// The music device list and the I/O and MIDI port lists.
#include "dialogs/music.h"

#include "ui/images.h"
#include "ui/list.h"
#include "ui/registry.h"
#include "ui/summary.h"

namespace {

// Sets the music device in newc.m, then the port that device needs. SetupMusic has ChooseCard
// store the accepted row and goes by the stored device to a port list or straight to the end. Esc
// in either list gives -1, though by the second the new device is already stored. ChooseCard and
// ChooseSbPort take the record as a parameter, so the sound-effects setup shares them.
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

constexpr int16_t kSbPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x280};
constexpr int16_t kMidiPorts[] = {0x220, 0x230, 0x240, 0x250, 0x300, 0x320, 0x330, 0x332, 0x334, 0x336, 0x340, 0x360};

int ChooseMidiPort(DMXCARD &card) { return ChooseValue(menus.midiport, midiport, kMidiPorts, card.midiport, 0); }

} // namespace

int ChooseCard(menu_t &menu, const Pup &pup, std::span<const CardRow> rows, DMXCARD &card, int device) {
  int start = static_cast<int>(rows.size()) - 1, row;
  for (size_t i = 0; i < rows.size(); i++)
    if (rows[i].card == device)
      start = static_cast<int>(i);
  if (ChooseFromList(menu, pup, start, &row) < 0)
    return -1;
  // The row picked on the menu indexes the table, so both must keep the same order.
  const CardRow &r = rows[static_cast<size_t>(row)];
  card.card = r.card;
  // -1 stands for a cleared field: M_GUS loses only midiport, while M_SB, with 0, keeps all four.
  if (r.reset & RESET_PORT)
    card.port = -1;
  if (r.reset & RESET_MIDI)
    card.midiport = -1;
  if (r.reset & RESET_IRQ)
    card.irq = -1;
  if (r.reset & RESET_DMA)
    card.dma = -1;
  return 0;
}

int ChooseSbPort(DMXCARD &card) { return ChooseValue(menus.sbport, sbport, kSbPorts, card.port, 1); }

int SetupMusic() {
  // The PC speaker, like anything unknown, opens on the last row (none).
  if (ChooseCard(menus.mcard, mcard, kMusicCards, newc.m, newc.m.card) < 0)
    return -1;
  DrawCurrentConfig();
  switch (newc.m.card) {
  case M_SB: return ChooseSbPort(newc.m) < 0 ? -1 : 0;
  case M_CANVAS:
  // These two hand the port list 0x330 whatever was stored before; M_WAVE and M_GMIDI hand it
  // their stored port.
  case M_SBAWE32: newc.m.midiport = 0x330; [[fallthrough]];
  case M_WAVE:
  case M_GMIDI: return ChooseMidiPort(newc.m) < 0 ? -1 : 0;
  default: return 0;
  }
}
