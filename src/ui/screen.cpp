// The fatal error, popup drawing, screen layers, radio marks and cell colours.
#include "ui/screen.h"

#include <cstdio>
#include <cstring>

char errorstring[80];

void Error(const char *string) {
  clrscr();
  DosPrintf("%s\n", string);
  DosExit(1);
}

// ---- popup images --------------------------------------------------------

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
    cell[0] = r.value == chosen ? 7 : ' ';
    cell[1] = attr;
  }
}

void AttriBar(int x, int y, int length, uint8_t attr) {
  for (int i = 0; i < length && x + i < kScreenCols; i++)
    textpage[(y * kScreenCols + x + i) * 2 + 1] = attr;
}
