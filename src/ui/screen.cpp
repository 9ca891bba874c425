// The fatal error, popup drawing, screen layers, radio marks and cell colours.
#include "ui/screen.h"

#include <cstdio>
#include <cstring>

void Error(const char *string) {
  clrscr();
  DosPrintf("%s\n", string);
  DosExit(1);
}

// ---- popup images --------------------------------------------------------

namespace {
constexpr uint8_t kShadow = Attr(DARKGRAY, BLACK);
} // namespace

void DrawDimEdge(const Pup &pup) {
  if (pup.size < kPupHeaderSize)
    return;
  pup_t h = PupHeader(pup.data);
  int x = h.x, y = h.y, w = h.width, ht = h.height;
  // A header no image of ours has (off the top or left, or empty) casts no
  // shadow rather than one outside the page.
  if (x < 0 || y < 0 || w < 1 || ht < 1 || x + w + 1 > 79 || y + ht > 24)
    return;
  for (int r = y + 1; r <= y + ht; r++)
    for (int c = x + w; c <= x + w + 1; c++)
      Cell(c, r)[1] = kShadow;
  for (int c = x + 2; c <= x + w + 1; c++)
    Cell(c, y + ht)[1] = kShadow;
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
    char message[80];
    std::snprintf(message, sizeof message, "More than %d layers!", kMaxLayers + 1);
    Error(message);
  }
  std::memcpy(screens[layer++], textpage, kPageBytes);
}

void ResetLayers() {
  layer = 0;
  std::memset(screens, 0, sizeof screens);
}

void RestoreScreen() {
  if (layer == 0)
    Error("Restored one layer too many!");
  std::memcpy(textpage, screens[--layer], kPageBytes);
  ClearFocus(); // a bar the page brings back is set up again by its menu
}

// ---- radio groups --------------------------------------------------------

void DrawRadios(const radiogroup_t *group) {
  const int16_t chosen = *group->master;
  for (int i = 0; i < group->amount; i++) {
    const radio_t &r = group->radios[i];
    uint8_t *cell = Cell(r.x, r.y);
    cell[0] = r.value == chosen ? 7 : ' ';
    cell[1] = kRadioAttr;
  }
}

void AttriBar(int x, int y, int length, uint8_t attr) {
  for (int i = 0; i < length && x + i < kScreenCols; i++)
    Cell(x + i, y)[1] = attr;
}
