// Shared toolkit: command line, fatal errors, screen layers, popup images
// and radio groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"

extern int myargc;
extern char **myargv;
extern int16_t mousepresent;
extern char errorstring[80];

// The program: keeps the command line and runs it to its end.
int SetupMain(int argc, char **argv);
[[noreturn]] void Error(const char *string);

// ---- popup images --------------------------------------------------------

// The 9-byte header that opens every packed image.
struct pup_t {
  int16_t pup_id;
  int8_t width, height, x, y;
  int16_t mystery1;
  int8_t mystery2;
};
inline constexpr int kPupHeaderSize = 9;

// A packed image as the program keeps it.
struct Pup {
  const uint8_t *data;
  int size;
};

pup_t PupHeader(const uint8_t *data);
// Decodes a packed image of `len` bytes into `page` (80x25 cells); never
// reads past `len` bytes nor writes outside the page.
void DecodePup(const uint8_t *data, size_t len, uint8_t *page);
void DrawDimEdge(const Pup &pup);
void DrawPup(const Pup &pup);

// ---- screen layers -------------------------------------------------------

inline constexpr int kMaxLayers = 5;
extern int layer;
void SaveScreen();
void RestoreScreen();

// ---- radio groups --------------------------------------------------------

struct radio_t {
  int16_t x, y;
  int16_t value;
};

struct radiogroup_t {
  const radio_t *radios;
  int16_t amount;
  int16_t *master;
  int16_t fgcolor, bgcolor;
};

void DrawRadios(const radiogroup_t *group);
