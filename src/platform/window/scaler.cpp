// Fitting the page's picture into the window's pixels.
#include "platform/window/scaler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "platform/window/raster.h"

namespace {

// Works out once per window size which page pixels each output pixel shows, then draws from those
// tables. Scaler::Fit picks the scale and has Axis::Fit build one table across and one down.
// Covering and Draw only read them, so Fit must run again when the output changes size.
constexpr uint32_t kBlack = 0xFF000000u;

// `p` with `w` 256ths of `q`.
uint32_t Mix(uint32_t p, uint32_t q, int w) {
  if (w == 0)
    return p;
  const uint32_t v = static_cast<uint32_t>(256 - w), u = static_cast<uint32_t>(w);
  // Red and blue share one multiplication: the weights add up to 256, so blue reaches at most
  // 0xFF00 and cannot carry into red. Blue 0 and 0xAA at w = 128 give 0xAA * 128 >> 8 = 0x55.
  const uint32_t rb = ((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * u) >> 8 & 0xFF00FFu;
  const uint32_t g = ((p & 0xFF00u) * v + (q & 0xFF00u) * u) >> 8 & 0xFF00u;
  return kBlack | rb | g;
}

} // namespace

void Scaler::Axis::Fit(int page, int out, int size, int prescale) {
  offset = (out - size) / 2;
  taps.resize(static_cast<size_t>(size));
  // Both start beyond any real position, so the first output pixel that shows a page pixel
  // replaces them.
  first.assign(static_cast<size_t>(page), INT_MAX);
  last.assign(static_cast<size_t>(page), -1);
  const auto shows = [&](int p, int d) {
    first[static_cast<size_t>(p)] = std::min(first[static_cast<size_t>(p)], d);
    last[static_cast<size_t>(p)] = std::max(last[static_cast<size_t>(p)], d);
  };
  for (int d = 0; d < size; d++) {
    // The centre of output pixel d on the page drawn `prescale` times its
    // size, between the centres of two of that picture's pixels.
    const double v = (d + 0.5) * page / size * prescale - 0.5;
    const double j = std::floor(v);
    // The clamp matters at the far edge: with 720 doubled to 1440, the last d has j + 1 = 1440,
    // which would be page pixel 720.
    const auto pageOf = [&](double at) { return std::clamp(static_cast<int>(std::floor(at / prescale)), 0, page - 1); };
    // With 720 on 1080 and prescale 2, d = 0, 1, 2 give v = 0.17, 1.5, 2.83: page pixel 0 alone, 0
    // and 1 half each, 1 alone.
    Tap t{pageOf(j), pageOf(j + 1), static_cast<int>(std::lround((v - j) * 256))};
    if (t.a == t.b || t.w == 0)
      t = {t.a, t.a, 0};
    else if (t.w == 256)
      t = {t.b, t.b, 0};
    taps[static_cast<size_t>(d)] = t;
    shows(t.a, d);
    if (t.w)
      shows(t.b, d);
  }
}

void Scaler::Fit(int width, int height) {
  const double s = std::min(static_cast<double>(width) / kPixW, static_cast<double>(height) / kPixH);
  const int n = static_cast<int>(std::floor(s + 1e-9));
  // The 1e-9 absorbs rounding in the division. 1920x1080 has s = 2.67: whole_ is 0, the area
  // 1920x1067, prescale 3.
  whole_ = n >= 1 && std::fabs(s - n) < 1e-9 ? n : 0;
  const int w = whole_ ? kPixW * n : std::max(1, static_cast<int>(std::lround(kPixW * s)));
  const int h = whole_ ? kPixH * n : std::max(1, static_cast<int>(std::lround(kPixH * s)));
  const int prescale = std::max(1, static_cast<int>(std::ceil(s - 1e-9)));
  x_.Fit(kPixW, width, w, prescale);
  y_.Fit(kPixH, height, h, prescale);
}

PixelRect Scaler::Covering(const PixelRect &page) const {
  const auto span = [](const Axis &a, int from, int count, int *at, int *len) {
    int lo = INT_MAX, hi = -1;
    // A blended output pixel counts for both its page pixels, so neighbouring page rectangles can
    // cover overlapping output.
    for (int p = std::max(from, 0); p < from + count && p < static_cast<int>(a.first.size()); p++) {
      lo = std::min(lo, a.first[static_cast<size_t>(p)]);
      hi = std::max(hi, a.last[static_cast<size_t>(p)]);
    }
    *at = a.offset + lo;
    *len = hi < lo ? 0 : hi - lo + 1;
  };
  PixelRect r;
  span(x_, page.x, page.w, &r.x, &r.w);
  span(y_, page.y, page.h, &r.y, &r.h);
  return r;
}

// `out` is not clipped here: it must lie within the output.
void Scaler::Draw(const uint32_t *page, uint32_t *pixels, int pitch, const PixelRect &out) const {
  for (int y = out.y; y < out.y + out.h; y++) {
    uint32_t *row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const int ty = y - y_.offset;
    if (ty < 0 || ty >= y_.size()) {
      std::fill(row + out.x, row + out.x + out.w, kBlack);
      continue;
    }
    const Tap &v = y_.taps[static_cast<size_t>(ty)];
    const uint32_t *above = page + v.a * kPixW, *below = page + v.b * kPixW;
    if (whole_) {
      // Each pixel a page's pixel: no blend to work out.
      for (int x = out.x; x < out.x + out.w; x++) {
        const int tx = x - x_.offset;
        // At a whole scale each tap has w = 0, so `a` alone decides.
        row[x] = tx < 0 || tx >= x_.size() ? kBlack : above[x_.taps[static_cast<size_t>(tx)].a];
      }
      continue;
    }
    for (int x = out.x; x < out.x + out.w; x++) {
      const int tx = x - x_.offset;
      if (tx < 0 || tx >= x_.size()) {
        row[x] = kBlack;
        continue;
      }
      const Tap &h = x_.taps[static_cast<size_t>(tx)];
      row[x] = Mix(Mix(above[h.a], above[h.b], h.w), Mix(below[h.a], below[h.b], h.w), v.w);
    }
  }
}
