// The IPX network game dialog.
#pragma once

#include "state/launch.h"

// The settings being edited, and those the game was launched with.
extern net_t info, netinfo;
int NetworkConfig(const commandline_t &line);
