// Drawing the text page's cells into pixels.
#include "platform/window/raster.h"

#include "platform/vga.h"
#include "platform/window/vgafont.h"

// Turns one text cell into pixels: DrawCell takes its colours from VgaArgb and each scan line's
// nine-bit mask from GlyphRow, writing straight into the caller's buffer without bounds checks.
uint16_t GlyphRow(uint8_t ch, int row) {
  uint16_t bits = static_cast<uint16_t>(kVgaFont[ch][row] << 1);
  if (ch >= 0xC0 && ch <= 0xDF)
    bits |= bits >> 1 & 1;
  return bits;
}

uint32_t VgaArgb(int colour) {
  const VgaRgb &c = kVgaPalette[colour & 15];
  return 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
}

void DrawCell(uint32_t *pixels, int x, int y, uint8_t ch, uint8_t attr, bool blinkOff, bool cursor) {
  // Bit 7 means blink, leaving three bits for the background: 0x9E gives background 1, foreground
  // 14.
  const uint32_t bg = VgaArgb(attr >> 4 & 7);
  const uint32_t fg = (attr & 0x80) && blinkOff ? bg : VgaArgb(attr & 15);
  const uint32_t under = VgaArgb(attr & 15);
  // Cell (2, 1) starts at pixel 16 * 720 + 2 * 9 = 11538.
  uint32_t *p = pixels + y * kCellH * kPixW + x * kCellW;
  for (int row = 0; row < kCellH; row++, p += kPixW) {
    if (cursor && row >= kCursorTop && row <= kCursorBottom) {
      for (int col = 0; col < kCellW; col++)
        p[col] = under;
      continue;
    }
    const uint16_t bits = GlyphRow(ch, row);
    for (int col = 0; col < kCellW; col++)
      p[col] = bits & (0x100 >> col) ? fg : bg;
  }
}
