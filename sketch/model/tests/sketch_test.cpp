/*
 * Checks a sketch as a flat array of items whose records refer to one another by index: growth,
 * insertion, compaction, copying, disposal and locking through a global handle. Tests build small
 * sketches with the fixtures, which answer item indices, then read slots and record headers
 * directly. The failure tests arm an allocation hook around a single call, disarm it before
 * checking, and compare the count of live memory blocks with the one taken beforehand. Sketches
 * held by a SketchHolder are disposed at scope end; the locking tests dispose by hand, because an
 * unlocked sketch may come back at another address.
 */
#include "sketch/model/sketch.h"

#include "platform/allocation_failure.h"
#include "platform/memory.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Sketch, EmptySketchGrowsTenBeyondNeed) {
  SketchHolder s(NewSketch(0));
  ASSERT_NE(s.s, nullptr);
  // Asking for one item from a capacity of 0 gives 1 + 10 = 11 slots, so the next insertions need
  // no growth.
  EXPECT_EQ(s->capacity, 0);
  EXPECT_EQ(GrowSketchItems(s, 1), 1);
  EXPECT_EQ(s->capacity, 11);
}

TEST(Sketch, AtomsAndBondsGetOrdinalsAndLookups) {
  SketchHolder s(NewSketch(5));
  int32_t a0 = AddAtomObj(s, {0, 0});
  int32_t a1 = AddAtomObj(s, {240, 0});
  int32_t a2 = AddAtomObj(s, {480, 0});
  int32_t b0 = AddBondObj(s, 1, a0, a1);
  int32_t b1 = AddBondObj(s, 1, a1, a2);
  // Atoms take items 0 to 2 and bonds items 3 and 4, while ordinals and bond numbers count within
  // their own kind: item 4 is bond number 1.
  ASSERT_EQ(b1, 4);
  EXPECT_EQ(AtomRec(s, a0)->ordinal, 0);
  EXPECT_EQ(AtomRec(s, a1)->ordinal, 1);
  EXPECT_EQ(AtomRec(s, a2)->ordinal, 2);
  EXPECT_EQ(BondRec(s, b0)->bondNumber, 0);
  EXPECT_EQ(BondRec(s, b1)->bondNumber, 1);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(SkHeader(s, k)->atomLookup, k);
  // The lookup lives in the header at the bond's number, whatever item sits there: headers 0 and 1
  // belong to atoms yet hold 3 and 4.
  EXPECT_EQ(SkHeader(s, 0)->bondLookup, b0);
  EXPECT_EQ(SkHeader(s, 1)->bondLookup, b1);
  EXPECT_EQ(s->atomCount, 3);
  EXPECT_EQ(s->bondCount, 2);
  EXPECT_EQ(AtomRec(s, a1)->bondCount, 2);
  EXPECT_EQ(BondRec(s, b0)->endLink1, -1);
}

TEST(Sketch, RecordsAreAlignedForTheirStructs) {
  SketchHolder s(NewSketch(0));
  // Twenty atoms and nineteen bonds make 39 items, added from a capacity of 0, so records placed
  // after growth are checked for 8-byte alignment too.
  AddChain(s, 20);
  for (int32_t i = 0; i < s->itemCount; ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s->items[i].rec) % alignof(std::max_align_t) % 8, 0u);
  EXPECT_GE(GetObjRecordSize(kObjAtom), static_cast<int32_t>(sizeof(SkAtom)));
}

TEST(Sketch, CompactKeepsOrderAndTranslatesReferences) {
  SketchHolder s(NewSketch(5));
  // Items: atom, text, text, atom, bond(0, 3).
  int32_t a = AddAtomObj(s, {0, 0});
  AddRectObj(s, {0, 0, 10, 10});
  AddEllipseObj(s, {0, 0, 10, 10});
  int32_t b = AddAtomObj(s, {240, 0});
  int32_t bond = AddBondObj(s, 1, a, b);
  // Ids are read before the squeeze because they stay with an object while its index changes: atom
  // 3 becomes 1 and bond 4 becomes 2.
  int32_t id3 = GetObjID(s, b);
  int32_t id4 = GetObjID(s, bond);
  int32_t id1 = GetObjID(s, 1);
  s->items[1].flags |= kItemDeleted;
  s->items[2].flags |= kItemDeleted;
  // The flag alone marks the slot as dead; what the record holds is released separately, before
  // the compaction drops the slot.
  FreeObjResources(s, 1);
  FreeObjResources(s, 2);
  CompactSketch(s, 1);
  ASSERT_EQ(s->itemCount, 3);
  EXPECT_EQ(s->items[0].type, kObjAtom);
  EXPECT_EQ(s->items[1].type, kObjAtom);
  EXPECT_EQ(s->items[2].type, kObjBond);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(SkHeader(s, i)->ownIndex, i);
  EXPECT_EQ(GetObjIndexFromID(s, id3), 1);
  EXPECT_EQ(GetObjIndexFromID(s, id4), 2);
  // The id of a removed object answers -1 instead of whatever now sits at its old index.
  EXPECT_EQ(GetObjIndexFromID(s, id1), -1);
  EXPECT_EQ(BondRec(s, 2)->atom1, 0);
  EXPECT_EQ(BondRec(s, 2)->atom2, 1);
  EXPECT_EQ(AtomRec(s, 1)->bondCount, 1);
  // References run both ways, so the atom's own bond list must follow the bond from 4 to 2, just
  // as the bond's ends follow the atoms.
  EXPECT_EQ(SkAtomBondList(AtomRec(s, 1))[0], 2);
  EXPECT_EQ(AtomRec(s, 1)->ordinal, 1);
}

TEST(Sketch, ResizeKeepsContentsAndAtomsGrowPastFourBonds) {
  SketchHolder s(NewSketch(0));
  int32_t c = AddAtomObj(s, {0, 0});
  for (int i = 0; i < 9; ++i) {
    int32_t o = AddAtomObj(s, {100 * i, 50});
    ASSERT_GE(AddBondObj(s, 1, c, o), 0);
  }
  // The record pointer is taken after the last insertion, as insertions may move records.
  SkAtom* a = AtomRec(s, c);
  ASSERT_EQ(a->bondCount, 9);
  EXPECT_EQ(a->orderSum, 9);
  // The bond list is part of the atom's record, so nine bonds need a record at least as large as
  // SkAtomRecordBytes(9).
  EXPECT_GE(s->items[c].recSize, SkAtomRecordBytes(9));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(BondRec(s, SkAtomBondList(a)[k])->atom1, c);
}

TEST(Sketch, DuplicateGivesIndependentTextAndChild) {
  SketchHolder s(NewSketch(0));
  int32_t t = AddTextObj(s, {0, 0, 100, 100}, EditTextFromStr("hello"));
  Sketch* child = NewSketch(0);
  AddChain(child, 2);
  int32_t g = AddChildSketchObj(s, child);
  ASSERT_GE(g, 0);
  // These three belong to the original alone: a duplicate starts with them empty, whether they
  // hold a real block or a pointer.
  s->perceptionData = qelGlobalAlloc(16);
  int matchData = 0;
  s->atomOrderData = &matchData;
  s->matchData = &matchData;
  Sketch* c = DuplicateSketch(s);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->atomOrderData, nullptr);
  EXPECT_EQ(c->matchData, nullptr);
  EXPECT_NE(GetTextObjText(c, t), GetTextObjText(s, t));
  EXPECT_NE(GetObjChildSketch(c, g), GetObjChildSketch(s, g));
  // The copied child must point at the slot of the copy; a pointer carried over would lead up into
  // the original tree.
  EXPECT_EQ(GetObjChildSketch(c, g)->parentSlot, &c->items[g]);
  EXPECT_EQ(c->perceptionData, 0u);
  EXPECT_EQ(GetObjChildSketch(c, g)->itemCount, 3);
  // Disposing the copy first shows that the original's text and child are its own: both are read
  // again afterwards.
  DisposeSketch(c);
  char buf[16];
  EditTextToStr(GetTextObjText(s, t), buf, sizeof buf);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(GetObjChildSketch(s, g)->itemCount, 3);
  // The stand-in blocks live on the stack: disposal must not free them.
  s->atomOrderData = nullptr;
  s->matchData = nullptr;
}

TEST(Sketch, DisposeFreesEveryBlock) {
  ReserveSkObjIDs(1000);  // the registry lives on; count only sketch blocks
  size_t before = VokaMemoryBlockCount();
  Sketch* s = NewSketch(0);
  AddTextObj(s, {0, 0, 1, 1}, EditTextFromStr("x"));
  Sketch* child = NewSketch(0);
  AddChain(child, 5);
  AddChildSketchObj(s, child);
  // The source has both a text and a child, so the block count returns to its start just when the
  // copies of both are released too.
  Sketch* copy = DuplicateSketch(s);
  DisposeSketch(copy);
  DisposeSketch(s);
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

TEST(Sketch, SqueezedPoolKeepsEverySlotOnItsRecord) {
  SketchHolder s(NewSketch(0));
  for (int32_t i = 0; i < 60; ++i) {
    int32_t r = AddRectObj(s, {i, i, i + 1, i + 1});
    SkHeader(s, r)->penWidth = 1000 + i;
  }
  for (int32_t i = 5; i < 40; ++i) s->items[i].flags |= kItemDeleted;
  CompactSketch(s, 0);
  ASSERT_EQ(s->itemCount, 25);
  for (int32_t i = 0; i < 25; ++i) {
    // Items 5 to 39 go, 35 in number. Slot 4 keeps item 4, slot 5 now holds item 40, and slot 24
    // holds item 59 with pen width 1059.
    int32_t was = i < 5 ? i : i + 35;
    EXPECT_EQ(SkHeader(s, i)->penWidth, 1000 + was) << i;
  }
  // New records still land where they belong after the squeeze.
  int32_t r = AddRectObj(s, {0, 0, 1, 1});
  SkHeader(s, r)->penWidth = 7;
  // The last surviving record is read again after the new one is written; had the two shared pool
  // space, 1059 would be overwritten.
  EXPECT_EQ(SkHeader(s, 24)->penWidth, 1059);
  EXPECT_EQ(SkHeader(s, r)->penWidth, 7);
}

TEST(Sketch, FailedDuplicateLeavesNothingBehind) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 3);
  // Ids are reserved before the count, so that growth of the id registry does not show up as a
  // block left behind.
  ReserveSkObjIDs(100);
  size_t before = VokaMemoryBlockCount();
  for (int fail = 1; fail <= 4; ++fail) {
    VokaFailNextAllocation(fail);
    Sketch* c = DuplicateSketch(s);
    VokaFailNextAllocation(0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(VokaMemoryBlockCount(), before);
  }
  // The source is intact: in a chain of three, item 2 is the bond between atoms 0 and 1.
  EXPECT_EQ(BondRec(s, 2)->atom2, 1);
}

// Each allocation of a copy whose last item is a molecule group fails in
// turn: the copy is either whole, child included, or nothing at all.
TEST(Sketch, ACopyMissingItsLastGroupsChildIsNotReturned) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  Sketch* child = NewSketch(0);
  AddChain(child, 3);
  int32_t g = AddChildSketchObj(s, child);
  // The two-atom chain fills items 0 to 2, which makes the group item 3 and the last thing copied,
  // with no later item to reveal a failure in its child.
  ASSERT_EQ(g, s->itemCount - 1);
  ReserveSkObjIDs(100);
  size_t before = VokaMemoryBlockCount();
  int nulls = 0;
  // The failure point moves on by one allocation a round; once it lies beyond what a copy needs,
  // the copy succeeds and must be whole.
  for (int skip = 0; skip < 60; ++skip) {
    VokaFailAllocationAfter(skip);
    Sketch* c = DuplicateSketch(s);
    VokaFailNextAllocation(0);
    if (c == nullptr) {
      ++nulls;
      EXPECT_EQ(VokaMemoryBlockCount(), before) << skip;
      continue;
    }
    ASSERT_NE(GetObjChildSketch(c, g), nullptr) << skip;
    // Three atoms and two bonds make the five items of the child.
    EXPECT_EQ(GetObjChildSketch(c, g)->itemCount, 5) << skip;
    DisposeSketch(c);
  }
  // The failures reached into the child's copy.
  EXPECT_GT(nulls, 3);
}

TEST(Sketch, FailedInsertLeavesTheSketchAsItWas) {
  SketchHolder s(NewSketchWithPool(2, 0));
  ASSERT_GE(AddAtomObj(s, {0, 0}), 0);
  VokaFailNextAllocation(20);
  // The refused insertion must answer -1 before either count advances, or later scans would reach
  // an item that has no record.
  EXPECT_EQ(InsertObj(s, kObjAtom, 60000), -1);
  VokaFailNextAllocation(0);
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_EQ(s->atomCount, 1);
}

TEST(Sketch, LockAndUnlockKeepTheTree) {
  Sketch* s = NewSketch(0);
  Sketch* child = NewSketch(0);
  AddChain(child, 3);
  int32_t g = AddChildSketchObj(s, child);
  QELGlobalHandle h = UnlockSketch(s);
  // With blocks moving on lock, pointers kept inside the tree go stale unless locking rebuilds
  // them: the child's parent slot and its records' owner are checked below.
  VokaMemorySetMoveOnLock(true);
  Sketch* again = LockSketch(h);
  VokaMemorySetMoveOnLock(false);
  ASSERT_NE(again, nullptr);
  Sketch* c = GetObjChildSketch(again, g);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parentSlot, &again->items[g]);
  EXPECT_EQ(BondRec(c, 2)->atom2, 1);
  EXPECT_EQ(SkHeader(c, 0)->owner, c);
  DisposeSketch(again);
}

// A child sketch can be locked on its own (through the id of one of its
// atoms) while its parent is unlocked: the parent's slots and records are
// not to be reached then, and a change stays in the child.
TEST(Sketch, ChildLockedAloneDoesNotReachItsUnlockedParent) {
  Sketch* s = NewSketch(0);
  Sketch* child = NewSketch(0);
  AddChain(child, 2);
  int32_t g = AddChildSketchObj(s, child);
  ASSERT_GE(g, 0);
  // The handle is read while the tree is still locked, since the child pointer must not be used
  // after the unlock.
  QELGlobalHandle childHandle = child->self;
  QELGlobalHandle h = UnlockSketch(s);

  Sketch* alone = LockSketch(childHandle);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(GetParentSketch(alone), nullptr);
  EXPECT_EQ(GetRootSketch(alone), alone);
  // The flag is cleared first, so that finding it set afterwards can be put down to
  // MarkObjChanged.
  alone->items[0].flags &= ~kItemChanged;
  MarkObjChanged(alone, 0);
  EXPECT_EQ(alone->items[0].flags & kItemChanged, kItemChanged);
  UnlockSketch(alone);

  // Locked through its parent again, the child has its parent back.
  Sketch* again = LockSketch(h);
  ASSERT_NE(again, nullptr);
  Sketch* c = GetObjChildSketch(again, g);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetParentSketch(c), again);
  DisposeSketch(again);
}

}  // namespace
