// The select press: marquee and lasso on empty space, the short lasso,
// moves of graphics and of atoms, fusing a dropped atom and nudging.
#include "sketch/tools/select_tool.h"

#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/drag_selection.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"

#include <cmath>

namespace {

bool Sel(Sketch* s, int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }

class SelectPress : public CanvasTest {
 protected:
  void Click(SkPoint at, const std::vector<SkPoint>& track, uint32_t keys = 0, int lasso = 0) {
    window.data()->toolId = 1000;
    window.data()->lassoMode = lasso;
    mouse.PressAndDrag(at, track, std::vector<uint32_t>(track.size(), keys));
    DoToolAction(sketch(), 1000, 1000, 0, (keys & kDragShift) ? 1 : 0, 0, 0);
  }
  // A molecule of a chain of atoms along y = y0, 200 units apart.
  Sketch* Chain(int32_t x0, int32_t y0, int32_t atoms) {
    int32_t a = -1;
    Sketch* mol = NewMoleculeWithAtom(sketch(), {x0, y0}, &a);
    for (int32_t k = 1; k < atoms; ++k) {
      int32_t b = AddAtomObj(mol, {x0 + 200 * k, y0});
      AddBondObj(mol, 1, a, b);
      a = b;
    }
    Bounds();
    DeselectAll(sketch());
    return mol;
  }
  void Bounds() {
    ScopedVirtualDrawing drawing;
    RecalcChangedBounds(sketch());
  }
  int32_t CountSelected(Sketch* s) {
    int32_t n = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) n += Sel(s, i);
    return n;
  }
  // The molecule is selected whole: its group, or every item of it.
  bool Whole(Sketch* mol) {
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (GetObjChildSketch(sketch(), i) == mol && Sel(sketch(), i)) return true;
    return CountSelected(mol) == mol->itemCount;
  }
  bool NoneOf(Sketch* mol) {
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (GetObjChildSketch(sketch(), i) == mol && Sel(sketch(), i)) return false;
    return CountSelected(mol) == 0;
  }
  void ExpectNoDragFlags(Sketch* s) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      EXPECT_FALSE(s->items[i].flags & (kItemScratch800 | kItemScratch8)) << i;
      if (Sketch* c = GetObjChildSketch(s, i)) ExpectNoDragFlags(c);
    }
  }
};

TEST_F(SelectPress, EmptyClickDeselectsAndRemembersThePoint) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  Bounds();
  SetPastePoint({0, 0});
  Click({700, 500}, {{700, 500}});
  EXPECT_FALSE(Sel(sketch(), r));
  SkPoint p{};
  GetPastePoint(&p);
  EXPECT_EQ(p.x, 700);
  EXPECT_EQ(p.y, 500);
}

TEST_F(SelectPress, MarqueeOverOneWholeAndHalfAnotherMoleculeKeepsTheWhole) {
  // The window's drawing area is 800 x 600: the pointer stays inside it.
  Sketch* whole = Chain(200, 150, 3);  // x 200..600
  Sketch* half = Chain(200, 450, 4);   // x 200..800; the marquee takes 200..600
  Click({20, 20}, {{300, 400}, {650, 550}});
  EXPECT_TRUE(Whole(whole));
  EXPECT_TRUE(NoneOf(half));
  ExpectNoDragFlags(sketch());
}

TEST_F(SelectPress, MarqueeOverHalfAMoleculeKeepsThatHalf) {
  Sketch* mol = Chain(200, 200, 4);  // x 200..800
  Click({20, 20}, {{650, 300}});
  EXPECT_EQ(CountSelected(mol), 5);  // three atoms and the two bonds between them
  EXPECT_FALSE(Whole(mol));
}

TEST_F(SelectPress, ShiftMarqueeAddsAndKeepsEarlierSelection) {
  int32_t a = AddRectObj(sketch(), {100, 100, 200, 200});
  int32_t b = AddRectObj(sketch(), {500, 100, 600, 200});
  Bounds();
  DeselectAll(sketch());
  SelectSketchObject(sketch(), a);
  Click({450, 50}, {{550, 150}, {700, 300}}, kDragShift);
  EXPECT_TRUE(Sel(sketch(), a));
  EXPECT_TRUE(Sel(sketch(), b));
}

TEST_F(SelectPress, FigureEightLassoSelectsAtomsInBothLoops) {
  Sketch* mol = Chain(200, 450, 3);  // atoms at x 200, 400, 600
  // Two loops crossing at (400, 500), one round each outer atom; the middle
  // atom lies in the waist above the crossing, outside both.
  std::vector<SkPoint> path = {{100, 600}, {300, 600}, {500, 400}, {700, 400}, {700, 600},
                               {500, 600}, {300, 400}, {110, 400}};
  Click({100, 400}, path, 0, 1);
  int32_t selectedAtoms = 0;
  for (int32_t i = 0; i < mol->itemCount; ++i)
    if (mol->items[i].type == kObjAtom && Sel(mol, i)) {
      ++selectedAtoms;
      SkRealPoint p = SkGetAtomXY(mol, i);
      EXPECT_NE(static_cast<int32_t>(p.x), 400);
    }
  EXPECT_EQ(selectedAtoms, 2);
  ExpectNoDragFlags(sketch());
}

TEST_F(SelectPress, ALassoWoundTwiceAroundAnAtomLeavesItUnselected) {
  Sketch* mol = Chain(410, 330, 1);  // off the diagonals of the fan of triangles
  // Once round, the atom (its whole molecule) is taken.
  Click({300, 200}, {{500, 200}, {500, 400}, {300, 400}, {305, 210}}, 0, 1);
  EXPECT_TRUE(Whole(mol));
  std::vector<SkPoint> path = {{500, 200}, {500, 400}, {300, 400}, {305, 210},
                               {495, 205}, {495, 395}, {305, 395}, {310, 215}};
  Click({300, 200}, path, 0, 1);
  EXPECT_TRUE(NoneOf(mol)) << "two windings: even-odd leaves it out";
  ExpectNoDragFlags(sketch());
}

// A pointer dragged out past the left or the top edge of the drawing area
// (where the page ends, so nothing scrolls) puts its lasso points 20 units
// inside the left edge, 12 inside the top: an atom just outside that line
// stays out, one just inside is caught.
TEST_F(SelectPress, ALassoPastTheEdgeKeepsItsPointsInsideTheDrawingArea) {
  struct Case {
    const char* side;
    SkPoint out, in;
    std::vector<SkPoint> path;
  } cases[] = {
      {"left", {12, 300}, {28, 300}, {{-60, 200}, {-60, 400}, {200, 400}}},
      {"top", {300, 6}, {300, 18}, {{200, -60}, {400, -60}, {400, 200}}},
  };
  // Each case's atoms lie outside the other case's lasso.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    int32_t a = -1;
    Sketch* mol = NewMoleculeWithAtom(sketch(), c.out, &a);
    int32_t b = AddAtomObj(mol, c.in);
    Bounds();
    DeselectAll(sketch());
    Click({200, 200}, c.path, 0, 1);
    EXPECT_FALSE(Sel(mol, a)) << "beyond the clamped points";
    EXPECT_TRUE(Sel(mol, b)) << "inside the clamped points";
    ExpectNoDragFlags(sketch());
  }
}

TEST_F(SelectPress, ShortLassoLeavesNoTraceAndCountsAsAClick) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  Bounds();
  SelectSketchObject(sketch(), r);
  SetPastePoint({0, 0});
  Click({700, 500}, {{720, 520}}, 0, 1);
  EXPECT_FALSE(Sel(sketch(), r));
  ExpectNoDragFlags(sketch());
  SkPoint p{};
  GetPastePoint(&p);
  EXPECT_EQ(p.x, 700);
}

TEST_F(SelectPress, GraphicsDragMovesByExactlyTheMouseOffset) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  SkRec<SkObjHeader>(sketch(), r)->fillStyle = 1;
  Bounds();
  DeselectAll(sketch());
  Click({200, 200}, {{230, 210}, {287, 251}});
  SkRect b{};
  GetObjBounds(sketch(), r, &b);
  EXPECT_EQ(b.left, 187);
  EXPECT_EQ(b.top, 151);
  EXPECT_EQ(b.right, 387);
  EXPECT_EQ(b.bottom, 351);
  EXPECT_TRUE(Sel(sketch(), r));
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(SelectPress, PressWithoutMotionTakesNoSnapshot) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  SkRec<SkObjHeader>(sketch(), r)->fillStyle = 1;
  Bounds();
  Click({200, 200}, {{200, 200}});
  EXPECT_TRUE(Sel(sketch(), r));
  EXPECT_FALSE(HasUndoSnapshot());
}

TEST_F(SelectPress, AtomDroppedOnAtomFuses) {
  Sketch* left = Chain(100, 100, 2);   // atoms at 100 and 300
  Chain(550, 100, 2);                  // atoms at 550 and 750
  int32_t end = -1;
  for (int32_t i = 0; i < left->itemCount; ++i)
    if (left->items[i].type == kObjAtom && SkGetAtomXY(left, i).x > 200) end = i;
  ASSERT_GE(end, 0);
  SelectSketchObject(left, end);
  Click({300, 100}, {{450, 120}, {545, 103}});
  int32_t atoms = 0;
  std::vector<Sketch*> levels;
  for (int32_t i = 0; i < sketch()->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(sketch(), i); c && !(sketch()->items[i].flags & kItemDeleted))
      for (int32_t k = 0; k < c->itemCount; ++k) atoms += c->items[k].type == kObjAtom && !(c->items[k].flags & kItemDeleted);
  EXPECT_EQ(atoms, 3);
  ExpectNoDragFlags(sketch());
}

// Dragging the atoms of a superatom or link node without selecting the
// group itself takes the group's brackets along with its atoms.
TEST_F(SelectPress, AGroupsBracketsGoWithItsDraggedAtoms) {
  for (int32_t type : {kSgroupLinkNode, kSgroupSuperatom}) {
    SCOPED_TRACE(type);
    const int32_t y = type == kSgroupLinkNode ? 100 : 800;
    Sketch* mol = Chain(100, y, 3);  // atoms at 100, 300 and 500
    std::vector<int32_t> atoms;
    for (int32_t i = 0; i < mol->itemCount; ++i)
      if (mol->items[i].type == kObjAtom) atoms.push_back(i);
    ASSERT_EQ(atoms.size(), 3u);
    int32_t g = AddSgroupObj(mol);
    SkSetSgroupType(mol, g, type);
    SkAddSgroupMemberAtom(mol, g, atoms[1]);
    SkAddSgroupEntry(mol, g, SkGetBondBetweenAtoms(mol, atoms[0], atoms[1]), atoms[1]);
    SkAddSgroupBracket(mol, g, {220, y + 100, 220, y - 100});
    SkAddSgroupBracket(mol, g, {380, y - 100, 380, y + 100});
    DeselectAll(sketch());
    for (int32_t a : atoms) SelectSketchObject(mol, a);
    SkRect b0{}, b1{};
    SkGetSgroupBracket(mol, g, 0, &b0);
    SkGetSgroupBracket(mol, g, 1, &b1);
    Click({300, y}, {{350, y + 30}, {400, y + 60}});
    SkRect first{}, second{};
    SkGetSgroupBracket(mol, g, 0, &first);
    SkGetSgroupBracket(mol, g, 1, &second);
    SkRealPoint at = SkGetAtomXY(mol, atoms[1]);
    SkPoint moved{static_cast<int32_t>(std::lround(at.x)), static_cast<int32_t>(std::lround(at.y))};
    ASSERT_NE(moved.x, 300);
    for (auto [was, now] : {std::pair{b0, first}, std::pair{b1, second}}) {
      EXPECT_EQ(now.left - was.left, moved.x - 300);
      EXPECT_EQ(now.top - was.top, moved.y - y);
      EXPECT_EQ(now.right - was.right, moved.x - 300);
      EXPECT_EQ(now.bottom - was.bottom, moved.y - y);
    }
    ExpectNoDragFlags(sketch());
  }
}

TEST_F(SelectPress, NudgeMovesOnePixelAndOtherKeysNothing) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  Bounds();
  SelectSketchObject(sketch(), r);
  NudgeSelection(sketch(), 'A');
  EXPECT_FALSE(HasUndoSnapshot());
  NudgeSelection(sketch(), VK_RIGHT);
  NudgeSelection(sketch(), VK_UP);
  SkRect b{};
  GetObjBounds(sketch(), r, &b);
  EXPECT_EQ(b.left, 101);
  EXPECT_EQ(b.top, 99);
  ExpectNoDragFlags(sketch());
}

TEST_F(SelectPress, EraserDeletesThePickedObject) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  SkRec<SkObjHeader>(sketch(), r)->fillStyle = 1;
  Bounds();
  window.data()->toolId = 1002;
  mouse.PressAndDrag({200, 200}, {{200, 200}});
  DoToolAction(sketch(), 1002, 1002, 0, 0, 0, 0);
  EXPECT_EQ(Live(kObjRect), 0);
  // Erasing is Edit > Clear: it can be taken back.
  EXPECT_EQ(HasUndoSnapshot(), 1);
}

}  // namespace

namespace {

int32_t Poly(Sketch* s, int closed, std::vector<SkPoint> pts) {
  QELGlobalHandle h = NewPointArray(static_cast<int32_t>(pts.size()));
  SkPoint* p = LockObjPoints(h, nullptr);
  for (size_t k = 0; k < pts.size(); ++k) p[k] = pts[k];
  QELGlobalUnlock(h);
  return AddPolylineObj(s, closed, h);
}

class PointDrag : public SelectPress {};

TEST_F(PointDrag, CtrlDeletesAVertexOfASquareNotOfATriangle) {
  int32_t tri = Poly(sketch(), 1, {{100, 100}, {400, 100}, {250, 400}});
  int32_t sq = Poly(sketch(), 1, {{500, 100}, {700, 100}, {700, 300}, {500, 300}});
  Bounds();
  const struct {
    int32_t item, vertex, before, after;
  } rows[] = {{tri, 1, 3, 3}, {sq, 2, 4, 3}};
  for (const auto& row : rows) {
    DeselectAll(sketch());
    SelectSketchObject(sketch(), row.item);
    ASSERT_EQ(GetObjPointCount(sketch(), row.item), row.before);
    SkPoint v{};
    GetObjCtrlPoint(sketch(), row.item, row.vertex, &v);
    window.data()->toolId = 1000;
    mouse.PressAndDrag(v, {v}, {kDragCtrl});
    VokaAgentKey(VK_CONTROL, TRUE);
    DoToolAction(sketch(), 1000, 1000, 0, 0, 0, 1);
    VokaAgentKey(VK_CONTROL, FALSE);
    EXPECT_EQ(GetObjPointCount(sketch(), row.item), row.after) << row.before;
  }
}

TEST_F(PointDrag, DroppedEndSnapsOntoTheObjectAndJoins) {
  SetSnapToObject(1);
  int32_t line = AddLineObj(sketch(), {500, 400, 700, 400});
  int32_t poly = Poly(sketch(), 0, {{100, 100}, {300, 100}, {300, 300}});
  Bounds();
  DeselectAll(sketch());
  SelectSketchObject(sketch(), poly);
  window.data()->toolId = 1000;
  // The last vertex is dropped a little off the line's free end.
  mouse.PressAndDrag({300, 300}, {{400, 350}, {497, 402}});
  DoToolAction(sketch(), 1000, 1000, 0, 0, 0, 0);
  (void)line;
  ASSERT_EQ(Live(kObjLine), 0);
  ASSERT_EQ(Live(kObjSpline), 1);
  int32_t merged = First(kObjSpline);
  ASSERT_EQ(GetObjPointCount(sketch(), merged), 4);
  SkPoint joint{};
  GetObjCtrlPoint(sketch(), merged, 3, &joint);
  EXPECT_EQ(joint.x, 500);
  EXPECT_EQ(joint.y, 400);
}

}  // namespace

namespace {

TEST(ResizedBox, CornersKeepTheAspectEdgesNeverTurnInsideOut) {
  const SkRect old{100, 100, 300, 200};  // 201 x 101
  const struct {
    int32_t handle;
    SkPoint mouse;
    int free;
    SkRect box;
    int kept;
  } rows[] = {
      // Bottom right, the mouse nearer the horizontal: width follows x.
      {kHandleBottom | kHandleRight, {500, 250}, 0, {100, 100, 500, 301}, 1},
      // Bottom right, the mouse steeply below: height follows y.
      {kHandleBottom | kHandleRight, {320, 400}, 0, {100, 100, 697, 400}, 1},
      // With Shift the corner follows freely.
      {kHandleBottom | kHandleRight, {500, 250}, 1, {100, 100, 500, 250}, 0},
      // The right edge dragged past the left one stays 100 to its right.
      {kHandleRight, {50, 150}, 0, {100, 100, 200, 200}, 0},
      // The top edge dragged onto the bottom one stays 100 above it.
      {kHandleTop, {200, 200}, 0, {100, 100, 300, 200}, 0},
      {kHandleLeft, {20, 150}, 0, {20, 100, 300, 200}, 0},
  };
  for (const auto& row : rows) {
    int kept = -1;
    SkRect r = ResizedBox(old, row.handle, row.mouse, row.free, &kept);
    EXPECT_EQ(r.left, row.box.left) << row.handle << " " << row.mouse.x;
    EXPECT_EQ(r.top, row.box.top) << row.handle << " " << row.mouse.x;
    EXPECT_EQ(r.right, row.box.right) << row.handle << " " << row.mouse.x;
    EXPECT_EQ(r.bottom, row.box.bottom) << row.handle << " " << row.mouse.x;
    EXPECT_EQ(kept, row.kept) << row.handle;
  }
}

TEST_F(SelectPress, CornerHandleResizesTheSelectedRectangle) {
  int32_t r = AddRectObj(sketch(), {100, 100, 400, 250});
  Bounds();
  DeselectAll(sketch());
  SelectSketchObject(sketch(), r);
  SkRect box{};
  GetObjBoundingBox(sketch(), r, &box);
  SkPoint corner{box.right, box.bottom};
  Click(corner, {{corner.x + 100, corner.y + 10}, {corner.x + 200, corner.y + 40}});
  SkRect g{};
  GetObjBounds(sketch(), r, &g);
  // The top left stays, the box grows and keeps its shape.
  EXPECT_NEAR(g.left, 100, 2);
  EXPECT_NEAR(g.top, 100, 2);
  EXPECT_GT(g.right, 550);
  double before = 301.0 / 151.0, after = (g.right - g.left + 1.0) / (g.bottom - g.top + 1.0);
  EXPECT_NEAR(after, before, 0.03);
  EXPECT_TRUE(HasUndoSnapshot());
}

}  // namespace
