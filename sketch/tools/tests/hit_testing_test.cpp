// Hit tests by kind, the searches that descend into molecule groups, and
// the handle codes of boxes and line ends.
#include "sketch/tools/hit_testing.h"

#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_links.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_ids.h"

#include <gtest/gtest.h>

namespace {

class HitTests : public ::testing::Test {
 protected:
  void SetUp() override { ResetHandleUnitForTest(); }  // H = 30: size-2 squares reach 60
  // A settled item: not selected, nothing pending.
  int32_t Settled(int32_t i) {
    s->items[i].flags &= ~(kItemChanged | kItemSelected);
    return i;
  }
  SketchHolder s{NewSketch(8)};
};

TEST_F(HitTests, BoxesHitOnTheirOutlineUnlessFilledSelectedOrSmall) {
  int32_t hollow = Settled(AddRectObj(s, {0, 0, 400, 400}));
  int32_t filled = Settled(AddRectObj(s, {1000, 0, 1400, 400}));
  SkRec<SkObjHeader>(s, filled)->fillStyle = 1;
  int32_t small = Settled(AddRectObj(s, {2000, 0, 2100, 100}));
  struct Row {
    int32_t item;
    SkPoint p;
    int hit;
  } rows[] = {
      {hollow, {200, 200}, 0},   // the middle of a large hollow box
      {hollow, {50, 200}, 1},    // within 100 of the left edge
      {hollow, {-99, 200}, 1},   // outside, within 100
      {hollow, {-101, 200}, 0},
      {filled, {1200, 200}, 1},  // a filled box hits all over
      {small, {2050, 50}, 1},    // 100 high: anywhere inside
      {small, {2150, 50}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(HitTestObject(s, r.item, r.p), r.hit) << r.p.x << "," << r.p.y;
  s->items[hollow].flags |= kItemSelected;
  EXPECT_EQ(HitTestObject(s, hollow, {200, 200}), 1);  // a selected box hits inside
}

TEST_F(HitTests, AtomsWinOverTheirBondsAndStubBondsNeverHit) {
  Sketch* mol = nullptr;
  int32_t first = -1;
  mol = NewMoleculeWithAtom(s, {0, 0}, &first);
  int32_t second = AddAtomObj(mol, {400, 0});
  int32_t bond = AddBondObj(mol, 1, first, second);
  Sketch* level = nullptr;
  EXPECT_EQ(FindBondAtPoint(s, 0, {200, 10}, &level), bond);
  EXPECT_EQ(level, mol);
  // On the end atom: the atom is found, the bond is not.
  EXPECT_EQ(FindBondAtPoint(s, 0, {395, 0}, &level), -1);
  EXPECT_EQ(FindAtomAtPoint(s, 0, {395, 0}, &level), second);
  // The top-level search answers the molecule group.
  EXPECT_EQ(FindTopObjOfKindAtPoint(s, 0, kObjAtom, {395, 0}, &level), 0);
  EXPECT_EQ(level, s.s);
  // Filters: a new bond starts selected.
  EXPECT_EQ(FindBondAtPoint(s, kFilterUnselected, {200, 0}, &level), -1);
  mol->items[bond].flags &= ~kItemSelected;
  EXPECT_EQ(FindBondAtPoint(s, kItemSelected, {200, 0}, &level), -1);
  EXPECT_EQ(FindBondAtPoint(s, kFilterUnselected, {200, 0}, &level), bond);
  // An attachment stub is never found.
  SkRec<SkBond>(mol, bond)->displayWord |= kBondStubFlag;
  EXPECT_EQ(FindBondAtPoint(s, 0, {200, 0}, &level), -1);
}

TEST_F(HitTests, PolygonsCloseAndContinuousLinesDoNot) {
  auto poly = [&](int closed) {
    QELGlobalHandle h = NewPointArray(3);
    int32_t n = 0;
    SkPoint* p = LockObjPoints(h, &n);
    p[0] = {0, 0};
    p[1] = {1000, 0};
    p[2] = {1000, 1000};
    QELGlobalUnlock(h);
    return Settled(AddPolylineObj(s, closed, h));
  };
  int32_t polygon = poly(1), line = poly(0);
  // On the edge from the last point back to the first.
  EXPECT_EQ(HitTestObject(s, polygon, {500, 500}), 1);
  EXPECT_EQ(HitTestObject(s, line, {500, 500}), 0);
  EXPECT_EQ(HitTestObject(s, line, {1000, 500}), 1);
}

TEST(HandleCodes, PointsEndsAndSearchOrder) {
  ResetHandleUnitForTest();
  const SkRect r{0, 0, 100, 200};
  struct Row {
    int32_t code;
    SkPoint p;
  } rows[] = {{9, {0, 0}}, {5, {100, 0}}, {10, {0, 200}}, {6, {100, 200}},
              {1, {50, 0}}, {2, {50, 200}}, {8, {0, 100}}, {4, {100, 100}}};
  for (const Row& row : rows) {
    SkPoint p = GetHandlePoint(r, row.code);
    EXPECT_EQ(p.x, row.p.x) << row.code;
    EXPECT_EQ(p.y, row.p.y) << row.code;
  }
  // A point near the top-left corner and the top middle of a small box:
  // the corner is tested first. Without middles only corners count.
  const SkRect box{0, 0, 480, 480};
  EXPECT_EQ(RectHandleAtPoint({10, 5}, box, 1), 9);
  EXPECT_EQ(RectHandleAtPoint({240, 5}, box, 1), 1);
  EXPECT_EQ(RectHandleAtPoint({240, 5}, box, 0), 0);
  // Line ends: the code names the end by where the other end lies.
  EXPECT_EQ(LineEndHandleCode({0, 0}, {100, 100}), kHandleTop | kHandleLeft);
  EXPECT_EQ(LineEndHandleCode({100, 100}, {0, 0}), kHandleBottom | kHandleRight);
  SkPoint a{0, 100}, b{100, 0};
  SkPoint e = PickEndByHandleCode(a, b, LineEndHandleCode(a, b));
  EXPECT_EQ(e.x, a.x);
  EXPECT_EQ(e.y, a.y);
  e = PickEndByHandleCode(a, b, LineEndHandleCode(b, a));
  EXPECT_EQ(e.x, b.x);
}

TEST_F(HitTests, LineEndsOfPlainLinesAreFoundForTheLineToolsOnly) {
  int32_t line = Settled(AddLineObj(s, {0, 0, 600, 0}));
  Sketch* level = nullptr;
  int32_t part = 0, handle = 0;
  EXPECT_EQ(FindLineEndToExtend(s, {600, 5}, 1005, &part, &handle, &level), line);
  EXPECT_EQ(part, kHitResize);
  EXPECT_EQ(FindLineEndToExtend(s, {300, 0}, 1005, &part, &handle, &level), -1);  // the body does not count
  EXPECT_EQ(FindLineEndToExtend(s, {600, 5}, 1003, &part, &handle, &level), -1);  // Rectangle
  EXPECT_EQ(FindLineEndToExtend(s, {600, 5}, 1300, &part, &handle, &level), line);  // a plain arrow tool
  EXPECT_EQ(FindLineEndToExtend(s, {600, 5}, 1324, &part, &handle, &level), -1);  // a double-shaft one
}

TEST_F(HitTests, HollowEllipsesHitInABandAroundTheirOutline) {
  int32_t big = Settled(AddEllipseObj(s, {0, 0, 1000, 1000}));
  int32_t small = Settled(AddEllipseObj(s, {2000, 0, 2100, 100}));
  struct Row {
    int32_t item;
    SkPoint p;
    int hit;
  } rows[] = {
      {big, {500, 500}, 0},    // the middle of a large hollow ellipse
      {big, {110, 500}, 0},    // more than 100 inside the outline
      {big, {90, 500}, 1},     // within 100 inside
      {big, {-90, 500}, 1},    // within 100 outside
      {big, {-110, 500}, 0},
      {small, {2050, 50}, 1},  // 100 across: anywhere inside
      {small, {2001, 1}, 0},   // in its box but outside the ellipse
  };
  for (const Row& r : rows) EXPECT_EQ(HitTestObject(s, r.item, r.p), r.hit) << r.p.x << "," << r.p.y;
  s->items[big].flags |= kItemSelected;
  EXPECT_EQ(HitTestObject(s, big, {500, 500}), 1);  // a selected one hits inside
}

// A bracket S-group with a left bracket at x 100 and a right one at x 900,
// both from y 0 to 500.
int32_t TwoBrackets(Sketch* s) {
  int32_t g = AddSgroupObj(s);
  auto* sg = SkRec<SkSgroup>(s, g);
  sg->typeWord = 3u << 16;
  sg->numBrackets = 2;
  int32_t* l = SkSgroupSlots(sg)[0].bracket;
  l[0] = 100; l[1] = 0; l[2] = 100; l[3] = 500;
  int32_t* r = SkSgroupSlots(sg)[1].bracket;
  r[0] = 900; r[1] = 500; r[2] = 900; r[3] = 0;
  s->items[g].flags &= ~(kItemChanged | kItemSelected);
  return g;
}

// Under the rotate tool a press on a selected bracket group turns the
// selection; it does not take up the bracket.
class ToolHits : public CanvasTest {};

TEST_F(ToolHits, ASelectedBracketGroupIsNotHitUnderTheRotateTool) {
  Sketch* s = sketch();
  int32_t g = TwoBrackets(s);
  s->items[g].flags |= kItemSelected;
  window.data()->toolId = tid::kSelect;
  EXPECT_EQ(HitTestObject(s, g, {100, 250}), 1);
  window.data()->toolId = tid::k2DRotate;
  EXPECT_EQ(HitTestObject(s, g, {100, 250}), 0);
}

// The bracket tool passes over a superatom: its cut mark across the bond
// to the rest of the molecule is hit under the select tool, not under the
// bracket tool, which takes up only bracket groups.
TEST_F(ToolHits, ASuperatomsCutMarkIsNotHitUnderTheBracketTool) {
  Sketch* s = sketch();
  auto atoms = AddChain(s, 2, 1000, 1000);
  int32_t g = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, g), kSgroupSuperatom);
  SkAddSgroupEntry(s, g, AtomRec(s, atoms[1])->bonds[0], atoms[1]);
  SkAddSgroupMemberAtom(s, g, atoms[1]);
  s->items[g].flags &= ~(kItemChanged | kItemSelected);
  ComputeCrossMarks(s, g);
  SkPoint a, b;
  ASSERT_EQ(GetCrossMark(s, g, 0, &a, &b), 1);
  SkPoint mark{(a.x + b.x) / 2, (a.y + b.y) / 2};
  window.data()->toolId = tid::kSelect;
  EXPECT_EQ(HitTestObject(s, g, mark), 1);
  window.data()->toolId = tid::kBracket;
  EXPECT_EQ(HitTestObject(s, g, mark), 0);
}

TEST_F(HitTests, AnSgroupOpenInAResidueWindowIsNotHitHere) {
  int32_t g = TwoBrackets(s);
  EXPECT_EQ(HitTestObject(s, g, {100, 250}), 1);  // on its left bracket
  SkSetSgroupBeingEdited(s, g, 1);
  EXPECT_EQ(HitTestObject(s, g, {100, 250}), 0);
  SkSetSgroupBeingEdited(s, g, 0);
  EXPECT_EQ(HitTestObject(s, g, {100, 250}), 1);
}

// The handles of a bracket S-group stand 30 outside its brackets, where
// its marks draw them, whatever its labels add to its box.
TEST_F(HitTests, BracketHandlesStandAroundTheBracketsNotTheLabels) {
  int32_t g = TwoBrackets(s);
  SkHeader(s, g)->bounds = {70, -30, 1400, 700};  // a label below right
  struct Row {
    SkPoint p;
    int32_t code;
  } rows[] = {{{70, -30}, 9}, {{930, 530}, 6}, {{70, 530}, 10}, {{930, -30}, 5},
              {{500, -30}, 1}, {{1430, 730}, 0}, {{1430, -30}, 0},
              // The corner handle's square, its half side 60, around the
              // corner 30 outside the brackets: its first and last unit.
              {{10, -30}, 9}, {{9, -30}, 0}, {{130, -30}, 9}, {{131, -30}, 0}};
  for (const Row& r : rows) EXPECT_EQ(ResizeHandleAtPoint(s, g, r.p), r.code) << r.p.x << "," << r.p.y;
}

// An unselected arc hits in a band of 50 around its ellipse, inside its box.
TEST_F(HitTests, ArcsHitInABandOfFiftyAroundTheirEllipse) {
  int32_t big = Settled(AddArcObj(s, {0, 0, 1000, 1000}, {1000, 500}, {500, 0}, 0));
  int32_t small = Settled(AddArcObj(s, {2000, 0, 2040, 40}, {2040, 20}, {2020, 0}, 0));
  // Their boxes: the whole ellipse, so that only the band decides.
  SkHeader(s, big)->bounds = {-60, -60, 1060, 1060};
  SkHeader(s, small)->bounds = {1990, -10, 2050, 50};
  struct Row {
    int32_t item;
    SkPoint p;
    int hit;
  } rows[] = {
      {big, {500, 500}, 0},   // the middle
      {big, {40, 500}, 1},    // within 50 inside the ellipse
      {big, {60, 500}, 0},    // more than 50 inside
      {big, {-40, 500}, 1},   // within 50 outside
      {big, {-55, 500}, 0},
      {big, {47, 500}, 1},    // the band's edges, a few units either side
      {big, {53, 500}, 0},
      {big, {-47, 500}, 1},
      {big, {-53, 500}, 0},
      {big, {-50, 500}, 1},   // the band's last unit outside, and one past it
      {big, {-51, 500}, 0},
      {small, {2020, 20}, 1}, // 40 across: anywhere inside its ellipse
      {small, {2001, 1}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(HitTestObject(s, r.item, r.p), r.hit) << r.p.x << "," << r.p.y;
}

}  // namespace
