// The chat macro editor.
#pragma once

#include "state/default.h"

// The chat macro editor over `chat`; an edit kept with Enter is kept there.
void MacroConfig(macros_t &chat);
