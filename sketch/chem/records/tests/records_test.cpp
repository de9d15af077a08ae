/*
 * Builds small sketches item by item and checks what the atom, bond and S-group record functions
 * store and return. Most tests own their sketch through a Holder and pass the indexes returned by
 * the add calls on to the accessors. Several look at the edges: an index past the end, a text
 * longer than its buffer or field, a value just outside the accepted range. A refused call is
 * expected to return 0 or -1 and leave the stored value alone.
 */
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Owns the sketch for one test and disposes of it when the test ends, also when an ASSERT leaves
// early.
struct Holder {
  Sketch* s = NewSketch(0);
  ~Holder() { DisposeSketch(s); }
};

// The header sits at offset 0, so a pointer to a record is also a pointer to its header. Its size
// is a multiple of 8, so the fields after it can start on an eight-byte boundary.
TEST(Records, RecordStructsKeepEightByteAlignment) {
  EXPECT_EQ(alignof(SkAtom) <= 8, true);
  EXPECT_EQ(sizeof(SkObjHeader) % 8, 0u);
  EXPECT_EQ(offsetof(SkAtom, hdr), 0u);
  EXPECT_EQ(offsetof(SkSgroup, hdr), 0u);
  EXPECT_EQ(Sk3DClassOf(54), 1);
  EXPECT_EQ(Sk3DClassOf(47), 0);
}

TEST(Records, CoordinatesKeepFractions) {
  Holder h;
  int32_t a = AddAtomObjXY(h.s, {12.25, -3.5});
  SkRealPoint p = SkGetAtomXY(h.s, a);
  EXPECT_DOUBLE_EQ(p.x, 12.25);
  EXPECT_DOUBLE_EQ(p.y, -3.5);
  SkSetAtomPoint(h.s, a, {7, 8});
  // Only the integer part is compared, because setting a whole point leaves the stored fraction in
  // place.
  EXPECT_EQ(SkRec<SkAtom>(h.s, a)->xInt, 7);
  // The z value has an integer part of 0, so the test for a non-zero z must look at the fraction
  // too.
  double v[3] = {1.5, 2, -0.25};
  SkSetAtomXYZ(h.s, a, v);
  EXPECT_EQ(SkHasNonZeroZ(h.s), 1);
}

TEST(Records, NeighboursAndBondsBetween) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  int32_t b = AddAtomObj(h.s, {240, 0});
  int32_t c = AddAtomObj(h.s, {480, 0});
  int32_t ab = AddBondObj(h.s, 2, a, b);
  // The low four bits hold the order and the next ones the style: 0x11 is a single bond drawn as a
  // wedge. Only the order counts in the sum, so b gets 2 + 1 = 3.
  int32_t bc = AddBondObj(h.s, 0x11, b, c);
  EXPECT_EQ(SkGetAtomNeighbor(h.s, b, 0), a);
  EXPECT_EQ(SkGetAtomNeighbor(h.s, b, 1), c);
  EXPECT_EQ(SkGetAtomNeighbor(h.s, b, 2), -1);
  // The atoms are given in the opposite order from the bond's own, which must make no difference.
  EXPECT_EQ(SkGetBondBetweenAtoms(h.s, c, b), bc);
  EXPECT_EQ(SkGetBondBetweenAtoms(h.s, a, c), -1);
  EXPECT_EQ(SkRec<SkAtom>(h.s, b)->orderSum, 3);
  EXPECT_EQ(SkIsWedgeBond(h.s, bc), 1);
  EXPECT_EQ(SkIsWedgeBond(h.s, ab), 0);
  EXPECT_EQ(SkGetAtomLastBond(h.s, b), bc);
}

TEST(Records, AliasAndMapNumber) {
  Holder h;
  int32_t a = AddAtomObj(h.s, {0, 0});
  char buf[16];
  EXPECT_EQ(SkGetAtomAlias(h.s, a, buf, sizeof buf), 0);
  SkSetAtomAlias(h.s, a, "OMe");
  EXPECT_EQ(SkGetAtomAlias(h.s, a, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "OMe");
  SkSetAtomAlias(h.s, a, "BLANK");
  // A buffer of 3 holds two characters and the terminating zero, so BLANK is cut to BL and still
  // counts as found.
  EXPECT_EQ(SkGetAtomAlias(h.s, a, buf, 3), 1);
  EXPECT_STREQ(buf, "BL");
  EXPECT_EQ(SkAtomHasMapNumber(h.s, a), 0);
  SkSetAtomMapNumber(h.s, a, 4);
  EXPECT_EQ(SkAtomHasMapNumber(h.s, a), 1);
}

TEST(Records, SgroupEntriesCrossingBondsFirstAndGrowth) {
  Holder h;
  int32_t sg = AddSgroupObj(h.s);
  for (int i = 0; i < 6; ++i) ASSERT_GE(SkAddSgroupMemberAtom(h.s, sg, 100 + i), 0);
  // Crossing entries go in front of the members already there, so the first member, atom 100,
  // moves from entry 0 to entry 2. A bond of -1 marks an entry as a member.
  EXPECT_EQ(SkAddSgroupEntry(h.s, sg, 7, 8), 0);
  EXPECT_EQ(SkAddSgroupEntry(h.s, sg, 9, 10), 1);
  EXPECT_EQ(SkGetSgroupEntryCount(h.s, sg), 8);
  EXPECT_EQ(SkGetSgroupXBondCount(h.s, sg), 2);
  int32_t bond = 0, atom = 0;
  EXPECT_EQ(SkGetSgroupEntry(h.s, sg, 2, &bond, &atom), 1);
  EXPECT_EQ(bond, -1);
  EXPECT_EQ(atom, 100);
  EXPECT_EQ(SkGetSgroupEntryBond(h.s, sg, 1), 9);
  EXPECT_EQ(SkIsSgroupMemberEntry(h.s, sg, 7), 1);
  // Eight entries are numbered 0 to 7, so 8 is just past the end.
  EXPECT_EQ(SkGetSgroupEntry(h.s, sg, 8, &bond, &atom), 0);
  // Asking for fewer slots than are in use succeeds.
  EXPECT_EQ(SkEnsureSgroupSlots(h.s, sg, 3), 1);
  EXPECT_EQ(SkGetSgroupType(h.s, sg), 0);
}

TEST(Records, SgroupNumbersCountUnselectedOnes) {
  Holder h;
  int32_t a = AddSgroupObj(h.s);
  h.s->items[a].flags &= ~kItemSelected;
  int32_t b = AddSgroupObj(h.s);
  EXPECT_EQ(SkRec<SkSgroup>(h.s, b)->sgroupNumber, SkRec<SkSgroup>(h.s, a)->sgroupNumber + 1);
}

TEST(Records, DataSgroupFields) {
  Holder h;
  int32_t d = AppendObjOfType(h.s, kObjDataSgroup);
  char name[40];
  // Forty characters go in and 33 are kept; the call still reports success.
  EXPECT_EQ(SkSetDataSgroupFieldName(h.s, d, "0123456789012345678901234567890123456789"), 1);
  SkGetDataSgroupFieldName(h.s, d, name, sizeof name);
  EXPECT_EQ(std::strlen(name), 33u);
  EXPECT_EQ(SkSetDataSgroupFieldType(h.s, d, 4), 0);
  EXPECT_EQ(SkSetDataSgroupFieldType(h.s, d, 3), 1);
  int32_t n = 0;
  // 10 is the highest alignment accepted. The refused 11 leaves the earlier value of 1 in place.
  EXPECT_EQ(SkSetDataSgroupTagAlign(h.s, d, 11), 0);
  SkGetDataSgroupTagAlign(h.s, d, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(SkSetDataSgroupTagAlign(h.s, d, 10), 1);
  EXPECT_EQ(SkGetSgroupType(h.s, d), 19);
}

}  // namespace
