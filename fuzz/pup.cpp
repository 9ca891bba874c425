// Fuzz target: the popup image decoder fed any header and stream.  It
// decodes into a page between guard zones and may change only the cells of
// the image's own rectangle; then the whole popup is drawn on the screen.
#include "common.h"

namespace {

constexpr size_t kGuard = 4096;
uint8_t buffer[kGuard + kPageBytes + kGuard];

uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i * 7 + 3); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (size_t i = 0; i < sizeof buffer; i++)
    buffer[i] = Pattern(i);
  uint8_t *page = buffer + kGuard;
  DecodePup(data, size, page);

  for (size_t i = 0; i < kGuard; i++) {
    FUZZ_CHECK(buffer[i] == Pattern(i));
    FUZZ_CHECK(buffer[kGuard + kPageBytes + i] == Pattern(kGuard + kPageBytes + i));
  }
  if (size >= kPupHeaderSize) {
    const pup_t h = PupHeader(data);
    for (int y = 0; y < kScreenRows; y++)
      for (int x = 0; x < kScreenCols; x++) {
        const bool inside = x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height;
        const size_t cell = static_cast<size_t>(y * kScreenCols + x) * 2;
        if (!inside) {
          FUZZ_CHECK(page[cell] == Pattern(kGuard + cell));
          FUZZ_CHECK(page[cell + 1] == Pattern(kGuard + cell + 1));
        }
      }
  } else {
    for (size_t i = 0; i < kPageBytes; i++)
      FUZZ_CHECK(page[i] == Pattern(kGuard + i));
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
