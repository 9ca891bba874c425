// Packed popup images: the header and the decoder of the cell stream, shared
// by the program and the image packer's round trip.
#pragma once

#include <cstddef>
#include <cstdint>

// The 9-byte header that opens every packed image.
struct pup_t {
  int16_t pup_id;
  int8_t width, height, x, y;
  int16_t reserved1; // 0 in every image, never read
  int8_t reserved2;  // 0 in every image, never read
};
inline constexpr int kPupHeaderSize = 9;

// A packed image as the program keeps it.
struct Pup {
  const uint8_t *data;
  int size;
};

pup_t PupHeader(const uint8_t *data);

// How far a decode got: the cells given out and the bytes read.
struct pupspan_t {
  int cells;
  size_t bytes;
};
// Decodes the cell stream of an image of `len` bytes, giving each cell in
// row order to `put` (its index from 0, character and attribute).  Stops
// after width x height cells, or where the stream ends or breaks off inside
// a code; never reads past `len` bytes.
pupspan_t DecodePupCells(const uint8_t *data, size_t len,
                         void (*put)(void *context, int index, uint8_t ch, uint8_t attr), void *context);
// Decodes a packed image into `page` (80x25 cells); never writes outside it.
void DecodePup(const uint8_t *data, size_t len, uint8_t *page);
