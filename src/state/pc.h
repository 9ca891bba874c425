// The PC that the setup describes, for a DOS program started in an emulator.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "state/default.h"

// What a launch connects the machine to: nothing (the game), the IPX
// network (NETRIG), or a serial cable or modem on COM `comport` (COMRIG).
enum pcuse_t : int16_t { PC_ALONE, PC_IPX, PC_CABLE, PC_MODEM };

// The machine the setup state implies, as the configuration file has it:
// the sound devices with the file's port, IRQ, DMA and MIDI port, the
// joystick when the controller is one, the drives of -cdrom, and the link.
dosmachine_t DescribePC(const DMXINFO &setup, bool cdrom, pcuse_t use, int comport = 0);
