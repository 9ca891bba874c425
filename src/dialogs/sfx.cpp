// The sound-effects device list, the IRQ, DMA and effect-count lists.
#include <iterator>

#include "images.h"
#include "main.h"

namespace {

constexpr item_s Bar(int16_t id, int16_t x, int16_t y, int16_t w) { return {id, x, y, w, -1, -1}; }

constexpr CardRow kFxCards[] = {
    {M_GUS, RESET_MIDI},
    {M_PAS, 0},
    {M_SB, 0},
    {M_PC, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
    {M_NONE, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
};

// The row each device opens the list on; a WaveBlaster sits on a Sound Blaster.
int FxRowOf(int card) {
  switch (card) {
  case M_GUS: return 0;
  case M_PAS: return 1;
  case M_SB:
  case M_WAVE: return 2;
  case M_PC: return 3;
  default: return 4;
  }
}

constexpr int16_t kIrqs[] = {2, 5, 7};
constexpr int16_t kDmas[] = {0, 1, 3, 5, 6, 7};

} // namespace

item_s idcarditems[] = {Bar(0, 27, 10, 25), Bar(1, 27, 11, 25), Bar(2, 27, 12, 25),
                        Bar(3, 27, 13, 25), Bar(4, 27, 14, 25)};
menu_t idcardmenu = {idcarditems, 4, 5, 127};

item_s sbirqitems[] = {Bar(0, 35, 11, 7), Bar(1, 35, 12, 7), Bar(2, 35, 13, 7)};
menu_t sbirqmenu = {sbirqitems, 1, 3, 127};

item_s sbdmaitems[] = {Bar(0, 35, 9, 7),  Bar(1, 35, 10, 7), Bar(2, 35, 11, 7),
                       Bar(3, 35, 12, 7), Bar(4, 35, 13, 7), Bar(5, 35, 14, 7)};
menu_t sbdmamenu = {sbdmaitems, 3, 6, 127};

item_s numdigitems[] = {Bar(0, 36, 8, 7),  Bar(1, 36, 9, 7),  Bar(2, 36, 10, 7),
                        Bar(3, 36, 11, 7), Bar(4, 36, 12, 7), Bar(5, 36, 13, 7),
                        Bar(6, 36, 14, 7), Bar(7, 36, 15, 7)};
menu_t numdigmenu = {numdigitems, 3, 8, 127};

int ChooseFxCard() {
  int row;
  if (ChooseFromList(idcardmenu, idcard, FxRowOf(newc.d.card), &row) < 0)
    return -1;
  ApplyCardRow(newc.d, kFxCards[row]);
  return 0;
}

int ChooseSbIrq(DMXCARD &card) {
  if (card.irq > 9)
    AnyKeyWindow(irqerr);
  int row;
  if (ChooseFromList(sbirqmenu, sbirq, RowOf(kIrqs, card.irq, 1), &row) < 0)
    return -1;
  card.irq = kIrqs[row];
  return 0;
}

int ChooseSbDma(DMXCARD &card) {
  int row;
  if (ChooseFromList(sbdmamenu, sbdma, RowOf(kDmas, card.dma, 1), &row) < 0)
    return -1;
  card.dma = kDmas[row];
  return 0;
}

int ChooseNumDig() {
  int start = newc.numdig >= 1 && newc.numdig <= 8 ? newc.numdig - 1 : 3;
  int row;
  if (ChooseFromList(numdigmenu, numdig, start, &row) < 0)
    return -1;
  newc.numdig = static_cast<int16_t>(row + 1);
  return 0;
}

int SetupFX() {
  if (ChooseFxCard() < 0)
    return -1;
  DrawCurrentConfig();
  switch (newc.d.card) {
  case M_SB:
    if (ChooseSbPort(newc.d) < 0 || ChooseSbIrq(newc.d) < 0 || ChooseSbDma(newc.d) < 0)
      return -1;
    ChooseNumDig();
    return 0;
  case M_GUS:
  case M_PAS:
    ChooseNumDig();
    return 0;
  default:
    return 0;
  }
}
