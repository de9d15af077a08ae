// Flipping objects: wedges, brackets, arcs, texts and lines.
#include "sketch/tools/object_flip.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/item_texts.h"

#include <gtest/gtest.h>

namespace {

// Mirrors single objects, a selection and marked atoms, and checks positions along with whatever
// depends on handedness: wedges, double bond sides, bracket direction and arc ends. Most tests
// call FlipObjAbout with a centre and a last argument that picks the axis: 0 mirrors x and keeps
// y, 1 mirrors y and keeps x. A mirrored coordinate is twice the centre minus the old one.
// SetStereo replaces the three stereo bits from bit 17 up and leaves the rest of the word alone,
// so the wedge tests can start from a known code.
void SetStereo(SkBond* b, uint32_t code) { b->typeWord = (b->typeWord & ~(7u << 17)) | (code << 17); }

TEST(ObjectFlip, WedgesChangeSidesOtherStereoStays) {
  struct Case {
    // Codes 1 and 6 trade places, while 4, 3 and 0 must come through unchanged.
    uint32_t before, after;
  } cases[] = {{1, 6}, {6, 1}, {4, 4}, {3, 3}, {0, 0}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(4));
    auto atoms = AddChain(s, 2, 0, 0);
    int32_t bond = 2;
    ASSERT_EQ(s->items[bond].type, kObjBond);
    SetStereo(BondRec(s, bond), c.before);
    FlipObjAbout(s, bond, {500, 500}, 0);
    EXPECT_EQ(SkBondStereo(BondRec(s, bond)), static_cast<int32_t>(c.after)) << c.before;
  }
}

TEST(ObjectFlip, DoubleBondSideSwaps) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2, 0, 0);
  BondRec(s, 2)->displayWord = (1u << 2) | 1u;
  SwapBondStereo(s, 2);
  // The side sits above the two lowest bits, which must survive: 5 becomes 9, side 1 turning into
  // side 2. Side value 3 has no opposite and stays.
  EXPECT_EQ(BondRec(s, 2)->displayWord, (2u << 2) | 1u);
  BondRec(s, 2)->displayWord = 3u << 2;
  SwapBondStereo(s, 2);
  EXPECT_EQ(BondRec(s, 2)->displayWord, 3u << 2);
}

TEST(ObjectFlip, AtomsMirrorOnTheirExactCoordinates) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddAtomObjXY(s, {100.25, 300.5});
  FlipObjAbout(s, a, {1000, 1000}, 0);
  // 2 * 1000 - 100.25 = 1899.75. The quarter would be lost if the flip went through whole-number
  // points.
  EXPECT_DOUBLE_EQ(SkGetAtomXY(s, a).x, 1899.75);
  EXPECT_DOUBLE_EQ(SkGetAtomXY(s, a).y, 300.5);
  FlipObjAbout(s, a, {1000, 1000}, 1);
  EXPECT_DOUBLE_EQ(SkGetAtomXY(s, a).y, 1699.5);
}

TEST(ObjectFlip, BracketsKeepFacingTheirMembers) {
  SketchHolder s(NewSketch(2));
  int32_t g = AddSgroupObj(s);
  ASSERT_GE(g, 0);
  auto* sg = SkRec<SkSgroup>(s, g);
  sg->typeWord = 3u << 16;
  sg->numBrackets = 1;
  // A left bracket drawn top to bottom at x 100.
  int32_t* e = SkSgroupSlots(sg)[0].bracket;
  e[0] = 100; e[1] = 0; e[2] = 100; e[3] = 500;
  FlipObjAbout(s, g, {1000, 0}, 0);
  // The record is fetched again after the flip instead of relying on the earlier pointer.
  e = SkSgroupSlots(SkRec<SkSgroup>(s, g))[0].bracket;
  // Now the right bracket at x 1900, drawn bottom to top: its members'
  // side turned with it.
  EXPECT_EQ(e[0], 1900); EXPECT_EQ(e[1], 500); EXPECT_EQ(e[2], 1900); EXPECT_EQ(e[3], 0);
  // Link-node and superatom S-groups carry no brackets to move.
  SkRec<SkSgroup>(s, g)->typeWord = 2u << 16;
  FlipObjAbout(s, g, {0, 0}, 0);
  // A flip about x 0 would have given -1900, so an unchanged 1900 shows the slot was skipped.
  EXPECT_EQ(SkSgroupSlots(SkRec<SkSgroup>(s, g))[0].bracket[0], 1900);
}

TEST(ObjectFlip, TextMovesButKeepsItsShape) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(2));
  int32_t t = AddTextObj(s, {100, 100, 400, 200}, EditTextFromStr("Hello"));
  SkRect before;
  GetObjBoundingBox(s, t, &before);
  FlipObjAbout(s, t, {1000, 0}, 0);
  SkRect after;
  GetObjBoundingBox(s, t, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.top, before.top);
  // The centre is mirrored about x 1000, not the text itself; the tolerance of 1 covers halving
  // whole numbers.
  EXPECT_NEAR((after.left + after.right) / 2, 2000 - (before.left + before.right) / 2, 1);
}

TEST(ObjectFlip, LinesKeepTheirEndOrderRectanglesStayNormal) {
  SketchHolder s(NewSketch(4));
  int32_t l = AddLineObj(s, {100, 100, 300, 200});
  int32_t r = AddRectObj(s, {100, 100, 300, 200});
  FlipObjAbout(s, l, {0, 0}, 0);
  FlipObjAbout(s, r, {0, 0}, 0);
  SkRect lr, rr;
  GetObjBounds(s, l, &lr);
  GetObjBounds(s, r, &rr);
  // The first end stays first, so left is now greater than right. The rectangle below gets its
  // sides reordered instead.
  EXPECT_EQ(lr.left, -100);
  EXPECT_EQ(lr.right, -300);
  EXPECT_EQ(rr.left, -300);
  EXPECT_EQ(rr.right, -100);
}

TEST(ObjectFlip, ArcsKeepTheirDirection) {
  SketchHolder s(NewSketch(2));
  int32_t a = AddArcObj(s, {0, 0, 200, 200}, {200, 100}, {100, 0}, 0);
  ASSERT_GE(a, 0);
  FlipObjAbout(s, a, {0, 0}, 1);
  auto* g = SkRec<SkGraphicRec>(s, a);
  // Mirroring y sends (200, 100) to (200, -100) and leaves (100, 0) in place. A mirror also
  // reverses the sweep, so the two ends swap slots to keep the arc running the same way.
  EXPECT_EQ(g->arcEnds[0].x, 100);
  EXPECT_EQ(g->arcEnds[0].y, 0);
  EXPECT_EQ(g->arcEnds[1].x, 200);
  EXPECT_EQ(g->arcEnds[1].y, -100);
  EXPECT_EQ(g->geom.top, -200);
  EXPECT_EQ(g->geom.bottom, 0);
}

TEST(ObjectFlip, ExcludedItemsStay) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {100, 100, 300, 200});
  s->items[r].flags |= kItemLocked;
  FlipObjAbout(s, r, {0, 0}, 0);
  SkRect rr;
  GetObjBounds(s, r, &rr);
  EXPECT_EQ(rr.left, 100);
}

TEST(ObjectFlip, SelectionFlipsAboutItsCommonCentre) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(4));
  int32_t a = AddRectObj(s, {0, 0, 100, 100});
  int32_t b = AddRectObj(s, {900, 0, 1000, 100});
  int32_t c = AddRectObj(s, {5000, 0, 5100, 100});
  // Cleared explicitly, because a selected c would widen the common box and shift the centre.
  s->items[c].flags &= ~kItemSelected;
  s->items[a].flags |= kItemSelected;
  s->items[b].flags |= kItemSelected;
  FlipSelection(s, 0);
  SkRect ra, rb, rc;
  GetObjBounds(s, a, &ra);
  GetObjBounds(s, b, &rb);
  GetObjBounds(s, c, &rc);
  // The boxes traded places; the unselected one stayed.
  EXPECT_NEAR(ra.left, 900, 30);
  EXPECT_NEAR(rb.left, 0, 30);
  EXPECT_EQ(rc.left, 5000);
}

TEST(ObjectFlip, AboutALineReflectsMarkedAtomsAndTheirWedges) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2, 100, 100);
  // This flip works on items carrying the scratch mark, so the atoms and their bond are all marked
  // here.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemScratch8;
  SetStereo(BondRec(s, 2), 1);
  // The line y = x.
  FlipSelectionAboutLine(s, {0, 0}, {1000, 1000});
  // Reflection in y = x swaps the coordinates: the second atom goes from (340, 100) to (100, 340).
  EXPECT_NEAR(SkGetAtomXY(s, atoms[1]).x, 100, 1e-6);
  EXPECT_NEAR(SkGetAtomXY(s, atoms[1]).y, 340, 1e-6);
  EXPECT_EQ(SkBondStereo(BondRec(s, 2)), 6);
}

}  // namespace
