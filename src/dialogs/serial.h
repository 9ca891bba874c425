// The serial-link game dialog.
#pragma once

#include "state/launch.h"

// The settings being edited, and those the game was launched with.
extern serial_t sinfo, serialinfo;
int SerialConfig(const commandline_t &line);
