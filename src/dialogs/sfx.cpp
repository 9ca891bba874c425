// The sound-effects device list, the IRQ, DMA and effect-count lists.
#include "dialogs/sfx.h"

#include <iterator>

#include "dialogs/music.h"
#include "ui/summary.h"
#include "ui/images.h"
#include "ui/list.h"
#include "ui/message.h"
#include "ui/registry.h"

namespace {

// The effects dialog asks for no MIDI port.
constexpr bool AsksNoMidi() {
  // SetupFX has no branch for either MIDI flag, so a device carrying one fails the build.
  for (const device_t &d : kDevices)
    if (d.fx.asks & (ASK_MIDI | MIDI_330))
      return false;
  return true;
}
static_assert(AsksNoMidi(), "an effects device asks for the MIDI port, which the effects dialog has not");

constexpr int16_t kIrqs[] = {2, 5, 7};
constexpr int16_t kDmas[] = {0, 1, 3, 5, 6, 7};
constexpr int16_t kNumDigs[] = {1, 2, 3, 4, 5, 6, 7, 8};
// A value per row of the list's picture.
static_assert(std::size(kIrqs) == std::size(sbirqitems) && std::size(kDmas) == std::size(sbdmaitems) &&
              std::size(kNumDigs) == std::size(numdigitems));

int ChooseSbIrq(DMXCARD &card) {
  // The window comes before the list and does not replace it. IRQ 10 brings it up; 9 or a cleared
  // -1 does not.
  if (card.irq > 9)
    AnyKeyWindow(irqerr);
  return ChooseValue(menus.sbirq, sbirq, kIrqs, card.irq, 1);
}

int ChooseSbDma(DMXCARD &card) { return ChooseValue(menus.sbdma, sbdma, kDmas, card.dma, 1); }

int ChooseNumDig(int16_t &count) { return ChooseValue(menus.numdig, numdig, kNumDigs, count, 3); }

} // namespace

int SetupFX(DMXINFO &setup) {
  DMXCARD &card = setup.d;
  const int asks = ChooseCard(menus.idcard, idcard, kFxList, card, card.card);
  if (asks < 0)
    return -1;
  DrawCurrentConfig(setup);
  // The lists open in the order port, IRQ, DMA. Esc in one skips the rest, and what was chosen
  // before it stays in `card`.
  if ((asks & ASK_PORT) && ChooseSbPort(card) < 0)
    return -1;
  if ((asks & ASK_IRQ) && ChooseSbIrq(card) < 0)
    return -1;
  if ((asks & ASK_DMA) && ChooseSbDma(card) < 0)
    return -1;
  // The result is dropped, so Esc in this last list still ends in 0. The count is kept in `setup`,
  // not in the card.
  if (asks & ASK_NUMDIG)
    ChooseNumDig(setup.numdig);
  return 0;
}
