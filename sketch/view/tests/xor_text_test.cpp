// XOR text and the chiral flag.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/drag_images.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/xor_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the window row by row, so pixel (x, y) lies at y * width + x: with width 200, (3, 2) is
// entry 403. GetPixel takes logical coordinates, and MM_TEXT makes these equal to device pixels
// whatever mapping the canvas uses.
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
  // At 7.5 units a pixel the line runs near pixel row 40, and the text starts near (20, 20). A
  // background that is not plain white shows that the second drawing restores what was there and
  // does not just erase.
  QELLineTo(1400, 300);
  std::vector<COLORREF> before = Pixels(canvas.window(), 200, 100);
  DrawXorText(150, 150, "C12", 1);
  std::vector<COLORREF> shown = Pixels(canvas.window(), 200, 100);
  DrawXorText(150, 150, "C12", 1);
  std::vector<COLORREF> after = Pixels(canvas.window(), 200, 100);
  // Without this check the test would also pass if nothing were drawn at all.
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
  // The box starts with no size, so the width and height checked below can only come from
  // CalcChiralFlagBounds.
  SetObjBounds(s, flag, {300, 300, 300, 300});
  CalcChiralFlagBounds(s, flag);
  // QELStringWidth and QELYSize measure in the selected font, so the font must be set before the
  // comparison.
  SelectTableFont(AddDefaultFont());
  SkRect r;
  GetObjBounds(s, flag, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.right - r.left, QELStringWidth("Chiral"));
  EXPECT_EQ(r.bottom - r.top, QELYSize(1));
  // Each Take empties the log; after this one, every later Take holds only the calls of the draw
  // just before it.
  canvas.Take();
  DrawChiralFlag(s, flag, 12);
  EXPECT_TRUE(canvas.Take().empty());
  DrawChiralFlag(s, flag, kDrawNormal);
  bool word = false;
  for (const VokaDrawRecord& rec : canvas.Take()) word = word || (rec.kind == VOKA_DRAW_TEXT && rec.text == "Chiral");
  EXPECT_TRUE(word);
  // Mode 5 has to log something other than text, which is how the test recognises the frame.
  DrawChiralFlag(s, flag, 5);
  bool frame = false;
  for (const VokaDrawRecord& rec : canvas.Take()) frame = frame || rec.kind != VOKA_DRAW_TEXT;
  EXPECT_TRUE(frame);
}

}  // namespace

namespace {

TEST(DragImages, AFreeAtomIsDraggedAsItsPictureAnAtomWithABondIsNot) {
  ViewCanvas canvas(nullptr, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  int32_t free = AddAtomObj(s, {600, 600});
  SkRec<SkAtom>(s, free)->element = 7;
  int32_t a = AddAtomObj(s, {1200, 600});
  int32_t b = AddAtomObj(s, {1400, 600});
  AddBondObj(s, 1, a, b);
  // Selection is cleared on all items so that it has no part in the answers below.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  // The items need their bounds before their pictures can be cached.
  LayOutSketchForDrawing(s);
  EXPECT_EQ(HasDragImage(s, free), 1);
  EXPECT_EQ(HasDragImage(s, a), 0);
  CacheObjectImage(s, free);
  // Asking for a picture of the bonded atom is allowed but stores nothing.
  CacheObjectImage(s, a);
  ASSERT_NE(SkHeader(s, free)->savedScreen, HGLOBAL(0));
  EXPECT_EQ(SkHeader(s, a)->savedScreen, HGLOBAL(0));
  // Drawn while dragged: one inverting copy, no text.
  std::vector<COLORREF> before = Pixels(canvas.window(), 400, 300);
  canvas.Take();
  DrawObject(s, free, kDrawNormal);
  std::vector<VokaDrawRecord> log = canvas.Take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, VOKA_DRAW_BLIT);
  EXPECT_EQ(log[0].rop, DWORD(SRCINVERT));
  EXPECT_NE(Pixels(canvas.window(), 400, 300), before);
  // Copied again it is gone.
  DrawObject(s, free, kDrawNormal);
  // SRCINVERT combines source and screen by exclusive or, so the same copy made twice gives back
  // the old pixels.
  EXPECT_EQ(Pixels(canvas.window(), 400, 300), before);
  FreeObjectImage(s, free);
  EXPECT_EQ(SkHeader(s, free)->savedScreen, HGLOBAL(0));
}

}  // namespace
