// How a cell's colour and glyph are spelled for a terminal.
#pragma once

#include <cstdint>

#include "platform/terminal/caps.h"
#include "platform/vga.h"

// How the sixteen colours of the page reach the terminal.
enum class ColourDepth {
  Mono,    // none: reverse video and bold stand in
  Eight,   // eight colours, bright ones in bold
  Sixteen, // the terminal's own sixteen colours
  Cube256, // the nearest of the 256-colour cube and grey ramp to the VGA palette
  Direct,  // the VGA palette's own values as direct colour
};

// What the terminal is given: GORX_COLORS ("terminal": its own colours,
// "vga": the VGA palette whatever it says) first; inside a terminal
// multiplexer its own colours; else COLORTERM and the description (RGB, Tc,
// the colour count).  Null strings count as unset.
ColourDepth ChooseColours(const TermCaps &caps, const char *colorterm, const char *gorxColors, bool multiplexer);

// The depth the description gives: the terminal's own colours.
ColourDepth OwnColours(const TermCaps &caps);
// DOS colour numbers have red in bit 2 and blue in bit 0; ANSI the reverse.
int Ansi(int dos);
// The 256-colour entry nearest to an RGB value: of the 6x6x6 cube (16-231)
// and the grey ramp (232-255); the first sixteen are the terminal's own.
int Nearest256(VgaRgb c);
// The VT100 line-drawing character standing for a code page 437 glyph, 0
// for one the set cannot draw.
char AcsFor(uint8_t c);
