// The PC a DOS program is started on, as plain values: its drives, sound
// hardware, game port, serial ports and network.
#pragma once

#include <cstdint>
#include <string>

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
// engine's synthesizer inside; and the phone book file written for an
// engine that maps a dialled number to an address itself.
struct doslinks_t {
  const char *ipx;
  const char *serial;
  const char *modemport;
  const char *synth;
  const char *soundfont;
  const char *phonebook;
};

// A modem game's dial, for an emulator with a phone book of its own: the
// argument of the driver's that holds what is dialled (0: none, the
// argument is then as it is), the number the driver gets there in its
// place, and the phone book's text that maps it to its address.  Empty
// where the address book has no address for the number: the argument
// stays what the launch wrote.
struct dosdial_t {
  int arg = 0;
  std::string number;
  std::string book;
};
