// Superatoms, link nodes and bracketed S-groups made from selections and
// marks: their entries, the refusals with their status, the clean-up of
// entries after deletions and the nesting of one S-group inside another.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

void Deselect(Sketch* s) { SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected); }

void Select(Sketch* s, const std::vector<int32_t>& items) {
  Deselect(s);
  for (int32_t i : items) s->items[i].flags |= kItemSelected;
}

// The atoms and the bonds between two of them, selected as a rubber band
// would select them.
void SelectAtoms(Sketch* s, const std::vector<int32_t>& atoms) {
  std::set<int32_t> in(atoms.begin(), atoms.end());
  std::vector<int32_t> items = atoms;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjBond && in.count(BondRec(s, i)->atom1) && in.count(BondRec(s, i)->atom2)) items.push_back(i);
  Select(s, items);
}

int32_t CountSgroups(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkType(s, i) == kObjSgroup && !(s->items[i].flags & kItemDeleted);
  return n;
}

// Ethylbenzene: a hexagon of atoms 0-5 (bonds 0-1 ... 5-0) and a chain of
// two atoms on atom 0.
struct Ethylbenzene {
  SketchHolder s{NewSketch(32)};
  std::vector<int32_t> ring, ringBonds, chain;
  int32_t crossing = -1;
  Ethylbenzene() {
    for (int k = 0; k < 6; ++k) {
      double a = k * 3.14159265358979 / 3;
      ring.push_back(AddAtomObj(s, {static_cast<int32_t>(1000 + 240 * std::cos(a)),
                                    static_cast<int32_t>(1000 + 240 * std::sin(a))}));
    }
    for (int k = 0; k < 6; ++k) ringBonds.push_back(AddBondObj(s, k % 2 ? 1 : 2, ring[k], ring[(k + 1) % 6]));
    chain.push_back(AddAtomObj(s, {1480, 1000}));
    chain.push_back(AddAtomObj(s, {1720, 1000}));
    crossing = AddBondObj(s, 1, ring[0], chain[0]);
    AddBondObj(s, 1, chain[0], chain[1]);
  }
};

TEST(SgroupCreation, PhenylSuperatomHasOneCrossingBondAndTheMarkingCoversTheRing) {
  Ethylbenzene m;
  Sketch* s = m.s;
  SelectAtoms(s, m.ring);
  int32_t g = CreateSgroupFromSelection(s, "Ph", kSgroupSuperatom);
  ASSERT_GE(g, 0);
  EXPECT_EQ(GetSgroupCreateStatus(), 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupSuperatom);
  char label[8] = {};
  EXPECT_EQ(SkGetSgroupLabel(s, g, label, 7), 1);
  EXPECT_STREQ(label, "Ph");
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 1);
  EXPECT_EQ(SkGetSgroupEntryBond(s, g, 0), m.crossing);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), m.ring[0]);
  // The crossing bond's inner atom already reaches the whole ring through
  // the marking, so no ring atom needs an entry of its own.
  EXPECT_EQ(SkGetSgroupEntryCount(s, g), 1);
  // The new S-group alone is selected.
  for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_EQ(IsObjSelected(s, i), i == g ? 1 : 0) << i;

  uint32_t bit = AllocTempFlagBit();
  ASSERT_NE(bit, 0u);
  MarkSgroupObjects(s, g, bit);
  std::set<int32_t> marked;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & bit) marked.insert(i);
  std::set<int32_t> want(m.ring.begin(), m.ring.end());
  want.insert(m.ringBonds.begin(), m.ringBonds.end());
  want.insert(m.crossing);
  want.insert(g);
  EXPECT_EQ(marked, want);
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  FreeTempFlagBit(bit);

  // Link repair after the re-index: ring atoms belong to the S-group, the
  // crossing bond's inner end names it, the chain belongs to nothing.
  for (int32_t a : m.ring) EXPECT_EQ(GetObjSgroupLink(s, a), g);
  for (int32_t a : m.chain) EXPECT_EQ(GetObjSgroupLink(s, a), -1);
  EXPECT_EQ(SkGetBondEndLink(s, m.crossing, m.ring[0]), g);
  EXPECT_EQ(SkGetBondEndLink(s, m.crossing, m.chain[0]), -1);
}

TEST(SgroupCreation, OneMemberEntryPerUnconnectedFragment) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> a = AddChain(s, 3);
  std::vector<int32_t> b = AddChain(s, 2, 0, 1000);
  int32_t lone = AddAtomObj(s, {0, 2000});
  std::vector<int32_t> all = a;
  all.insert(all.end(), b.begin(), b.end());
  all.push_back(lone);
  SelectAtoms(s, all);
  int32_t g = CreateSgroupFromSelection(s, "X", kSgroupSuperatom);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 0);
  ASSERT_EQ(SkGetSgroupEntryCount(s, g), 3);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), a[0]);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 1), b[0]);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 2), lone);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(SkIsSgroupMemberEntry(s, g, k), 1);
}

// Chains of five atoms and the status each selection gives.
TEST(SgroupCreation, RefusalsLeaveTheSketchAsItWas) {
  struct Case {
    const char* name;
    std::vector<int32_t> atoms;  // positions in a chain of five
    int32_t type;
    int32_t status;
  } cases[] = {
      {"inner atoms not connected inside", {1, 3}, kSgroupSuperatom, kSgroupStatusSplitFragments},
      {"link node over two atoms", {1, 2}, kSgroupLinkNode, kSgroupStatusBadLinkNode},
      {"link node over an end atom", {0}, kSgroupLinkNode, kSgroupStatusBadLinkNode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(16));
    std::vector<int32_t> chain = AddChain(s, 5);
    std::vector<int32_t> atoms;
    for (int32_t k : c.atoms) atoms.push_back(chain[k]);
    SelectAtoms(s, atoms);
    int32_t items = s->itemCount;
    EXPECT_EQ(CreateSgroupFromSelection(s, nullptr, c.type), -1);
    EXPECT_EQ(GetSgroupCreateStatus(), c.status);
    EXPECT_EQ(s->itemCount, items);
    EXPECT_EQ(CountSgroups(s), 0);
  }
}

TEST(SgroupCreation, LinkNodeOfAnAtomWithThreeOutsideBondsFails) {
  SketchHolder s(NewSketch(16));
  int32_t c = AddAtomObj(s, {0, 0});
  for (int k = 0; k < 3; ++k) AddBondObj(s, 1, c, AddAtomObj(s, {240 * (k - 1), 240}));
  SelectAtoms(s, {c});
  EXPECT_EQ(CreateSgroupFromSelection(s, nullptr, kSgroupLinkNode), -1);
  EXPECT_EQ(GetSgroupCreateStatus(), kSgroupStatusBadLinkNode);
  EXPECT_EQ(CountSgroups(s), 0);
}

TEST(SgroupCreation, RingClosedOutsideIsRefused) {
  // A square: the superatom over three corners has two crossing bonds to
  // the fourth.
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> a = {AddAtomObj(s, {0, 0}), AddAtomObj(s, {240, 0}), AddAtomObj(s, {240, 240}),
                            AddAtomObj(s, {0, 240})};
  for (int k = 0; k < 4; ++k) AddBondObj(s, 1, a[k], a[(k + 1) % 4]);
  SelectAtoms(s, {a[1], a[2], a[3]});
  EXPECT_EQ(CreateSgroupFromSelection(s, "R", kSgroupSuperatom), -1);
  EXPECT_EQ(GetSgroupCreateStatus(), kSgroupStatusSharedOuterAtom);
  EXPECT_EQ(CountSgroups(s), 0);
}

TEST(SgroupCreation, LinkNodeTwiceReturnsTheFirst) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 3);
  int32_t g = MakeLinkNode(s, c[1], c[0], c[2], 4);
  ASSERT_EQ(CountSgroups(s), 1);
  EXPECT_EQ(g, FindObjInTree(s, kObjSgroup, 0, nullptr));
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupLinkNode);
  EXPECT_EQ(SkGetSgroupLinkValue(s, g), 4);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 2);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), c[1]);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 1), c[1]);
  EXPECT_EQ(SkRec<SkSgroup>(s, g)->crossMarkLength, static_cast<int32_t>(198.4248) / 2);
  int32_t items = s->itemCount;
  SelectAtoms(s, {c[1]});
  EXPECT_EQ(CreateSgroupFromSelection(s, nullptr, kSgroupLinkNode), g);
  EXPECT_EQ(GetSgroupCreateStatus(), kSgroupStatusLinkNodeExists);
  EXPECT_EQ(s->itemCount, items);
  // Neighbours that are not bonded to the atom make nothing.
  EXPECT_EQ(MakeLinkNode(s, c[0], c[2], c[1], 1), -1);
  EXPECT_EQ(CountSgroups(s), 1);
  // Over the same atom again: the first, with its new value.
  EXPECT_EQ(MakeLinkNode(s, c[1], c[0], c[2], 6), g);
  EXPECT_EQ(SkGetSgroupLinkValue(s, g), 6);
  EXPECT_EQ(CountSgroups(s), 1);
}

TEST(SgroupCreation, SelectionCuttingAResidueIsRefusedWhileOneHoldingItIsNot) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 5);
  SelectAtoms(s, {c[2]});
  int32_t residue = CreateSgroupFromSelection(s, "Gly", kSgroupSuperatom);
  ASSERT_GE(residue, 0);
  ASSERT_EQ(SkGetSgroupXBondCount(s, residue), 2);
  // One whole crossing bond of the residue, not the other.
  SelectAtoms(s, {c[1], c[2]});
  EXPECT_EQ(CreateSgroupFromSelection(s, "Y", kSgroupSuperatom), -1);
  EXPECT_EQ(GetSgroupCreateStatus(), kSgroupStatusOverlap);
  EXPECT_EQ(CountSgroups(s), 1);
  // The whole residue and more: the residue nests inside the new one.
  SelectAtoms(s, {c[1], c[2], c[3]});
  int32_t outer = CreateSgroupFromSelection(s, "Z", kSgroupSuperatom);
  ASSERT_GE(outer, 0);
  EXPECT_EQ(GetSgroupCreateStatus(), 0);
  EXPECT_EQ(GetObjSgroupLink(s, residue), outer);
  EXPECT_EQ(GetSgroupNestLevel(s, residue), 1);
  EXPECT_EQ(GetObjSgroupLink(s, c[2]), residue);
  EXPECT_EQ(GetObjSgroupLink(s, c[1]), outer);
  EXPECT_EQ(IsSgroupAncestor(s, c[2], outer), 1);
  EXPECT_EQ(IsSgroupAncestor(s, c[1], residue), 0);
}

// A superatom over the middle atom of a chain of three; its entry 1 holds
// the bond to c[2].
struct MiddleSuperatom {
  SketchHolder s{NewSketch(16)};
  std::vector<int32_t> c;
  int32_t g = -1;
  MiddleSuperatom() {
    c = AddChain(s, 3);
    SelectAtoms(s, {c[1]});
    g = CreateSgroupFromSelection(s, "M", kSgroupSuperatom);
  }
  void DeleteBond(int32_t a, int32_t b) {
    DeleteObj(s, SkGetBondBetweenAtoms(s, a, b));
    CompactSketch(s, 1);
    g = FindObjInTree(s, kObjSgroup, 0, nullptr);
  }
};

TEST(SgroupCleanUp, DeletedCrossingBondsLoseOrKeepTheirEntries) {
  {
    MiddleSuperatom m;
    ASSERT_EQ(SkGetSgroupXBondCount(m.s, m.g), 2);
    m.DeleteBond(m.c[1], m.c[2]);
    EXPECT_EQ(SkGetSgroupEntryCount(m.s, m.g), 1);
    EXPECT_EQ(SkGetSgroupXBondCount(m.s, m.g), 1);
  }
  {
    MiddleSuperatom m;
    SkSetSgroupEntryAttachLabel(m.s, m.g, 1, 'b');
    m.DeleteBond(m.c[1], m.c[2]);
    EXPECT_EQ(SkGetSgroupEntryCount(m.s, m.g), 2);
    EXPECT_EQ(SkGetSgroupXBondCount(m.s, m.g), 1);
    EXPECT_EQ(SkGetSgroupEntryAtom(m.s, m.g, 1), m.c[1]);
    EXPECT_EQ(SkRec<SkSgroup>(m.s, m.g)->slots[1].attachLabel, 'b');
    // The last crossing bond gone: its entry becomes a member.
    m.DeleteBond(m.c[0], m.c[1]);
    EXPECT_EQ(SkGetSgroupXBondCount(m.s, m.g), 0);
    EXPECT_EQ(SkIsSgroupMemberEntry(m.s, m.g, 0), 1);
    EXPECT_EQ(SkGetSgroupEntryAtom(m.s, m.g, 0), m.c[1]);
  }
  {
    // A superatom whose atom is deleted goes with it.
    MiddleSuperatom m;
    DeleteObj(m.s, m.c[1]);
    CompactSketch(m.s, 1);
    EXPECT_EQ(CountSgroups(m.s), 0);
  }
}

TEST(SgroupCleanUp, LinkRepairRecordsTheInnerEnd) {
  MiddleSuperatom m;
  // Entry 0 is the bond c0-c1 whose second atom is the inner one.
  uint32_t flags = SkRec<SkSgroup>(m.s, m.g)->slots[0].slotFlags;
  EXPECT_EQ((flags >> 3) & 3, 2u);
  // A lost inner atom comes back from the recorded end.
  SkRec<SkSgroup>(m.s, m.g)->slots[0].atom = -1;
  FixSgroupLinks(m.s, 0, 1, 0);
  EXPECT_EQ(SkGetSgroupEntryAtom(m.s, m.g, 0), m.c[1]);
}

// SRU over atoms 2-3 of a chain of six, copolymer over atoms 1-4.
TEST(SgroupNesting, InnerBracketGetsTheOuterAsParentInEitherOrder) {
  for (bool outerFirst : {false, true}) {
    SCOPED_TRACE(outerFirst);
    SketchHolder s(NewSketch(32));
    std::vector<int32_t> c = AddChain(s, 6);
    auto make = [&](int32_t from, int32_t to, int32_t type) {
      SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
      for (int32_t k = from; k <= to; ++k) s->items[c[k]].flags |= kItemScratch10;
      int32_t g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, type);
      EXPECT_EQ(SkGetSgroupXBondCount(s, g), 2);
      return GetSgroupNumber(s, g);
    };
    int32_t sruNumber = 0, copNumber = 0;
    if (outerFirst) {
      copNumber = make(1, 4, 6);
      sruNumber = make(2, 3, 3);
    } else {
      sruNumber = make(2, 3, 3);
      copNumber = make(1, 4, 6);
    }
    int32_t sru = -1, cop = -1;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (GetSgroupNumber(s, i) == sruNumber) sru = i;
      if (GetSgroupNumber(s, i) == copNumber) cop = i;
    }
    ASSERT_GE(sru, 0);
    ASSERT_GE(cop, 0);
    EXPECT_EQ(GetObjSgroupLink(s, sru), cop);
    EXPECT_EQ(GetSgroupNestLevel(s, sru), 1);
    EXPECT_EQ(GetObjSgroupLink(s, cop), -1);
    EXPECT_EQ(GetSgroupNestLevel(s, cop), 0);
    EXPECT_EQ(GetObjSgroupLink(s, c[2]), sru);
    EXPECT_EQ(GetObjSgroupLink(s, c[1]), cop);
    EXPECT_EQ(GetObjSgroupLink(s, c[0]), -1);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch20);
    MarkSgroupsInside(s, cop, kItemScratch20);
    EXPECT_NE(s->items[sru].flags & kItemScratch20, 0u);
    EXPECT_EQ(s->items[cop].flags & kItemScratch20, 0u);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch20);
    MarkChildSgroups(s, cop, kItemScratch20);
    EXPECT_NE(s->items[sru].flags & kItemScratch20, 0u);
    EXPECT_EQ(IsSgroupDescendant(s, c[2], s, cop), 1);
    EXPECT_EQ(IsSgroupDescendant(s, c[0], s, cop), 0);
  }
}

TEST(SgroupNesting, BracketSgroupCuttingAnotherIsRefused) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 6);
  auto mark = [&](int32_t from, int32_t to) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    for (int32_t k = from; k <= to; ++k) s->items[c[k]].flags |= kItemScratch10;
  };
  mark(1, 3);
  ASSERT_GE(MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 3), 0);
  mark(2, 4);
  int32_t items = s->itemCount;
  EXPECT_EQ(MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 3), -1);
  EXPECT_EQ(GetSgroupCreateStatus(), kSgroupStatusOverlap);
  EXPECT_EQ(s->itemCount, items);
  EXPECT_EQ(CountSgroups(s), 1);
  // Refilling the existing one over the new set is allowed.
  int32_t g = FindObjInTree(s, kObjSgroup, 0, nullptr);
  SkAddSgroupBracket(s, g, {0, 0, 0, 100});
  g = MakeBracketSgroupFromMarked(s, g, kItemScratch10, 3);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), c[2]);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), 1);
}

}  // namespace

namespace {

TEST(SgroupConnections, OuterAtomInsideWhenARingClosesAcrossTheBoundary) {
  // A square a0-a1-a2-a3 whose S-group lists only the crossing bond
  // a0-a1: the marking from a1 comes round to a0.
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> a = {AddAtomObj(s, {0, 0}), AddAtomObj(s, {240, 0}), AddAtomObj(s, {240, 240}),
                            AddAtomObj(s, {0, 240})};
  for (int k = 0; k < 4; ++k) AddBondObj(s, 1, a[k], a[(k + 1) % 4]);
  int32_t g = AddSgroupObj(s);
  SkAddSgroupEntry(s, g, SkGetBondBetweenAtoms(s, a[0], a[1]), a[1]);
  EXPECT_EQ(OuterAtomInsideSgroup(s, g), 1);
  // With both crossing bonds listed the marking stays inside.
  SkAddSgroupEntry(s, g, SkGetBondBetweenAtoms(s, a[3], a[0]), a[3]);
  EXPECT_EQ(OuterAtomInsideSgroup(s, g), 0);
  EXPECT_EQ(XBondsShareOuterAtom(s, g), 1);
  EXPECT_EQ(XBondsSplitFragments(s, g), 0);
  // No temporary bit stays taken.
  std::vector<uint32_t> taken;
  for (uint32_t bit = AllocTempFlagBit(); bit; bit = AllocTempFlagBit()) taken.push_back(bit);
  EXPECT_EQ(taken.size(), 12u);
  // With every bit taken the tests refuse rather than mark everything.
  EXPECT_EQ(OuterAtomInsideSgroup(s, g), 0);
  SelectAtoms(s, {a[1]});
  EXPECT_EQ(CreateSgroupFromSelection(s, "Q", kSgroupSuperatom), -1);
  EXPECT_EQ(CountSgroups(s), 1);
  for (uint32_t bit : taken) FreeTempFlagBit(bit);
}

}  // namespace

namespace {

TEST(SgroupOwners, ChildSketchItemsAreOwnedThroughTheirContainer) {
  SketchHolder s(NewSketch(8));
  Sketch* child = NewSketch(4);
  int32_t atom = AddAtomObj(child, {0, 0});
  int32_t group = AddChildSketchObj(s, child);
  int32_t g = AddSgroupObj(s);
  SkAddSgroupMemberAtom(s, g, group);
  SetObjSgroupLink(s, group, g);
  Sketch* out = nullptr;
  EXPECT_EQ(GetOwnerSgroup(child, atom, &out), g);
  EXPECT_EQ(out, s.s);
  EXPECT_EQ(IsSgroupDescendant(child, atom, s, g), 1);
  SetObjSgroupLink(child, atom, -1);
  SetObjSgroupLink(s, group, -1);
  EXPECT_EQ(GetOwnerSgroup(child, atom, &out), -1);
  EXPECT_EQ(out, child);
  EXPECT_EQ(IsSgroupDescendant(child, atom, s, g), 0);
}

}  // namespace
