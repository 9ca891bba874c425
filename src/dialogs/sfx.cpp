// The sound-effects device list, the IRQ, DMA and effect-count lists.
#include "dialogs/sfx.h"

#include "dialogs/music.h"
#include "ui/summary.h"
#include "ui/images.h"
#include "ui/list.h"
#include "ui/message.h"
#include "ui/registry.h"

namespace {

// Sets the sound-effects device in newc.d, then what that device needs. M_SB goes through port,
// IRQ and DMA before the effect count, M_GUS and M_PAS go straight to the count, and the rest ask
// nothing more. The count is kept in newc itself, not in the card's record.
constexpr CardRow kFxCards[] = {
    {M_GUS, RESET_MIDI},
    {M_PAS, 0},
    {M_SB, 0},
    {M_PC, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
    {M_NONE, RESET_PORT | RESET_MIDI | RESET_IRQ | RESET_DMA},
};

constexpr int16_t kIrqs[] = {2, 5, 7};
constexpr int16_t kDmas[] = {0, 1, 3, 5, 6, 7};
constexpr int16_t kNumDigs[] = {1, 2, 3, 4, 5, 6, 7, 8};

int ChooseSbIrq(DMXCARD &card) {
  // The warning comes first and the list still opens after it; IRQ 9 passes without one, 10 does
  // not.
  if (card.irq > 9)
    AnyKeyWindow(irqerr);
  return ChooseValue(menus.sbirq, sbirq, kIrqs, card.irq, 1);
}

int ChooseSbDma(DMXCARD &card) { return ChooseValue(menus.sbdma, sbdma, kDmas, card.dma, 1); }

int ChooseNumDig() { return ChooseValue(menus.numdig, numdig, kNumDigs, newc.numdig, 3); }

} // namespace

int SetupFX() {
  // A WaveBlaster sits on a Sound Blaster; anything unknown opens on the
  // last row (none).
  const int16_t device = newc.d.card == M_WAVE ? int16_t{M_SB} : newc.d.card;
  // The device goes in separately, so Esc here leaves a stored M_WAVE as it was.
  if (ChooseCard(menus.idcard, idcard, kFxCards, newc.d, device) < 0)
    return -1;
  DrawCurrentConfig();
  switch (newc.d.card) {
  case M_SB:
    // The first list left with Esc skips those after it.
    if (ChooseSbPort(newc.d) < 0 || ChooseSbIrq(newc.d) < 0 || ChooseSbDma(newc.d) < 0)
      return -1;
    // The result is dropped, so leaving this last list cannot fail the setup.
    ChooseNumDig();
    return 0;
  case M_GUS:
  case M_PAS: ChooseNumDig(); return 0;
  default: return 0;
  }
}
