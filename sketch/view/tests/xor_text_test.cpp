// XOR text and the chiral flag.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/xor_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<COLORREF> Pixels(HWND w, int width, int height) {
  std::vector<COLORREF> out;
  HDC dc = GetDC(w);
  SetMapMode(dc, MM_TEXT);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(w, dc);
  return out;
}

TEST(XorText, DrawingTheSameTextTwiceRestoresTheScreen) {
  ViewCanvas canvas(nullptr, 200, 100, 1.0);
  SelectTableFont(AddDefaultFont());
  // Something on the screen under the text.
  QELMoveTo(0, 300);
  QELLineTo(1400, 300);
  std::vector<COLORREF> before = Pixels(canvas.window(), 200, 100);
  DrawXorText(150, 150, "C12", 1);
  std::vector<COLORREF> shown = Pixels(canvas.window(), 200, 100);
  DrawXorText(150, 150, "C12", 1);
  std::vector<COLORREF> after = Pixels(canvas.window(), 200, 100);
  EXPECT_NE(before, shown);
  EXPECT_EQ(before, after);
  // Without a text nothing happens.
  DrawXorText(150, 150, "", 1);
  EXPECT_EQ(before, Pixels(canvas.window(), 200, 100));
}

TEST(ChiralFlag, SizedToItsWordAndNotDrawnInCropFreeOutlineModes) {
  ViewCanvas canvas(nullptr, 400, 200, 1.0);
  Sketch* s = canvas.sketch();
  int32_t flag = InsertObjOfType(s, kObjChiral);
  ASSERT_GE(flag, 0);
  SetObjFontIndex(s, flag, AddDefaultFont());
  SetObjBounds(s, flag, {300, 300, 300, 300});
  CalcChiralFlagBounds(s, flag);
  SelectTableFont(AddDefaultFont());
  SkRect r;
  GetObjBounds(s, flag, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.right - r.left, QELStringWidth("Chiral"));
  EXPECT_EQ(r.bottom - r.top, QELYSize(1));
  canvas.Take();
  DrawChiralFlag(s, flag, 12);
  EXPECT_TRUE(canvas.Take().empty());
  DrawChiralFlag(s, flag, kDrawNormal);
  bool word = false;
  for (const VokaDrawRecord& rec : canvas.Take()) word = word || (rec.kind == VOKA_DRAW_TEXT && rec.text == "Chiral");
  EXPECT_TRUE(word);
  DrawChiralFlag(s, flag, 5);
  bool frame = false;
  for (const VokaDrawRecord& rec : canvas.Take()) frame = frame || rec.kind != VOKA_DRAW_TEXT;
  EXPECT_TRUE(frame);
}

}  // namespace
