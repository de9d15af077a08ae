// A white bitmap as the drawing layer's target, mapped at a chosen number
// of virtual units to 100 pixels (750: 7.5 units a pixel, as a 96 dpi
// screen at 100 %), with the fonts of the machine listed.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "sketch/view/molecule_font_table.h"

#include <vector>

class BitmapTarget {
 public:
  BitmapTarget(int width, int height, int32_t unitsPer100Pixels = 750) : w_(width), h_(height) {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(width, height, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
    QELInitDeviceInfo(0);
    QELSetTargetDC(dc_);
    QELBuildFontList();
    Map(unitsPer100Pixels);
  }
  ~BitmapTarget() {
    ClearDefaultMoleculeFonts();
    QELFreeFontCache();
    QELFreeFontLists();
    QELResetMapping();
    QELClearTarget();
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  BitmapTarget(const BitmapTarget&) = delete;
  BitmapTarget& operator=(const BitmapTarget&) = delete;

  void Map(int32_t unitsPer100Pixels) {
    RECT local{0, 0, 99, 99};
    RECT virt{0, 0, unitsPer100Pixels, unitsPer100Pixels};
    QELSetMapping(&local, &virt);
  }
  HDC dc() const { return dc_; }
  // Read from the bitmap itself, whatever the mapping.
  std::vector<COLORREF> Pixels() const {
    std::vector<BYTE> b(static_cast<size_t>(w_) * h_ * 4);
    GetBitmapBits(bm_, static_cast<LONG>(b.size()), b.data());
    std::vector<COLORREF> v;
    for (size_t i = 0; i < b.size(); i += 4) v.push_back(RGB(b[i + 2], b[i + 1], b[i]));
    return v;
  }

 private:
  int w_, h_;
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
};
