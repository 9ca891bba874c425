// A PNG file of 8-bit RGBA, unfiltered, compressed whole.
#include "png.h"

#include <zlib.h>

namespace {

// Most significant byte first, as PNG stores its integers: 256 is appended as 00 00 01 00.
void Be32(std::string &s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    s += static_cast<char>(v >> shift & 0xFF);
}

// The length counts `data` alone, but the CRC covers the type as well, so the two are joined
// first.
void Chunk(std::string &png, const char *type, const std::string &data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()), body.size())));
}

} // namespace

std::string Png(const std::vector<uint32_t> &argb, int width, int height) {
  std::string raw;
  for (int y = 0; y < height; y++) {
    raw += '\0'; // no filter
    for (int x = 0; x < width; x++) {
      const uint32_t p = argb[static_cast<size_t>(y * width + x)];
      // Red, green, blue, then alpha: 0x80FF5500 becomes FF 55 00 80.
      for (int shift : {16, 8, 0, 24})
        raw += static_cast<char>(p >> shift & 0xFF);
    }
  }
  uLongf n = compressBound(raw.size());
  std::string z(n, '\0');
  if (compress2(reinterpret_cast<Bytef *>(z.data()), &n, reinterpret_cast<const Bytef *>(raw.data()), raw.size(), 9) !=
      Z_OK)
    return "";
  // compress2 has lowered `n` from the worst case to the size used; uncut, the spare zeros would
  // end up in IDAT.
  z.resize(n);
  std::string ihdr;
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  // The explicit 5 keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}
