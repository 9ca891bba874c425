// How a cell's colour and glyph are spelled for a terminal: the colour
// depth chosen for it, DOS colour numbers as ANSI ones, the nearest entries
// of the 256-colour cube, the line-drawing set's stand-ins.
#include "platform/terminal/encoding.h"

#include <cmath>
#include <cstring>

namespace {

bool Is(const char *value, const char *word) { return value && std::strcmp(value, word) == 0; }

} // namespace

int Ansi(int dos) { return (dos & 8) | ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

// The terminal's line-drawing set: the VT100 character standing for each
// code page 437 glyph it can draw (the doubled lines as single ones).
char AcsFor(uint8_t c) {
  switch (c) {
  case 0xB3:
  case 0xBA: return 'x';
  case 0xC4:
  case 0xCD: return 'q';
  case 0xB4:
  case 0xB5:
  case 0xB6:
  case 0xB9: return 'u';
  case 0xC3:
  case 0xC6:
  case 0xC7:
  case 0xCC: return 't';
  case 0xBF:
  case 0xB7:
  case 0xB8:
  case 0xBB: return 'k';
  case 0xDA:
  case 0xC9:
  case 0xD5:
  case 0xD6: return 'l';
  case 0xC0:
  case 0xC8:
  case 0xD3:
  case 0xD4: return 'm';
  case 0xD9:
  case 0xBC:
  case 0xBD:
  case 0xBE: return 'j';
  case 0xC1:
  case 0xCA:
  case 0xCF:
  case 0xD0: return 'v';
  case 0xC2:
  case 0xCB:
  case 0xD1:
  case 0xD2: return 'w';
  case 0xC5:
  case 0xCE:
  case 0xD7:
  case 0xD8: return 'n';
  case 0xB0:
  case 0xB1:
  case 0xB2: return 'a';
  case 0xDB: return '0';
  case 0xF8: return 'f';
  case 0xF1: return 'g';
  case 0x07:
  case 0xF9:
  case 0xFA: return '~';
  case 0xF3: return 'y';
  case 0xF2: return 'z';
  case 0xE3: return '{';
  case 0x9C: return '}';
  case 0x04: return '`';
  case 0x18: return '-';
  case 0x19: return '.';
  case 0x1A: return '+';
  case 0x1B: return ',';
  default: return 0;
  }
}

ColourDepth OwnColours(const TermCaps &caps) {
  bool any = (!caps.setaf.empty() && !caps.setab.empty()) || (!caps.setf.empty() && !caps.setb.empty());
  if (any && caps.colors >= 16)
    return ColourDepth::Sixteen;
  if (any && caps.colors >= 8)
    return ColourDepth::Eight;
  return ColourDepth::Mono;
}

int Nearest256(VgaRgb c) {
  static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
  auto dist = [](int r, int g, int b, VgaRgb v) {
    return (r - v.r) * (r - v.r) + (g - v.g) * (g - v.g) + (b - v.b) * (b - v.b);
  };
  int best = 16, bestDist = 1 << 30;
  for (int i = 0; i < 216; i++) {
    int d = dist(kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6], c);
    if (d < bestDist) {
      best = 16 + i;
      bestDist = d;
    }
  }
  for (int i = 0; i < 24; i++) {
    int v = 8 + 10 * i, d = dist(v, v, v, c);
    if (d < bestDist) {
      best = 232 + i;
      bestDist = d;
    }
  }
  return best;
}

Multiplexer MultiplexerFrom(const char *tmux, const char *sty, const char *term) {
  if (tmux && *tmux)
    return Multiplexer::Tmux;
  if (sty && *sty)
    return Multiplexer::Screen;
  if (term && std::strncmp(term, "tmux", 4) == 0)
    return Multiplexer::Tmux;
  if (term && std::strncmp(term, "screen", 6) == 0)
    return Multiplexer::Screen;
  return Multiplexer::None;
}

ColourDepth ChooseColours(const TermCaps &caps, const char *colorterm, const char *gorxColors, Multiplexer mux) {
  ColourDepth own = OwnColours(caps);
  bool af = !caps.setaf.empty() && !caps.setab.empty();
  if (Is(gorxColors, "terminal") || own == ColourDepth::Mono)
    return own;
  if (Is(gorxColors, "vga"))
    return ColourDepth::Direct;
  // screen 4 reads a direct colour as a row of other attributes; COLORTERM
  // there is the outer terminal's, left in the environment.
  if (mux != Multiplexer::Screen && (Is(colorterm, "truecolor") || Is(colorterm, "24bit")))
    return ColourDepth::Direct;
  // tmux takes direct colour from its panes and sends each client the
  // nearest it shows, its own captures included.
  if (mux == Multiplexer::Tmux)
    return ColourDepth::Direct;
  // setf-only terminals know no colour numbers beyond their own.
  if (!af)
    return own;
  // screen takes the 256 colours whatever its TERM says and gives each its
  // nearest on the terminal it runs in.
  if (mux == Multiplexer::Screen)
    return ColourDepth::Cube256;
  if (caps.rgb)
    return ColourDepth::Direct;
  if (caps.colors >= 256)
    return ColourDepth::Cube256;
  return own;
}

bool PaletteWorthAsking(const TermCaps &caps, const char *gorxColors, Multiplexer mux, ColourDepth chosen) {
  const bool own = chosen == ColourDepth::Eight || chosen == ColourDepth::Sixteen;
  return own && mux == Multiplexer::None && !Is(gorxColors, "terminal") && !caps.setaf.empty() && !caps.setab.empty();
}

ColourDepth ColoursFromPalette(ColourDepth chosen, const Palette &p, bool *darkBar) {
  *darkBar = false;
  if (p.grey >= 0)
    return ColourDepth::Cube256;
  *darkBar = chosen == ColourDepth::Sixteen && p.light >= 0 && Contrast(p.white < 0 ? 0xFFFFFF : p.white, p.light) < 2;
  return chosen;
}

bool DarkBarText(const TermCaps &caps, const char *gorxColors, Multiplexer mux, int outerColours) {
  if (gorxColors && *gorxColors)
    return false;
  if (mux == Multiplexer::Tmux)
    return outerColours > 0 && outerColours < 256;
  return mux == Multiplexer::Screen && caps.colors < 256;
}

double Contrast(int rgbA, int rgbB) {
  auto luminance = [](int rgb) {
    auto channel = [](int v) {
      const double c = v / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 255) + 0.7152 * channel(rgb >> 8 & 255) + 0.0722 * channel(rgb & 255);
  };
  const double a = luminance(rgbA), b = luminance(rgbB);
  return (a > b ? a + 0.05 : b + 0.05) / (a > b ? b + 0.05 : a + 0.05);
}
