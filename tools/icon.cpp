// icon: the program's icon, a joystick in the setup's colours, drawn from
// shapes: as an SVG, as PNGs of 16 to 256 pixels a side and as the pixels the
// window shows as its own icon.
// Usage: icon OUT_DIR WINDOW_ICON.cpp
//   writes OUT_DIR/gorxsetup.svg, OUT_DIR/NxN/gorxsetup.png and WINDOW_ICON.cpp
#include "png.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A rectangle with rounded corners (a circle where the radius is half its
// side), in the units of its design's grid, filled with one colour.
struct Shape {
  double x0, y0, x1, y1, r;
  uint32_t rgb;
};

// The colours are the setup's own, from the VGA palette.
constexpr uint32_t kBlue = 0x0000AA, kLightBlue = 0x5555FF, kRed = 0xAA0000, kLightRed = 0xFF5555, kYellow = 0xFFFF55,
                   kGrey = 0x555555, kLightGrey = 0xAAAAAA, kWhite = 0xFFFFFF, kNavy = 0x000055;

// A design is drawn on a grid of `grid` units; the small sizes have designs
// of their own, with every edge on a pixel's, so that a few pixels still show
// the ball, the stick and the base apart.  Back to front.
struct Design {
  int grid;
  std::vector<Shape> shapes;
};

const Design kSmall = {16,
                       {
                           {0, 8, 16, 16, 2, kLightGrey},   // the rim that shows the base on a dark panel
                           {1, 11, 15, 15, 1.5, kBlue},     // the base's front
                           {1, 9, 15, 13, 1.5, kLightBlue}, // its top
                           {2, 9, 5, 12, 1, kYellow},       // the fire button, on the top
                           {7, 6, 9, 11, 0, kGrey},         // the stick
                           {7, 6, 8, 11, 0, kLightGrey},
                           {5, 1, 11, 7, 3, kRed}, // the ball, a pixel below the top edge
                           {6, 2, 8, 4, 1, kLightRed},
                       }};

const Design kMedium = {24,
                        {
                            {1, 12, 23, 23, 3, kLightGrey},
                            {2, 16, 22, 22, 2.5, kBlue},
                            {2, 13, 22, 19, 2.5, kLightBlue},
                            {3, 14, 8, 17, 1.5, kYellow},
                            {9, 15, 15, 17, 1, kNavy}, // the stick's collar
                            {11, 8, 13, 16, 0, kGrey},
                            {11, 8, 12, 16, 0, kLightGrey},
                            {7, 1, 17, 11, 5, kRed},
                            {8, 2, 12, 6, 2, kLightRed},
                            {9, 3, 10, 4, 0.5, kWhite},
                        }};

// Its edges lie on multiples of 3 units, so that at 32 pixels (two thirds
// of a unit each) they are pixels' edges too.
const Design kLarge = {48,
                       {
                           {1.5, 25.5, 46.5, 46.5, 7.5, kLightGrey},
                           {3, 33, 45, 45, 6, kBlue},
                           {3, 27, 45, 39, 6, kLightBlue},
                           {6, 30, 15, 36, 3, kYellow},
                           {18, 30, 30, 36, 3, kNavy},
                           {21, 15, 27, 33, 0, kGrey},
                           {21, 15, 24, 33, 0, kLightGrey},
                           {15, 3, 33, 21, 9, kRed},
                           {18, 6, 27, 15, 4.5, kLightRed},
                           {19.5, 7.5, 22.5, 10.5, 1.5, kWhite},
                       }};

// The design each size is drawn from: its own up to 24, the large one above.
const Design &DesignFor(int side) { return side < 24 ? kSmall : side < 32 ? kMedium : kLarge; }

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kWindowSide = 64;

bool Inside(const Shape &s, double x, double y) {
  if (x < s.x0 || x >= s.x1 || y < s.y0 || y >= s.y1)
    return false;
  // The nearest point of the rectangle the corners' centres span.
  const double cx = std::clamp(x, s.x0 + s.r, s.x1 - s.r), cy = std::clamp(y, s.y0 + s.r, s.y1 - s.r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= s.r * s.r;
}

// `side` pixels a side, 0xAARRGGBB, each shape laid over those before it by
// the share of 16x16 points of a pixel it covers.
std::vector<uint32_t> Draw(int side) {
  const Design &d = DesignFor(side);
  constexpr int kSub = 16;
  const double unit = static_cast<double>(d.grid) / side;
  std::vector<uint32_t> out(static_cast<size_t>(side * side));
  for (int py = 0; py < side; py++)
    for (int px = 0; px < side; px++) {
      double rgb[3] = {}, alpha = 0; // premultiplied
      for (const Shape &s : d.shapes) {
        int n = 0;
        for (int sy = 0; sy < kSub; sy++)
          for (int sx = 0; sx < kSub; sx++)
            n += Inside(s, (px + (sx + 0.5) / kSub) * unit, (py + (sy + 0.5) / kSub) * unit);
        const double c = static_cast<double>(n) / (kSub * kSub);
        for (int k = 0; k < 3; k++)
          rgb[k] = c * (s.rgb >> (16 - 8 * k) & 0xFF) + (1 - c) * rgb[k];
        alpha = c + (1 - c) * alpha;
      }
      uint32_t p = static_cast<uint32_t>(std::lround(alpha * 255)) << 24;
      for (int k = 0; k < 3; k++)
        p |= static_cast<uint32_t>(alpha > 0 ? std::lround(rgb[k] / alpha) : 0) << (16 - 8 * k);
      out[static_cast<size_t>(py * side + px)] = p;
    }
  return out;
}

// ---- the files --------------------------------------------------------------

// The icon at `side` pixels as a PNG.
std::string IconPng(int side) {
  const std::string png = Png(Draw(side), side, side);
  if (png.empty()) {
    std::fprintf(stderr, "icon: compress2 failed\n");
    std::exit(1);
  }
  return png;
}

// The large design, one element a shape.
std::string Svg() {
  const int g = kLarge.grid;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(g) + "\" height=\"" +
                    std::to_string(g) + "\" viewBox=\"0 0 " + std::to_string(g) + " " + std::to_string(g) + "\">\n";
  for (const Shape &s : kLarge.shapes) {
    char el[160];
    if (s.x1 - s.x0 == s.y1 - s.y0 && 2 * s.r == s.x1 - s.x0)
      std::snprintf(el, sizeof el, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#%06X\"/>\n", (s.x0 + s.x1) / 2,
                    (s.y0 + s.y1) / 2, s.r, s.rgb);
    else
      std::snprintf(el, sizeof el, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06X\"/>\n",
                    s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0, s.r, s.rgb);
    svg += el;
  }
  return svg + "</svg>\n";
}

// The window's icon as a C++ array the window backend links.
std::string WindowIcon() {
  const std::vector<uint32_t> px = Draw(kWindowSide);
  std::string cpp = "// The window's icon, ARGB, drawn by tools/icon.cpp.\n#include <cstdint>\n\n"
                    "extern const int kWindowIconSide = " +
                    std::to_string(kWindowSide) + ";\nextern const uint32_t kWindowIcon[] = {\n";
  for (size_t i = 0; i < px.size(); i++) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X,%s", px[i], i % 8 == 7 ? "\n" : " ");
    cpp += hex;
  }
  return cpp + "};\n";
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

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon OUT_DIR WINDOW_ICON.cpp\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  Write(out / "gorxsetup.svg", Svg());
  for (int side : kSizes)
    Write(out / (std::to_string(side) + "x" + std::to_string(side)) / "gorxsetup.png", IconPng(side));
  Write(fs::absolute(argv[2]), WindowIcon());
  return 0;
}
