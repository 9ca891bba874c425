// The sound-effects device list, the IRQ, DMA and effect-count lists.
#include "dialogs/sfx.h"

#include "dialogs/music.h"
#include "ui/summary.h"
#include "ui/images.h"
#include "ui/list.h"
#include "ui/message.h"
#include "ui/registry.h"

namespace {

constexpr int16_t kIrqs[] = {2, 5, 7};
constexpr int16_t kDmas[] = {0, 1, 3, 5, 6, 7};
constexpr int16_t kNumDigs[] = {1, 2, 3, 4, 5, 6, 7, 8};

int ChooseSbIrq(DMXCARD &card) {
  if (card.irq > 9)
    AnyKeyWindow(irqerr);
  return ChooseValue(menus.sbirq, sbirq, kIrqs, card.irq, 1);
}

int ChooseSbDma(DMXCARD &card) { return ChooseValue(menus.sbdma, sbdma, kDmas, card.dma, 1); }

int ChooseNumDig() { return ChooseValue(menus.numdig, numdig, kNumDigs, newc.numdig, 3); }

} // namespace

int SetupFX() {
  const int asks = ChooseCard(menus.idcard, idcard, kFxList, newc.d, newc.d.card);
  if (asks < 0)
    return -1;
  DrawCurrentConfig();
  if ((asks & ASK_PORT) && ChooseSbPort(newc.d) < 0)
    return -1;
  if ((asks & ASK_IRQ) && ChooseSbIrq(newc.d) < 0)
    return -1;
  if ((asks & ASK_DMA) && ChooseSbDma(newc.d) < 0)
    return -1;
  if (asks & ASK_NUMDIG)
    ChooseNumDig();
  return 0;
}
