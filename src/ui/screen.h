// The screen: the fatal error, popup images drawn with their shadow, the
// stack of screen layers, and radio groups.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "ui/pup.h"

// The character byte of a cell (0-based column and row); its attribute
// follows.
inline uint8_t *Cell(int x, int y) { return textpage + (y * kScreenCols + x) * 2; }

// Clears the screen, writes `string` and ends the program with status 1.
[[noreturn]] void Error(const char *string);

// ---- popup images --------------------------------------------------------

void DrawDimEdge(const Pup &pup);
void DrawPup(const Pup &pup);

// ---- screen layers -------------------------------------------------------

inline constexpr int kMaxLayers = 5;
extern int layer;
void SaveScreen();
void RestoreScreen();
// No layer saved, the saved pages blank (part of ResetToolkit).
void ResetLayers();

// ---- radio groups --------------------------------------------------------

struct radio_t {
  int16_t x, y;
  int16_t value;
};

struct radiogroup_t {
  const radio_t *radios;
  int16_t amount;
  int16_t *master;
};
// A radio's colours, marked or not.
inline constexpr uint8_t kRadioAttr = Attr(WHITE, BLUE);

void DrawRadios(const radiogroup_t *group);

// Gives `length` cells from column x, row y (0-based) the attribute `attr`.
void AttriBar(int x, int y, int length, uint8_t attr);
