// A bitmap to draw into, one virtual unit a pixel, with the font list
// built: texts then have their real size and bracket labels and gaps
// their width.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "sketch/model/tests/sketch_fixtures.h"

struct TextTarget {
  TempHome home;
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(800, 600, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  ScopedVirtualDrawing mapping;
  TextTarget() {
    QELSetTargetDC(dc);
    QELBuildFontList();
  }
  ~TextTarget() {
    QELFreeFontCache();
    QELFreeFontLists();
    QELClearTarget();
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  TextTarget(const TextTarget&) = delete;
  TextTarget& operator=(const TextTarget&) = delete;
};
