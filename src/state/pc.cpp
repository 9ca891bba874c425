// The PC the setup describes: the sound devices become cards, the
// controller the game port, a multiplayer launch its link.
#include "state/pc.h"

#include "state/default.h"

namespace {

// What each sound device puts in the machine.
struct cardkit_t {
  sbmodel_t sb;
  bool gus, mpu, opl, speaker;
};

// clang-format off
constexpr cardkit_t kits[M_LAST] = {
    //           sb       gus    mpu    opl    speaker
    /* M_NONE    */ {SB_NONE, false, false, false, false},
    /* M_PC      */ {SB_NONE, false, false, false, true},
    /* M_ADLIB   */ {SB_NONE, false, false, true,  false},
    /* M_SB      */ {SB_16,   false, false, false, false},
    /* M_PAS     */ {SB_PRO,  false, false, false, false}, // its Sound Blaster side
    /* M_GUS     */ {SB_NONE, true,  false, false, false},
    /* M_WAVE    */ {SB_NONE, false, true,  false, false},
    /* M_CANVAS  */ {SB_NONE, false, true,  false, false},
    /* M_GMIDI   */ {SB_NONE, false, true,  false, false},
    /* M_SBAWE32 */ {SB_16,   false, true,  false, false}, // its MIDI port, as the setup asks
};
// clang-format on

cardkit_t KitOf(int16_t card) { return card >= 0 && card < M_LAST ? kits[card] : kits[M_NONE]; }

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
