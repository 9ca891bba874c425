// The software synthesizer that plays a DOS program's MIDI music: the ALSA
// sequencer port of one that runs.
#pragma once

#include <string>

#include "platform/catalogue.h"
#include "platform/settings.h"

// "CLIENT:PORT": the first port others can write to of a software
// synthesizer (fluidsynth, TiMidity++) in the sequencer's list of clients,
// as /proc/asound/seq/clients gives it; "" when none is there.
std::string SynthPort(const std::string &clients);

// The sequencer's list of clients: /proc/asound/seq/clients, or the file
// GORX_SEQ_CLIENTS names; "" when there is no sequencer.
std::string SequencerClients(const settings_t &settings);

// The first General MIDI SoundFont of the system's usual places (the
// fluid-soundfont-gm package's first), "" when there is none.
std::string FindSoundFont(const settings_t &settings);

// How to get one, for the launch to say.
inline constexpr const char *kNoSynth =
    N_("no software synthesizer runs for the MIDI music: start one, e.g. from the packages fluidsynth and "
       "fluid-soundfont-gm (systemctl --user start fluidsynth) or timidity-daemon");
inline constexpr const char *kNoSoundFont =
    N_("no General MIDI SoundFont for the emulator's synthesizer: install one, e.g. the package fluid-soundfont-gm");
