// Program entry, the fatal error, screen layers, popup images and radios.
#include "setup.h"

#include <cstdio>
#include <cstring>

#include "main.h"

// Starts the program from its command line and draws on the text page: packed popup images with
// their shadow, radio marks, and a stack of whole-page copies. Drawing writes straight into
// textpage, two bytes a cell, character then attribute. What is drawn between SaveScreen and
// RestoreScreen disappears again; both work on layer, so the calls must pair up, and a stack used
// out of range ends the program through Error.
int myargc;
char **myargv;
int16_t mousepresent;
char errorstring[80];

int SetupMain(int argc, char **argv) {
  myargv = argv;
  myargc = argc;
  // The command line is stored first, so that code run from here can read it.
  StartUp();
  return 0;
}

void Error(const char *string) {
  clrscr();
  DosPrintf("%s\n", string);
  DosExit(1);
}

// ---- popup images --------------------------------------------------------

pup_t PupHeader(const uint8_t *data) {
  pup_t h;
  // Low byte first, whatever the machine's own order: bytes 34 12 give 0x1234. The caller checks
  // beforehand that nine bytes are there.
  h.pup_id = static_cast<int16_t>(data[0] | data[1] << 8);
  h.width = static_cast<int8_t>(data[2]);
  h.height = static_cast<int8_t>(data[3]);
  h.x = static_cast<int8_t>(data[4]);
  h.y = static_cast<int8_t>(data[5]);
  h.mystery1 = static_cast<int16_t>(data[6] | data[7] << 8);
  h.mystery2 = static_cast<int8_t>(data[8]);
  return h;
}

void DecodePup(const uint8_t *data, size_t len, uint8_t *page) {
  if (len < kPupHeaderSize + 1)
    return;
  pup_t h = PupHeader(data);
  if (h.width < 1 || h.height < 1 || h.x < 0 || h.y < 0)
    return;
  const int total = h.width * h.height;
  // With a zero in byte 10 the packed cells start there and byte 9 is skipped; that zero is then
  // read as the first code.
  size_t at = (len > 10 && data[10] == 0) ? 10 : 9; // the pad byte
  int placed = 0, col = 0, row = 0;
  uint8_t attr = 0;
  // In state 2 cells come as character and attribute; in 0 and 1 a lone character takes the last
  // attribute. Bytes 00 41 1F 42 00 43 2E give A and B in 1F, then the second 00, met in state 1,
  // switches to pairs and C gets 2E.
  int state = 0;

  auto put = [&](uint8_t ch, uint8_t a) {
    int x = h.x + col, y = h.y + row;
    if (x < kScreenCols && y < kScreenRows) { // program data is trusted, but never a stray write
      page[(y * kScreenCols + x) * 2] = ch;
      page[(y * kScreenCols + x) * 2 + 1] = a;
    }
    // A cell off the screen still moves the position and the count, so the rest of the image keeps
    // its place.
    if (++col == h.width) {
      col = 0;
      row++;
    }
    placed++;
  };
  auto has = [&](size_t n) { return at + n <= len; };

  while (placed < total && has(1)) {
    uint8_t code = data[at++];
    if (code == 0x00 && state == 1) {
      state = 2;
    } else if (code == 0x00) {
      if (!has(2))
        return;
      attr = data[at + 1];
      put(data[at], attr);
      at += 2;
      state = 0;
    } else if (code == 0xFF) {
      if (!has(4))
        return;
      uint8_t ch = data[at];
      attr = data[at + 1];
      // Both bytes are signed: 01 80 gives 256 - 128 = 128. A zero or negative count places
      // nothing.
      int count = static_cast<int8_t>(data[at + 2]) * 256 + static_cast<int8_t>(data[at + 3]);
      at += 4;
      for (int i = 0; i < count && placed < total; i++)
        put(ch, attr);
      state = 2;
    } else if (state == 2) {
      if (!has(1))
        return;
      attr = data[at++];
      put(code, attr);
    } else {
      put(code, attr);
      state = 1;
    }
  }
}

void DrawDimEdge(const Pup &pup) {
  if (pup.size < kPupHeaderSize)
    return;
  pup_t h = PupHeader(pup.data);
  int x = h.x, y = h.y, w = h.width, ht = h.height;
  // A header no image of ours has (off the top or left, or empty) casts no
  // shadow rather than one outside the page.
  if (x < 0 || y < 0 || w < 1 || ht < 1 || x + w + 1 > 79 || y + ht > 24)
    return;
  // Changes attributes and leaves the characters. For x 10, y 5, width 20, height 4 this covers
  // columns 30 and 31 on rows 6 to 9, and the loop below row 9 from column 12.
  for (int r = y + 1; r <= y + ht; r++)
    for (int c = x + w; c <= x + w + 1; c++)
      textpage[(r * kScreenCols + c) * 2 + 1] = 0x08;
  for (int c = x + 2; c <= x + w + 1; c++)
    textpage[((y + ht) * kScreenCols + c) * 2 + 1] = 0x08;
}

void DrawPup(const Pup &pup) {
  DrawDimEdge(pup);
  DecodePup(pup.data, static_cast<size_t>(pup.size), textpage);
}

// ---- screen layers -------------------------------------------------------

namespace {
uint8_t screens[kMaxLayers][kPageBytes];
} // namespace

int layer;

void SaveScreen() {
  if (layer == kMaxLayers) {
    std::snprintf(errorstring, sizeof errorstring, "More than %d layers!", kMaxLayers + 1);
    Error(errorstring);
  }
  std::memcpy(screens[layer++], textpage, kPageBytes);
}

void RestoreScreen() {
  if (layer == 0)
    Error("Restored one layer too many!");
  std::memcpy(textpage, screens[--layer], kPageBytes);
}

// ---- radio groups --------------------------------------------------------

void DrawRadios(const radiogroup_t *group) {
  int16_t chosen = *group->master;
  uint8_t attr = static_cast<uint8_t>(group->bgcolor * 16 + group->fgcolor);
  for (int i = 0; i < group->amount; i++) {
    const radio_t &r = group->radios[i];
    uint8_t *cell = textpage + r.y * 160 + r.x * 2;
    // Unmarked cells are blanked, so a redraw after the choice moved erases the old dot.
    cell[0] = r.value == chosen ? 7 : ' ';
    cell[1] = attr;
  }
}
