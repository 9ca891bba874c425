// pageref: what the window must show, for its end-to-end test: the page of
// the first screen the program waits on, as the headless backend has it,
// with the glyphs and palette the window draws it in.
//
// Usage:  pageref GAME_DIR > OUT
// OUT: 4000 bytes of page, 256x16 bytes of font, 16x3 bytes of palette.
#include <cstdio>
#include <unistd.h>

#include "firstwait.h"
#include "platform/platform.h"
#include "platform/vga.h"
#include "platform/window/vgafont.h"

int main(int argc, char **argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: pageref GAME_DIR > OUT\n");
    return 2;
  }
  static Headless headless;
  if (RunUntilItWaits(headless) != Run::Waits)
    return 1;
  std::fwrite(textpage, 1, kPageBytes, stdout);
  std::fwrite(kVgaFont, 1, sizeof kVgaFont, stdout);
  for (const VgaRgb &c : kVgaPalette) {
    const uint8_t rgb[3] = {c.r, c.g, c.b};
    std::fwrite(rgb, 1, 3, stdout);
  }
  return 0;
}
