// pageshot: runs the program on the headless backend, brought to a screen by
// a script of keys, and draws the page it waits on as an SVG, cell by cell,
// and, built with window mode, as a PNG of the window's own picture (the
// VGA font, 720x400).
// Usage: pageshot SHOTS DEMO_DIR OUT_DIR          writes OUT_DIR/NAME.svg (.png)
//        pageshot --check SHOTS DEMO_DIR DIR      fails when DIR's differ
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "firstwait.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/vga.h"
#ifdef GORX_WINDOW
#include "platform/window/raster.h"
#include "png.h"
#endif

namespace {

namespace fs = std::filesystem;

// The VGA's character box, in pixels.
constexpr int kCellW = 9, kCellH = 16;

struct KeyName {
  const char *name;
  uint16_t word;
};

constexpr KeyName kKeyNames[] = {
    {"Enter", key::Enter}, {"Esc", key::Esc},   {"Tab", key::Tab},   {"Space", key::Space},
    {"Up", key::Up},       {"Down", key::Down}, {"Left", key::Left}, {"Right", key::Right},
    {"Home", key::Home},   {"End", key::End},   {"PgUp", key::PgUp}, {"PgDn", key::PgDn},
    {"F1", key::F1},       {"F2", key::F2},     {"F10", key::F10},   {"Del", key::Del},
};

// The lines of a box-drawing character: up, down, left and right, each
// 0 (none), 1 (single) or 2 (double).
struct BoxArms {
  char32_t u;
  uint8_t up, down, left, right;
};

constexpr BoxArms kBoxArms[] = {
    {0x2500, 0, 0, 1, 1}, {0x2502, 1, 1, 0, 0}, {0x250C, 0, 1, 0, 1}, {0x2510, 0, 1, 1, 0}, {0x2514, 1, 0, 0, 1},
    {0x2518, 1, 0, 1, 0}, {0x251C, 1, 1, 0, 1}, {0x2524, 1, 1, 1, 0}, {0x252C, 0, 1, 1, 1}, {0x2534, 1, 0, 1, 1},
    {0x253C, 1, 1, 1, 1}, {0x2550, 0, 0, 2, 2}, {0x2551, 2, 2, 0, 0}, {0x2552, 0, 1, 0, 2}, {0x2553, 0, 2, 0, 1},
    {0x2554, 0, 2, 0, 2}, {0x2555, 0, 1, 2, 0}, {0x2556, 0, 2, 1, 0}, {0x2557, 0, 2, 2, 0}, {0x2558, 1, 0, 0, 2},
    {0x2559, 2, 0, 0, 1}, {0x255A, 2, 0, 0, 2}, {0x255B, 1, 0, 2, 0}, {0x255C, 2, 0, 1, 0}, {0x255D, 2, 0, 2, 0},
    {0x255E, 1, 1, 0, 2}, {0x255F, 2, 2, 0, 1}, {0x2560, 2, 2, 0, 2}, {0x2561, 1, 1, 2, 0}, {0x2562, 2, 2, 1, 0},
    {0x2563, 2, 2, 2, 0}, {0x2564, 0, 1, 2, 2}, {0x2565, 0, 2, 1, 1}, {0x2566, 0, 2, 2, 2}, {0x2567, 1, 0, 2, 2},
    {0x2568, 2, 0, 1, 1}, {0x2569, 2, 0, 2, 2}, {0x256A, 1, 1, 2, 2}, {0x256B, 2, 2, 1, 1}, {0x256C, 2, 2, 2, 2},
};

// Block elements as the part of the cell they fill (in eighths: x, y, w, h)
// and the share of the foreground in it (shades mix the two colours).
struct Block {
  char32_t u;
  int x, y, w, h;
  double ink;
};

constexpr Block kBlocks[] = {
    {0x2588, 0, 0, 8, 8, 1.0}, {0x2584, 0, 4, 8, 4, 1.0},  {0x258C, 0, 0, 4, 8, 1.0}, {0x2590, 4, 0, 4, 8, 1.0},
    {0x2580, 0, 0, 8, 4, 1.0}, {0x2591, 0, 0, 8, 8, 0.25}, {0x2592, 0, 0, 8, 8, 0.5}, {0x2593, 0, 0, 8, 8, 0.75},
};

struct Shot {
  std::string name;
  std::vector<uint16_t> keys;
};

std::string Colour(int index) {
  const VgaRgb &c = kVgaPalette[static_cast<size_t>(index)];
  char out[8];
  std::snprintf(out, sizeof out, "#%02X%02X%02X", c.r, c.g, c.b);
  return out;
}

// A token of the script: a key name, a name with a count ("Down*5"), or a
// single character typed as it is.
bool ParseKey(const std::string &token, std::vector<uint16_t> &keys) {
  std::string name = token;
  int count = 1;
  size_t star = token.find('*');
  if (star != std::string::npos && star > 0) {
    name = token.substr(0, star);
    count = std::atoi(token.c_str() + star + 1);
    if (count < 1)
      return false;
  }
  uint16_t word = 0;
  for (const KeyName &k : kKeyNames)
    if (name == k.name)
      word = k.word;
  if (!word && name.size() == 1)
    word = KeyWordForChar(static_cast<uint8_t>(name[0]));
  if (!word)
    return false;
  keys.insert(keys.end(), static_cast<size_t>(count), word);
  return true;
}

bool ReadShots(const char *path, std::vector<Shot> &shots) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "pageshot: cannot read %s\n", path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    std::istringstream words(line);
    Shot shot;
    if (!(words >> shot.name) || shot.name[0] == '#')
      continue;
    for (std::string token; words >> token;) {
      if (!ParseKey(token, shot.keys)) {
        std::fprintf(stderr, "%s:%d: no key is called %s\n", path, number, token.c_str());
        return false;
      }
    }
    shots.push_back(shot);
  }
  return true;
}

void Line(std::string &svg, double x1, double y1, double x2, double y2, const std::string &fg) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\"/>\n", x1, y1, x2, y2,
                fg.c_str());
  svg += buf;
}

// A box-drawing cell as its strokes, so that lines join from cell to cell
// whatever font the picture is shown with. A double line is two strokes,
// each starting where the perpendicular lines on its side leave room.
void DrawBox(std::string &svg, const BoxArms &b, int col, int row, const std::string &fg) {
  const double x0 = col * kCellW, y0 = row * kCellH;
  const double cx = x0 + kCellW / 2 + 0.5, cy = y0 + kCellH / 2 + 0.5, d = 2;
  const bool dblV = b.up == 2 || b.down == 2, dblH = b.left == 2 || b.right == 2;
  // Horizontal arms: dir -1 left, +1 right.
  for (int dir : {-1, 1}) {
    int arm = dir < 0 ? b.left : b.right;
    double edge = dir < 0 ? x0 : x0 + kCellW;
    if (arm == 1) {
      Line(svg, cx - dir * (dblV ? d : 0), cy, edge, cy, fg);
    } else if (arm == 2) {
      for (int side : {-1, 1}) { // -1 the upper stroke
        int perp = side < 0 ? b.up : b.down;
        double start = !dblV && (b.up || b.down) ? 0 : perp == 2 ? d : -d;
        Line(svg, cx + dir * start, cy + side * d, edge, cy + side * d, fg);
      }
    }
  }
  for (int dir : {-1, 1}) {
    int arm = dir < 0 ? b.up : b.down;
    double edge = dir < 0 ? y0 : y0 + kCellH;
    if (arm == 1) {
      Line(svg, cx, cy - dir * (dblH ? d : 0), cx, edge, fg);
    } else if (arm == 2) {
      for (int side : {-1, 1}) { // -1 the left stroke
        int perp = side < 0 ? b.left : b.right;
        double start = !dblH && (b.left || b.right) ? 0 : perp == 2 ? d : -d;
        Line(svg, cx + side * d, cy + dir * start, cx + side * d, edge, fg);
      }
    }
  }
}

// Drawn as shapes rather than as glyphs of the font.
bool IsShape(char32_t u) {
  for (const Block &b : kBlocks)
    if (b.u == u)
      return true;
  for (const BoxArms &b : kBoxArms)
    if (b.u == u)
      return true;
  return false;
}

std::string Opacity(double ink) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " fill-opacity=\"%g\"", ink);
  return buf;
}

void Escape(std::string &out, char32_t u) {
  if (u == '&')
    out += "&amp;";
  else if (u == '<')
    out += "&lt;";
  else if (u == '>')
    out += "&gt;";
  else {
    char buf[4];
    out.append(buf, static_cast<size_t>(Utf8Encode(u, buf)));
  }
}

// The page: backgrounds as runs of a row, then per row and foreground the
// characters, each at its cell's centre.
std::string RenderPage(const uint8_t *page) {
  std::string svg;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\">\n",
                kScreenCols * kCellW, kScreenRows * kCellH, kScreenCols * kCellW, kScreenRows * kCellH);
  svg += buf;
  auto attr = [&](int col, int row) { return page[(row * kScreenCols + col) * 2 + 1]; };
  auto chr = [&](int col, int row) { return page[(row * kScreenCols + col) * 2]; };
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < kScreenRows; row++) {
    for (int col = 0; col < kScreenCols;) {
      int bg = attr(col, row) >> 4 & 7; // the blink bit is not shown
      int end = col + 1;
      while (end < kScreenCols && (attr(end, row) >> 4 & 7) == bg)
        end++;
      std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", col * kCellW,
                    row * kCellH, (end - col) * kCellW, kCellH, Colour(bg).c_str());
      svg += buf;
      col = end;
    }
  }
  // A run of one block character in one colour is one rectangle when the
  // block fills its cells' width.
  for (int row = 0; row < kScreenRows; row++) {
    for (int col = 0; col < kScreenCols;) {
      uint8_t c = chr(col, row), a = attr(col, row) & 15;
      int end = col + 1;
      const Block *block = nullptr;
      for (const Block &b : kBlocks)
        if (b.u == kCp437Unicode[c])
          block = &b;
      if (block && block->w == 8)
        while (end < kScreenCols && chr(end, row) == c && (attr(end, row) & 15) == a)
          end++;
      if (block) {
        const Block &b = *block;
        std::snprintf(buf, sizeof buf, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"%s/>\n",
                      col * kCellW + b.x * kCellW / 8.0, row * kCellH + b.y * kCellH / 8.0,
                      (end - col - 1) * kCellW + b.w * kCellW / 8.0, b.h * kCellH / 8.0, Colour(a).c_str(),
                      b.ink < 1 ? Opacity(b.ink).c_str() : "");
        svg += buf;
      }
      col = end;
    }
  }
  svg += "</g>\n<g stroke-width=\"1\" shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < kScreenRows; row++) {
    for (int col = 0; col < kScreenCols; col++) {
      uint8_t c = chr(col, row), a = attr(col, row) & 15;
      if (kCp437Unicode[c] == 0x2500) { // a run of "─" is one stroke
        int end = col + 1;
        while (end < kScreenCols && chr(end, row) == c && (attr(end, row) & 15) == a)
          end++;
        double y = row * kCellH + kCellH / 2 + 0.5;
        Line(svg, col * kCellW, y, end * kCellW, y, Colour(a));
        col = end - 1;
        continue;
      }
      for (const BoxArms &b : kBoxArms)
        if (b.u == kCp437Unicode[c])
          DrawBox(svg, b, col, row, Colour(a));
    }
  }
  // Every other character a glyph of the font, centred in its cell; the
  // characters of one colour in a group.
  svg += "</g>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
         "font-size=\"14\" text-anchor=\"middle\">\n";
  for (int fg = 0; fg < 16; fg++) {
    std::string glyphs;
    for (int row = 0; row < kScreenRows; row++) {
      for (int col = 0; col < kScreenCols; col++) {
        char32_t u = kCp437Unicode[chr(col, row)];
        if ((attr(col, row) & 15) != fg || u == ' ' || u == 0 || u == 0xA0 || IsShape(u))
          continue;
        std::snprintf(buf, sizeof buf, "<text x=\"%g\" y=\"%d\">", col * kCellW + kCellW / 2.0, row * kCellH + 12);
        glyphs += buf;
        Escape(glyphs, u);
        glyphs += "</text>\n";
      }
    }
    if (!glyphs.empty())
      svg += "<g fill=\"" + Colour(fg) + "\">\n" + glyphs + "</g>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

// In a child, so every shot starts from a program that never ran: a game
// directory with an empty default.cfg (no first-run dialog) and the demo
// modem and phone lists. Returns the child's status.
int TakeShot(const Shot &shot, const fs::path &demo, const fs::path &out) {
  pid_t pid = fork();
  if (pid < 0)
    return 1;
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  char tmpl[] = "/tmp/gorxshot.XXXXXX";
  if (!mkdtemp(tmpl))
    _exit(1);
  fs::path game = tmpl;
  std::error_code ec;
  fs::copy_file(demo / "MODEM.STR", game / "MODEM.STR", ec);
  fs::copy_file(demo / "MODEM.NUM", game / "MODEM.NUM", ec);
  std::ofstream(game / "default.cfg").close();
  fs::current_path(game);
  setenv("GORX_DRIVE_C", (game / "drive_c").c_str(), 1);
  unsetenv("BLASTER");
  unsetenv("ULTRASND");
  static Headless hl;
  for (uint16_t k : shot.keys)
    hl.Key(k);
  int status = 0;
  switch (RunUntilItWaits(hl)) {
  case Run::Waits:
    std::ofstream(out, std::ios::binary) << RenderPage(textpage);
#ifdef GORX_WINDOW
    {
      std::vector<uint32_t> pixels(kPixW * kPixH);
      for (int y = 0; y < kScreenRows; y++)
        for (int x = 0; x < kScreenCols; x++)
          DrawCell(pixels.data(), x, y, textpage[(y * kScreenCols + x) * 2], textpage[(y * kScreenCols + x) * 2 + 1],
                   false, false);
      fs::path png = out;
      std::ofstream(png.replace_extension(".png"), std::ios::binary) << Png(pixels, kPixW, kPixH);
    }
#endif
    break;
  case Run::Returned:
    std::fprintf(stderr, "pageshot: %s: the program returned\n", shot.name.c_str());
    status = 1;
    break;
  case Run::Ended:
    std::fprintf(stderr, "pageshot: %s: the keys end the program\n", shot.name.c_str());
    status = 1;
    break;
  }
  fs::remove_all(game, ec);
  _exit(status);
}

std::string Slurp(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

} // namespace

int main(int argc, char **argv) {
  bool check = argc == 5 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 4 && !check) {
    std::fprintf(stderr, "usage: pageshot [--check] SHOTS DEMO_DIR DIR\n");
    return 2;
  }
  char **arg = argv + (check ? 2 : 1);
  std::vector<Shot> shots;
  if (!ReadShots(arg[0], shots))
    return 2;
  fs::path demo = fs::absolute(arg[1]), dir = fs::absolute(arg[2]);
  fs::path scratch = fs::temp_directory_path() / ("gorxshots." + std::to_string(getpid()));
  if (check)
    fs::create_directories(scratch);
  int failed = 0;
  for (const Shot &shot : shots) {
    fs::path want = dir / (shot.name + ".svg");
    fs::path out = check ? scratch / (shot.name + ".svg") : want;
    if (TakeShot(shot, demo, out) != 0) {
      failed++;
      continue;
    }
    bool same = Slurp(out) == Slurp(want);
#ifdef GORX_WINDOW
    fs::path outPng = out, wantPng = want;
    same = same && Slurp(outPng.replace_extension(".png")) == Slurp(wantPng.replace_extension(".png"));
#endif
    if (check && !same) {
      std::printf("%s no longer shows the program: `make screenshots` draws it again\n", want.c_str());
      failed++;
    } else if (!check) {
      std::printf("%s\n", out.c_str());
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  if (check && !failed)
    std::printf("%zu pictures match the program\n", shots.size());
  return failed ? 1 : 0;
}
