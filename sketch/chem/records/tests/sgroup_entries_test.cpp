// S-group entries moved between the crossing-bond and member parts, the
// head-to-tail correspondence read from the brackets, and the marking
// passes that carry marks across S-groups.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Entry {
  int32_t bond, atom;
  bool member;
};

// An S-group whose entries and brackets are given; bracket k is
// (k, k, k, k) so that it can be followed.
int32_t MakeSgroup(Sketch* s, const std::vector<Entry>& entries, int32_t brackets) {
  int32_t g = AddSgroupObj(s);
  for (const Entry& e : entries) {
    if (e.member)
      SkAddSgroupMemberAtom(s, g, e.atom);
    else
      SkAddSgroupEntry(s, g, e.bond, e.atom);
  }
  for (int32_t k = 0; k < brackets; ++k) SkAddSgroupBracket(s, g, {k, k, k, k});
  return g;
}

std::vector<int32_t> Atoms(Sketch* s, int32_t g) {
  std::vector<int32_t> v;
  for (int32_t k = 0; k < SkGetSgroupEntryCount(s, g); ++k) v.push_back(SkGetSgroupEntryAtom(s, g, k));
  return v;
}

int32_t BracketTag(Sketch* s, int32_t g, int32_t k) { return SkRec<SkSgroup>(s, g)->slots[k].bracket[0]; }

TEST(SgroupEntryMoves, MemberBecomesCrossingEntryWithItsWholeSlot) {
  SketchHolder s(NewSketch(8));
  // Crossing entry (bond 100, atom 1), members 2 and 3.
  int32_t g = MakeSgroup(s, {{100, 1, false}, {-1, 2, true}, {-1, 3, true}}, 3);
  EXPECT_EQ(MakeSgroupEntryXBond(s, g, 2), 1);
  EXPECT_EQ(Atoms(s, g), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 2);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 1), 0);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 2), 1);
  // The slot came with its bracket fields; the moved-up entry left its
  // own behind.
  EXPECT_EQ(BracketTag(s, g, 1), 2);
  EXPECT_EQ(BracketTag(s, g, 2), 2);
  // The entry right behind the crossing entries stays where it is.
  EXPECT_EQ(MakeSgroupEntryXBond(s, g, 2), 2);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 3);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 2), 0);
}

TEST(SgroupEntryMoves, CrossingEntryMovesBehindTheOthers) {
  SketchHolder s(NewSketch(8));
  int32_t g = MakeSgroup(s, {{100, 1, false}, {101, 2, false}, {-1, 3, true}}, 3);
  EXPECT_EQ(MoveSgroupEntryAfterXBonds(s, g, 0), 2);
  EXPECT_EQ(Atoms(s, g), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 1);
  EXPECT_EQ(BracketTag(s, g, 2), 0);
  EXPECT_EQ(BracketTag(s, g, 0), 0);
  // The last crossing entry just leaves the crossing part.
  EXPECT_EQ(MoveSgroupEntryAfterXBonds(s, g, 0), 0);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 0);
}

TEST(SgroupEntryMoves, ReleasedCrossingEntries) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    int32_t label, side;
    std::vector<int32_t> atoms;
    int32_t xbonds;
  } cases[] = {
      {"only crossing bond becomes a member", {{100, 1, false}, {-1, 2, true}}, 0, 0, {1, 2}, 0},
      {"one of two is deleted", {{100, 1, false}, {101, 2, false}}, 0, 0, {2}, 1},
      {"one of two with a label moves behind", {{100, 1, false}, {101, 2, false}}, 'a', 0, {2, 1}, 1},
      {"one of two with a side moves behind", {{100, 1, false}, {101, 2, false}}, 0, -1, {2, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(8));
    int32_t g = MakeSgroup(s, c.entries, 0);
    SkSetSgroupEntryAttachLabel(s, g, 0, c.label);
    SkSetSgroupEntryAttachSide(s, g, 0, c.side);
    ReleaseSgroupXBondEntry(s, g, 0);
    EXPECT_EQ(Atoms(s, g), c.atoms);
    EXPECT_EQ(SkGetSgroupXBondCount(s, g), c.xbonds);
  }
  SketchHolder s(NewSketch(8));
  int32_t g = MakeSgroup(s, {{100, 1, false}}, 0);
  ReleaseSgroupXBondEntry(s, g, 0);
  EXPECT_EQ(SkIsSgroupMemberEntry(s, g, 0), 1);
}

// A polymer S-group over two inner atoms of two parallel chains: bracket
// 0 (x = 100) crosses the bonds from the left atoms, bracket 1 (x = 300)
// the bonds to the right atoms.
struct Ladder {
  SketchHolder s{NewSketch(32)};
  int32_t left[2], right[2], g = -1;
  Ladder(int32_t bracket0Y1 = -500) {
    int32_t inner[2];
    for (int k = 0; k < 2; ++k) {
      int32_t y = k == 0 ? -100 : 100;
      int32_t l = AddAtomObj(s, {0, y}), i = AddAtomObj(s, {200, y}), r = AddAtomObj(s, {400, y});
      left[k] = AddBondObj(s, 1, l, i);
      right[k] = AddBondObj(s, 1, i, r);
      inner[k] = i;
    }
    g = AddSgroupObj(s);
    SkSetSgroupType(s, g, 3);
    // Entries in the order top-right, bottom-left, bottom-right, top-left.
    SkAddSgroupEntry(s, g, right[0], inner[0]);
    SkAddSgroupEntry(s, g, left[1], inner[1]);
    SkAddSgroupEntry(s, g, right[1], inner[1]);
    SkAddSgroupEntry(s, g, left[0], inner[0]);
    SkSetSgroupXBondBracket(s, g, 0, 1);
    SkSetSgroupXBondBracket(s, g, 1, 0);
    SkSetSgroupXBondBracket(s, g, 2, 1);
    SkSetSgroupXBondBracket(s, g, 3, 0);
    SkAddSgroupBracket(s, g, {100, bracket0Y1, 100, -bracket0Y1});
    SkAddSgroupBracket(s, g, {300, -500, 300, 500});
  }
};

TEST(SgroupCorrespondence, BracketBondsAreOrderedAlongEachBracket) {
  Ladder l;
  int32_t a1, a2, b1, b2;
  ASSERT_EQ(SkGetSgroupBracketBonds(l.s, l.g, &a1, &a2, &b1, &b2), 1);
  // Bracket 0 from its first end (top), bracket 1 from its second
  // (bottom).
  EXPECT_EQ(a1, l.left[0]);
  EXPECT_EQ(a2, l.left[1]);
  EXPECT_EQ(b1, l.right[1]);
  EXPECT_EQ(b2, l.right[0]);
  // Bracket 0 drawn the other way round reverses its pair.
  Ladder flipped(500);
  ASSERT_EQ(SkGetSgroupBracketBonds(flipped.s, flipped.g, &a1, &a2, &b1, &b2), 1);
  EXPECT_EQ(a1, flipped.left[1]);
}

TEST(SgroupCorrespondence, BracketBondsNeedFourCrossingBondsAndTwoBrackets) {
  {
    Ladder l;
    SkAddSgroupBracket(l.s, l.g, {0, 0, 0, 10});
    EXPECT_EQ(SkGetSgroupBracketBonds(l.s, l.g, nullptr, nullptr, nullptr, nullptr), 0);
  }
  {
    Ladder l;
    SkDeleteSgroupEntry(l.s, l.g, 3);
    EXPECT_EQ(SkGetSgroupBracketBonds(l.s, l.g, nullptr, nullptr, nullptr, nullptr), 0);
  }
  {
    // A bracket that misses its bonds.
    Ladder l;
    SkSetSgroupBracket(l.s, l.g, 0, {100, 200, 100, 900});
    EXPECT_EQ(SkGetSgroupBracketBonds(l.s, l.g, nullptr, nullptr, nullptr, nullptr), 0);
  }
}

TEST(SgroupCorrespondence, MolfileTriplesAndModes) {
  Ladder l;
  int32_t p = l.left[0], q = l.left[1];
  SkSetSgroupCorrespondenceFromTriple(l.s, l.g, p, q, p);
  int32_t b[4];
  ASSERT_EQ(SkGetSgroupCorrespondence(l.s, l.g, &b[0], &b[1], &b[2], &b[3]), 1);
  EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{p, q, p, q}));
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(l.s, l.g), 1);
  int32_t h1, h2, t1, t2;
  ASSERT_EQ(SkGetSgroupCorrespondencePairs(l.s, l.g, nullptr, nullptr, nullptr, nullptr, &h1, &h2, &t1, &t2), 1);
  // Heads are the other two crossing bonds in entry order.
  EXPECT_EQ(h1, l.right[0]);
  EXPECT_EQ(h2, l.right[1]);
  EXPECT_EQ(t1, h1);
  EXPECT_EQ(t2, h2);

  SkSetSgroupCorrespondenceFromTriple(l.s, l.g, p, q, q);
  ASSERT_EQ(SkGetSgroupCorrespondence(l.s, l.g, &b[0], &b[1], &b[2], &b[3]), 1);
  EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{p, q, q, p}));
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(l.s, l.g), 2);
  ASSERT_EQ(SkGetSgroupCorrespondencePairs(l.s, l.g, nullptr, nullptr, nullptr, nullptr, &h1, &h2, &t1, &t2), 1);
  EXPECT_EQ(t1, h2);
  EXPECT_EQ(t2, h1);

  // Three distinct bonds: the fourth is the crossing bond none names.
  SkSetSgroupCorrespondenceFromTriple(l.s, l.g, l.left[0], l.left[1], l.right[1]);
  ASSERT_EQ(SkGetSgroupCorrespondence(l.s, l.g, &b[0], &b[1], &b[2], &b[3]), 1);
  EXPECT_EQ(b[3], l.right[0]);
}

TEST(SgroupCorrespondence, ModeOfFourDistinctBondsFollowsTheBrackets) {
  Ladder l;
  int32_t a1, a2, b1, b2;
  ASSERT_EQ(SkGetSgroupCorrespondenceBonds(l.s, l.g, 1, 0, &a1, &a2, &b1, &b2), 1);
  SkSetSgroupCorrespondence(l.s, l.g, a1, a2, b1, b2);
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(l.s, l.g), 1);
  ASSERT_EQ(SkGetSgroupCorrespondenceBonds(l.s, l.g, 2, 0, &a1, &a2, &b1, &b2), 1);
  EXPECT_EQ(b1, l.right[0]);
  SkSetSgroupCorrespondence(l.s, l.g, a1, a2, b1, b2);
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(l.s, l.g), 2);
  // Head-to-head pairs the first bracket's bonds with themselves.
  ASSERT_EQ(SkGetSgroupCorrespondenceBonds(l.s, l.g, 1, 1, &a1, &a2, &b1, &b2), 1);
  EXPECT_EQ(b1, a1);
  EXPECT_EQ(b2, a2);
  // Three crossing bonds: no correspondence can be made.
  SkDeleteSgroupEntry(l.s, l.g, 0);
  EXPECT_EQ(SkGetSgroupCorrespondenceBonds(l.s, l.g, 1, 0, &a1, &a2, &b1, &b2), 0);
  EXPECT_EQ(SkGetSgroupCorrespondenceMode(l.s, l.g), 0);
}

TEST(SegmentCrossing, StrictlyInsideBothSegments) {
  struct Case {
    SkPoint a1, a2, b1, b2;
    int result;
    SkPoint at;
  } cases[] = {
      {{0, 0}, {100, 100}, {0, 100}, {100, 0}, 1, {50, 50}},
      {{0, 0}, {100, 0}, {0, 10}, {100, 10}, 0, {0, 0}},     // parallel
      {{0, 0}, {100, 0}, {100, -50}, {100, 50}, 0, {0, 0}},  // at an end
      {{0, 0}, {100, 0}, {50, 10}, {50, 100}, 0, {0, 0}},    // beyond an end
  };
  for (const Case& c : cases) {
    SkPoint at = {0, 0};
    EXPECT_EQ(SegmentIntersection(c.a1, c.a2, c.b1, c.b2, &at), c.result);
    if (c.result) {
      EXPECT_EQ(at.x, c.at.x);
      EXPECT_EQ(at.y, c.at.y);
    }
  }
}

// Two fragments, one member entry in each, of one superatom.
struct TwoFragmentSuperatom {
  SketchHolder s{NewSketch(16)};
  std::vector<int32_t> a, b;
  int32_t g = -1;
  TwoFragmentSuperatom() {
    a = AddChain(s, 2);
    b = AddChain(s, 2, 0, 1000);
    g = MakeSgroup(s, {{-1, a[0], true}, {-1, b[0], true}}, 0);
    SkSetSgroupType(s, g, kSgroupSuperatom);
    SketchFlagsOp(s, kOpAndFlags, 0, ~(kItemSelected | kItemChanged));
  }
  bool Has(int32_t i, uint32_t bit) const { return (s->items[i].flags & bit) != 0; }
};

TEST(SgroupPasses, ConnectedMarkingCrossesASuperatom) {
  TwoFragmentSuperatom m;
  ClearAndMarkConnectedNoSgroups(m.s, m.a[1], kItemScratch20);
  EXPECT_FALSE(m.Has(m.b[1], kItemScratch20));
  ClearAndMarkConnected(m.s, m.a[1], kItemScratch20);
  EXPECT_TRUE(m.Has(m.g, kItemScratch20));
  EXPECT_TRUE(m.Has(m.b[1], kItemScratch20));
  // Released entries (neither crossing nor member) carry nothing.
  SkRec<SkSgroup>(m.s, m.g)->slots[1].slotFlags = 0;
  ClearAndMarkConnected(m.s, m.a[1], kItemScratch20);
  EXPECT_FALSE(m.Has(m.b[1], kItemScratch20));
}

TEST(SgroupPasses, TouchingMarksSgroupsWhoseEntriesReachTheFilter) {
  TwoFragmentSuperatom m;
  m.s->items[m.b[1]].flags |= kItemSelected;
  TouchSelectedSgroups(m.s, kItemSelected);
  EXPECT_TRUE(m.Has(m.g, kItemBoundsDirty));
  // An S-group already due for recomputation is passed by.
  TwoFragmentSuperatom n;
  n.s->items[n.g].flags |= kItemRepaint;
  n.s->items[n.b[1]].flags |= kItemSelected;
  TouchSelectedSgroups(n.s, kItemSelected);
  EXPECT_FALSE(n.Has(n.g, kItemBoundsDirty));
  // Nothing reached, nothing touched; the scratch bit is left clear.
  TwoFragmentSuperatom o;
  TouchSelectedSgroups(o.s, kItemSelected);
  EXPECT_FALSE(o.Has(o.g, kItemBoundsDirty));
  for (int32_t i = 0; i < o.s->itemCount; ++i) EXPECT_FALSE(o.Has(i, kItemScratch800));
}

TEST(SgroupPasses, DragFlagsSuperatomsOnly) {
  TwoFragmentSuperatom m;
  m.s->items[m.b[1]].flags |= kItemSelected;
  FlagSgroupsReachedByEntries(m.s, m.g, 9);
  EXPECT_TRUE(m.Has(m.g, 8));
  TwoFragmentSuperatom n;
  SkSetSgroupType(n.s, n.g, 3);
  n.s->items[n.b[1]].flags |= kItemSelected;
  FlagSgroupsReachedByEntries(n.s, n.g, 9);
  EXPECT_FALSE(n.Has(n.g, 8));
  FlagSgroupsReachedByEntries(m.s, m.g, 0);
}

TEST(SgroupResidues, AttachmentPointSgroupOfAContractedFragment) {
  SketchHolder s(NewSketch(8));
  int32_t atom = AddAtomObj(s, {0, 0});
  Sketch* frag = NewSketch(4);
  AddAtomObj(frag, {0, 0});
  int32_t plain = AddSgroupObj(frag);
  int32_t marked = AddSgroupObj(frag);
  frag->items[marked].flags |= 0x20;
  EXPECT_EQ(FindAtchPtSgroup(frag), marked);
  EXPECT_EQ(SkSgroupLacksAtchPt(frag, plain), 1);
  AtomRec(s, atom)->subSketch = UnlockSketch(frag);
  Sketch* sub = nullptr;
  int32_t g = -1;
  ASSERT_EQ(SkLockResidueSgroup(s, atom, &sub, &g), 1);
  EXPECT_EQ(g, marked);
  sub->items[marked].flags &= ~0x20u;
  SkUnlockAtomSubSketch(s, atom, sub);
  // Without the mark: 0, and the atom keeps its fragment.
  EXPECT_EQ(SkLockResidueSgroup(s, atom, &sub, &g), 0);
  EXPECT_NE(AtomRec(s, atom)->subSketch, 0u);
  EXPECT_EQ(SkLockAtomRecordSgroup(AtomRec(s, atom), &sub, &g), 0);
  EXPECT_NE(AtomRec(s, atom)->subSketch, 0u);
  SketchHolder none(NewSketch(4));
  EXPECT_EQ(SkLockResidueSgroup(none, AddAtomObj(none, {0, 0}), &sub, &g), 0);
}

}  // namespace

#include "sketch/chem/records/sgroup_nesting.h"

namespace {

TEST(SgroupEntryCounts, DamagedCountsStayInsideTheSlots) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> c = AddChain(s, 3);
  int32_t g = MakeSgroup(s, {{SkGetBondBetweenAtoms(s, c[0], c[1]), c[1], false}}, 0);
  SkSgroup* rec = SkRec<SkSgroup>(s, g);
  rec->numXBonds = 200;
  rec->natch = 300;
  EXPECT_EQ(SkGetSgroupEntryCount(s, g), 4);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 4);
  MarkSgroupObjects(s, g, kItemScratch20);
  FixSgroupLinks(s, 0, 1, 0);
  CleanSgroupEntries(s, g);
  TouchSgroupIfEntriesPass(s, g, kItemSelected);
  EXPECT_LE(SkGetSgroupEntryCount(s, g), 4);
}

}  // namespace

namespace {

// Slots grow by the count wanted plus four: the fifth entry makes room for
// 9, the tenth for 14; an S-group of 300 member atoms keeps them all.
TEST(SgroupEntryCounts, SlotsGrowWithTheEntriesPastAByte) {
  SketchHolder s(NewSketch(8));
  int32_t g = AddSgroupObj(s);
  struct Step {
    int32_t entries, capacity;
  };
  const Step steps[] = {{4, 4}, {5, 9}, {9, 9}, {10, 14}, {300, 304}};
  int32_t made = 0;
  for (const Step& step : steps) {
    for (; made < step.entries; ++made) ASSERT_EQ(SkAddSgroupMemberAtom(s, g, 1000 + made), made);
    EXPECT_EQ(SkSgroupCapacity(SkRec<SkSgroup>(s, g)), step.capacity) << step.entries;
  }
  EXPECT_EQ(SkGetSgroupEntryCount(s, g), 300);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 299), 1299);
  EXPECT_EQ(SkAddSgroupBracket(s, g, {1, 2, 3, 4}), 0);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), 1000) << "the bracket leaves the entries alone";
}

}  // namespace
