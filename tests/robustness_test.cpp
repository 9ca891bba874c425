// Inputs the fuzz targets found faults with, kept as ordinary cases.
#include "kit/dialog_fixture.h"

namespace {

class Found : public DialogTest {};

// A header no image of ours has: drawing it as a popup leaves the page as
// it was.  (An image left of the screen once cast its shadow on the cells
// before the page's rows, and a short one was read past its end.)
TEST_F(Found, PopupsWithImpossibleHeadersDrawNothing) {
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
  };
  auto header = [](int w, int h, int x, int y) {
    return std::vector<uint8_t>{0xEA, 0x03, uint8_t(w), uint8_t(h), uint8_t(x), uint8_t(y), 0, 0, 0, 0x41, 0x1F};
  };
  const Case cases[] = {
      {"left of the screen", header(3, 4, -2, 5)},
      {"above the screen", header(3, 4, 10, -3)},
      {"no width", header(-5, 4, 10, 5)},
      {"no height", header(3, -4, 10, 5)},
      {"shorter than its header", {0xEA, 0x03, 0x03}},
  };
  for (const Case &c : cases) {
    for (int i = 0; i < kPageBytes; i++)
      textpage[i] = static_cast<uint8_t>(i % 2 ? 0x17 : 0xB1);
    const std::vector<uint8_t> before(textpage, textpage + kPageBytes);
    // A copy of exactly its size, so that the sanitizers see a read past it.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[c.bytes.size()]);
    std::memcpy(copy.get(), c.bytes.data(), c.bytes.size());
    DrawPup(Pup{copy.get(), static_cast<int>(c.bytes.size())});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), textpage)) << c.name;
  }
}

} // namespace
