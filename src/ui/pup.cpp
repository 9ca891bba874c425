// The popup image header and the decoder of its packed cell stream.
#include "ui/pup.h"

#include "platform/platform.h"

// Unpacks popup images into text cells. DecodePup checks the header and hands DecodePupCells a
// PagePlace, which comes back as the context of each PutOnPage call and turns the cell's index
// into a page position. DecodePupCells itself knows no page, so another callback can receive the
// cells.
pup_t PupHeader(const uint8_t *data) {
  pup_t h;
  h.pup_id = static_cast<int16_t>(data[0] | data[1] << 8);
  h.width = static_cast<int8_t>(data[2]);
  h.height = static_cast<int8_t>(data[3]);
  h.x = static_cast<int8_t>(data[4]);
  h.y = static_cast<int8_t>(data[5]);
  h.reserved1 = static_cast<int16_t>(data[6] | data[7] << 8);
  h.reserved2 = static_cast<int8_t>(data[8]);
  return h;
}

pupspan_t DecodePupCells(const uint8_t *data, size_t len,
                         void (*put)(void *context, int index, uint8_t ch, uint8_t attr), void *context) {
  if (len < kPupHeaderSize + 1)
    return {0, 0};
  const pup_t h = PupHeader(data);
  if (h.width < 1 || h.height < 1)
    return {0, 0};
  const int total = h.width * h.height;
  // Byte 9 is skipped only when byte 10 is 0, the code that here opens a cell with its own
  // attribute.
  size_t at = (len > 10 && data[10] == 0) ? 10 : 9; // the pad byte
  int placed = 0;
  uint8_t attr = 0;
  // In 0 and 1 a plain byte is a character in the current attribute; in 2 each character brings
  // its own. 00 41 1F 42 00 43 1E gives 41 and 42 in 1F, then the second 00 moves from 1 to 2 and
  // 43 comes in 1E.
  int state = 0;
  auto cell = [&](uint8_t ch, uint8_t a) { put(context, placed++, ch, a); };
  auto has = [&](size_t n) { return at + n <= len; };

  while (placed < total && has(1)) {
    const size_t start = at;
    uint8_t code = data[at++];
    if (code == 0x00 && state == 1) {
      state = 2;
    } else if (code == 0x00) {
      if (!has(2))
        return {placed, start};
      attr = data[at + 1];
      cell(data[at], attr);
      at += 2;
      state = 0;
    } else if (code == 0xFF) {
      if (!has(4))
        return {placed, start};
      uint8_t ch = data[at];
      attr = data[at + 1];
      // Both bytes are signed: 01 F0 is 256 - 16 = 240. Zero or less places no cell.
      int count = static_cast<int8_t>(data[at + 2]) * 256 + static_cast<int8_t>(data[at + 3]);
      at += 4;
      for (int i = 0; i < count && placed < total; i++)
        cell(ch, attr);
      state = 2;
    } else if (state == 2) {
      if (!has(1))
        return {placed, start};
      attr = data[at++];
      cell(code, attr);
    } else {
      cell(code, attr);
      state = 1;
    }
  }
  return {placed, at};
}

namespace {

struct PagePlace {
  uint8_t *page;
  int x, y, width;
};

void PutOnPage(void *context, int index, uint8_t ch, uint8_t attr) {
  const PagePlace &p = *static_cast<const PagePlace *>(context);
  const int x = p.x + index % p.width, y = p.y + index / p.width;
  if (x < kScreenCols && y < kScreenRows) { // program data is trusted, but never a stray write
    p.page[(y * kScreenCols + x) * 2] = ch;
    p.page[(y * kScreenCols + x) * 2 + 1] = attr;
  }
}

} // namespace

void DecodePup(const uint8_t *data, size_t len, uint8_t *page) {
  if (len < kPupHeaderSize + 1)
    return;
  const pup_t h = PupHeader(data);
  // PutOnPage tests only the right and bottom edges, so a negative origin must stop here.
  if (h.width < 1 || h.height < 1 || h.x < 0 || h.y < 0)
    return;
  PagePlace place{page, h.x, h.y, h.width};
  DecodePupCells(data, len, PutOnPage, &place);
}
