// The 8x16 glyphs of code page 437 the window draws, converted at build time
// from a console font (tools/psffont).
#pragma once

#include <cstdint>

// Per byte 16 rows, top first; bit 7 of a row is its leftmost pixel.
extern const uint8_t kVgaFont[256][16];
