// The text page as the VGA drew it: 9x16 cells, the line-graphics ninth
// column, the palette, the blinking underline cursor.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr int kCellW = 9, kCellH = 16;
inline constexpr int kPixW = kScreenCols * kCellW, kPixH = kScreenRows * kCellH; // 720x400

// The VGA's blink rates, in milliseconds per half period: the cursor
// changes every 8 frames of 70 Hz, blinking characters every 16.
inline constexpr int kCursorBlinkMs = 114, kCharBlinkMs = 229;
// The scan lines of the cursor in mode 3: the underline.
inline constexpr int kCursorTop = 13, kCursorBottom = 14;

// The nine pixels of row `row` of the glyph of `ch`, bit 8 the leftmost.
// The ninth is blank, except that the line-graphics characters 0xC0..0xDF
// carry their eighth into it, so that their lines join.
uint16_t GlyphRow(uint8_t ch, int row);
// A DOS colour number as 0xAARRGGBB.
uint32_t VgaArgb(int colour);
// Draws cell (x, y) of the page into a kPixW x kPixH buffer: blinking
// characters (attribute bit 7) lose their foreground while `blinkOff`, and
// `cursor` adds the underline in the foreground colour.
void DrawCell(uint32_t *pixels, int x, int y, uint8_t ch, uint8_t attr, bool blinkOff, bool cursor);
