// A small colour bitmap in a memory DC for pixel tests, and ways to look
// at its pixels.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gditest {

class Surface {
 public:
  Surface(int w, int h, COLORREF fill = RGB(255, 255, 255)) : w_(w), h_(h) {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(w, h, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    Fill(fill);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bm_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bm_; }
  int width() const { return w_; }
  int height() const { return h_; }

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r = {0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  // Pixels are read from the bitmap itself, whatever the DC's mapping and
  // clip.
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
    std::vector<BYTE> b((size_t)w_ * h_ * 4);
    GetBitmapBits(bm_, LONG(b.size()), b.data());
    const BYTE* p = &b[((size_t)y * w_ + x) * 4];
    return RGB(p[2], p[1], p[0]);
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<BYTE> b((size_t)w_ * h_ * 4);
    GetBitmapBits(bm_, LONG(b.size()), b.data());
    std::vector<COLORREF> v;
    for (size_t i = 0; i < b.size(); i += 4) v.push_back(RGB(b[i + 2], b[i + 1], b[i]));
    return v;
  }
  // One text row per pixel row: '.' for the background colour, '#' for
  // anything else.
  std::string Picture(COLORREF background = RGB(255, 255, 255)) const {
    std::vector<COLORREF> px = Pixels();
    std::string s;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) s += px[(size_t)y * w_ + x] == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  // Bounding box of the pixels that differ from the background.
  RECT Ink(COLORREF background = RGB(255, 255, 255)) const {
    std::vector<COLORREF> px = Pixels();
    RECT r = {w_, h_, -1, -1};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (px[(size_t)y * w_ + x] != background) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }

 private:
  int w_, h_;
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
};

// Pre-fills a surface with a pattern of different colours so that raster
// operations have something to work on.
inline void Scribble(Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      SetPixel(s.dc(), x, y, RGB((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 29) & 0xFF));
}

}  // namespace gditest
