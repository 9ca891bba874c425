// Fuzz target: the popup image decoder fed any header and stream.  It
// decodes into a page between guard zones and may change only the cells of
// the image's own rectangle; then the whole popup is drawn on the screen.
#include <algorithm>

#include "common.h"

namespace {

constexpr size_t kGuard = 4096;
uint8_t buffer[kGuard + kPageBytes + kGuard];
uint8_t reference[sizeof buffer]; // what the buffer holds before a decode

bool Same(size_t from, size_t n) { return std::memcmp(buffer + from, reference + from, n) == 0; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  for (size_t i = 0; i < sizeof reference; i++)
    reference[i] = static_cast<uint8_t>(i * 7 + 3);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::memcpy(buffer, reference, sizeof buffer);
  DecodePup(data, size, buffer + kGuard);

  FUZZ_CHECK(Same(0, kGuard) && Same(kGuard + kPageBytes, kGuard));
  // Of each row, the cells left and right of the image stay as they were.
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // the image's cells: [x0, x1) x [y0, y1)
  if (size >= kPupHeaderSize) {
    const pup_t h = PupHeader(data);
    x0 = std::clamp<int>(h.x, 0, kScreenCols);
    x1 = std::clamp<int>(h.x + h.width, x0, kScreenCols);
    y0 = std::clamp<int>(h.y, 0, kScreenRows);
    y1 = std::clamp<int>(h.y + h.height, y0, kScreenRows);
  }
  for (int y = 0; y < kScreenRows; y++) {
    const size_t row = kGuard + static_cast<size_t>(y * kScreenCols) * 2;
    if (y < y0 || y >= y1) {
      FUZZ_CHECK(Same(row, kScreenCols * 2));
    } else {
      FUZZ_CHECK(Same(row, static_cast<size_t>(x0) * 2));
      FUZZ_CHECK(Same(row + static_cast<size_t>(x1) * 2, static_cast<size_t>(kScreenCols - x1) * 2));
    }
  }

  // The same bytes as an image of the program's: the dim edge and the decode
  // on the text page itself.  The input's own copy, so that a read past its
  // end is seen.
  uint8_t *copy = new uint8_t[size ? size : 1];
  std::memcpy(copy, data, size);
  DrawPup(Pup{copy, static_cast<int>(size)});
  delete[] copy;
  return 0;
}
