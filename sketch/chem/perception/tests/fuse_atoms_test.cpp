// Fusing overlapping atoms: tolerance, which atom is kept, bonds between
// and shared by the pair, the prompt and its cancel, limits.
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/dialogs/renumber_atoms.h"

#include "platform/test_agent.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Deselect(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

std::vector<int32_t> Live(Sketch* s, int32_t type) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) out.push_back(i);
  return out;
}

class Fuse : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = *GetDrawSettings();
    SetPendingUndoRequest(0);
  }
  void TearDown() override {
    SetFakeDrawSettings(&saved_);
    SetPendingUndoRequest(0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  void SetSwitches(int prompt, int arom) {
    SkDrawSettings s = *GetDrawSettings();
    s.fusePrompt = prompt;
    s.aromAdjust = arom;
    SetFakeDrawSettings(&s);
  }
  SkDrawSettings saved_{};
};

TEST_F(Fuse, AtomsWithin24UnitsFuseAndFartherOnesStayApart) {
  struct Case {
    int32_t dx, dy;
    size_t atoms;
  } cases[] = {{20, 0, 1}, {24, 24, 1}, {25, 0, 2}, {0, 25, 2}, {-24, -20, 1}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(8));
    AddAtomObj(s, {1000, 1000});
    Deselect(s);
    AddAtomObj(s, {1000 + c.dx, 1000 + c.dy});  // new, so selected
    FuseAllOverlappingAtoms(s, 0);
    EXPECT_EQ(Live(s, kObjAtom).size(), c.atoms) << c.dx << "," << c.dy;
  }
}

TEST_F(Fuse, TheMovedAtomIsKeptAndTakesTheLabelOnlyWhenItShowsNone) {
  struct Case {
    int32_t moved, under, expected;
  } cases[] = {{8, 6, 8}, {6, 8, 8}, {6, 6, 6}, {kElemStar, 7, 7}, {7, kElemStar, 7}, {kElemStar, 6, 6}};
  for (const Case& c : cases) {
    // Each atom has a bond, so that a carbon shows no label.
    SketchHolder s(NewSketch(8));
    int32_t under = AddAtomObj(s, {0, 0});
    AddBondObj(s, 1, under, AddAtomObj(s, {0, 500}));
    SkRec<SkAtom>(s, under)->element = c.under;
    Deselect(s);
    int32_t moved = AddAtomObj(s, {10, 5});
    AddBondObj(s, 1, moved, AddAtomObj(s, {10, -500}));
    SkRec<SkAtom>(s, moved)->element = c.moved;
    FuseAllOverlappingAtoms(s, 0);
    auto atoms = Live(s, kObjAtom);
    ASSERT_EQ(atoms.size(), 3u);
    int32_t kept = -1;
    for (int32_t a : atoms)
      if (SkRec<SkAtom>(s, a)->bondCount == 2) kept = a;
    ASSERT_GE(kept, 0);
    EXPECT_EQ(SkRec<SkAtom>(s, kept)->element, c.expected) << c.moved << " onto " << c.under;
    // The moved atom's place is kept.
    EXPECT_EQ(SkGetAtomPoint(s, kept).x, 10);
  }
}

TEST_F(Fuse, BondBetweenThePairGoesAndSharedNeighboursKeepOneBondAromaticWins) {
  SketchHolder s(NewSketch(16));
  // a - n, a - b; b is then dragged onto a; b - n duplicates a - n.
  int32_t n = AddAtomObj(s, {0, 300});
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {240, 0});
  int32_t an = AddBondObj(s, 1, a, n);
  AddBondObj(s, 1, a, b);
  int32_t bn = AddBondObj(s, 2, b, n);
  auto setArom = [&](int32_t bond, uint32_t state) {
    SkBond* r = SkRec<SkBond>(s, bond);
    r->typeWord = (r->typeWord & ~(3u << kBondShiftAromState)) | (state << kBondShiftAromState);
  };
  // The removed atom's bond is aromatic, the kept one's is not.
  setArom(an, 1);
  setArom(bn, 2);
  Deselect(s);
  SkSetAtomPoint(s, b, {5, 5});
  s->items[b].flags |= kItemSelected;
  SetSwitches(0, 0);
  FuseAllOverlappingAtoms(s, 0);
  auto bonds = Live(s, kObjBond);
  auto atoms = Live(s, kObjAtom);
  ASSERT_EQ(atoms.size(), 2u);
  ASSERT_EQ(bonds.size(), 1u);
  SkBond* kept = SkRec<SkBond>(s, bonds[0]);
  EXPECT_EQ(BondAromState(kept), 1);
  EXPECT_EQ(SkBondType(kept), 1);
  // Bond lists and order sums follow.
  for (int32_t at : atoms) {
    EXPECT_EQ(SkRec<SkAtom>(s, at)->bondCount, 1);
    EXPECT_EQ(SkRec<SkAtom>(s, at)->orderSum, 1);
  }
}

TEST_F(Fuse, TwoMolGroupsAreMergedIntoOne) {
  SketchHolder root(NewSketch(8));
  Sketch* c1 = NewSketch(8);
  Sketch* c2 = NewSketch(8);
  AddChain(c1, 2, 0, 0);
  auto chain2 = AddChain(c2, 2, 240, 10);  // its first atom lies on c1's second
  AddContainerObj(root, c1, kObjMolGroup);
  AddContainerObj(root, c2, kObjMolGroup);
  Deselect(root);
  c2->items[chain2[0]].flags |= kItemSelected;
  FuseAllOverlappingAtoms(root, 0);
  auto groups = Live(root, kObjMolGroup);
  ASSERT_EQ(groups.size(), 1u);
  Sketch* child = GetObjChildSketch(root, groups[0]);
  EXPECT_EQ(Live(child, kObjAtom).size(), 3u);
  EXPECT_EQ(Live(child, kObjBond).size(), 2u);
}

class FusePrompt : public Fuse {
 protected:
  void SetUp() override {
    Fuse::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    SetSwitches(1, 0);
  }
  void Answer(UINT button) {
    VokaAgentWhenWindow("#32770", nullptr, [button](HWND box) { VokaAgentCommand(box, button); });
  }
};

// Two overlapping pairs: the caller's own (o1 on o2) and another (x1 on x2).
struct TwoPairs {
  SketchHolder s{NewSketch(16)};
  int32_t o1, o2, x1, x2;
  TwoPairs() {
    o2 = AddAtomObj(s, {0, 0});
    x1 = AddAtomObj(s, {2000, 0});
    Deselect(s);
    o1 = AddAtomObj(s, {5, 5});
    x2 = AddAtomObj(s, {2005, 5});
  }
};

TEST_F(FusePrompt, NoStillFusesTheCallersOwnPair) {
  TwoPairs t;
  Answer(IDNO);
  FuseOverlappingAtoms(t.s, 0, 0, t.o1, -1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  auto atoms = Live(t.s, kObjAtom);
  EXPECT_EQ(atoms.size(), 3u);
  EXPECT_EQ(GetPendingUndoRequest(), 0);
}

TEST_F(FusePrompt, YesFusesAllAndCancelStopsTheEdit) {
  {
    TwoPairs t;
    Answer(IDYES);
    FuseOverlappingAtoms(t.s, 0, 0, t.o1, -1);
    EXPECT_EQ(Live(t.s, kObjAtom).size(), 2u);
  }
  TwoPairs t;
  Answer(IDCANCEL);
  FuseAllOverlappingAtoms(t.s, 0);
  EXPECT_EQ(GetPendingUndoRequest(), 1);
  EXPECT_EQ(Live(t.s, kObjAtom).size(), 4u);
  // While the edit is cancelled later calls do nothing, not even the
  // caller's own pair.
  FuseOverlappingAtoms(t.s, 0, 0, t.o1, -1);
  EXPECT_EQ(Live(t.s, kObjAtom).size(), 4u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(Fuse, KeptAtomRefusesPast255BondsAndBothStay) {
  SketchHolder s(NewSketch(1024));
  int32_t k = AddAtomObj(s, {0, 0});
  int32_t r = AddAtomObj(s, {3000, 0});
  for (int i = 0; i < 200; ++i) AddBondObj(s, 1, k, AddAtomObj(s, {i * 10, 500}));
  for (int i = 0; i < 60; ++i) AddBondObj(s, 1, r, AddAtomObj(s, {i * 10, -500}));
  int32_t bondsBefore = static_cast<int32_t>(Live(s, kObjBond).size());
  EXPECT_EQ(FuseAtom(s, r, k, 0), 0);
  EXPECT_TRUE(LiveAtom(s, r) && LiveAtom(s, k));
  EXPECT_EQ(static_cast<int32_t>(Live(s, kObjBond).size()), bondsBefore);
  EXPECT_EQ(SkRec<SkAtom>(s, k)->bondCount, 200);
}

TEST_F(Fuse, AtomNumberIsTakenUnlessFixed) {
  SketchHolder s(NewSketch(8));
  int32_t k = AddAtomObj(s, {0, 0});
  int32_t r = AddAtomObj(s, {5, 0});
  SkRec<SkAtom>(s, k)->number = 0;
  SkRec<SkAtom>(s, r)->number = 7;
  ASSERT_EQ(FuseAtom(s, r, k, 0), 1);
  EXPECT_EQ(SkRec<SkAtom>(s, k)->number, 7);
  EXPECT_TRUE(s->items[r].flags & kItemDeleted);
}

// An attachment point moves to the kept atom with the arrowheads every
// attachment point shows; an atom that already has its own style keeps it.
TEST_F(Fuse, TheKeptAtomTakesTheAttachmentPointsAndTheirArrowheads) {
  for (bool styled : {false, true}) {
    SketchHolder s(NewSketch(8));
    int32_t k = AddAtomObj(s, {0, 0});
    int32_t r = AddAtomObj(s, {5, 0});
    SetAtomAttachmentPoint(s, r, 2);
    ASSERT_EQ(GetObjArrowStyle(s, r), 4);
    if (styled) SetObjArrowStyle(s, k, 2);
    ASSERT_EQ(GetObjArrowStyle(s, k), styled ? 2 : 0);
    ASSERT_EQ(FuseAtom(s, r, k, 0), 1);
    EXPECT_EQ((SkRec<SkAtom>(s, k)->flags >> kAtomShiftRGroupAtch) & 3u, 2u) << styled;
    EXPECT_EQ(GetObjArrowStyle(s, k), styled ? 2 : 4) << styled;  // 4: the default arrowheads
  }
}

TEST(FuseStubs, TwoLeavingGroupStubsBecomeOneBondKeepingTheFarEndLink) {
  SketchHolder s(NewSketch(16));
  int32_t p = AddAtomObj(s, {0, 0});
  int32_t s1 = AddAtomObj(s, {240, 0});
  int32_t s2 = AddAtomObj(s, {480, 0});
  int32_t q = AddAtomObj(s, {720, 0});
  int32_t b1 = AddBondObj(s, 1, p, s1);
  int32_t b2 = AddBondObj(s, 2, s2, q);
  int32_t g = AddSgroupObj(s);
  SkRec<SkBond>(s, b2)->endLink2 = g;
  FuseLeavingGroupPair(s, p, s1, s2, q);
  SkBond* b = SkRec<SkBond>(s, b1);
  EXPECT_EQ(b->atom1, p);
  EXPECT_EQ(b->atom2, q);
  EXPECT_EQ(b->endLink2, g);
  EXPECT_EQ(SkBondType(b), 1);
  for (int32_t gone : {s1, s2, b2}) EXPECT_TRUE(s->items[gone].flags & kItemDeleted);
  SkAtom* qa = SkRec<SkAtom>(s, q);
  EXPECT_EQ(SkAtomBondList(qa)[0], b1);
  // A negative index does nothing.
  FuseLeavingGroupPair(s, -1, s1, s2, q);
}

}  // namespace

namespace {

// A selected atom in a group nested in the group of the atom it lands on:
// the join takes the inner group into the outer one and frees it while
// the walk over the selected atoms stands in it, so the walk starts again.
TEST_F(Fuse, JoiningANestedGroupIntoItsParentRestartsTheWalk) {
  SketchHolder root(NewSketch(8));
  Sketch* outer = NewSketch(8);
  Sketch* inner = NewSketch(8);
  AddChain(outer, 2, 0, 0);
  auto moved = AddChain(inner, 2, 240, 10);  // its first atom lies on outer's second
  AddContainerObj(outer, inner, kObjMolGroup);
  AddContainerObj(root, outer, kObjMolGroup);
  Deselect(root);
  for (int32_t a : moved) inner->items[a].flags |= kItemSelected;
  FuseAllOverlappingAtoms(root, 0);
  auto groups = Live(root, kObjMolGroup);
  ASSERT_EQ(groups.size(), 1u);
  Sketch* child = GetObjChildSketch(root, groups[0]);
  EXPECT_TRUE(Live(child, kObjMolGroup).empty());
  EXPECT_EQ(Live(child, kObjAtom).size(), 3u);
  EXPECT_EQ(Live(child, kObjBond).size(), 2u);
}

}  // namespace
