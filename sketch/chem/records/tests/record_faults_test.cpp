// The atom, bond and S-group records where their plain rules would lose or
// corrupt data: coordinates between -1 and 0, the 256th bond of an atom,
// repeated S-group numbers, and the atom fields the sketch file carries.
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The sketch written to a buffer and read back; its first atom in level.
Sketch* RoundTrip(Sketch* s, Sketch** level, int32_t* atom) {
  // Packing allocates the buffer, which is freed here once it has been read. The returned sketch
  // is the caller's to dispose of. The atom may lie in a nested sketch, so its index is valid only
  // in level, not in the result. If packing fails, atom and level are left untouched, which is why
  // callers preset them.
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(s, &length);
  if (!bytes) return nullptr;
  Sketch* t = UnpackSketchFromBuffer(bytes, length);
  qelfree(bytes);
  *atom = t ? FindObjInTree(t, kObjAtom, 0, level) : -1;
  return t;
}

TEST(AtomCoordinates, ValuesRoundTripWithTheirSign) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0});
  // The values cover both signs, whole numbers, zero, and fractions whose integer part is 0.
  struct Case {
    double value;
    int32_t integerPart;
  } cases[] = {{-1.5, -1}, {-0.5, 0}, {-0.25, 0}, {3.25, 3}, {0.5, 0}, {-1.0, -1}, {0.0, 0}, {-0.00001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // y gets the opposite sign, so each value is tried both ways and on both axes.
    SkSetAtomXY(s, a, {c.value, -c.value});
    SkRealPoint p = SkGetAtomXY(s, a);
    // Fractions are kept in steps of 1/65536 and cut towards zero, with the sign applied
    // afterwards. For -0.5 that is 32768/65536 negated; for -0.00001 it is floor(0.65536) = 0, so
    // the coordinate becomes zero.
    double want = std::floor(std::abs(c.value) * 65536) / 65536 * (c.value < 0 ? -1 : 1);
    EXPECT_DOUBLE_EQ(p.x, want);
    EXPECT_DOUBLE_EQ(p.y, -want);
    // The integer part is also cut towards zero: 0.5 and -0.5 both store 0, so the sign of the
    // second has to be kept elsewhere.
    EXPECT_EQ(AtomRec(s, a)->xInt, c.integerPart);
  }
  // The integer point keeps the fractions; a sign mark made for the
  // integer part 0 goes with it.
  SkSetAtomXY(s, a, {3.25, -0.5});
  SkSetAtomPoint(s, a, {7, 2});
  EXPECT_DOUBLE_EQ(SkGetAtomXY(s, a).x, 7.25);
  EXPECT_DOUBLE_EQ(SkGetAtomXY(s, a).y, 2.5);
}

TEST(AtomCoordinates, SketchFileRoundTripKeepsNegativeFractions) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0});
  // One value of each kind: -0.5 has an integer part of 0 that cannot carry the sign, while -1.5
  // has -1, which can.
  SkSetAtomXY(s, a, {-0.5, -1.5});
  Sketch* level = nullptr;
  int32_t k = -1;
  SketchHolder t(RoundTrip(s, &level, &k));
  ASSERT_NE(t.s, nullptr);
  ASSERT_GE(k, 0);
  EXPECT_DOUBLE_EQ(SkGetAtomXY(level, k).x, -0.5);
  EXPECT_DOUBLE_EQ(SkGetAtomXY(level, k).y, -1.5);
}

TEST(AtomFields, MovedFieldsRoundTripThroughTheSketchFile) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {100, 100});
  SkAtom* r = AtomRec(s, a);
  r->element = kElemRGroup;
  // Single flags together with fields of several bits. The values in the wider fields differ, so a
  // field read back at the wrong shift would show.
  uint32_t fields = kAtomH0 | kAtomUnsat | kAtomExactChange | kAtomCanReverse | kAtomFixedAtom | kAtomAtchOrder |
                    (3u << kAtomShiftRGroupAtch) | (2u << kAtomShiftRxnStereo) | (2u << kAtomShiftHShow) |
                    (5u << kAtomShiftHPos);
  r->flags |= fields;
  SkAtomSetField(&r->displayInfo, kAtomShiftNumberPos, 0xF, 9);
  // Carbon label shown, number and valence not, value shown: code 0x24.
  SkSetAtomDisplayFlags(s, a, 0x24);
  // The hydrogen display bits are put in after the display code, and the next check makes sure
  // that the code still reads 0x24.
  AtomRec(s, a)->flags |= 2u << kAtomShiftHShow;
  ASSERT_EQ(SkGetAtomDisplayFlags(s, a), 0x24);
  uint32_t moved = fields | kAtomShowNumber | kAtomShowValence | kAtomShowValue | kAtomShowCarbon;
  // The expected value is taken from the record and not from the constants above. The show flags
  // are in the mask whether set or not, so a bit that was off must come back off.
  uint32_t want = AtomRec(s, a)->flags & moved;
  Sketch* level = nullptr;
  int32_t k = -1;
  SketchHolder t(RoundTrip(s, &level, &k));
  ASSERT_NE(t.s, nullptr);
  ASSERT_GE(k, 0);
  EXPECT_EQ(AtomRec(level, k)->flags & moved, want);
  EXPECT_EQ(SkAtomField(AtomRec(level, k)->displayInfo, kAtomShiftNumberPos, 0xF), 9u);
  EXPECT_EQ(SkGetAtomDisplayFlags(level, k), 0x24);
}

TEST(AtomBonds, ListGrowsByFiveAndRefusesThe256th) {
  SketchHolder s(NewSketch(600));
  int32_t hub = AddAtomObj(s, {0, 0});
  std::vector<int32_t> others;
  for (int32_t k = 0; k < 256; ++k) others.push_back(AddAtomObj(s, {k * 10, 500}));
  for (int32_t k = 0; k < 255; ++k) {
    SCOPED_TRACE(k);
    ASSERT_GE(AddBondObj(s, 1, hub, others[static_cast<size_t>(k)]), 0);
    int32_t capacity = SkAtomBondCapacity(AtomRec(s, hub));
    // Room for 4 bonds holds k = 0 to 3, the next step to 9 holds k = 4 to 8, and the tenth bond
    // at k = 9 takes it to 14.
    int32_t want = k < 4 ? 4 : (k < 9 ? 9 : capacity);
    EXPECT_EQ(capacity, want);
    if (k == 9) {
      EXPECT_EQ(capacity, 14);
    }
  }
  EXPECT_EQ(AtomRec(s, hub)->bondCount, 255);
  // Kept to show that the refused bonds leave the hub's order sum as it was.
  uint8_t sum = AtomRec(s, hub)->orderSum;
  int32_t last = others.back();
  // As second atom and as first atom: refused, and neither atom keeps a
  // half of it.
  EXPECT_EQ(AddBondObj(s, 2, last, hub), -1);
  EXPECT_EQ(AddBondObj(s, 2, hub, last), -1);
  EXPECT_EQ(AtomRec(s, hub)->bondCount, 255);
  EXPECT_EQ(AtomRec(s, hub)->orderSum, sum);
  // The other atom has free room, so it could have taken its half of the bond. It must stay at
  // zero because the hub refused.
  EXPECT_EQ(AtomRec(s, last)->bondCount, 0);
  EXPECT_EQ(AtomRec(s, last)->orderSum, 0);
  EXPECT_EQ(SkReserveAtomBondSlots(s, hub, 256), 0);
  int refused = 0;
  // The answer is the order sum after the call. The full hub returns its old sum with refused set
  // to 1; the empty atom returns 0 + 3 = 3 and sets refused back to 0.
  EXPECT_EQ(SkAddAtomBond(s, hub, 7, 3, &refused), sum);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(SkAddAtomBond(s, last, 7, 3, &refused), 3);
  EXPECT_EQ(refused, 0);
}

// Number 0 keeps the one that AddSgroupObj assigned. Clearing the selected mark lets a test mix
// selected and unselected groups.
int32_t NewSgroup(Sketch* s, int32_t number, bool selected) {
  int32_t g = AddSgroupObj(s);
  if (number) SetSgroupNumber(s, g, number);
  if (!selected) s->items[g].flags &= ~kItemSelected;
  return g;
}

// A new group takes the lowest free number, counting selected and unselected groups alike: after 1
// and 2 it is 3, after 1 and 3 the gap at 2 is filled.
TEST(SgroupNumbers, NewNumbersStayUnique) {
  {
    SketchHolder s(NewSketch(4));
    NewSgroup(s, 1, false);
    NewSgroup(s, 2, true);
    EXPECT_EQ(GetSgroupNumber(s, AddSgroupObj(s)), 3);
  }
  {
    SketchHolder s(NewSketch(4));
    NewSgroup(s, 1, false);
    NewSgroup(s, 3, true);
    EXPECT_EQ(GetSgroupNumber(s, AddSgroupObj(s)), 2);
  }
}

TEST(SgroupEntries, CrossingEntryLeavesBracketsInPlace) {
  SketchHolder s(NewSketch(4));
  int32_t g = AddSgroupObj(s);
  ASSERT_EQ(SkAddSgroupEntry(s, g, 10, 11), 0);
  ASSERT_EQ(SkAddSgroupEntry(s, g, 12, 13), 1);
  // Entries with a crossing bond come first, here 0 and 1, so the member atoms start at 2.
  for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(SkAddSgroupMemberAtom(s, g, 20 + k), 2 + k);
  for (int32_t k = 0; k < 6; ++k) ASSERT_GE(SkAddSgroupBracket(s, g, {k, k, k + 100, k + 100}), 0);
  // The late crossing entry goes in at index 2, behind the other crossings, and pushes the members
  // to 3, 4 and 5. The brackets, each marked by its left edge k, must neither move nor be
  // overwritten.
  ASSERT_EQ(SkAddSgroupEntry(s, g, 14, 15), 2);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 3);
  EXPECT_EQ(SkGetSgroupEntryCount(s, g), 6);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 3 + k), 20 + k);
  for (int32_t k = 0; k < 6; ++k) {
    SkRect r{};
    SkGetSgroupBracket(s, g, k, &r);
    EXPECT_EQ(r.left, k);
  }
}

}  // namespace
