/*
 * Builds small sketches in memory and checks what the atom, bond, data S-group and S-group
 * accessors store, copy, scale and mark. Each test sets up its own items through the factory
 * calls, sometimes writes record fields directly, and reads the result back through accessors or
 * the record. Holder disposes of the sketch when the test ends, even if an assertion leaves it
 * early. Tests of marks clear the flag bits first, so a bit found set afterwards can only come
 * from the call under test.
 */
#include "sketch/tools/selection_handles.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() { DisposeSketch(s); }
};

TEST(AtomData, ListKeepsUniqueMembersInOrderAndGrows) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  EXPECT_EQ(SkGetAtomListCount(h.s, a), 0);
  for (int32_t e : {7, 8, 9, 15, 16, 17, 35}) EXPECT_EQ(SkAddAtomListElement(h.s, a, e), 1);
  // A repeated element is refused with 0 and the count stays at 7.
  EXPECT_EQ(SkAddAtomListElement(h.s, a, 9), 0);
  EXPECT_EQ(SkGetAtomListCount(h.s, a), 7);
  // List positions count from 1, so 0 and 8 both fall outside the seven elements and give 0.
  EXPECT_EQ(SkGetAtomListElement(h.s, a, 1), 7);
  EXPECT_EQ(SkGetAtomListElement(h.s, a, 7), 35);
  EXPECT_EQ(SkGetAtomListElement(h.s, a, 8), 0);
  EXPECT_EQ(SkGetAtomListElement(h.s, a, 0), 0);
}

TEST(AtomData, CopiedAtomOwnsItsBlocks) {
  Holder h;
  Holder d;
  int32_t a = AddAtomObj(h.s, {0, 0});
  SkSetAtomAlias(h.s, a, "Ph");
  SkSetAtomValueText(h.s, a, "v=1");
  SkAddAtomListElement(h.s, a, 8);
  int32_t c = CopyObjToSketch(d.s, h.s, a);
  ASSERT_GE(c, 0);
  SkAtom* src = SkRec<SkAtom>(h.s, a);
  SkAtom* dst = SkRec<SkAtom>(d.s, c);
  // Equal handles would mean that both atoms share one block.
  EXPECT_NE(src->alias, dst->alias);
  EXPECT_NE(src->value, dst->value);
  EXPECT_NE(src->list, dst->list);
  // Frees the copy's blocks and then reads the source, which would fail if the copy had taken over
  // the source's handles.
  FreeObjResources(d.s, c);
  char buf[8];
  EXPECT_EQ(SkGetAtomValueText(h.s, a, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "v=1");
  EXPECT_EQ(SkGetAtomListElement(h.s, a, 1), 8);
}

TEST(AtomData, FileCoordinatesInSketchUnits) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  double v[3] = {1.0, -2.0, 0.5};
  SkSetAtomFileXYZ(h.s, a, v);
  double scale[3] = {1.0, 2.0, 1.0};
  double out[3];
  SkGetAtomFileXYZInSketchUnits(h.s, a, 1, scale, out);
  // One file unit is 240 sketch units, multiplied by the scale of its axis: 1.0 * 240 * 1 is 240
  // and -2.0 * 240 * 2 is -960. The way back has to divide by the same factors.
  EXPECT_DOUBLE_EQ(out[0], 240.0);
  EXPECT_DOUBLE_EQ(out[1], -960.0);
  SkSetAtomFileXYZFromSketchUnits(h.s, a, out, 1, scale);
  SkGetAtomFileXYZ(h.s, a, out);
  EXPECT_DOUBLE_EQ(out[1], -2.0);
}

TEST(AtomData, DefaultsForOldAndNewFiles) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  int32_t b = AddAtomObj(h.s, {240, 0});
  int32_t wedge = AddBondObj(h.s, 0x11, a, b);
  InitBondSpacing(h.s, wedge, 1);
  EXPECT_EQ(SkRec<SkBond>(h.s, wedge)->spacing, 25);
  EXPECT_EQ(SkRec<SkBond>(h.s, wedge)->hashSpacing, 20);
  ScaleBondStyle(h.s, wedge, 2.0);
  EXPECT_EQ(SkRec<SkBond>(h.s, wedge)->hashSpacing, 40);
  EXPECT_EQ(SkRec<SkBond>(h.s, wedge)->spacing, 50);
  SkSetAtomDisplayDefaults(h.s, a, 1);
  EXPECT_EQ(SkRec<SkAtom>(h.s, a)->numSize, 6);
  // A width of 0 is not simply halved to 0: scaling has to put a usable width in its place.
  SkRec<SkAtom>(h.s, a)->dotWidth = 0;
  SkScaleAtomDisplay(h.s, a, 0.5);
  EXPECT_EQ(SkRec<SkAtom>(h.s, a)->dotWidth, 15);
  EXPECT_EQ(SkRec<SkAtom>(h.s, a)->attachLen, 90);
  SkPoint mid;
  ASSERT_EQ(GetItemMidPoint(h.s, wedge, &mid), 1);
  EXPECT_EQ(mid.x, 120);
}

TEST(AtomData, BondLengths) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  // Starts at a value that is neither 0 nor 1, so the check shows that the call really writes it.
  int irregular = 5;
  EXPECT_NEAR(GetAtomBondLength(h.s, a, &irregular), 198.4248, 1e-9);
  EXPECT_EQ(irregular, 0);
  EXPECT_NEAR(GetAverageBondLength(h.s, 0), 198.4248, 1e-9);
  // This atom is 500 away from the first (300, 400, 500) and the next one 100, so the average is
  // 300.
  int32_t b = AddAtomObj(h.s, {300, 400});
  int32_t c = AddAtomObj(h.s, {-100, 0});
  AddBondObj(h.s, 1, a, b);
  AddBondObj(h.s, 1, a, c);
  // Bonds of 500 and 100 disagree: new bonds get the standard length.
  EXPECT_NEAR(GetAtomBondLength(h.s, a, &irregular), 198.4248, 1e-9);
  EXPECT_EQ(irregular, 1);
  EXPECT_NEAR(GetAverageBondLength(h.s, 0), 300, 1e-9);
  // Within twice the handle unit of the atom, whatever the zoom.
  int32_t reach = 2 * GetHandleUnit();
  EXPECT_EQ(SkFindAtomInHandle(h.s, {301, 398}), b);
  // Both coordinates are off by the full reach and the atom is still found, so the area is a
  // square with its edge included. One unit more misses.
  EXPECT_EQ(SkFindAtomInHandle(h.s, {300 + reach, 400 - reach}), b);
  EXPECT_EQ(SkFindAtomInHandle(h.s, {300 + reach + 1, 400}), -1);
}

TEST(DataSgroups, MembersAndAttachedGroups) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  int32_t b = AddAtomObj(h.s, {240, 0});
  int32_t d = AppendObjOfType(h.s, kObjDataSgroup);
  auto* rec = SkRec<SkDataSgroup>(h.s, d);
  // Room for two 32-bit member indices; the count has to be set by hand to match.
  rec->members = qelGlobalAlloc(8);
  auto* v = static_cast<int32_t*>(QELGlobalLock(rec->members));
  v[0] = a;
  v[1] = 99;  // a stale member is passed over
  QELGlobalUnlock(rec->members);
  rec->memberCount = 2;
  for (int32_t i = 0; i < h.s->itemCount; ++i) h.s->items[i].flags &= ~kItemScratch20;
  MarkDataSgroupMembers(h.s, d, kItemScratch20);
  EXPECT_NE(h.s->items[a].flags & kItemScratch20, 0u);
  EXPECT_EQ(h.s->items[b].flags & kItemScratch20, 0u);
  int32_t first = 0;
  EXPECT_EQ(MarkDataSgroupsOf(h.s, a, kItemScratch10, &first), 1);
  EXPECT_EQ(first, d);
  // With no group found, first must be set to -1 and not keep the earlier index.
  EXPECT_EQ(MarkDataSgroupsOf(h.s, b, kItemScratch10, &first), 0);
  EXPECT_EQ(first, -1);
  char units[40];
  SkSetDataSgroupUnits(h.s, d, "kilojoules per mole, rounded");
  SkGetDataSgroupUnits(h.s, d, units, sizeof units);
  // The text has 28 characters and the buffer 40, so the cut to 21 comes from the record and not
  // from the buffer.
  EXPECT_EQ(std::string(units).size(), 21u);
}

TEST(DataSgroups, NextNumberWalksTheTree) {
  Holder h;
  Sketch* c = NewSketch(0);
  int32_t sg = AddSgroupObj(c);
  SkRec<SkSgroup>(c, sg)->sgroupNumber = 6;
  c->items[sg].flags &= ~kItemSelected;
  AddChildSketchObj(h.s, c);
  EXPECT_EQ(GetMaxSgroupNumber(c), 6);
  // The parent has no S-group of its own, so the 6 can only come from the child sketch.
  EXPECT_EQ(GetMaxSgroupNumber(h.s), 6);
}

TEST(DataSgroups, SgroupObjectMarksReachMembersFragments) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  int32_t b = AddAtomObj(h.s, {240, 0});
  AddBondObj(h.s, 1, a, b);
  int32_t other = AddAtomObj(h.s, {0, 900});
  int32_t sg = AddSgroupObj(h.s);
  // Only a is a member: b must be reached through the bond, while the unbonded atom stays
  // unmarked.
  SkAddSgroupMemberAtom(h.s, sg, a);
  for (int32_t i = 0; i < h.s->itemCount; ++i) h.s->items[i].flags &= ~kItemScratch20;
  MarkSgroupObjects(h.s, sg, kItemScratch20);
  EXPECT_NE(h.s->items[b].flags & kItemScratch20, 0u);
  EXPECT_NE(h.s->items[sg].flags & kItemScratch20, 0u);
  EXPECT_EQ(h.s->items[other].flags & kItemScratch20, 0u);
}

}  // namespace
