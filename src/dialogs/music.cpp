// The music device list and the I/O and MIDI port lists.
#include "dialogs/music.h"

#include <iterator>

#include "ui/images.h"
#include "ui/list.h"
#include "ui/registry.h"
#include "ui/summary.h"

namespace {

// The music dialog asks only for the ports.
constexpr bool AsksOnlyPorts() {
  // SetupMusic has no branch for a flag outside these three, so a device carrying one stops the
  // build.
  for (const device_t &d : kDevices)
    if (d.music.asks & ~(ASK_PORT | ASK_MIDI | MIDI_330))
      return false;
  return true;
}
static_assert(AsksOnlyPorts(), "a music device asks for a list the music dialog has not");

constexpr int16_t kSbPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x280};
constexpr int16_t kMidiPorts[] = {0x220, 0x230, 0x240, 0x250, 0x300, 0x320, 0x330, 0x332, 0x334, 0x336, 0x340, 0x360};
// A value per row of the list's picture.
static_assert(std::size(kSbPorts) == std::size(sbportitems) && std::size(kMidiPorts) == std::size(midiportitems));

int ChooseMidiPort(DMXCARD &card) { return ChooseValue(menus.midiport, midiport, kMidiPorts, card.midiport, 0); }

} // namespace

// The accepted row is matched back to its device through the member pointer `list`, so one loop
// serves both the music and the effects rows of kDevices. Each row that can be accepted needs a
// device there.
int ChooseCard(menu_t &menu, const Pup &pup, devicelist_t list, DMXCARD &card, int device) {
  const int row = ChooseFromList(menu, pup, OpeningRow(list, device));
  if (row < 0)
    return -1;
  const device_t *d = nullptr;
  for (const device_t &each : kDevices)
    if ((each.*list).row == row)
      d = &each;
  const devicerow_t &r = d->*list;
  card.card = d->id;
  // Clearing happens before the caller opens the port lists, so a value picked there is not wiped.
  if (r.reset & RESET_PORT)
    card.port = -1;
  if (r.reset & RESET_MIDI)
    card.midiport = -1;
  if (r.reset & RESET_IRQ)
    card.irq = -1;
  if (r.reset & RESET_DMA)
    card.dma = -1;
  return static_cast<int>(r.asks);
}

int ChooseSbPort(DMXCARD &card) { return ChooseValue(menus.sbport, sbport, kSbPorts, card.port, 1); }

int SetupMusic(DMXINFO &setup) {
  DMXCARD &card = setup.m;
  const int asks = ChooseCard(menus.mcard, mcard, kMusicList, card, card.card);
  if (asks < 0)
    return -1;
  DrawCurrentConfig(setup);
  // The port is set without asking. This has to follow ChooseCard, whose RESET_MIDI would
  // otherwise put -1 over it.
  if (asks & MIDI_330)
    card.midiport = 0x330;
  // Esc in this list gives -1, yet the device already stored in `card` stays, as do its cleared
  // fields.
  if ((asks & ASK_PORT) && ChooseSbPort(card) < 0)
    return -1;
  if ((asks & ASK_MIDI) && ChooseMidiPort(card) < 0)
    return -1;
  return 0;
}
