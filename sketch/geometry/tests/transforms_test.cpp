// Moves, rotations, control points and scaling of items.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/control_points.h"
#include "sketch/geometry/display_reset.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/point_array.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/geometry/transforms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Halves with integer division, so an odd sum loses its half. Expected and actual centres both
// pass through here and lose it alike.
SkPoint Centre(const SkRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A rectangle record cannot hold a slanted shape, so the turn replaces it by a polygon of its four
// corners. A circle looks the same when turned and a text stays upright, so for those two only the
// position changes.
TEST(Transforms, RotatingRectangleMakesPolygonWhileCircleAndTextMove) {
  SketchHolder s(NewSketch(4));
  int32_t rect = AddRectObj(s, {0, 0, 200, 100});
  int32_t circle = AddEllipseObj(s, {300, 300, 400, 400});
  int32_t text = AddTextObj(s, {500, 0, 600, 50}, EditTextFromStr("t"));
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemScratch8;
  SkTransform t;
  MakeRotationTransform(&t, {0, 0}, 30);
  // Scale 1 makes this a pure turn, so the sizes before and after can be compared directly.
  t.scale = 1;
  SkRect circleBefore;
  GetObjBounds(s, circle, &circleBefore);
  SkRect textBefore = SkHeader(s, text)->bounds;
  for (int32_t i = 0; i < s->itemCount; ++i) TransformObj(s, i, &t);

  EXPECT_EQ(s->items[rect].type, kObjPolygon);
  ASSERT_EQ(GetObjPointCount(s, rect), 4);
  SkPoint p1 = GetPolyPoint(s, rect, 1);  // (200, 0) turned 30 degrees
  // The coordinates are truncated, not rounded: 173.2 gives 173. The sine of 30 degrees can come
  // out a hair under 0.5, so the expected y is computed the same way instead of being written as
  // 100.
  EXPECT_EQ(p1.x, static_cast<int32_t>(200 * std::cos(M_PI / 6)));
  EXPECT_EQ(p1.y, static_cast<int32_t>(200 * std::sin(M_PI / 6)));

  SkRect circleAfter;
  GetObjBounds(s, circle, &circleAfter);
  EXPECT_EQ(s->items[circle].type, kObjEllipse);
  EXPECT_EQ(circleAfter.right - circleAfter.left, circleBefore.right - circleBefore.left);
  // The circle's centre goes through the same integer transform as a single point, so the two
  // results can be compared for equality.
  SkPoint want = TransformIntPoint(Centre(circleBefore), t);
  EXPECT_EQ(Centre(circleAfter).x, want.x);
  EXPECT_EQ(Centre(circleAfter).y, want.y);

  SkRect textAfter = SkHeader(s, text)->bounds;
  EXPECT_EQ(textAfter.right - textAfter.left, textBefore.right - textBefore.left);
  EXPECT_EQ(s->items[text].type, kObjText);
}

// The third point coincides with the centre, so it gives no direction to turn to and a distance of
// zero. The result must fall back to no turn and scale 1 instead of shrinking everything to a
// point.
TEST(Transforms, PointsOnTheCentreGiveIdentity) {
  SkTransform t;
  MakeTransformFromPoints(&t, {10, 10}, {50, 10}, {10, 10});
  EXPECT_EQ(t.c, 1);
  EXPECT_EQ(t.s, 0);
  EXPECT_EQ(t.scale, 1);
}

// A bond has no position of its own; it follows its two atoms. If moving a bond also moved its
// atoms, moving a whole molecule item by item would shift them more than once.
TEST(Transforms, MovingBondChangesNothingAtomsCarryIt) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2);
  int32_t bond = 2;
  MoveObj(s, bond, 100, 100);
  EXPECT_EQ(AtomRec(s, atoms[0])->xInt, 0);
  MoveObj(s, atoms[0], 10, 20);
  EXPECT_EQ(AtomRec(s, atoms[0])->xInt, 10);
  EXPECT_EQ(AtomRec(s, atoms[0])->yInt, 20);
}

// Items whose box is the header's bounds move by the offset once.
TEST(Transforms, BoxedItemsMoveByTheOffsetOnce) {
  SketchHolder s(NewSketch(4));
  int32_t n = AddNoStructureObj(s, "x", 0, {0, 0});
  ASSERT_GE(n, 0);
  SetObjBounds(s, n, {100, 200, 400, 320});
  int32_t t = AddTextObj(s, {100, 200, 400, 320}, 0);
  ASSERT_GE(t, 0);
  // Adding (50, -30) to the box gives 150, 170, 450 and 290. An offset applied twice would show as
  // 200 for the left edge. The text item has no text handle and must move all the same.
  for (int32_t i : {n, t}) {
    MoveObj(s, i, 50, -30);
    SkRect r{};
    GetObjBounds(s, i, &r);
    EXPECT_EQ(r.left, 150) << i;
    EXPECT_EQ(r.top, 170) << i;
    EXPECT_EQ(r.right, 450) << i;
    EXPECT_EQ(r.bottom, 290) << i;
  }
  // A sub-sketch's members move with it.
  Sketch* inner = NewSketch(4);
  // The chain starts at (1000, 1000), so its first atom must end at (1050, 970).
  AddChain(inner, 2, 1000, 1000);
  int32_t sub = AddContainerObj(s, inner, kObjSubsketch);
  ASSERT_GE(sub, 0);
  MoveObj(s, sub, 50, -30);
  EXPECT_EQ(AtomRec(GetObjChildSketch(s, sub), 0)->xInt, 1050);
  EXPECT_EQ(AtomRec(GetObjChildSketch(s, sub), 0)->yInt, 970);
}

// The same kind of turn makes a polygon of an uncropped rectangle. With a crop the item keeps its
// type, since it only shifts.
TEST(Transforms, CroppedItemOnlyTranslates) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {0, 0, 100, 100});
  // The flag and the crop rectangle are set separately, and the item needs both to count as
  // cropped.
  s->items[r].flags |= kItemHasCrop;
  SetObjCropRect(s, r, {0, 0, 100, 100});
  SkTransform t;
  MakeRotationTransform(&t, {200, 200}, 90);
  t.scale = 1;
  TransformObj(s, r, &t);
  EXPECT_EQ(s->items[r].type, kObjRect);
}

// Equal half sides give a factor of 601/601 = 1. Coordinates, line ends and arrow sizes must all
// come through without loss.
TEST(Scaling, EqualRectanglesChangeNothing) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3, 100, 100);
  int32_t line = AddLineObj(s, {0, 0, 300, 40});
  SkHeader(s, line)->arrowLength = 90;
  SkHeader(s, line)->arrowWidth = 40;
  ScaleSketchAround(s, 150, 150, 300, 300, 0);
  EXPECT_EQ(AtomRec(s, 0)->xInt, 100);
  EXPECT_EQ(AtomRec(s, 1)->xInt, 340);
  SkRect r;
  GetObjBounds(s, line, &r);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(SkHeader(s, line)->arrowLength, 90);
}

// Atom and bond fonts scale with the drawing; an unchanged size keeps the
// item's font as it was.
TEST(Scaling, AtomAndBondFontsFollowTheFactor) {
  int32_t mode = GetDisplayResetMode();
  SetDisplayResetMode(1);
  // Index 0 stands for the default font, and an index that the table does not know is treated in
  // the same way, so the lambda returns a usable size for any item.
  auto size = [](Sketch* s, int32_t i) {
    FontSpec f{};
    int32_t index = GetObjFontIndex(s, i);
    if (index == 0 || !GetTableFont(index, &f)) GetDefaultFontSpec(&f);
    return f.fontSize;
  };
  struct Case {
    // The sides count both end units, so half sides of 200 and 100 give (2*200+1)/(2*100+1) =
    // 401/201 rather than 2.
    int32_t to, from;
    double grown;
  } cases[] = {{200, 100, 401.0 / 201}, {100, 200, 201.0 / 401}, {300, 300, 1}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(4));
    AddChain(s, 2, 100, 100);
    int32_t atom = 0, bond = 2;
    ASSERT_EQ(s->items[bond].type, kObjBond);
    int32_t atomBefore = size(s, atom), bondBefore = size(s, bond);
    int32_t indexBefore = GetObjFontIndex(s, atom);
    ScaleSketchAround(s, 150, 150, c.to, c.from, 0);
    // The scaled font size is cut to a whole number, so the expectation must truncate as well.
    EXPECT_EQ(size(s, atom), static_cast<int32_t>(atomBefore * c.grown)) << c.to;
    EXPECT_EQ(size(s, bond), static_cast<int32_t>(bondBefore * c.grown)) << c.to;
    if (c.to == c.from) {
      // Compares the index and not just the size: at factor 1 the item must not be switched to
      // another table row of the same size.
      EXPECT_EQ(GetObjFontIndex(s, atom), indexBefore);
    }
  }
  SetDisplayResetMode(mode);
}

TEST(Scaling, DoublingAboutACentre) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddAtomObj(s, {110, 100});
  ScaleSketchAround(s, 100, 100, 200, 100, 0);
  // Factor (2*200+1)/(2*100+1) maps 10 units to about 20.
  EXPECT_EQ(AtomRec(s, a)->xInt, 120);
}

TEST(ControlPoints, RoundedRectangleCornerCurveIsLimited) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRoundRectObj(s, {0, 0, 200, 100});
  SkRec<SkGraphicRec>(s, r)->corner = {40, 40};
  SkPoint p = {0, 0};
  // The control point lies at half the corner size, so a corner of 40 gives 20 in each direction.
  GetObjCtrlPoint(s, r, 1, &p);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 20);
  // Doubling the point would give corners of 300 and 120, too large for a rectangle of 200 x 100.
  // The limits stop them at 181 and 81, each 19 less than its side.
  SetObjCtrlPoint(s, r, 1, {150, 60});
  EXPECT_EQ(SkRec<SkGraphicRec>(s, r)->corner.x, 181);
  EXPECT_EQ(SkRec<SkGraphicRec>(s, r)->corner.y, 81);
}

TEST(ControlPoints, InsertAndDeletePolygonPoints) {
  SketchHolder s(NewSketch(2));
  QELGlobalHandle pts = NewPointArray(3);
  // The array is locked just long enough to fill it, and is unlocked before its handle goes into
  // the polygon.
  SkPoint* p = LockObjPoints(pts, nullptr);
  p[0] = {0, 0};
  p[1] = {100, 0};
  p[2] = {100, 100};
  QELGlobalUnlock(pts);
  int32_t poly = AddPolylineObj(s, 1, pts);
  EXPECT_EQ(DeletePolyPoint(s, poly, 1), 0);  // a triangle keeps its points
  // Point 2 is the last one, so the new point falls on the edge from (100, 100) back to (0, 0) and
  // gets index 3. This edge exists because the polyline was created closed.
  EXPECT_EQ(InsertPolyPointAfter(s, poly, 2), 3);
  ASSERT_EQ(GetObjPointCount(s, poly), 4);
  SkPoint mid = GetPolyPoint(s, poly, 3);
  EXPECT_EQ(mid.x, 50);  // halfway along the closing edge
  EXPECT_EQ(mid.y, 50);
  // With four points present the delete call accepts 4, while the indexes given to GetPolyPoint
  // run from 0 to 3.
  EXPECT_EQ(DeletePolyPoint(s, poly, 4), 1);
  EXPECT_EQ(GetObjPointCount(s, poly), 3);
}

TEST(Transforms, CopyGeometryPutsARotatedRectangleBack) {
  SketchHolder s(NewSketch(4));
  int32_t rect = AddRectObj(s, {0, 0, 200, 100});
  int32_t a = AddAtomObj(s, {50, 60});
  // The snapshot must be taken before the first turn. Its items are matched by index, so neither
  // sketch may gain, lose or reorder items before the geometry is copied back.
  SketchHolder before(DuplicateSketch(s));
  SkTransform t;
  MakeRotationTransform(&t, {0, 0}, 45);
  t.scale = 1;
  TransformObj(s, rect, &t);
  TransformObj(s, a, &t);
  ASSERT_EQ(s->items[rect].type, kObjPolygon);
  for (int32_t i = 0; i < s->itemCount; ++i) CopyObjGeometry(s, i, before);
  // Corner 2 is the one opposite the origin. Getting (200, 100) back shows that the shape was
  // restored from the snapshot and not turned back, which would bring rounding errors.
  EXPECT_EQ(GetPolyPoint(s, rect, 2).x, 200);
  EXPECT_EQ(GetPolyPoint(s, rect, 2).y, 100);
  EXPECT_EQ(AtomRec(s, a)->xInt, 50);
  EXPECT_EQ(AtomRec(s, a)->yInt, 60);
}

// A drag puts the geometry back from the snapshot before each new turn: a
// residue's contracted fragment comes back with the residue, so the turns
// do not add up.
TEST(Transforms, CopyGeometryPutsAResiduesFragmentBack) {
  SketchHolder s(NewSketch(4));
  int32_t r = AddAtomObj(s, {1000, 1000});
  Sketch* fragment = NewSketch(4);
  AddChain(fragment, 2, 1000, 1150);
  AtomRec(s, r)->element = kElemResidue;
  // UnlockSketch returns the handle that the atom record stores. The fragment is reached through
  // that handle from here on, so it has to be locked again before it is read.
  AtomRec(s, r)->subSketch = UnlockSketch(fragment);
  SketchHolder before(DuplicateSketch(s));
  ASSERT_NE(before.s, nullptr);
  SkTransform t;
  MakeRotationTransform(&t, {1000, 1000}, 90);
  t.scale = 1;
  // A second copy that is turned once serves as the reference for the copy that is restored and
  // turned three times.
  SketchHolder once(DuplicateSketch(s));
  TransformObj(once, r, &t);
  // Without the restore in each round the fragment would end up turned by 270 degrees instead of
  // 90.
  for (int turn = 0; turn < 3; ++turn) {
    for (int32_t i = 0; i < s->itemCount; ++i) CopyObjGeometry(s, i, before);
    TransformObj(s, r, &t);
  }
  Sketch* f = LockSketch(AtomRec(s, r)->subSketch);
  ASSERT_NE(f, nullptr);
  // One quarter turn about the residue, whatever the number of moves.
  Sketch* g = LockSketch(AtomRec(once, r)->subSketch);
  Sketch* h = LockSketch(AtomRec(before, r)->subSketch);
  for (int32_t k = 0; k < f->itemCount; ++k) {
    // The fragment also holds a bond, which has no atom record to compare.
    if (f->items[k].type != kObjAtom) continue;
    // The fragment's atoms start at x 1000 and 1240, 150 below the residue. A quarter turn puts
    // both at x = 850, so both must differ from the snapshot.
    EXPECT_NE(AtomRec(g, k)->xInt, AtomRec(h, k)->xInt) << "the turn moves the fragment";
    EXPECT_EQ(AtomRec(f, k)->xInt, AtomRec(g, k)->xInt) << k;
    EXPECT_EQ(AtomRec(f, k)->yInt, AtomRec(g, k)->yInt) << k;
  }
  // Each lock taken above is released, in reverse order.
  UnlockSketch(h);
  UnlockSketch(g);
  UnlockSketch(f);
}

TEST(Transforms, MoveObj3DMovesACroppedRectangleAndItsCropOnce) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {0, 0, 100, 100});
  s->items[r].flags |= kItemHasCrop;
  SetObjCropRect(s, r, {10, 10, 90, 90});
  const double v[3] = {12.9, -7.8, 50};
  MoveObj3D(s, r, v);
  SkRect g, crop;
  GetObjBounds(s, r, &g);
  GetObjCropRect(s, r, &crop);
  EXPECT_EQ(g.left, 12);
  EXPECT_EQ(g.top, -7);
  EXPECT_EQ(crop.left, 22);
  EXPECT_EQ(crop.top, 3);
}

// Unlike a rectangle, atoms keep the fractions of the offset. The group passes the move on to its
// child sketch, z included.
TEST(Transforms, MoveObj3DMovesAtomsInsideGroupsInXYAndZ) {
  SketchHolder s(NewSketch(2));
  Sketch* child = NewSketch(4);
  int32_t a = AddAtomObj(child, {100, 200});
  int32_t g = AddChildSketchObj(s, child);
  ASSERT_GE(g, 0);
  const double v[3] = {0.5, 10.25, -3.5};
  MoveObj3D(s, g, v);
  double xyz[3];
  SkGetAtomXYZ(GetObjChildSketch(s, g), a, xyz);
  EXPECT_NEAR(xyz[0], 100.5, 1e-4);
  EXPECT_NEAR(xyz[1], 210.25, 1e-4);
  EXPECT_NEAR(xyz[2], -3.5, 1e-4);
}

TEST(Transforms, RotateSketchObjsDTurnsOnlyMarkedItems) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {100, 0});
  int32_t b = AddAtomObj(s, {200, 0});
  // Only this atom carries the mark that selects items for the turn; b is left without it and must
  // stay at 200.
  s->items[a].flags |= kItemScratch8;
  // A quarter turn about the origin, clockwise on the screen.
  RotateSketchObjsD(s, {0, 0}, {100, 0}, {0, 100}, 0);
  SkRealPoint pa = SkGetAtomXY(s, a);
  EXPECT_NEAR(pa.x, 0, 1e-3);
  EXPECT_NEAR(pa.y, 100, 1e-3);
  EXPECT_EQ(AtomRec(s, b)->xInt, 200);
}

// Both points lie on the x axis, so the angle is zero, and the distances 100 and 200 give a scale
// of 2. The atom reaches 400 when scaling is asked for and otherwise stays at 200. An interactive
// call leaves the model state as it was.
TEST(Transforms, RotateScaleScalesGeometryOnlyWhenAskedAndMarksModelsRotated) {
  struct Case {
    int scaleAttributes;
    int interactive;
    double wantX;
    int32_t wantState;
  };
  const Case cases[] = {{0, 0, 200, kModelRotated}, {1, 0, 400, kModelRotated}, {1, 1, 400, kModel}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(2));
    Sketch* child = NewSketch(4);
    int32_t a = AddAtomObj(child, {200, 0});
    child->modelState = kModel;
    int32_t g = AddChildSketchObj(s, child);
    s->items[g].flags |= kItemScratch8;
    SetInteractiveScaling(c.interactive);
    RotateScaleSketchObjs(s, {0, 0}, {100, 0}, {200, 0}, c.interactive, c.scaleAttributes);
    double f = 0;
    // The factor has to be fetched before the switch goes off, since afterwards the getter gives
    // 1.0.
    GetInteractiveScale(&f);
    SetInteractiveScaling(0);
    Sketch* ch = GetObjChildSketch(s, g);
    EXPECT_NEAR(SkGetAtomXY(ch, a).x, c.wantX, 1e-3) << c.scaleAttributes << c.interactive;
    EXPECT_EQ(ch->modelState, c.wantState);
    // While dragging, the scale is only remembered for the preview.
    if (c.interactive) {
      EXPECT_DOUBLE_EQ(f, 2.0);
    }
  }
}

TEST(Transforms, AligningAHorizontalBondTurnsItHalfRound) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 3, 0, 0);  // atoms at x 0, 240, 480
  int32_t bond = 2;  // the bond between the first two atoms
  ASSERT_EQ(s->items[bond].type, kObjBond);
  // The turn takes in the whole chain, not just the ends of the bond: the third atom goes round
  // the same midpoint.
  AlignBondAxis(s, bond, 0);
  // The bond between 0 and 240 has its midpoint at 120: atom 0 goes to 240,
  // atom 1 to 0, atom 2 to -240.
  EXPECT_NEAR(SkGetAtomXY(s, atoms[0]).x, 240, 1e-3);
  EXPECT_NEAR(SkGetAtomXY(s, atoms[1]).x, 0, 1e-3);
  EXPECT_NEAR(SkGetAtomXY(s, atoms[2]).x, -240, 1e-3);
  EXPECT_NEAR(SkGetAtomXY(s, atoms[2]).y, 0, 1e-3);
  for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_FALSE(s->items[i].flags & kItemScratch8);
}

}  // namespace

// Which way a bond turns onto an axis: its first atom goes to the side it
// already lies on, and a bond already on the axis turns half round.
TEST(Transforms, AligningABondPutsItsFirstAtomOnTheSideItLiesOn) {
  // Each case turns a single bond about its midpoint, so the place of the first atom fixes that of
  // the second.
  struct Case {
    SkPoint first, second;
    int axis;
    double wantX, wantY;  // the first atom afterwards
  };
  const double h = 120 * std::sqrt(2.0);  // half the diagonal bond's length
  // Axis 0 is horizontal and axis 1 vertical. The diagonal bond has its midpoint at (120, 120), so
  // on axis 0 its first atom lands at 120 - 169.7 = -49.7 or at 289.7. A horizontal bond put on
  // axis 1 lies on neither side, and its first atom goes to the larger y.
  const Case cases[] = {
      {{0, 0}, {240, 240}, 0, 120 - h, 120},
      {{0, 0}, {240, 240}, 1, 120, 120 - h},
      {{240, 240}, {0, 0}, 0, 120 + h, 120},
      {{240, 240}, {0, 0}, 1, 120, 120 + h},
      {{0, 0}, {240, 0}, 1, 120, 120},
      {{0, 0}, {0, 240}, 1, 0, 240},
      {{0, 240}, {0, 0}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(4));
    int32_t a = AddAtomObj(s, c.first);
    int32_t b = AddAtomObj(s, c.second);
    int32_t bond = AddBondObj(s, 1, a, b);
    AlignBondAxis(s, bond, c.axis);
    // Reads the real coordinates, because the diagonal cases end between whole units.
    SkRealPoint p = SkGetAtomXY(s, a);
    EXPECT_NEAR(p.x, c.wantX, 1e-3) << c.first.x << "," << c.first.y << " axis " << c.axis;
    EXPECT_NEAR(p.y, c.wantY, 1e-3) << c.first.x << "," << c.first.y << " axis " << c.axis;
  }
}
