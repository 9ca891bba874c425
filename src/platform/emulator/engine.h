// The DOS emulators a game can run in, each as one record of its dialect:
// the options it takes, how it gets its configuration and the session's
// commands, the hardware it has, its limits and where its own user
// configuration lives.  Adding an emulator adds a record here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum dialect_t { DIALECT_074, DIALECT_STAGING, DIALECT_X, DIALECT_COUNT };

struct engine_t {
  dialect_t dialect;
  const char *name;    // as players know it
  const char *setting; // its word in GORX_DOSBOX_DIALECT
  // What its --version prints before the version itself, and on which
  // stream (DOSBox-X writes it to standard error).
  const char *versionMark;
  // The options before the configurations (the engine's own start-up
  // files left to us), and the options that name a configuration, skip
  // the configurations' [autoexec] and run a DOS command.
  std::vector<const char *> startOptions;
  const char *confOption, *noAutoexec, *command;
  // A configuration named /proc/self/fd/N is read; one that resolves the
  // name first (dosbox-staging) needs the file's own name, kept until it
  // has ended.
  bool confByDescriptor;
  // The ports its cards can take; an MPU-401 that moves is set by [midi]
  // mpubase.
  std::vector<int> sbPorts, gusPorts, mpuPorts;
  // [speaker] pcspeaker's values, [joystick] joysticktype's for none, and
  // the [serial] type of a real serial port.
  const char *speakerOn, *speakerOff, *joystickOff, *directSerial;
  // The [sdl] key that makes keys arrive by their place; nullptr where they
  // always do.
  const char *scancodes;
  // Its synthesizer inside, played into its own mixer: the [midi]
  // mididevice that names it and the section and key of its SoundFont;
  // nullptr: MIDI goes to the ALSA sequencer.
  const char *synthDevice, *soundfontSection, *soundfontKey;
  // The [serial] key of the modem's phone book; nullptr: none.
  const char *phonebook;
  // The longest directory name it mounts.
  size_t mountMax;
  // Its own user configuration: a directory under XDG_CONFIG_HOME
  // (~/.config) or, where `userConfHome`, under the home itself, and the
  // names tried there in order ("%s": the version it prints).
  bool userConfHome;
  const char *userConfDir;
  std::vector<const char *> userConfNames;
  // What a nullmodem that waits for the other machine adds to take a call
  // from another host than this one (DOSBox-X takes localhost's alone).
  const char *nullmodemListen;
  // Its Sound Blaster has no IRQ 2 (it would be put on 7): IRQ 9 is the
  // AT's line for it, which the BIOS hands to IRQ 2's vector.
  bool sbIrq2As9;
};

const engine_t &Engine(dialect_t dialect);

// The engine a --version's text names, with the version it prints; an
// unknown text gives dosbox 0.74's dialect and `known` false.
struct engineid_t {
  dialect_t dialect;
  std::string version;
  bool known;
};
engineid_t IdentifyEngine(const std::string &versionText);

// The dialect a GORX_DOSBOX_DIALECT value forces: 0.74, staging or x; false
// for any other word.
bool DialectNamed(const char *word, dialect_t &dialect);

// The user configuration of `engine` at `version` that exists: its name,
// "" when there is none.  `home` and `configHome` as the engine sees them.
std::string UserConf(const engine_t &engine, const std::string &version, const char *home, const char *configHome);
