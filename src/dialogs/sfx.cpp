// The sound-effects device list, the IRQ, DMA and effect-count lists.
#include "dialogs/sfx.h"

#include "ui/images.h"
#include "ui/list.h"
#include "ui/message.h"
#include "dialogs/music.h"
#include "ui/registry.h"
#include "state/summary.h"

namespace {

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
  case M_PAS: ChooseNumDig(); return 0;
  default: return 0;
  }
}
