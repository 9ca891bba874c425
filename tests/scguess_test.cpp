// Reading the sound card from BLASTER and ULTRASND.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kit/cases.h"

#include "state/scguess.h"

namespace {

using Found = std::vector<int>; // address, IRQ, DMA channel (and MIDI port)

// The result is 1 whenever BLASTER is set, even if empty; a setting that is not found comes back
// as -1. Address and port are read as hex, the IRQ as decimal: A220 gives 0x220, I10 gives 10. In
// "I5x" the number ends at the x, while "AZZ" has no digit to begin with.
TEST(Blaster, SettingsAreFoundByTheirLetters) {
  const Cases<const char *, Found> cases = {
      {"every letter", "A220 I5 D1 H5 P330 T6", {0x220, 5, 1, 0x330}},
      {"any order, a two-digit IRQ", "T6 D3 I10 A260", {0x260, 10, 3, -1}},
      {"a blank after the letter", "A 240 I7 D1", {0x240, 7, 1, -1}},
      {"small letters are none", "a220 i5 d1", {-1, -1, -1, -1}},
      {"empty", "", {-1, -1, -1, -1}},
      {"a letter with no number after it", "A220 I D1 P", {0x220, -1, 1, -1}},
      {"a number that is not hex, a number with a tail", "AZZ I5x", {-1, 5, -1, -1}},
  };
  cases.Run([](const char *text) {
    setenv("BLASTER", text, 1);
    int addr = 0, irq = 0, dma = 0, midi = 0;
    EXPECT_EQ(SmellsLikeSB(&addr, &irq, &dma, &midi), 1) << text;
    return Found{addr, irq, dma, midi};
  });
  unsetenv("BLASTER");
  int addr = 9, irq = 9, dma = 9, midi = 9;
  EXPECT_EQ(SmellsLikeSB(&addr, &irq, &dma, &midi), 0);
  // Without the variable nothing is written: the four nines are still there, and 4 * 9 = 36.
  EXPECT_EQ(addr + irq + dma + midi, 36);
}

// The second position is the DMA channel and the fourth the IRQ, so "240,1,1,11,7" gives 0x240, 11
// and 1. Unlike for BLASTER, what is not reached keeps the caller's value, here 0.
TEST(Ultrasnd, PositionsAreDeliveredUpToTheFirstMismatch) {
  // 0: not delivered.
  const Cases<const char *, Found> cases = {
      {"every position", "240,1,1,11,7", {0x240, 11, 1}},
      {"the first DMA only", "220,5", {0x220, 0, 5}},
      {"a blank before the comma stops", "240 ,1,1,11,7", {0x240, 0, 0}},
      {"blanks after the commas", "240, 1, 1, 11, 7", {0x240, 11, 1}},
      {"empty", "", {0, 0, 0}},
      {"no address", "zz,1,1,11", {0, 0, 0}},
  };
  cases.Run([](const char *text) {
    setenv("ULTRASND", text, 1);
    int addr = 0, irq = 0, dma = 0;
    EXPECT_EQ(SmellsLikeGUS(&addr, &irq, &dma), 1) << text;
    return Found{addr, irq, dma};
  });
  unsetenv("ULTRASND");
  int addr = 0, irq = 0, dma = 0;
  EXPECT_EQ(SmellsLikeGUS(&addr, &irq, &dma), 0);
}

} // namespace
