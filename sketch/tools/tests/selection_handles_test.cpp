// Selection handles: the handle unit follows the zoom so that handles keep
// their screen size, small objects get smaller handles and no control
// point handles, and marks drawn twice leave the pixels as they were.
#include "core/files/tests/temp_home.h"
#include "platform/draw_recorder.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/tests/bitmap_target.h"

#include "sketch/residues/residue_classes.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Handles : public ::testing::Test {
 protected:
  void TearDown() override {
    VokaDrawRecorderStop();
    VokaDrawRecorderClear();
    SetHoverMarkMode(0);
    ResetHandleUnitForTest();
  }
  TempHome home_;
  BitmapTarget target_{200, 200};
  SketchHolder s_{NewSketch(32)};
};

TEST_F(Handles, UnitKeepsOneScreenSizeAtEveryZoom) {
  RecomputeHandleUnit();
  int32_t at100 = GetHandleUnit();
  EXPECT_GT(at100, 0);
  EXPECT_EQ(GetSmallHandleUnitForTest(), at100 * 5 / 8);
  int32_t pixels = QELXLocal(at100);
  target_.Map(1500);  // 50 %: twice the virtual units a pixel
  RecomputeHandleUnit();
  EXPECT_NEAR(GetHandleUnit(), 2 * at100, 1);
  EXPECT_EQ(QELXLocal(GetHandleUnit()), pixels);
  SetDoubleHandleUnit(1);
  EXPECT_EQ(QELXLocal(GetHandleUnit()), 2 * pixels);
  SetDoubleHandleUnit(0);
  EXPECT_EQ(QELXLocal(GetHandleUnit()), pixels);
}

TEST_F(Handles, HandleSquaresAndGrowing) {
  RecomputeHandleUnit();
  int32_t h = GetHandleUnit();
  SkRect r;
  MakeHandleRect(&r, 100, 200, 2);
  EXPECT_EQ(r.left, 100 - 2 * h);
  EXPECT_EQ(r.bottom, 200 + 2 * h);
  MakeHandleRect(&r, 100, 200, 0);
  EXPECT_EQ(r.right, 100 + GetSmallHandleUnitForTest());
  EXPECT_TRUE(PtInHandle({100 + h, 200 - h}, 100, 200, 1));
  EXPECT_FALSE(PtInHandle({100 + h + 1, 200}, 100, 200, 1));
  SkRect box = {0, 0, 10, 10};
  InflateByHandle(&box);
  EXPECT_EQ(box.left, -h);
  EXPECT_EQ(box.bottom, 10 + h);
}

TEST_F(Handles, MarksDrawnTwiceLeaveThePixelsAsTheyWere) {
  RecomputeHandleUnit();
  std::vector<int32_t> items = {AddRectObj(s_, {150, 150, 900, 600}),
                                AddLineObj(s_, {100, 1200, 1300, 1400}),
                                AddRoundRectObj(s_, {300, 700, 1000, 1100})};
  std::vector<int32_t> chain = AddChain(s_, 3, 200, 100);
  items.insert(items.end(), chain.begin(), chain.end());
  for (int32_t i = 0; i < s_->itemCount; ++i)
    if (SkType(s_, i) == kObjBond) items.push_back(i);
  std::vector<COLORREF> before = target_.Pixels();
  for (int32_t i : items) DrawSelectionMarks(s_, i);
  EXPECT_NE(target_.Pixels(), before);
  for (int32_t i : items) DrawSelectionMarks(s_, i);
  EXPECT_EQ(target_.Pixels(), before);
  // Hover marks are grey outlines, also removed by a second drawing.
  SetHoverMarkMode(1);
  for (int32_t i : items) DrawSelectionMarks(s_, i);
  EXPECT_NE(target_.Pixels(), before);
  for (int32_t i : items) DrawSelectionMarks(s_, i);
  EXPECT_EQ(target_.Pixels(), before);
}

TEST_F(Handles, SmallObjectsGetSmallerHandlesAndNoControlPointHandles) {
  RecomputeHandleUnit();
  ASSERT_GT(GetHandleUnit(), 5);
  // Smaller side 40 units (41 inclusive): handles of 5 units.
  int32_t rr = AddRoundRectObj(s_, {100, 100, 400, 140});
  SkHeader(s_, rr)->bounds = {100, 100, 400, 140};
  VokaDrawRecorderStart(0);
  DrawSelectionMarks(s_, rr);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  ASSERT_EQ(log.size(), 8u);  // corners and middles only
  for (const VokaDrawRecord& r : log) {
    EXPECT_EQ(r.kind, VOKA_DRAW_FILL_RECT);
    // 5 units on each side of its point, inclusive: one device pixel
    // more in the platform's exclusive form.
    EXPECT_EQ(r.logical[1].x - r.logical[0].x, 10 + QELXVirtual(1));
  }
  EXPECT_EQ(log[0].logical[0].x, 95);
  // The unit is back afterwards.
  EXPECT_GT(GetHandleUnit(), 5);
  // A large one shows its control point handles and the eight others.
  int32_t big = AddRoundRectObj(s_, {100, 300, 1500, 1500});
  SkHeader(s_, big)->bounds = {100, 300, 1500, 1500};
  DrawSelectionMarks(s_, big);
  EXPECT_EQ(VokaDrawRecorderTake().size(), 8u + static_cast<size_t>(GetObjNumCtrlPoints(s_, big)));
}

TEST_F(Handles, AtomRectangleFollowsItsLabel) {
  int32_t c = AddAtomObj(s_, {500, 500});
  auto* a = SkRec<SkAtom>(s_, c);
  a->hdr.bounds = {450, 440, 560, 560};
  SkRect r;
  // A lone carbon shows its label: its box.
  GetAtomRect(s_, c, &r);
  EXPECT_EQ(r.left, 450);
  EXPECT_EQ(r.bottom, 560);
  // A carbon inside a chain shows none: the half sizes measured for it.
  std::vector<int32_t> chain = AddChain(s_, 3, 0, 1000);
  auto* mid = SkRec<SkAtom>(s_, chain[1]);
  mid->labelMarginX = 40;
  mid->labelMarginY = 60;
  GetAtomRect(s_, chain[1], &r);
  EXPECT_EQ(r.left, mid->xInt - 40);
  EXPECT_EQ(r.top, mid->yInt - 60);
  mid->labelMarginX = 0;
  GetAtomRect(s_, chain[1], &r);
  EXPECT_EQ(r.right, mid->xInt + GetSmallHandleUnitForTest());
}

TEST_F(Handles, AStraightCircularArcShowsItsTwoEndsOnly) {
  RecomputeHandleUnit();
  SkPoint pts[3] = {{200, 100}, {0, 100}, {100, 0}};
  int32_t arc = AddCircArcObj(s_, pts, {0, 0, 200, 200});
  SkHeader(s_, arc)->bounds = {0, 0, 1200, 1200};
  VokaDrawRecorderStart(0);
  DrawSelectionMarks(s_, arc);
  // Curved: its control points and four corner handles.
  EXPECT_EQ(VokaDrawRecorderTake().size(), 4u + static_cast<size_t>(GetObjNumCtrlPoints(s_, arc)));
  SkRec<SkGraphicRec>(s_, arc)->plusFlag = 1;
  DrawSelectionMarks(s_, arc);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  ASSERT_EQ(log.size(), 2u);
  SkRect g;
  GetObjBounds(s_, arc, &g);
  int32_t h = GetHandleUnit();
  EXPECT_EQ(log[0].logical[0].x, g.left - h);
  EXPECT_EQ(log[0].logical[0].y, g.top - h);
  EXPECT_EQ(log[1].logical[0].x, g.right - h);
  EXPECT_EQ(log[1].logical[0].y, g.bottom - h);
}

TEST_F(Handles, AHiddenSequenceBondShowsWhileSelected) {
  RecomputeHandleUnit();
  int32_t aa = RegisterSgroupClass("AA");
  int32_t a = AddFixtureResidue(s_, {300, 300}, "A", aa, {{1, 'r', true}});
  int32_t b = AddFixtureResidue(s_, {900, 300}, "C", aa, {{-1, 'l', true}});
  int32_t bond = AddBondObj(s_, 1, a, b);
  auto lines = [&]() {
    int32_t n = 0;
    for (const VokaDrawRecord& r : VokaDrawRecorderTake()) n += r.kind == VOKA_DRAW_LINE ? 1 : 0;
    return n;
  };
  // The setting is the program's: put back what the test found.
  const int32_t shown = GetSequenceShowField(kShowSequenceBonds);
  SetSequenceShowField(kShowSequenceBonds, 1);
  VokaDrawRecorderStart(0);
  DrawSelectionMarks(s_, bond);
  EXPECT_EQ(lines(), 0);  // shown anyway: only the midpoint handle
  SetSequenceShowField(kShowSequenceBonds, 0);
  std::vector<COLORREF> before = target_.Pixels();
  DrawSelectionMarks(s_, bond);
  EXPECT_EQ(lines(), 1);
  EXPECT_NE(target_.Pixels(), before);
  DrawSelectionMarks(s_, bond);
  EXPECT_EQ(target_.Pixels(), before);
  SetSequenceShowField(kShowSequenceBonds, shown);
}

TEST_F(Handles, TheCursorTurnsToTheTextBeamOverATextWithTheTextTool) {
  TestSketchWindow window;
  int32_t rect = AddRectObj(s_, {100, 100, 900, 600});
  int32_t text = AddTextObj(s_, {100, 700, 900, 900}, 0);
  SetToolCursor(3);  // the tool's own cursor
  window.data()->toolId = 1010;
  int32_t sets = ToolCursorSetCountForTest();
  DrawSelectionMarks(s_, text);
  EXPECT_EQ(GetCurrentCursorKind(), 18);
  DrawSelectionMarks(s_, text);
  EXPECT_EQ(ToolCursorSetCountForTest(), sets + 1);  // set only when it changes
  DrawSelectionMarks(s_, rect);
  EXPECT_EQ(GetCurrentCursorKind(), 3);
  // Another tool keeps its own cursor over a text.
  window.data()->toolId = 1003;
  DrawSelectionMarks(s_, text);
  EXPECT_EQ(GetCurrentCursorKind(), 3);
  EXPECT_EQ(ToolCursorSetCountForTest(), sets + 2);
}

// A hovered bond's band runs between its drawn ends, which stop short of
// its atoms' labels, not between the atoms' centres.
TEST_F(Handles, AHoveredBondsBandFollowsItsDrawnEnds) {
  RecomputeHandleUnit();
  std::vector<int32_t> chain = AddChain(s_, 2, 200, 100);
  int32_t bond = -1;
  for (int32_t i = 0; i < s_->itemCount; ++i)
    if (SkType(s_, i) == kObjBond) bond = i;
  ASSERT_GE(bond, 0);
  auto* b = SkRec<SkBond>(s_, bond);
  const SkAtom* a1 = SkRec<SkAtom>(s_, b->atom1);
  const SkAtom* a2 = SkRec<SkAtom>(s_, b->atom2);
  // The drawn ends: 60 units in from each atom along the bond.
  auto inward = [](const SkAtom* from, const SkAtom* to) {
    double dx = to->xInt - from->xInt, dy = to->yInt - from->yInt, len = std::hypot(dx, dy);
    return SkPoint{from->xInt + static_cast<int32_t>(std::lround(60 * dx / len)),
                   from->yInt + static_cast<int32_t>(std::lround(60 * dy / len))};
  };
  b->drawnEnd1 = inward(a1, a2);
  b->drawnEnd2 = inward(a2, a1);
  SetHoverMarkMode(1);
  VokaDrawRecorderStart(0);
  DrawSelectionMarks(s_, bond);
  std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
  ASSERT_FALSE(log.empty());
  // Every corner of the band lies 2H from an end, at right angles to the
  // bond: its projection on the bond is a drawn end, never an atom.
  const double h2 = 2.0 * GetHandleUnit();
  double ux = b->drawnEnd2.x - b->drawnEnd1.x, uy = b->drawnEnd2.y - b->drawnEnd1.y;
  double len = std::hypot(ux, uy);
  ux /= len;
  uy /= len;
  int corners = 0;
  for (const VokaDrawRecord& r : log)
    for (const POINT& p : r.logical) {
      double along = (p.x - b->drawnEnd1.x) * ux + (p.y - b->drawnEnd1.y) * uy;
      EXPECT_TRUE(std::fabs(along) < 2 || std::fabs(along - len) < 2) << p.x << "," << p.y;
      double across = std::fabs(-(p.x - b->drawnEnd1.x) * uy + (p.y - b->drawnEnd1.y) * ux);
      EXPECT_NEAR(across, h2, 2);
      ++corners;
    }
  EXPECT_GE(corners, 4);
}

}  // namespace
