// The chat macro editor.
#pragma once

void MacroConfig();
