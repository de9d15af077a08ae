/*
 * Creates items through the factory functions and reads their records back to check type, bounds,
 * links, bits and fixed geometry. Most tests hold a fresh sketch in a SketchHolder, add an item,
 * keep the index it returns and look at the record behind it. Others follow ownership: what a copy
 * shares with its source, what a transplant carries over, and what freeing leaves behind. The
 * picture tests at the end compare counts of live handles before and after, so they need every
 * sketch they made to be gone by the last count.
 */
#include "sketch/model/obj_factory.h"

#include "sketch/chem/records/sgroup.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/geometry/point_array.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The size for type 34 must reach both the 404 floor and sizeof(SkSgroup), so a struct that grows
// past the table still gets a large enough record. Type 22 has no symbol, which is reported as
// null.
TEST(Factory, RecordSizesNeverBelowTheTableOrTheStruct) {
  EXPECT_EQ(GetObjRecordSize(16), GetObjRecordSize(2));
  EXPECT_GE(GetObjRecordSize(2), 148);
  EXPECT_GE(GetObjRecordSize(34), 404);
  EXPECT_GE(GetObjRecordSize(34), static_cast<int32_t>(sizeof(SkSgroup)));
  EXPECT_STREQ(GetObjTypeSymbolForTest(33), "atom");
  EXPECT_EQ(GetObjTypeSymbolForTest(22), nullptr);
}

// A plus is stored as an ordinary text item, so it is told apart by IsTextPlusSign and not by its
// type. The two -1 arguments leave it linked to nothing.
TEST(Factory, PlusFromASmallRectangle) {
  SketchHolder s(NewSketch(0));
  SkRect r = {10, 20, 20, 30};
  int32_t i = AddRxnPlusObj(s, -1, -1, &r);
  ASSERT_GE(i, 0);
  EXPECT_EQ(s->items[i].type, kObjText);
  EXPECT_EQ(IsTextPlusSign(s, i), 1);
  SkRect b = SkHeader(s, i)->bounds;
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.top, 20);
  EXPECT_EQ(b.right, 110);
  EXPECT_EQ(b.bottom, 120);
}

// A plus or arrow box is widened only when it is small both ways: a
// rectangle under 40 units in width and height becomes 100 x 100 from its
// top-left corner; one that is 40 either way is kept as given.
TEST(Factory, SmallChainBoxesAreWidenedOnlyBelowFortyBothWays) {
  struct Row {
    SkRect given;
    SkRect stored;
  };
  // The first box is 39 by 39 and grows; the second is 40 by 10 and the third 10 by 40, so one
  // side reaching the limit is enough to keep a box as given.
  const Row rows[] = {
      {{0, 0, 39, 39}, {0, 0, 100, 100}},
      {{5, 5, 45, 15}, {5, 5, 45, 15}},
      {{5, 5, 15, 45}, {5, 5, 15, 45}},
  };
  for (const Row& row : rows) {
    SketchHolder s(NewSketch(0));
    int32_t plus = AddRxnPlusObj(s, -1, -1, &row.given);
    ASSERT_GE(plus, 0);
    const SkRect b = SkHeader(s, plus)->bounds;
    EXPECT_EQ(b.right - b.left, row.stored.right - row.stored.left) << row.given.right;
    EXPECT_EQ(b.bottom - b.top, row.stored.bottom - row.stored.top) << row.given.right;
  }
}

// Shapes the factory gives fixed geometry: a rounded rectangle's corner is a
// quarter of its inclusive size, a bracket rectangle's corner is (90, 0), an
// ellipse turned into a polygon runs through its sides' midpoints and is
// smoothed, and an R-group label with no molecule ends at 720, 720.
TEST(Factory, ShapesGetTheirFixedGeometry) {
  SketchHolder s(NewSketch(0));
  int32_t round = AddRoundRectObj(s, {0, 0, 9, 19});
  // Inclusive size counts both edges: 0 to 9 is 10 wide and 10 / 4 gives 2, 0 to 19 is 20 high and
  // 20 / 4 gives 5.
  EXPECT_EQ(SkRec<SkGraphicRec>(s, round)->corner.x, 2);
  EXPECT_EQ(SkRec<SkGraphicRec>(s, round)->corner.y, 5);
  int32_t bracket = AddBracketRectObj(s, {0, 0, 300, 300});
  EXPECT_EQ(SkRec<SkGraphicRec>(s, bracket)->corner.x, 90);
  EXPECT_EQ(SkRec<SkGraphicRec>(s, bracket)->corner.y, 0);

  int32_t e = AddEllipseObj(s, {0, 0, 9, 19});
  ASSERT_EQ(ConvertToPolygon(s, e), 1);
  EXPECT_NE(s->items[e].flags & kItemSmoothed, 0u);
  int32_t n = 0;
  QELGlobalHandle h = static_cast<QELGlobalHandle>(SkHeader(s, e)->typeWords[0]);
  SkPoint* p = LockObjPoints(h, &n);
  ASSERT_EQ(n, 4);
  // The points run top, right, bottom, left. Halves round up: the middle of 0 to 9 is stored as 5
  // and that of 0 to 19 as 10.
  const SkPoint want[4] = {{5, 0}, {9, 10}, {5, 19}, {0, 10}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p[k].x, want[k].x) << k;
    EXPECT_EQ(p[k].y, want[k].y) << k;
  }
  QELGlobalUnlock(h);

  int32_t label = AddRGroupLabelObj(s, 3, -1);
  ASSERT_GE(label, 0);
  SkRect b;
  GetObjBounds(s, label, &b);
  EXPECT_EQ(b.right, 720);
  EXPECT_LT(b.left, 720);
  // The label's height comes from its text, so halving the sum of top and bottom may be off by one
  // from the 720 it is centred on.
  EXPECT_LE(std::abs((b.top + b.bottom) / 2 - 720), 1);
  EXPECT_EQ(GetRGroupNo(s, label), 3);
}

// With kind 2 the first stored end is p (x = 1); with kind 1 the ends are exchanged and the first
// is q (x = 3).
TEST(Factory, ArcEndPointsByKind) {
  SketchHolder s(NewSketch(0));
  SkPoint p = {1, 2}, q = {3, 4};
  int32_t k2 = AddArcObj(s, {0, 0, 10, 10}, p, q, 2);
  int32_t k1 = AddArcObj(s, {0, 0, 10, 10}, p, q, 1);
  EXPECT_EQ(SkRec<SkGraphicRec>(s, k2)->arcEnds[0].x, 1);
  EXPECT_EQ(SkRec<SkGraphicRec>(s, k1)->arcEnds[0].x, 3);
}

// One descriptor packs several fields: 0x112 comes out as type 2, stereo 1 and bit 16 of typeWord
// set. Passing -1 for the atoms makes a bond with no ends.
TEST(Factory, BondDescriptorBits) {
  SketchHolder s(NewSketch(0));
  int32_t b = AddBondObj(s, 0x112, -1, -1);
  SkBond* r = BondRec(s, b);
  EXPECT_EQ(SkBondType(r), 2);
  EXPECT_EQ(SkBondStereo(r), 1);
  EXPECT_NE(r->typeWord & (1u << 16), 0u);
  EXPECT_EQ(r->atom1, -1);
}

TEST(Factory, ChildHoldingOneNoStructureBecomesTheItem) {
  SketchHolder s(NewSketch(0));
  Sketch* child = NewSketch(0);
  AppendObjOfType(child, kObjNoStruct);
  int32_t i = AddChildSketchObj(s, child);
  ASSERT_GE(i, 0);
  EXPECT_EQ(s->items[i].type, kObjNoStruct);
  EXPECT_EQ(s->itemCount, 1);
}

// Every kind of item finds room in a sketch that has none to spare, as a
// sketch read from a file has.
TEST(Factory, ItemsGrowAFullSketch) {
  SketchHolder s(NewSketch(1));
  ASSERT_GE(AddRectObj(s, {0, 0, 10, 10}), 0);
  // The sketch must be exactly full here, or the additions below would not have to grow it.
  ASSERT_EQ(s->itemCount, s->capacity);
  EXPECT_GE(AddNoStructureObj(s, "x", 0, {5, 5}), 0);
  EXPECT_GE(AddAtomObj(s, {1, 1}), 0);
  EXPECT_EQ(s->itemCount, 3);
}

TEST(Factory, CopiedTextIsItsOwn) {
  SketchHolder a(NewSketch(0));
  SketchHolder b(NewSketch(0));
  int32_t t = AddTextObj(a, {0, 0, 10, 10}, EditTextFromStr("abc"));
  // The source gets an ID first, so that the 0 found in the copy shows that IDs are not copied.
  GetObjID(a, t);
  int32_t c = CopyObjToSketch(b, a, t);
  ASSERT_GE(c, 0);
  EXPECT_EQ(SkHeader(b, c)->objectID, 0);
  EXPECT_NE(GetTextObjText(b, c), GetTextObjText(a, t));
  // Freeing the copy's text must leave the source readable; with a shared handle the read below
  // would fail.
  FreeObjResources(b, c);
  char buf[8];
  EditTextToStr(GetTextObjText(a, t), buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
}

// Unlike a copy, a transplant takes the ID with it: afterwards the ID is found in the target only,
// and the source item stays in its slot marked deleted.
TEST(Factory, TransplantKeepsTheObjectID) {
  SketchHolder a(NewSketch(0));
  SketchHolder b(NewSketch(0));
  int32_t r = AddRectObj(a, {0, 0, 1, 1});
  int32_t id = GetObjID(a, r);
  int32_t n = TransplantObjToSketch(b, a, r);
  ASSERT_GE(n, 0);
  EXPECT_EQ(SkHeader(b, n)->objectID, id);
  EXPECT_EQ(GetObjIndexFromID(b, id), n);
  EXPECT_EQ(GetObjIndexFromID(a, id), -1);
  EXPECT_NE(a->items[r].flags & kItemDeleted, 0u);
}

// The record itself outlives the call, which is why its header can still be read to see the ID
// cleared.
TEST(Factory, FreeingPlainItemOnlyReturnsItsID) {
  SketchHolder s(NewSketch(0));
  int32_t r = AddRectObj(s, {0, 0, 1, 1});
  int32_t id = GetObjID(s, r);
  FreeObjResources(s, r);
  EXPECT_EQ(SkHeader(s, r)->objectID, 0);
  EXPECT_EQ(IsSkObjIDAt(id, r), 0);
}

// Atoms fill items 0 to 3 and bonds start at 4, so the lookup entry for bond 0, kept in the header
// of item 0, is 4.
TEST(Factory, NewSketchOfAtomsAndBonds) {
  SketchHolder s(NewSketchOfAtomsAndBonds(4, 3));
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(s->atomCount, 4);
  EXPECT_EQ(s->bondCount, 3);
  EXPECT_EQ(SkHeader(s, 0)->bondLookup, 4);
  EXPECT_EQ(s->items[4].type, kObjBond);
}

// Only a is in the group when it is bonded to b. The group must reach c too, which the new bond
// does not touch but which is already joined to b.
TEST(Factory, JoinMolLinksGivesTheLoneAtomsTheGroup) {
  SketchHolder s(NewSketch(0));
  int32_t g = AddChildSketchObj(s, nullptr);
  SetMolType(s, g, kMolTypeNesting);
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {240, 0});
  int32_t c = AddAtomObj(s, {480, 0});
  AddBondObj(s, 1, b, c);
  SetObjMolIndex(s, a, g);
  AddBondObj(s, 1, a, b);
  EXPECT_EQ(GetObjMolIndex(s, b), g);
  EXPECT_EQ(GetObjMolIndex(s, c), g);
}

TEST(Factory, RectangleBecomesPolygon) {
  SketchHolder s(NewSketch(0));
  int32_t r = AddRectObj(s, {0, 0, 9, 19});
  ASSERT_EQ(ConvertToPolygon(s, r), 1);
  EXPECT_EQ(s->items[r].type, kObjPolygon);
  int32_t n = 0;
  QELGlobalHandle h = static_cast<QELGlobalHandle>(SkHeader(s, r)->typeWords[0]);
  SkPoint* p = LockObjPoints(h, &n);
  ASSERT_EQ(n, 4);
  // The third point is the right bottom corner, opposite the left top one.
  EXPECT_EQ(p[2].x, 9);
  EXPECT_EQ(p[2].y, 19);
  QELGlobalUnlock(h);
}

}  // namespace

#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/handles.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"

namespace {

// A picture of one line, as a paste or a PL program hands it to a sketch.
QELGlobalHandle LinePicture() {
  HDC dc = CreateMetaFileA(nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 100, 100);
  HMETAFILE bits = CloseMetaFile(dc);
  METAFILEPICT record{MM_ANISOTROPIC, 500, 500, bits};
  QELGlobalHandle picture = QELMetafilePictToHandle(&record);
  // The handle holds its own copy of the metafile, so the original is deleted here; left alive, it
  // would raise the counts the tests below compare.
  DeleteMetaFile(bits);
  return picture;
}

size_t LiveMetafiles() { return voka::HandleCount(voka::HandleKind::Metafile); }

TEST(Factory, PictureItemsTakeTheirMetafilesWithThem) {
  size_t before = LiveMetafiles();
  // Memory blocks are counted as well as metafiles, because a picture is a block that refers to a
  // metafile and either could be left behind alone.
  size_t blocks = voka::HandleCount(voka::HandleKind::Memory);
  for (int i = 0; i < 100; ++i) {
    SketchHolder s(NewSketch(0));
    ASSERT_GE(AddMetaObj(s, {0, 0, 50, 50}, LinePicture()), 0);
    // Half of them deleted as items, half with their sketch.
    if (i % 2 == 0) DeleteObj(s, 0);
  }
  EXPECT_EQ(LiveMetafiles(), before);
  EXPECT_EQ(voka::HandleCount(voka::HandleKind::Memory), blocks);
}

TEST(Factory, ACopiedPictureItemHasAMetafileOfItsOwn) {
  size_t before = LiveMetafiles();
  {
    SketchHolder s(NewSketch(0));
    ASSERT_GE(AddMetaObj(s, {0, 0, 50, 50}, LinePicture()), 0);
    SketchHolder copy(DuplicateSketch(s));
    ASSERT_NE(copy.s, nullptr);
    METAFILEPICT a{}, b{};
    ASSERT_TRUE(qelReadMetafilePict(GetObjExtHandle(s, 0), &a));
    ASSERT_TRUE(qelReadMetafilePict(GetObjExtHandle(copy, 0), &b));
    EXPECT_NE(a.hMF, b.hMF);
    EXPECT_EQ(b.xExt, 500);
    // One metafile belongs to the item in s and one to its duplicate. Both sketches go at the end
    // of this scope, before the last count.
    EXPECT_EQ(LiveMetafiles(), before + 2);
  }
  EXPECT_EQ(LiveMetafiles(), before);
}

}  // namespace
