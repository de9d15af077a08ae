/*
 * Checks residues on small hand-built sequences: class numbers, steps and walks, the kinds of
 * bonds, attachment details, layout words, and the marks left for removed leaving groups. Most
 * tests share the Chain fixture, whose bonds must be added in a set order to land on the intended
 * attachments. The class table and the sequence settings belong to the whole program, so the tests
 * that depend on their exact content reset them first, and the fixture asks for the number of its
 * class by registering it.
 */
#include "core/memory/global_handle.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(ResidueClasses, RegisteringNamesFollowsTheTableRules) {
  FreeSgroupClassTable();
  std::string longName(70, 'x');
  // The order of the cases matters, as they fill one table. LGRP and AA answer 1 and 2 right after
  // the table was freed, and new names count up from 3, with upper and lower case kept apart. The
  // 70-character name gets a new number when it is registered again. Once 10 is given out, a new
  // name gets 0, while known names still find their numbers.
  struct Case {
    std::string name;
    int32_t expected;
  } cases[] = {
      {"AA", 2},  {"LGRP", 1}, {"aa", 3},  {"AA", 2}, {longName, 4}, {longName, 5},
      {"c6", 6},  {"c7", 7},   {"c8", 8},  {"c9", 9}, {"c10", 10},   {"c11", 0},
      {"LGRP", 1}, {"c10", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterSgroupClass(c.name.c_str()), c.expected) << c.name;
  char name[100];
  // The size counts characters without the closing zero, so the buffer must hold one byte more
  // than is passed. The name comes back cut from 70 to 69 characters.
  ASSERT_EQ(CopySgroupClassName(4, name, sizeof name - 1), 1);
  EXPECT_EQ(std::string(name), std::string(69, 'x'));
  ASSERT_EQ(CopySgroupClassName(2, name, 1), 1);  // at most size characters
  EXPECT_STREQ(name, "A");
  // Valid numbers run from 1 to 10 here; the calls try one below and one above.
  EXPECT_EQ(CopySgroupClassName(0, name, 10), 0);
  EXPECT_EQ(CopySgroupClassName(11, name, 10), 0);
  FreeSgroupClassTable();
  // Freeing takes the name of class 2 away as well, until AA is registered again.
  EXPECT_EQ(CopySgroupClassName(2, name, 10), 0);
  EXPECT_EQ(RegisterSgroupClass("AA"), 2);
}

namespace {

// LG1 - R1 - R2 - R3 - LG2, every residue joined left to right and capped
// at both ends by leaving groups.
struct Chain : ::testing::Test {
  void SetUp() override {
    aa = RegisterSgroupClass("AA");
    s = NewSketch(32);
    lg1 = AddFixtureResidue(s, {0, 0}, "H", kLeavingGroupClass, {{1, 0, true}});
    r1 = AddFixtureResidue(s, {300, 0}, "A", aa, {{-1, 'l', true}, {1, 'r', true}});
    r2 = AddFixtureResidue(s, {600, 0}, "C", aa, {{-1, 'l', true}, {1, 'r', true}});
    // The third attachment is not used by a bond, so r3 has an open point besides its cap.
    r3 = AddFixtureResidue(s, {900, 0}, "D", aa, {{-1, 'l', true}, {1, 'r', true}, {0, 'x', false}});
    lg2 = AddFixtureResidue(s, {1200, 0}, "OH", kLeavingGroupClass, {{-1, 0, true}});
    // The k-th bond of a residue atom is its attachment k, so the left bond of a residue has to be
    // added before its right one. For r2, b12 lands on attachment 0, the 'l', and b23 on
    // attachment 1, the 'r'. Another order would join the wrong sides and break the walks.
    b01 = AddBondObj(s, 1, lg1, r1);
    b12 = AddBondObj(s, 1, r1, r2);
    b23 = AddBondObj(s, 1, r2, r3);
    b34 = AddBondObj(s, 1, r3, lg2);
  }
  void TearDown() override { DisposeSketch(s); }
  int32_t aa = 0;
  Sketch* s = nullptr;
  int32_t lg1, r1, r2, r3, lg2, b01, b12, b23, b34;
};

}  // namespace

TEST_F(Chain, WalksStepThroughAttachmentsAndStopAtLeavingGroupsUnlessAsked) {
  EXPECT_EQ(NextSequenceResidue(s, r1), r2);
  EXPECT_EQ(NextSequenceResidue(s, r2), r3);
  // A cap follows r3: the residue walk ends in front of it, while the neighbour walk returns it.
  EXPECT_EQ(NextSequenceResidue(s, r3), -1);
  EXPECT_EQ(NextSequenceNeighbor(s, r3), lg2);
  EXPECT_EQ(PrevSequenceResidue(s, r1), -1);
  EXPECT_EQ(PrevSequenceNeighbor(s, r1), lg1);
  EXPECT_EQ(PrevSequenceResidue(s, r3), r2);
  // A leaving group steps to its owner in either direction.
  EXPECT_EQ(StepAlongSequence(s, lg1, 1, 0), r1);
  EXPECT_EQ(GetLeavingGroupOwner(s, lg2), r3);
  EXPECT_EQ(GetLeavingGroupOwner(s, lg1), r1);
  EXPECT_EQ(GetAttachedLeavingGroup(s, r1, 0), lg1);
  EXPECT_EQ(GetAttachedLeavingGroup(s, r1, 1), -1);  // a residue, not a cap
  int hasLeaving = 0, hasOpen = 0;
  GetResidueLeavingInfo(s, r2, &hasLeaving, &hasOpen);
  EXPECT_EQ(hasLeaving + hasOpen, 0);
  GetResidueLeavingInfo(s, r3, &hasLeaving, &hasOpen);
  EXPECT_EQ(hasLeaving, 1);
  EXPECT_EQ(hasOpen, 1);  // the lettered open point 'x'
}

TEST_F(Chain, BondsAreClassedByWhatTheyJoin) {
  // A leaving group is itself a residue atom, so the cap bonds b01 and b34 also count as residue
  // to residue, though they are no sequence bonds.
  struct Case {
    int32_t bond;
    int sequence, crosslink, leaving, residueToResidue;
  } cases[] = {
      {b01, 0, 0, 1, 1},
      {b12, 1, 0, 0, 1},
      {b23, 1, 0, 0, 1},
      {b34, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSequenceBond(s, c.bond), c.sequence) << c.bond;
    EXPECT_EQ(IsCrosslinkBond(s, c.bond, 0), c.crosslink) << c.bond;
    EXPECT_EQ(IsCrosslinkBond(s, c.bond, 1), c.crosslink) << c.bond;
    EXPECT_EQ(IsLeavingGroupBond(s, c.bond), c.leaving) << c.bond;
    EXPECT_EQ(IsResidueToResidueBond(s, c.bond), c.residueToResidue) << c.bond;
  }
  EXPECT_EQ(GetBondSideResidue(s, b12, 1), r2);   // the residue after the bond
  EXPECT_EQ(GetBondSideResidue(s, b12, -1), r1);  // and the one before it
  EXPECT_EQ(GetBondEndResidue(s, b01, 1), -1);    // a leaving group is no classed residue
}

// Both ends are right attachments, so neither residue follows the other, and the walk from a ends
// although a bond is there.
TEST_F(Chain, ARightToRightBondIsACrosslinkAndNoStep) {
  int32_t a = AddFixtureResidue(s, {0, 600}, "K", aa, {{1, 'r', true}});
  int32_t b = AddFixtureResidue(s, {600, 600}, "K", aa, {{1, 'r', true}});
  int32_t x = AddBondObj(s, 1, a, b);
  EXPECT_EQ(NextSequenceResidue(s, a), -1);
  EXPECT_EQ(IsSequenceBond(s, x), 0);
  EXPECT_EQ(IsCrosslinkBond(s, x, 0), 1);
  EXPECT_EQ(IsCrosslinkBond(s, x, 1), 1);
}

// The neutral value depends on the question: classes, flags and letters answer 0, but counts,
// indices and steps answer -1, because 0 is a valid result for those. An index out of range on a
// real residue is treated the same way.
TEST_F(Chain, AccessorsOfOtherItemsAnswerNeutralValues) {
  int32_t plain = AddAtomObj(s, {0, 900});
  int32_t bond = AddBondObj(s, 1, plain, r2);
  EXPECT_EQ(GetSgroupClass(s, plain), 0);
  EXPECT_EQ(IsLeavingGroup(s, plain), 0);
  EXPECT_EQ(GetResidueAttachCount(s, plain), -1);
  EXPECT_EQ(GetResidueAttachBond(s, bond, 0), -1);
  EXPECT_EQ(FindAttachByLetter(s, plain, 'l'), -1);
  EXPECT_EQ(StepAlongSequence(s, plain, 1, 1), -1);
  EXPECT_EQ(GetResidueAttachAtom(s, r2, 99), -1);
  EXPECT_EQ(GetAttachLetter(s, r2, -1), 0);
  char code[8];
  EXPECT_EQ(GetResidueLabel(s, plain, code, sizeof code), 0);
  ASSERT_EQ(GetResidueLabel(s, r3, code, sizeof code), 1);
  EXPECT_STREQ(code, "D");
  char name[8];
  EXPECT_EQ(GetSgroupClassName(s, r2, name, sizeof name), 1);
  EXPECT_STREQ(name, "AA");
  EXPECT_EQ(IsLeavingGroupAtomRecord(SkAtomItem(s, lg1)), 1);
  EXPECT_EQ(IsLeavingGroupAtomRecord(SkAtomItem(s, r1)), 0);
}

TEST_F(Chain, AttachInfoReportsLettersAndDirections) {
  Sketch* f = SkLockAtomSubSketch(s, r3);
  ASSERT_NE(f, nullptr);
  int32_t g = FindFragmentResidueSgroup(f);
  ASSERT_GE(g, 0);
  SkSetSgroupEntryAttachLabel(f, g, 0, 0);  // the left one keeps only its direction
  SkSetSgroupEntryAttachSide(f, g, 2, 0);
  SkSetSgroupEntryAttachLabel(f, g, 2, 0);  // the open one has neither
  int32_t inner = -1, outer = -1;
  char letter = 0, side = 0;
  // An attachment is reported as long as it has a letter or a direction; a missing letter comes
  // back as a space. Entry 2 has lost both, and entry 3 does not exist, so those two answer 0.
  ASSERT_EQ(GetResidueAttachInfo(f, g, 0, &inner, &outer, &letter, &side), 1);
  EXPECT_EQ(letter, ' ');
  EXPECT_EQ(side, 'l');
  EXPECT_GE(outer, 0);
  ASSERT_EQ(GetResidueAttachInfo(f, g, 1, &inner, &outer, &letter, &side), 1);
  EXPECT_EQ(letter, 'r');
  EXPECT_EQ(side, 'r');
  EXPECT_EQ(GetResidueAttachInfo(f, g, 2, &inner, &outer, &letter, &side), 0);
  EXPECT_EQ(GetResidueAttachInfo(f, g, 3, &inner, &outer, &letter, &side), 0);
  SkUnlockAtomSubSketch(s, r3, f);
}

TEST_F(Chain, LayoutWordsAndFlagsKeepTheirOwnFields) {
  SetResidueLayout(s, r2, 1, 2, 3, 4);
  int32_t cx, cy, gx, gy;
  ASSERT_EQ(GetResidueLayout(s, r2, &cx, &cy, &gx, &gy), 1);
  // The four values become the digits of one number, so a single check covers them together. 1, 2,
  // 3, 4 gives 1234, and the offset 7, 8 must turn it into 1278 with the first two digits
  // unchanged.
  EXPECT_EQ(cx * 1000 + cy * 100 + gx * 10 + gy, 1234);
  SetResidueLayoutOffset(s, r2, 7, 8);
  GetResidueLayout(s, r2, &cx, &cy, &gx, &gy);
  EXPECT_EQ(cx * 1000 + cy * 100 + gx * 10 + gy, 1278);
  EXPECT_EQ(TestResidueLayoutFlags(s, r2, kResidueLineBreak), 0);
  SetResidueLayoutFlags(s, r2, kResidueLineBreak);
  // Set while the line break flag is on, this must survive the clearing of that flag below.
  SetOmittedLeavingGroup(s, r2, 1);
  EXPECT_EQ(TestResidueLayoutFlags(s, r2, kResidueLineBreak), 1);
  EXPECT_EQ(TestResidueLayoutFlags(s, r2, 3), 0);
  ClearResidueLayoutFlags(s, r2, kResidueLineBreak);
  EXPECT_EQ(TestResidueLayoutFlags(s, r2, kResidueLineBreak), 0);
  EXPECT_EQ(IsOmittedLeavingGroup(s, r2), 1);
}

TEST_F(Chain, WalksFindEndsStepsAndOrder) {
  EXPECT_EQ(GetSequenceFirst(s, r2), r1);
  EXPECT_EQ(GetSequenceLast(s, r1), r3);
  EXPECT_EQ(StepSequence(s, r1, 2), r3);
  EXPECT_EQ(StepSequence(s, r3, -2), r1);
  // Five steps back run past r1 after two; the result stays -1 for the remaining steps.
  EXPECT_EQ(StepSequence(s, r3, -5), -1);
  EXPECT_EQ(GetLineFirst(s, r3), r1);  // anchors grow to the right
  EXPECT_EQ(GetLineLast(s, r1), r3);
  EXPECT_EQ(CompareSequenceOrder(s, b12, b23), 1);
  EXPECT_EQ(CompareSequenceOrder(s, b23, b12), -1);
  EXPECT_EQ(CompareSequenceOrder(s, b12, b12), 0);
  // Residues stand for themselves, also beside a bond.
  EXPECT_EQ(CompareSequenceOrder(s, r1, r3), 1);
  EXPECT_EQ(CompareSequenceOrder(s, r3, r1), -1);
  // As the second item b23 stands for the residue before it, r2, so r2 reaches it without a step.
  // As the first item it stands for r3, from which r2 lies behind.
  EXPECT_EQ(CompareSequenceOrder(s, r2, b23), 1);
  EXPECT_EQ(CompareSequenceOrder(s, b23, r2), -1);
  // Bonds of another sequence are unordered.
  int32_t x = AddFixtureResidue(s, {0, 900}, "K", aa, {{1, 'r', true}});
  int32_t y = AddFixtureResidue(s, {300, 900}, "K", aa, {{-1, 'l', true}});
  int32_t xy = AddBondObj(s, 1, x, y);
  EXPECT_EQ(IsSequenceBond(s, xy), 1);
  EXPECT_EQ(CompareSequenceOrder(s, b12, xy), 0);
  EXPECT_EQ(CompareSequenceOrder(s, r1, x), 0);
}

TEST_F(Chain, RemovedLeavingGroupsMarkTheirAttachments) {
  // The marks follow the selection, so it is emptied first, whatever flags the items got when they
  // were added.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[lg2].flags |= kItemSelected;
  MarkRemovedLeavingGroups(s);
  int32_t k = FindResidueAttachOfBond(s, r3, b34);
  ASSERT_GE(k, 0);
  EXPECT_EQ(GetAttachMark(s, r3, k), 1);
  // The cap of r1 was not selected, so its attachment stays unmarked.
  EXPECT_EQ(GetAttachMark(s, r1, 0), 0);
  // What counts is the selection of the owner r3, not that of lg2 itself.
  EXPECT_EQ(IsCapOwnerSelected(s, lg2), 0);
  s->items[r1].flags |= kItemSelected;
  EXPECT_EQ(IsCapOwnerSelected(s, lg1), 1);
  EXPECT_EQ(IsCapBondOfSelectedResidue(s, b01), 1);
  // The bond touches the selected r1 but joins two residues and caps neither.
  EXPECT_EQ(IsCapBondOfSelectedResidue(s, b12), 0);
}

TEST(ResidueRing, ARingHasNoEndsAndItsTextHoldsEachResidueOnce) {
  // The text's form follows the program's sequence settings, which an
  // earlier test may have changed.
  LoadSequenceShowFieldsFrom(DefaultSequenceFormat());
  int32_t aa = RegisterSgroupClass("AA");
  Sketch* s = NewSketch(16);
  // The k-th bond of a residue atom is its attachment k, so c lists its
  // right attachment first: a.l-c.r, a.r-b.l, b.r-c.l.
  int32_t a = AddFixtureResidue(s, {0, 0}, "A", aa, {{-1, 'l', true}, {1, 'r', true}});
  int32_t b = AddFixtureResidue(s, {300, 0}, "C", aa, {{-1, 'l', true}, {1, 'r', true}});
  int32_t c = AddFixtureResidue(s, {150, 300}, "D", aa, {{1, 'r', true}, {-1, 'l', true}});
  AddBondObj(s, 1, a, c);
  AddBondObj(s, 1, a, b);
  AddBondObj(s, 1, b, c);
  EXPECT_EQ(NextSequenceResidue(s, c), a);
  // Walking on from b comes back to b, so the ring has neither a first nor a last residue.
  EXPECT_EQ(GetSequenceFirst(s, b), -1);
  EXPECT_EQ(GetSequenceLast(s, b), -1);
  QELGlobalHandle text = BuildSequenceText(s, 0);
  ASSERT_NE(text, 0u);
  // The text is copied while the handle is locked, because the handle is freed before the checks.
  std::string t = static_cast<const char*>(QELGlobalLock(text));
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  // Three one-letter codes and the line end make 5 characters.
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t.substr(3), "\r\n");
  // Where in the ring the text begins is left open; the check asks just that no residue is missing
  // or repeated.
  for (char code : {'A', 'C', 'D'}) EXPECT_EQ(std::count(t.begin(), t.end(), code), 1) << code;
  DisposeSketch(s);
}
