// The music device list and the I/O and MIDI port lists; the port list and
// the device list's shape serve the sound-effects dialog too.
#pragma once

#include <cstdint>

#include "state/default.h"
#include "state/devices.h"
#include "ui/menu.h"
#include "ui/pup.h"

// The music device of `setup`, and the ports it asks for; 0, or -1 on Esc.
int SetupMusic(DMXINFO &setup);
int ChooseSbPort(DMXCARD &card);

// A device list (kMusicList or kFxList): it opens on the row
// OpeningRow gives for `device`; the accepted row's device goes into
// `card`, the fields it has no use for cleared.  Gives what that row asks
// next (its ASK_* flags), or -1 on Esc.
int ChooseCard(menu_t &menu, const Pup &pup, devicelist_t list, DMXCARD &card, int device);
