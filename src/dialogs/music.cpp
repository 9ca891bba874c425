// The music device list and the I/O and MIDI port lists.
#include <iterator>

#include "images.h"
#include "main.h"

namespace {

constexpr item_s Bar(int16_t id, int16_t x, int16_t y, int16_t w) { return {id, x, y, w, -1, -1}; }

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
constexpr int16_t kMidiPorts[] = {0x220, 0x230, 0x240, 0x250, 0x300, 0x320,
                                  0x330, 0x332, 0x334, 0x336, 0x340, 0x360};

} // namespace

item_s mcarditems[] = {Bar(0, 26, 8, 28),  Bar(1, 26, 9, 28),  Bar(2, 26, 10, 28),
                       Bar(3, 26, 11, 28), Bar(4, 26, 12, 28), Bar(5, 26, 13, 28),
                       Bar(6, 26, 14, 28), Bar(7, 26, 15, 28), Bar(8, 26, 16, 28)};
menu_t mcardmenu = {mcarditems, 8, 9, 127};

item_s sbportitems[] = {Bar(0, 32, 9, 13),  Bar(1, 32, 10, 13), Bar(2, 32, 11, 13),
                        Bar(3, 32, 12, 13), Bar(4, 32, 13, 13), Bar(5, 32, 14, 13),
                        Bar(6, 32, 15, 13)};
menu_t sbportmenu = {sbportitems, 1, 7, 127};

item_s midiportitems[] = {Bar(0, 32, 6, 13),  Bar(1, 32, 7, 13),  Bar(2, 32, 8, 13),
                          Bar(3, 32, 9, 13),  Bar(4, 32, 10, 13), Bar(5, 32, 11, 13),
                          Bar(6, 32, 12, 13), Bar(7, 32, 13, 13), Bar(8, 32, 14, 13),
                          Bar(9, 32, 15, 13), Bar(10, 32, 16, 13), Bar(11, 32, 17, 13)};
menu_t midiportmenu = {midiportitems, 6, 12, 127};

int ChooseFromList(menu_t &menu, const Pup &pup, int start, int *row) {
  SaveScreen();
  DrawPup(pup);
  menu.startitem = static_cast<int16_t>(start);
  int result;
  for (;;) {
    SetupMenu(&menu);
    int item = GetMenuInput();
    if (menukey == MK_ENTER || menukey == MK_F10) {
      *row = item;
      result = 0;
      break;
    }
    if (menukey == MK_ESC) {
      result = -1;
      break;
    }
  }
  RestoreScreen();
  return result;
}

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
  case M_SB:
    return ChooseSbPort(newc.m) < 0 ? -1 : 0;
  case M_CANVAS:
  case M_SBAWE32:
    newc.m.midiport = 0x330;
    [[fallthrough]];
  case M_WAVE:
  case M_GMIDI:
    return ChooseMidiPort(newc.m) < 0 ? -1 : 0;
  default:
    return 0;
  }
}
