// The page's picture (kPixW x kPixH) fitted into the window's pixels with its
// shape kept: by a whole multiple where one fills the window, otherwise
// drawn at the next whole multiple up and brought down to the size with a
// linear filter, so that each edge between two of the page's pixels is at
// most one pixel of a colour between theirs.
#pragma once

#include <cstdint>
#include <vector>

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

class Scaler {
public:
  // For an output of `width` x `height` pixels.
  void Fit(int width, int height);
  // Where the page lies in the output, centred; the rest is black.
  PixelRect Area() const { return {x_.offset, y_.offset, x_.size(), y_.size()}; }
  // The page's size times a whole number where it is one, else 0.
  int WholeScale() const { return whole_; }
  // The output pixels that show any of the page's pixels in `page`.
  PixelRect Covering(const PixelRect &page) const;
  // Draws the output pixels of `out` (a rectangle of the output) from the
  // page: black outside the page's area.  `pixels` is the output's first
  // row, `pitch` its length in pixels.
  void Draw(const uint32_t *page, uint32_t *pixels, int pitch, const PixelRect &out) const;

private:
  // One output pixel along an axis: the page's pixel `a`, blended with its
  // neighbour `b` by `w` 256ths.
  struct Tap {
    int a, b, w;
  };
  struct Axis {
    int offset = 0;
    std::vector<Tap> taps;        // per output pixel of the area
    std::vector<int> first, last; // per page pixel: the output pixels that show it
    int size() const { return static_cast<int>(taps.size()); }
    void Fit(int page, int out, int size, int prescale);
  };
  Axis x_, y_;
  int whole_ = 0;
};
