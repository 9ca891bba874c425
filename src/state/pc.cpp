// The PC the setup describes: the sound devices become cards, the
// controller the game port, a multiplayer launch its link.
#include "state/pc.h"

#include "state/default.h"
#include "state/devices.h"

namespace {

cardkit_t KitOf(int16_t card) {
  const device_t *d = DeviceOf(card);
  return d ? d->kit : kDevices[M_NONE].kit;
}

} // namespace

dosmachine_t DescribePC(const DMXINFO &setup, bool cdrom, pcuse_t use, int comport) {
  dosmachine_t pc{};
  pc.cdrom = cdrom;
  const cardkit_t m = KitOf(setup.m.card), d = KitOf(setup.d.card);
  // The file keeps one port, IRQ and DMA channel (snd_sbport, snd_sbirq,
  // snd_sbdma): the Sound Blaster's, or the UltraSound's when it is the
  // only card.  An UltraSound beside a Sound Blaster keeps its own record's.
  const int16_t port = setup.m.port != -1 ? setup.m.port : setup.d.port;
  pc.sb.model = m.sb > d.sb ? m.sb : d.sb;
  if (pc.sb.model != SB_NONE)
    pc.sb = {pc.sb.model, port, setup.d.irq, setup.d.dma};
  if (m.gus || d.gus) {
    const DMXCARD &g = d.gus ? setup.d : setup.m;
    pc.gus = {true, port, setup.d.irq, setup.d.dma};
    if (pc.sb.model != SB_NONE)
      pc.gus = {true, static_cast<int16_t>(g.port == port ? -1 : g.port), g.irq, g.dma};
  }
  // A MIDI device whose port was never chosen is at the usual 330.
  if (m.mpu || d.mpu)
    pc.mpuport = setup.m.midiport > 0 ? setup.m.midiport : 0x330;
  pc.opl = m.opl || d.opl;
  pc.speaker = m.speaker || d.speaker;
  pc.joystick = setup.control == C_JOYSTICK;
  if (use == PC_IPX)
    pc.ipx = true;
  if ((use == PC_CABLE || use == PC_MODEM) && comport >= 1 && comport <= 4)
    pc.com[comport - 1] = use == PC_CABLE ? COM_CABLE : COM_MODEM;
  return pc;
}
