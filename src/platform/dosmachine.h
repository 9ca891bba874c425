// The PC a DOS program is started on, as plain values: its drives, sound
// hardware, game port, serial ports and network.
#pragma once

#include <cstdint>

// What sits on a serial port.
enum comlink_t : int16_t { COM_NOTHING, COM_CABLE, COM_MODEM };
// The Sound Blaster models the machine can have.
enum sbmodel_t : int16_t { SB_NONE, SB_PRO, SB_16 };

struct dosmachine_t {
  // The game's directory on D:, a CD-ROM, and drive C: the directory that
  // stands for it; otherwise the game's directory is C:.
  bool cdrom;
  struct {
    sbmodel_t model;
    int16_t port, irq, dma;
  } sb;
  bool opl; // the FM chip of an Adlib, also without a Sound Blaster
  struct {
    bool on;
    int16_t port, irq, dma;
  } gus;
  int16_t mpuport; // the MPU-401's port, 0 for none
  bool speaker;
  bool joystick;
  comlink_t com[4]; // COM1 to COM4
  bool ipx;
};

// What the player says of the links, as the settings give them (nullptr
// when not set): GORX_IPX, GORX_SERIAL, GORX_MODEM_PORT; and where the
// MIDI goes, as the launch finds it: the sequencer port ("CLIENT:PORT") of
// the software synthesizer that runs, and the General MIDI SoundFont for an
// engine's synthesizer inside.
struct doslinks_t {
  const char *ipx;
  const char *serial;
  const char *modemport;
  const char *synth;
  const char *soundfont;
};
