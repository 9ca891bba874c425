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

// The terminal multiplexer the program runs in: TMUX or STY set, else a
// TERM naming one (null strings count as unset).
enum class Multiplexer { None, Tmux, Screen };
Multiplexer MultiplexerFrom(const char *tmux, const char *sty, const char *term);

// What the terminal is given: GORX_COLORS ("terminal": its own colours,
// "vga": the VGA palette whatever it says) first; then COLORTERM (not
// inside screen, which takes no direct colour); inside tmux direct colour,
// which tmux turns into what each client shows; inside screen the 256
// colours, which screen turns into what its terminal shows; else the
// description (RGB, Tc, the colour count).  Null strings count as unset.
ColourDepth ChooseColours(const TermCaps &caps, const char *colorterm, const char *gorxColors, Multiplexer mux);

// What the terminal said of its palette (OSC 4), as 0xRRGGBB; -1 for an
// entry it did not tell.
struct Palette {
  int grey = -1;  // entry 248, of the 256-colour grey ramp
  int white = -1; // entry 15, the bright white of the bar's text
  int light = -1; // entry 7, the light grey of the bar
};
// Whether the terminal is asked for its palette: its own colours were
// chosen on its description alone, which may know fewer than it has.
bool PaletteWorthAsking(const TermCaps &caps, const char *gorxColors, Multiplexer mux, ColourDepth chosen);
// The depth the palette's answer allows: a terminal that has entry 248 takes
// the 256 colours whatever its description says.  *darkBar: its own light
// grey is too light for bright white text (under 2:1, where the PC's bar
// has 2.32:1), so the bar takes its dark grey.
ColourDepth ColoursFromPalette(ColourDepth chosen, const Palette &p, bool *darkBar);
// Whether bright text on light grey is drawn dark: inside GNU screen whose
// TERM has fewer than 256 colours the terminal around it has eight, where
// screen gives the bar and its bright white text near colours (#E5E5E5
// under white in xterm's palette, 1.26:1); inside tmux whose client runs in
// a terminal of fewer than 256 colours (`outerColours`, 0 where tmux did
// not tell), which tmux gives the same.  Not where GORX_COLORS chose.
bool DarkBarText(const TermCaps &caps, const char *gorxColors, Multiplexer mux, int outerColours = 0);
// The contrast ratio of two 0xRRGGBB colours (1 to 21), as WCAG 2 defines it.
double Contrast(int rgbA, int rgbB);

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
