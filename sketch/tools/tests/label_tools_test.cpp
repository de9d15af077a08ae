// Number labels placed clear of label pieces, font descriptions merged,
// and the no-structure object's box and texts.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "sketch/chem/records/atom.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/font_merge.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/tools/number_label_placement.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

bool Meets(const SkRect& a, const SkRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(NumberLabels, TheBoxSlidesAlongTheFreeDirectionUntilItClearsThePieces) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  SkAtom atom{};
  atom.xInt = 1000;
  atom.yInt = 1000;
  const int32_t descent = QELDescent();
  struct Case {
    int32_t clock;
    int dx, dy;     // the side the box must end on
    int32_t piece;  // half the width of the label piece around the atom
    int32_t out;    // where the box's centre ends along the ray, when exact (0: not checked)
  } cases[] = {{6, 0, 1, 60, 0}, {3, 1, 0, 60, 0}, {12, 0, -1, 60, 0}, {9, -1, 0, 60, 0},
               // A piece past the whole ray: the box stops at its end, 500 out.
               {6, 0, 1, 700, 500},
               // The search box is the number's box less 5 each side (50
               // high). At the first probe, 250 out, this piece reaches one
               // unit into it, so the number must go on past the piece ...
               {6, 0, 1, 226, 0},
               // ... and this one ends where the box begins, so the number
               // stays at the probe.
               {6, 0, 1, 225, 250}};
  for (const Case& c : cases) {
    atom.displayInfo = static_cast<uint32_t>(c.clock);
    ClearLabelPieces();
    SkRect piece{1000 - c.piece, 1000 - c.piece, 1000 + c.piece, 1000 + c.piece};
    AddLabelPiece(piece, 0);
    SkRect box{970, 1000, 1030, 1060 + descent};  // 60 high above the descent
    PlaceNumberLabel(&atom, &box);
    SkRect inner{box.left + 5, box.top + 5, box.right - 5, box.bottom - 5 - descent};
    EXPECT_EQ(box.right - box.left, 60) << c.clock;
    EXPECT_EQ(box.bottom - box.top, 60 + descent) << c.clock;
    int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom - descent) / 2;
    if (c.dx) {
      EXPECT_GT((cx - 1000) * c.dx, 0) << c.clock;
    }
    if (c.dy) {
      EXPECT_GT((cy - 1000) * c.dy, 0) << c.clock;
    }
    if (c.out) {
      EXPECT_EQ(cx, 1000 + c.dx * c.out) << c.piece;
      EXPECT_EQ(cy, 1000 + c.dy * c.out) << c.piece;
    }
    if (c.piece > 500) continue;
    EXPECT_FALSE(Meets(inner, piece)) << c.clock << " " << c.piece;
    // Near: within a character or so of the piece, not 500 out.
    int32_t gap = c.dy > 0 ? inner.top - piece.bottom
                  : c.dy < 0 ? piece.top - inner.bottom
                  : c.dx > 0 ? inner.left - piece.right
                             : piece.left - inner.right;
    EXPECT_LT(gap, 60) << c.clock << " " << c.piece;
  }
  ClearLabelPieces();
}

FontSpec Font(const char* face, int32_t size, int32_t style, int32_t mask, int32_t align) {
  FontSpec f;
  std::memset(&f, 0, sizeof f);
  std::strcpy(f.faceName, face);
  f.fontSize = size;
  f.fontStyle = style;
  f.fontStyleMask = mask;
  f.fontAlign = align;
  return f;
}

TEST(FontMerge, TheSourceSetsOnlyWhatItCarries) {
  FontSpec dst = Font("Arial", 120, kFontBold | kFontItalic, 63, 0x11);
  FontSpec keep = Font("", -1, kFontUnderline, kFontUnderline | kFontBold, 0x12);
  MergeFontSpecInto(&dst, &keep);
  EXPECT_STREQ(dst.faceName, "Arial");
  EXPECT_EQ(dst.fontSize, 120);
  EXPECT_EQ(dst.fontStyle, kFontItalic | kFontUnderline);
  EXPECT_EQ(dst.fontAlign, 0x12);
  FontSpec face = Font("Times New Roman", 160, 0, 0, 0x11);
  MergeFontSpecInto(&dst, &face);
  EXPECT_STREQ(dst.faceName, "Times New Roman");
  EXPECT_EQ(dst.fontSize, 160);
  EXPECT_EQ(dst.fontStyle, kFontItalic | kFontUnderline);
  // A face longer than a description holds is cut, never overrun.
  FontSpec longFace = Font("", -1, 0, 0, 0);
  std::memset(longFace.faceName, 'x', 32);
  longFace.faceName[32] = 0;
  MergeFontSpecInto(&dst, &longFace);
  EXPECT_EQ(std::strlen(dst.faceName), 32u);
}

class NoStructure : public ::testing::Test {
 protected:
  int32_t Add(Sketch* s, const char* label, uint32_t regno) {
    int32_t n = InsertObjOfType(s, kObjNoStruct);
    auto* g = SkRec<SkGraphicRec>(s, n);
    g->texts[0] = label ? EditTextFromStr(label) : 0;
    g->regNumber = static_cast<int32_t>(regno);
    SetObjFontIndex(s, n, AddDefaultFont());
    SetObjBounds(s, n, {1000, 1000, 1000, 1000});
    return n;
  }
};

TEST_F(NoStructure, TheBoxHoldsALineForTheLabelAndOneForTheNumber) {
  ViewCanvas canvas(nullptr, 400, 400, 1.0);
  Sketch* s = canvas.sketch();
  int32_t labelOnly = Add(s, "No-Structure", 0);
  int32_t both = Add(s, "Aspirin", 4000000000u);
  int32_t numberOnly = Add(s, nullptr, 123);
  for (int32_t i : {labelOnly, both, numberOnly}) MeasureNoStruct(s, i);
  SelectTableFont(AddDefaultFont());
  int32_t line = QELYSize(1);
  SkRect r;
  GetObjBounds(s, labelOnly, &r);
  EXPECT_EQ(r.bottom - r.top, line);
  EXPECT_EQ(r.right - r.left, QELStringWidth("No-Structure"));
  GetObjBounds(s, both, &r);
  EXPECT_EQ(r.bottom - r.top, 2 * line);
  // The number wider than the label widens the box; unsigned all through.
  EXPECT_EQ(r.right - r.left, QELStringWidth("[4000000000]"));
  canvas.Take();
  DrawNoStruct(s, numberOnly, 3);
  std::map<std::string, POINT> texts;
  for (const VokaDrawRecord& rec : canvas.Take())
    if (rec.kind == VOKA_DRAW_TEXT) texts[rec.text] = rec.logical[0];
  ASSERT_EQ(texts.count("[123]"), 1u);
  EXPECT_EQ(texts["[123]"].x, 1000);
  // Outline modes frame the box; with bit 8 as well nothing is drawn.
  DrawNoStruct(s, both, 4);
  EXPECT_FALSE(canvas.Take().empty());
  DrawNoStruct(s, both, 12);
  EXPECT_TRUE(canvas.Take().empty());
}

}  // namespace
