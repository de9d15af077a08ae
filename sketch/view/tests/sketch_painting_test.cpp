// Painting a sketch: which objects a clip rectangle lets through, and the
// order of the final pass (selection marks, reaction labels, hover mark)
// over the objects; the small renderers of the dispatch.
#include "core/drawing/drawing_layer.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/hover.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The log as painting goes on, cut into phases by the final-pass hooks.
std::vector<VokaDrawRecord> g_log;
std::vector<std::string> g_phases;
void Cut(const char* phase) {
  std::vector<VokaDrawRecord> more = VokaDrawRecorderTake();
  g_log.insert(g_log.end(), more.begin(), more.end());
  g_phases.push_back(std::string(phase) + ":" + std::to_string(g_log.size()));
}

bool IsRect(const VokaDrawRecord& r, const SkRect& want) {
  return r.kind == VOKA_DRAW_RECTANGLE && r.logical.size() == 2 && r.logical[0].x == want.left &&
         r.logical[0].y == want.top;
}

class SketchPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_phases.clear();
  }
  void TearDown() override { SetHoverShownForTest(0); }
};

TEST_F(SketchPainting, AClipRectangleLetsThroughWhatMeetsItThenMarksLabelsAndHover) {
  Sketch* s = NewSketch(8);
  const SkRect inside{100, 100, 400, 300}, outside{2000, 2000, 2300, 2200}, crossing{550, 150, 900, 400};
  int32_t a = AddRectObj(s, inside);
  int32_t b = AddRectObj(s, outside);
  int32_t c = AddRectObj(s, crossing);
  // A molecule that reaches into the rectangle is drawn whole.
  Sketch* mol = NewSketch(4);
  AddChain(mol, 4, 500, 900);
  int32_t g = AddChildSketchObj(s, mol);
  // The molecule is the reactant of a reaction whose arrow lies far
  // outside the clip; its label "A" is drawn under it in XOR.
  SkRect arrowRect{3000, 3000, 3500, 3000};
  ASSERT_GE(AddRxnArrowObj(s, g, -1, &arrowRect), 0);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[a].flags |= kItemSelected;
  ViewCanvas canvas(s, 600, 600, 1.0);
  SetReactionLabelsShown(1);
  LayOutSketchForDrawing(s);
  const SkRect clip{0, 0, 600, 900};
  ASSERT_LE(SkHeader(s, g)->bounds.top, clip.bottom);
  ASSERT_GT(SkHeader(s, g)->bounds.right, 600);
  // The pointer rests on the selected rectangle's top-left handle: its
  // grey hover mark is shown.
  ShowHover(s, a, 9, kHitResize, {inside.left, inside.top}, 1000);
  canvas.Take();
  PaintSketch(s, kDrawNormal, &clip);
  Cut("end");
  size_t hoverAt = g_log.size();
  for (size_t k = 0; k < g_log.size() && hoverAt == g_log.size(); ++k)
    if (!g_log[k].pen_none && g_log[k].pen_color == RGB(130, 130, 130)) hoverAt = k;
  ASSERT_LT(hoverAt, g_log.size());
  size_t labelsAt = g_log.size();
  for (size_t k = 0; k < g_log.size() && labelsAt == g_log.size(); ++k)
    if (g_log[k].kind == VOKA_DRAW_BLIT && g_log[k].rop == SRCINVERT && !g_log[k].logical.empty() &&
        g_log[k].logical[0].y > SkHeader(s, g)->bounds.bottom)
      labelsAt = k;
  ASSERT_LT(labelsAt, hoverAt);
  // The objects: both rectangles meeting the clip and the whole chain (its
  // three bonds), never the far rectangle.
  size_t lastObject = 0;
  int32_t rects = 0, bonds = 0;
  for (size_t k = 0; k < labelsAt; ++k) {
    const VokaDrawRecord& r = g_log[k];
    EXPECT_FALSE(IsRect(r, outside)) << k;
    if (IsRect(r, inside) || IsRect(r, crossing)) {
      ++rects;
      lastObject = k;
    }
    if (r.kind == VOKA_DRAW_LINE && r.logical.size() == 2 && r.logical[0].y == 900 && r.logical[1].y == 900 &&
        r.logical[0].x >= 500) {
      ++bonds;
      lastObject = k;
    }
  }
  EXPECT_EQ(rects, 2);
  EXPECT_EQ(bonds, 3);
  // The selection marks of the selected rectangle come after every object
  // and before the reaction labels; the hover mark comes last.
  EXPECT_GT(labelsAt, lastObject + 1);
  (void)b;
  (void)c;
}

TEST_F(SketchPainting, WithoutAClipEvenAnEmptyBoxIsDrawnButWithOneItIsNot) {
  Sketch* s = NewSketch(4);
  int32_t line = AddLineObj(s, {300, 300, 300, 600});
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemSelected | kItemChanged);
  ViewCanvas canvas(s, 400, 400, 1.0);
  // A vertical line's box has inclusive width 1; forced to 0 it never
  // passes a clip test.
  SkHeader(s, line)->bounds = SkRect{300, 300, 299, 600};
  const SkRect clip{0, 0, 3000, 3000};
  canvas.Take();
  PaintSketch(s, kDrawNormal, &clip);
  Cut("end");
  int32_t lines = 0;
  for (const VokaDrawRecord& r : g_log) lines += r.kind == VOKA_DRAW_LINE ? 1 : 0;
  EXPECT_EQ(lines, 0);
  g_log.clear();
  canvas.Take();
  PaintSketch(s, kDrawNormal, nullptr);
  Cut("end");
  lines = 0;
  for (const VokaDrawRecord& r : g_log) lines += r.kind == VOKA_DRAW_LINE ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST_F(SketchPainting, APlusSignIsSymmetricToThePixel) {
  struct Case {
    int32_t widthPixels, heightPixels;
    int32_t strokeLength, crossAt;
  } cases[] = {{7, 10, 7, 3}, {8, 10, 9, 4}};
  for (const Case& c : cases) {
    Sketch* s = NewSketch(4);
    // 7.5 virtual units a pixel at 100 %.
    SkRect box{750, 750, 750 + static_cast<int32_t>(c.widthPixels * 7.5), 750 + static_cast<int32_t>(c.heightPixels * 7.5)};
    int32_t plus = AddRxnPlusObj(s, -1, -1, &box);
    ASSERT_GE(plus, 0);
    ViewCanvas canvas(s, 400, 400, 1.0);
    canvas.Take();
    DrawRxnPlus(s, plus, kDrawNormal);
    std::vector<LoggedLine> lines = LoggedLines(canvas.Take());
    ASSERT_EQ(lines.size(), 2u) << c.widthPixels;
    const LoggedLine& v = lines[0];
    const LoggedLine& h = lines[1];
    EXPECT_EQ(v.da.x, v.db.x);
    EXPECT_EQ(h.da.y, h.db.y);
    EXPECT_EQ(v.db.y - v.da.y, c.strokeLength) << c.widthPixels;
    EXPECT_EQ(h.db.x - h.da.x, c.strokeLength) << c.widthPixels;
    EXPECT_EQ(v.da.x - h.da.x, c.crossAt) << c.widthPixels;
    EXPECT_EQ(h.da.y - v.da.y, c.crossAt) << c.widthPixels;
  }
}

TEST_F(SketchPainting, MetafilesArePlayedOnlyInTheNormalMode) {
  Sketch* s = NewSketch(4);
  const SkRect box{300, 300, 900, 700};
  // A picture of one diagonal line.
  HDC dc = CreateMetaFileA(nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 100, 100);
  HMETAFILE mf = CloseMetaFile(dc);
  METAFILEPICT record{MM_ANISOTROPIC, 1000, 1000, mf};
  QELGlobalHandle picture = QELMetafilePictToHandle(&record);
  DeleteMetaFile(mf);
  ASSERT_NE(picture, 0u);
  int32_t meta = AddMetaObj(s, box, picture);
  s->items[meta].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  struct Case {
    int32_t mode, plays;
  } cases[] = {{kDrawNormal, 1}, {kDrawOwnPen | kDrawOutline, 0}, {kDrawWidths, 0}};
  for (const Case& c : cases) {
    ResetHandleUnitForTest();
    canvas.Take();
    DrawObject(s, meta, c.mode);
    std::vector<VokaDrawRecord> log = canvas.Take();
    int32_t lines = 0;
    for (const VokaDrawRecord& r : log) lines += r.kind == VOKA_DRAW_LINE || r.kind == VOKA_DRAW_POLYLINE;
    EXPECT_EQ(lines > 0 ? 1 : 0, c.plays) << c.mode;
    ASSERT_FALSE(log.empty()) << c.mode;
    if (c.mode == kDrawWidths) {
      // Taken off the screen: its box and a handle unit around it erased.
      EXPECT_EQ(log.back().logical[0].x, box.left - GetHandleUnit()) << c.mode;
      EXPECT_EQ(log.back().logical[0].y, box.top - GetHandleUnit()) << c.mode;
    }
  }
}

}  // namespace


namespace {

// A line whose pen is the background's colour: in the drag feedback (mode
// 5) it shows in the current attributes' pen colour, so that it can be
// seen; in the normal mode it keeps its own.
TEST(SketchPaintingColours, AnOutlineInTheBackgroundColourTakesTheCurrentPenColour) {
  Sketch* s = NewSketch(4);
  int32_t line = AddLineObj(s, SkRect{300, 300, 900, 300});
  s->items[line].flags &= ~kItemSelected;
  ViewCanvas canvas(s, 400, 400, 1.0);
  COLORREF background = 0;
  QELGetBackground(&background);
  SkHeader(s, line)->penColor = background;
  uint32_t current = 0;
  GetCurrentPenColor(&current);
  ASSERT_NE(current, static_cast<uint32_t>(background));
  struct Case {
    int32_t mode;
    uint32_t colour;
  } cases[] = {{kDrawOwnPen | kDrawOutline, current}, {kDrawNormal, static_cast<uint32_t>(background)}};
  for (const Case& c : cases) {
    canvas.Take();
    DrawObject(s, line, c.mode);
    std::vector<VokaDrawRecord> log = canvas.Take();
    int lines = 0;
    for (const VokaDrawRecord& r : log)
      if (r.kind == VOKA_DRAW_LINE || r.kind == VOKA_DRAW_POLYLINE) {
        ++lines;
        EXPECT_EQ(static_cast<uint32_t>(r.pen_color), c.colour) << c.mode;
      }
    EXPECT_EQ(lines, 1) << c.mode;
  }
}

}  // namespace
