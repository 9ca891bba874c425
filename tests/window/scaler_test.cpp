// The page fitted into the window's pixels: whole multiples pixel for pixel,
// other sizes filled with the page's shape kept and each edge at most one
// pixel of a blend, and a changed cell redrawn where it shows.
#include <gtest/gtest.h>

#include <vector>

#include "kit/cases.h"
#include "platform/window/raster.h"
#include "platform/window/scaler.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kBlue = 0xFF0000AAu;

// A page of cells in two colours, a checkerboard of whole cells.
std::vector<uint32_t> Checkerboard() {
  std::vector<uint32_t> page(kPixW * kPixH);
  for (int y = 0; y < kPixH; y++)
    for (int x = 0; x < kPixW; x++)
      page[y * kPixW + x] = (x / kCellW + y / kCellH) % 2 ? kWhite : kBlue;
  return page;
}

std::vector<uint32_t> Drawn(const Scaler &s, const std::vector<uint32_t> &page, int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w * h), 0x12345678u);
  s.Draw(page.data(), out.data(), w, {0, 0, w, h});
  return out;
}

} // namespace

TEST(Scaler, TheAreaKeepsThePagesShapeCentred) {
  const Cases<std::pair<int, int>, std::vector<int>> cases = {
      {"the page's size", {720, 400}, {0, 0, 720, 400, 1}},
      {"twice, in a taller window", {1440, 900}, {0, 50, 1440, 800, 2}},
      {"a 1280x1024 screen", {1280, 1024}, {0, 156, 1280, 711, 0}},
      {"a 1366x768 screen", {1366, 768}, {0, 4, 1366, 759, 0}},
      {"a wide window", {1000, 420}, {122, 0, 756, 420, 0}},
      {"five times, filled", {3600, 2000}, {0, 0, 3600, 2000, 5}},
      {"a 4K screen: more than five times", {3840, 2160}, {0, 13, 3840, 2133, 0}},
  };
  cases.Run([](const std::pair<int, int> &size) {
    Scaler s;
    s.Fit(size.first, size.second);
    const PixelRect a = s.Area();
    return std::vector<int>{a.x, a.y, a.w, a.h, s.WholeScale()};
  });
}

TEST(Scaler, AWholeMultipleIsThePagePixelForPixelInABlackField) {
  const std::vector<uint32_t> page = Checkerboard();
  Scaler s;
  s.Fit(1440, 900);
  const std::vector<uint32_t> out = Drawn(s, page, 1440, 900);
  for (int y = 0; y < 900; y++)
    for (int x = 0; x < 1440; x++) {
      const uint32_t want = y < 50 || y >= 850 ? kBlack : page[(y - 50) / 2 * kPixW + x / 2];
      ASSERT_EQ(out[y * 1440 + x], want) << x << "," << y;
    }
}

TEST(Scaler, OtherSizesBlendAtMostOnePixelAtAnEdge) {
  const std::vector<uint32_t> page = Checkerboard();
  for (const auto &[w, h] :
       {std::pair{1280, 1024}, std::pair{1366, 768}, std::pair{1000, 700}, std::pair{2000, 1200}}) {
    Scaler s;
    s.Fit(w, h);
    const PixelRect a = s.Area();
    const std::vector<uint32_t> out = Drawn(s, page, w, h);
    // Along a row through the middle of each row of cells, and down a
    // column through the middle of each column of cells: runs of the two
    // colours, and between two runs one pixel at most that is neither.
    const auto count = [&](int from, int step, int n, int edges) {
      int blends = 0, run = 0;
      for (int i = 0; i < n; i++) {
        const uint32_t p = out[static_cast<size_t>(from + i * step)];
        run = p == kWhite || p == kBlue ? 0 : run + 1;
        EXPECT_LE(run, 1) << w << "x" << h << " at " << i;
        blends += run;
      }
      EXPECT_LE(blends, edges) << w << "x" << h;
    };
    for (int r = 0; r < kScreenRows; r++)
      count((a.y + (r * kCellH + kCellH / 2) * a.h / kPixH) * w + a.x, 1, a.w, kScreenCols - 1);
    for (int c = 0; c < kScreenCols; c++)
      count(a.y * w + a.x + (c * kCellW + kCellW / 2) * a.w / kPixW, w, a.h, kScreenRows - 1);
  }
}

TEST(Scaler, ACellsChangeShowsOnlyWhereItIsCovered) {
  for (const auto &[w, h] : {std::pair{720, 400}, std::pair{1280, 1024}, std::pair{1000, 700}, std::pair{2160, 1200}}) {
    Scaler s;
    s.Fit(w, h);
    std::vector<uint32_t> page = Checkerboard();
    const std::vector<uint32_t> before = Drawn(s, page, w, h);
    const PixelRect cell{37 * kCellW, 11 * kCellH, kCellW, kCellH};
    for (int y = cell.y; y < cell.y + cell.h; y++)
      for (int x = cell.x; x < cell.x + cell.w; x++)
        page[y * kPixW + x] = 0xFFFF5555u;
    const std::vector<uint32_t> after = Drawn(s, page, w, h);
    const PixelRect r = s.Covering(cell);
    int changed = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (before[y * w + x] != after[y * w + x]) {
          changed++;
          ASSERT_TRUE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
              << w << "x" << h << ": " << x << "," << y << " changed outside the cell's pixels";
        }
    EXPECT_GE(changed, r.w * r.h / 2) << w << "x" << h << ": the cell's pixels are about its own";
  }
}
