// Reading the sound card from BLASTER and ULTRASND.
#include <gtest/gtest.h>

#include <cstdlib>

#include "state/scguess.h"

namespace {

struct BlasterCase {
  const char *text;
  // -1 stands for a letter that is missing or has no number after it.
  int addr, irq, dma, midi;
};

TEST(Blaster, SettingsAreFoundByTheirLetters) {
  // Order does not matter, but case does. A and P are read as hex, so A220 gives 0x220, while I10
  // gives decimal 10. Blanks after the letter are skipped, and I5x still gives 5.
  const BlasterCase cases[] = {
      {"A220 I5 D1 H5 P330 T6", 0x220, 5, 1, 0x330},
      {"T6 D3 I10 A260", 0x260, 10, 3, -1},
      {"A 240 I7 D1", 0x240, 7, 1, -1},
      {"a220 i5 d1", -1, -1, -1, -1},
      {"", -1, -1, -1, -1},
      {"A220 I D1 P", 0x220, -1, 1, -1}, // a letter with no number after it
      {"AZZ I5x", -1, 5, -1, -1},
  };
  for (const BlasterCase &c : cases) {
    setenv("BLASTER", c.text, 1);
    int addr = 0, irq = 0, dma = 0, midi = 0;
    EXPECT_EQ(SmellsLikeSB(&addr, &irq, &dma, &midi), 1) << c.text;
    EXPECT_EQ(addr, c.addr) << c.text;
    EXPECT_EQ(irq, c.irq) << c.text;
    EXPECT_EQ(dma, c.dma) << c.text;
    EXPECT_EQ(midi, c.midi) << c.text;
  }
  unsetenv("BLASTER");
  // With the variable unset the outputs must stay untouched: four nines add up to 36.
  int addr = 9, irq = 9, dma = 9, midi = 9;
  EXPECT_EQ(SmellsLikeSB(&addr, &irq, &dma, &midi), 0);
  EXPECT_EQ(addr + irq + dma + midi, 36);
}

struct UltrasndCase {
  const char *text;
  int addr, irq, dma; // 0: not delivered
};

TEST(Ultrasnd, PositionsAreDeliveredUpToTheFirstMismatch) {
  // The first number is hex, the second is the DMA and the fourth the IRQ. A blank after a comma
  // is skipped; one before it ends the reading, leaving only the address.
  const UltrasndCase cases[] = {
      {"240,1,1,11,7", 0x240, 11, 1},     {"220,5", 0x220, 0, 5}, {"240 ,1,1,11,7", 0x240, 0, 0},
      {"240, 1, 1, 11, 7", 0x240, 11, 1}, {"", 0, 0, 0},          {"zz,1,1,11", 0, 0, 0},
  };
  for (const UltrasndCase &c : cases) {
    setenv("ULTRASND", c.text, 1);
    int addr = 0, irq = 0, dma = 0;
    EXPECT_EQ(SmellsLikeGUS(&addr, &irq, &dma), 1) << c.text;
    EXPECT_EQ(addr, c.addr) << c.text;
    EXPECT_EQ(irq, c.irq) << c.text;
    EXPECT_EQ(dma, c.dma) << c.text;
  }
  unsetenv("ULTRASND");
  int addr = 0, irq = 0, dma = 0;
  EXPECT_EQ(SmellsLikeGUS(&addr, &irq, &dma), 0);
}

} // namespace
