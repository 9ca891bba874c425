// icon: the program's icon, a few cells of its own main menu as the window
// draws them, as an SVG and as PNGs of 48, 64 and 128 pixels a side.
// Usage: icon OUT_DIR    writes OUT_DIR/gorxsetup.svg, OUT_DIR/NxN/gorxsetup.png
//        icon --page OUT.png   the whole page (to choose the cells)
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "firstwait.h"
#include "platform/platform.h"
#include "platform/window/raster.h"

namespace {

namespace fs = std::filesystem;

// The cells shown: the maker's name in the title bar and, under it, the
// dithered desktop and the corner of the summary box, in a square of four
// rows with the name in the middle (the letters beside it left out).
constexpr int kLeft = 67, kTop = 0, kCols = 4, kRows = 4;
constexpr int kSide = kRows * kCellH; // 64 pixels
constexpr int kSizes[] = {48, 64, 128};

// The main menu of a game directory with an empty default.cfg, as the
// window would draw it.
std::vector<uint32_t> DrawPage() {
  char dir[] = "/tmp/gorxicon.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0 || !std::ofstream("default.cfg")) {
    std::perror("icon: a game directory");
    std::exit(1);
  }
  static Headless headless;
  RunUntilItWaits(headless);
  fs::remove_all(dir);
  for (int y = kTop; y < kTop + kRows; y++)
    for (int x : {kLeft - 2, kLeft - 1, kLeft + kCols, kLeft + kCols + 1}) {
      uint8_t &ch = textpage[(y * kScreenCols + x) * 2];
      ch = std::isalnum(ch) ? ' ' : ch;
    }
  std::vector<uint32_t> pixels(kPixW * kPixH);
  for (int y = 0; y < kScreenRows; y++)
    for (int x = 0; x < kScreenCols; x++) {
      const int at = (y * kScreenCols + x) * 2;
      DrawCell(pixels.data(), x, y, textpage[at], textpage[at + 1], false, false);
    }
  return pixels;
}

// ---- PNG, uncompressed (stored deflate blocks) ------------------------------

uint32_t Crc(const uint8_t *p, size_t n, uint32_t c = 0xFFFFFFFF) {
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++)
      c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return c;
}

void Be32(std::string &s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    s += static_cast<char>(v >> shift & 0xFF);
}

void Chunk(std::string &png, const char *type, const std::string &data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  Be32(png, ~Crc(reinterpret_cast<const uint8_t *>(body.data()), body.size()));
}

// `rgb` rows of `w` pixels, 0xRRGGBB, as a PNG of 8-bit RGB.
std::string Png(const std::vector<uint32_t> &rgb, int w, int h) {
  std::string raw;
  for (int y = 0; y < h; y++) {
    raw += '\0'; // no filter
    for (int x = 0; x < w; x++)
      for (int shift = 16; shift >= 0; shift -= 8)
        raw += static_cast<char>(rgb[static_cast<size_t>(y * w + x)] >> shift & 0xFF);
  }
  std::string z = "\x78\x01";
  for (size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, b << 16 | a);
  std::string ihdr;
  Be32(ihdr, static_cast<uint32_t>(w));
  Be32(ihdr, static_cast<uint32_t>(h));
  ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

void Write(const fs::path &path, const std::string &bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f << bytes;
  if (!f.flush()) {
    std::fprintf(stderr, "icon: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// ---- the icon ------------------------------------------------------------------

// The square of the cells, with what lies beside them.
std::vector<uint32_t> Square(const std::vector<uint32_t> &page) {
  std::vector<uint32_t> sq(kSide * kSide);
  const int x0 = kLeft * kCellW - (kSide - kCols * kCellW) / 2, y0 = kTop * kCellH;
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++)
      sq[static_cast<size_t>(y * kSide + x)] = page[static_cast<size_t>((y0 + y) * kPixW + x0 + x)] & 0xFFFFFF;
  return sq;
}

// Scaled to `side` pixels: each pixel the mean of the square's pixels it covers.
std::vector<uint32_t> Scale(const std::vector<uint32_t> &sq, int side) {
  std::vector<uint32_t> out(static_cast<size_t>(side * side));
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      double sum[3] = {}, n = 0;
      for (int sy = y * kSide / side; sy < (y + 1) * kSide / side || sy == y * kSide / side; sy++)
        for (int sx = x * kSide / side; sx < (x + 1) * kSide / side || sx == x * kSide / side; sx++) {
          const uint32_t p = sq[static_cast<size_t>(sy * kSide + sx)];
          for (int c = 0; c < 3; c++)
            sum[c] += p >> (16 - 8 * c) & 0xFF;
          n++;
        }
      uint32_t p = 0;
      for (int c = 0; c < 3; c++)
        p |= static_cast<uint32_t>(sum[c] / n + 0.5) << (16 - 8 * c);
      out[static_cast<size_t>(y * side + x)] = p;
    }
  return out;
}

// One rectangle per run of a colour in a row.
std::string Svg(const std::vector<uint32_t> &sq) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kSide) + "\" height=\"" +
                    std::to_string(kSide) + "\" viewBox=\"0 0 " + std::to_string(kSide) + " " + std::to_string(kSide) +
                    "\">\n<g shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide;) {
      const uint32_t p = sq[static_cast<size_t>(y * kSide + x)];
      int w = 1;
      while (x + w < kSide && sq[static_cast<size_t>(y * kSide + x + w)] == p)
        w++;
      char rect[96];
      std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06X\"/>\n", x, y, w,
                    p);
      svg += rect;
      x += w;
    }
  return svg + "</g>\n</svg>\n";
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--page") == 0) {
    std::vector<uint32_t> page = DrawPage();
    for (uint32_t &p : page)
      p &= 0xFFFFFF;
    Write(argv[2], Png(page, kPixW, kPixH));
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon OUT_DIR\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const std::vector<uint32_t> sq = Square(DrawPage());
  Write(out / "gorxsetup.svg", Svg(sq));
  for (int side : kSizes)
    Write(out / (std::to_string(side) + "x" + std::to_string(side)) / "gorxsetup.png",
          Png(Scale(sq, side), side, side));
  return 0;
}
