// The bracket edit record: reading brackets against the structure, the
// enclosed region with counter-ions, partner S-groups, the rebuild of
// S-groups from their brackets, and the tool's steps on an edit.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/bracket_tool_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/records/tests/sgroup_fixtures.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_data_access.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {



// An S-group with no brackets yet; the tests add their own and let the edit read them. The
// returned index is only valid until items are rebuilt.
int32_t EmptySgroup(Sketch* s, int32_t type = 3) {
  Sketch* at = nullptr;
  int32_t error = 0;
  return NewSgroup(s, 0, type, &at, &error);
}

// Frees the edit at the end of the scope. A test that ends the edit itself must set e to null, or
// it would be freed twice.
struct EditHolder {
  BracketEdit* e;
  explicit EditHolder(BracketEdit* p) : e(p) {}
  ~EditHolder() { FreeBracketEdit(e); }
  BracketEdit* operator->() const { return e; }
  operator BracketEdit*() const { return e; }
};

// A set, so that comparisons do not depend on the order of the S-group's entries.
std::set<int32_t> XBonds(Sketch* s, int32_t g) {
  std::set<int32_t> out;
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) out.insert(SkGetSgroupEntryBond(s, g, k));
  return out;
}

// A chain of five atoms along y = 0 (x = 0, 240, ... 960).
struct Chain {
  // The sketch must be declared before the atoms, because members are initialised in this order
  // and AddChain fills the sketch.
  SketchHolder s{NewSketch(48)};
  std::vector<int32_t> c = AddChain(s, 5);
  int32_t Bond(int a, int b) { return SkGetBondBetweenAtoms(s, c[a], c[b]); }
};

// A bracket is a directed line from (left, top) to (right, bottom), and its direction tells which
// side is inside: 360 running from -200 to 200 faces right, 840 running back faces left. Together
// they enclose atoms 2 and 3 at x = 480 and 720.
TEST(BracketEditAnalysis, RectanglesAndBracketsAgainstTheStructure) {
  struct Case {
    const char* name;
    std::vector<SkRect> brackets;
    int32_t code;
  } cases[] = {
      {"around the inner atoms", {{360, -200, 360, 200}, {840, 200, 840, -200}}, kEditAccepted},
      {"around empty space", {{100, 1000, 100, 1400}, {500, 1400, 500, 1000}}, kEditEnclosesNothing},
      {"two brackets over one bond", {{100, -200, 100, 200}, {140, 200, 140, -200}}, kEditImpossible},
      {"one bracket crossing three bonds", {{100, -100, 100, 700}}, kEditImpossible},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chain m;
    // Two more bonds at y = 300 and 600, so that the long bracket at x = 100 from -100 to 700
    // crosses three.
    AddChain(m.s, 2, 0, 300);
    AddChain(m.s, 2, 0, 600);
    int32_t g = EmptySgroup(m.s);
    for (const SkRect& r : k.brackets) SkAddSgroupBracket(m.s, g, r);
    EditHolder e(static_cast<BracketEdit*>(nullptr));
    // With 0 the brackets are not analysed on creation, so the test can make that call itself and
    // see its code. The other tests pass 1 and find the pairs already filled.
    BracketEdit* raw = NewBracketEdit(m.s, g, 0);
    ASSERT_NE(raw, nullptr);
    e.e = raw;
    e->pairCount = 0;
    EXPECT_EQ(AnalyseEditBrackets(e), k.code);
  }
}

TEST(BracketEditAnalysis, PairsRecordTheCrossedBondAndItsInsideAtom) {
  Chain m;
  int32_t g = EmptySgroup(m.s);
  SkAddSgroupBracket(m.s, g, {360, -200, 360, 200});
  SkAddSgroupBracket(m.s, g, {840, 200, 840, -200});
  EditHolder e(NewBracketEdit(m.s, g, 1));
  ASSERT_NE(e.e, nullptr);
  ASSERT_EQ(e->pairCount, 2);
  BondTriple t[2];
  // The return value is the number of bonds in the pair, and each triple names the crossed bond
  // with its atom on the inside.
  ASSERT_EQ(GetEditPair(e, 0, t, 2), 1);
  EXPECT_EQ(t[0].bond, m.Bond(1, 2));
  EXPECT_EQ(t[0].atom, m.c[2]);
  ASSERT_EQ(GetEditPair(e, 1, t, 2), 1);
  EXPECT_EQ(t[0].bond, m.Bond(3, 4));
  EXPECT_EQ(t[0].atom, m.c[3]);
  EXPECT_EQ(CountEditBonds(e), 2);
  EXPECT_EQ(IsBracketEditConsistent(e), 1);
  // Reversing a bracket changes its inside atom, and the region no longer
  // closes.
  FlipEditBracket(e, 0);
  SkRect r;
  SkGetSgroupBracket(m.s, g, 0, &r);
  EXPECT_EQ(BracketInnerAtom(m.s, m.Bond(1, 2), r), m.c[1]);
  // The pair stores its inside atom apart from the bracket, so it has to be flipped too. Atom 1
  // now counts as inside for bond 1-2, but the region reached from atom 3 touches that bond at
  // atom 2, so the two pairs contradict each other.
  FlipPairInsideAtoms(e, 0);
  EXPECT_EQ(IsBracketEditConsistent(e), 0);
  // A bond an earlier pair already holds is refused.
  e->pairCount = 1;
  // With pairCount at 1 the analysis keeps pair 0 and reads on from bracket 1. At x = 100 that
  // bracket crosses bond 0-1, which no pair holds yet.
  SkSetSgroupBracket(m.s, g, 1, {100, 200, 100, -200});
  EXPECT_EQ(AnalyseEditBrackets(e), kEditAccepted);
  // x = 420 lies on bond 1-2, between 240 and 480, the bond pair 0 already holds.
  SkSetSgroupBracket(m.s, g, 1, {420, 200, 420, -200});
  e->pairCount = 1;
  EXPECT_EQ(AnalyseEditBrackets(e), kEditRejected);
}

TEST(BracketEditAnalysis, PairSlotsGrowClearedAndGroupListsKeepOneCopy) {
  Chain m;
  int32_t g = EmptySgroup(m.s);
  EditHolder e(NewBracketEdit(m.s, g, 1));
  ASSERT_NE(e.e, nullptr);
  ASSERT_NE(EditPairSlot(e, 12), nullptr);
  EXPECT_GE(e->pairCapacity, 13);
  // The count is raised by hand so that the bond count below visits the new slots; leftover data
  // in them would show up as bonds.
  e->pairCount = 13;
  // Every pair the array grew by is empty.
  EXPECT_EQ(CountEditBonds(e), 0);
  EXPECT_EQ(EditPairSlot(e, -1), nullptr);
  EXPECT_EQ(AddPairBond(e, 7, m.s, m.Bond(0, 1), m.c[1]), 1);
  EXPECT_EQ(AddPairBond(e, 7, m.s, m.Bond(1, 2), m.c[1]), 1);
  // A pair has room for two bonds, and a third is refused.
  EXPECT_EQ(AddPairBond(e, 7, m.s, m.Bond(2, 3), m.c[2]), 0);
  EXPECT_EQ(FindPairOfBond(e, m.s, m.Bond(1, 2)), 7);
  // Takes entry 0 out of pair 7 into a new pair at the end, index 13. Joining the two puts it back
  // and drops the count to 13 again.
  SplitEditPair(e, 7, 0);
  EXPECT_EQ(e->pairCount, 14);
  BondTriple t[2];
  EXPECT_EQ(GetEditPair(e, 13, t, 2), 1);
  EXPECT_EQ(t[0].bond, m.Bond(0, 1));
  JoinEditPairs(e, 7, 13);
  EXPECT_EQ(e->pairCount, 13);
  EXPECT_EQ(GetEditPair(e, 7, t, 2), 2);
  // Adding an item that is already listed succeeds without a second copy, so the single removal
  // below is enough to make it disappear. The item added last, 16, must survive that removal.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(EditGroupListAdd(&e->included, m.s, 3), 1);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(EditGroupListAdd(&e->included, m.s, 10 + k), 1);
  EXPECT_EQ(EditGroupListHas(&e->included, m.s, 3), 1);
  EditGroupListRemove(&e->included, m.s, 3);
  EXPECT_EQ(EditGroupListHas(&e->included, m.s, 3), 0);
  EXPECT_EQ(EditGroupListHas(&e->included, m.s, 16), 1);
}

TEST(BracketEditRebuild, MembersFollowTheBracketsAndEveryCallHandlesOneSgroup) {
  // Twenty chains, each with an SRU made over atoms 1-2 and bracketed
  // around atom 2 alone.
  SketchHolder s(NewSketch(256));
  std::vector<std::vector<int32_t>> chains;
  std::vector<int32_t> numbers;
  for (int k = 0; k < 20; ++k) {
    chains.push_back(AddChain(s, 4, 0, 1000 * k));
    // The S-group's number is kept rather than its index, because a rebuild may move the items; it
    // is looked up again before each use.
    numbers.push_back(Bracket(s, {chains[k][1], chains[k][2]}));
  }
  for (int k = 0; k < 20; ++k) {
    int32_t g = FindByNumber(s, numbers[k]);
    int32_t y = 1000 * k;
    SkAddSgroupBracket(s, g, {360, y - 100, 360, y + 100});
    SkAddSgroupBracket(s, g, {600, y + 100, 600, y - 100});
  }
  // The result for twenty S-groups is 21, one more than there are S-groups to rebuild.
  EXPECT_EQ(RebuildSgroupsFromBrackets(s, 0), 21);
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    int32_t g = FindByNumber(s, numbers[k]);
    // The brackets at 360 and 600 cut bonds 1-2 and 2-3, so atom 1 leaves the S-group and bond 0-1
    // is no longer one of its crossing bonds.
    std::set<int32_t> want = {SkGetBondBetweenAtoms(s, chains[k][1], chains[k][2]),
                              SkGetBondBetweenAtoms(s, chains[k][2], chains[k][3])};
    EXPECT_EQ(XBonds(s, g), want);
    // Each crossing bond must also be linked to a bracket; an index below 0 would mean no link.
    for (int32_t e = 0; e < 2; ++e) EXPECT_GE(SkGetSgroupXBondBracket(s, g, e), 0);
  }
}

TEST(BracketEditRebuild, TheDocumentsUpdateWaitsWhileItIsHeldBack) {
  Sketch* s = NewSketch(32);
  std::vector<int32_t> chain = AddChain(s, 4);
  int32_t n = Bracket(s, {chain[1], chain[2]});
  int32_t g = FindByNumber(s, n);
  SkAddSgroupBracket(s, g, {360, -100, 360, 100});
  SkAddSgroupBracket(s, g, {600, 100, 600, -100});
  std::set<int32_t> before = XBonds(s, g);
  std::set<int32_t> want = {SkGetBondBetweenAtoms(s, chain[1], chain[2]), SkGetBondBetweenAtoms(s, chain[2], chain[3])};
  // The S-group must start out different from the expected result, or the later comparison would
  // pass without any update.
  ASSERT_NE(before, want);
  TestSketchWindow window(s);
  // The flag says that an update is due. While updates are held back the call changes nothing and
  // leaves the flag set, so the same call after the release still does the work and then clears
  // it.
  SetBracketUpdateFlag(1);
  SetBracketUpdateSuppressed(1);
  UpdateDocumentBrackets(0);
  EXPECT_EQ(XBonds(s, FindByNumber(s, n)), before);
  EXPECT_EQ(GetBracketUpdateFlag(), 1);
  SetBracketUpdateSuppressed(0);
  UpdateDocumentBrackets(0);
  EXPECT_EQ(XBonds(s, FindByNumber(s, n)), want);
  EXPECT_EQ(GetBracketUpdateFlag(), 0);
}

TEST(BracketEditRebuild, RingCutByOneBracketLeavesTheSgroupAlone) {
  // A six-ring with one bracket across a ring bond: inside and outside
  // cannot be told apart.
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> ring;
  for (int k = 0; k < 6; ++k) {
    double a = k * 3.14159265358979 / 3;
    ring.push_back(AddAtomObj(s, {static_cast<int32_t>(1000 + 240 * std::cos(a)), static_cast<int32_t>(1000 + 240 * std::sin(a))}));
  }
  for (int k = 0; k < 6; ++k) AddBondObj(s, 1, ring[k], ring[(k + 1) % 6]);
  int32_t n = Bracket(s, {ring[0], ring[1]});
  int32_t g = FindByNumber(s, n);
  std::set<int32_t> before = XBonds(s, g);
  // This line runs across the middle of bond 0-1 at about (1180, 1103), and the ring stays
  // connected the other way round.
  SkAddSgroupBracket(s, g, {1056, 1031, 1304, 1175});
  RebuildSgroupsFromBrackets(s, 0);
  EXPECT_EQ(XBonds(s, FindByNumber(s, n)), before);
}

// The bracket lies at y = 1000 to 1400, far from the chain at y = 0. A failed reading must not
// wipe the S-group, so both its crossing bonds, 0-1 and 2-3, have to remain.
TEST(BracketEditRebuild, StrayBracketCrossingNothingLeavesTheSgroupAlone) {
  Chain m;
  int32_t n = Bracket(m.s, {m.c[1], m.c[2]});
  int32_t g = FindByNumber(m.s, n);
  std::set<int32_t> before = XBonds(m.s, g);
  SkAddSgroupBracket(m.s, g, {100, 1000, 100, 1400});
  RebuildSgroupsFromBrackets(m.s, 0);
  g = FindByNumber(m.s, n);
  EXPECT_EQ(XBonds(m.s, g), before);
  EXPECT_EQ(SkGetSgroupEntryCount(m.s, g), 2);
}

TEST(BracketEditRegion, CounterIonWithinTwoBondLengthsJoins) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(NewSketch(64));
  std::vector<int32_t> c = AddChain(s, 5);
  // The positive charge sits at (480, 0), inside the brackets at 360 and 600. The near ion is 300
  // away, within two bond lengths of about 198 each, while the next one is 60 beyond that limit.
  AtomRec(s, c[2])->chg = 1;
  int32_t nearIon = AddAtomObj(s, {480, 300});
  AtomRec(s, nearIon)->chg = -1;
  int32_t farIon = AddAtomObj(s, {480, 3000});
  AtomRec(s, farIon)->chg = -1;
  // Just beyond two standard bond lengths (in y), within three.
  int32_t justOut = AddAtomObj(s, {480, -(2 * GetStdBondLengthInt() + 60)});
  AtomRec(s, justOut)->chg = -1;
  // This atom is about 372 from the charged one, so distance alone would let it in; it stays out
  // because it has no charge.
  int32_t neutral = AddAtomObj(s, {700, 300});
  (void)neutral;
  // Each fragment moves into a child sketch of its own, so the atom indexes taken above no longer
  // apply and the loop below recognises the groups by atom count, charge and position.
  ASSERT_GT(SplitFragmentsIntoMolGroups(s), 0);
  CalcMarkedBounds(s, 0);
  // The chain's group and its child sketch.
  Sketch* chain = nullptr;
  int32_t nearGroup = -1, farGroup = -1, neutralGroup = -1, justOutGroup = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* child = GetObjChildSketch(s, i);
    if (!child) continue;
    int32_t atoms = 0, charge = 0, y = 0, x = 0;
    for (int32_t k = 0; k < child->itemCount; ++k)
      if (SkType(child, k) == kObjAtom) {
        ++atoms;
        charge += AtomRec(child, k)->chg;
        // The position kept is that of the last atom, which is enough because the ions have one
        // atom each.
        y = AtomRec(child, k)->yInt;
        x = AtomRec(child, k)->xInt;
      }
    if (atoms == 5) chain = child;
    else if (charge < 0 && y == 300) nearGroup = i;
    else if (charge < 0 && y < 0) justOutGroup = i;
    else if (charge < 0) farGroup = i;
    else if (x == 700) neutralGroup = i;
  }
  ASSERT_NE(chain, nullptr);
  ASSERT_GE(nearGroup, 0);
  ASSERT_GE(farGroup, 0);
  ASSERT_GE(neutralGroup, 0);
  ASSERT_GE(justOutGroup, 0);
  std::vector<int32_t> ca;
  for (int32_t k = 0; k < chain->itemCount; ++k)
    if (SkType(chain, k) == kObjAtom) ca.push_back(k);
  // The S-group belongs to the chain's child sketch, but the ions are marked as whole groups among
  // the items of the parent.
  int32_t g = EmptySgroup(chain);
  SkAddSgroupBracket(chain, g, {360, -200, 360, 200});
  SkAddSgroupBracket(chain, g, {600, 200, 600, -200});
  EditHolder e(NewBracketEdit(chain, g, 1));
  ASSERT_NE(e.e, nullptr);
  uint32_t bit = AllocClearedTempFlag(s, 1);
  ASSERT_NE(bit, 0u);
  // The fifth argument lets counter-ions join the region.
  EXPECT_EQ(MarkEnclosedRegion(e, bit, nullptr, nullptr, 1, 0), 1);
  EXPECT_NE(s->items[nearGroup].flags & bit, 0u);
  EXPECT_EQ(s->items[farGroup].flags & bit, 0u);
  EXPECT_EQ(s->items[justOutGroup].flags & bit, 0u);
  EXPECT_EQ(s->items[neutralGroup].flags & bit, 0u);
  // Without the switch no ion joins.
  EXPECT_EQ(MarkEnclosedRegion(e, bit, nullptr, nullptr, 0, 0), 1);
  // The bit was not cleared between the calls, so the marking itself must remove what the first
  // call left.
  EXPECT_EQ(s->items[nearGroup].flags & bit, 0u);
  // The bit is cleared from the whole tree before it is given back, or its next user would find
  // old marks.
  SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~bit & 0xFFFFFFFFu), 1);
  FreeTempFlagBit(bit);
}

TEST(BracketToolOps, ClickedBondGetsADefaultBracketFacingAwayFromATerminalAtom) {
  Chain m;
  int32_t g = EmptySgroup(m.s);
  EditHolder e(NewBracketEdit(m.s, g, 1));
  ASSERT_NE(e.e, nullptr);
  SkRect d;
  DefaultBracketForBond(m.s, m.Bond(0, 1), &d);
  // The default bracket stands on the middle of the bond, halfway between x = 0 and 240, and is
  // 200 long.
  EXPECT_EQ(d.left, 120);
  EXPECT_EQ(std::abs(d.bottom - d.top), 200);
  EXPECT_EQ(AddBracketAcrossBond(e, m.s, m.Bond(0, 1)), kEditAccepted);
  ASSERT_EQ(SkGetSgroupBracketCount(m.s, g), 1);
  SkRect r;
  SkGetSgroupBracket(m.s, g, 0, &r);
  // Atom 0 is terminal: it stays outside.
  EXPECT_EQ(BracketInnerAtom(m.s, m.Bond(0, 1), r), m.c[1]);
  // A second bracket on the far side of atom 3 closes the region.
  EXPECT_EQ(AddBracketAcrossBond(e, m.s, m.Bond(3, 4)), kEditAccepted);
  SkGetSgroupBracket(m.s, g, 1, &r);
  EXPECT_EQ(BracketInnerAtom(m.s, m.Bond(3, 4), r), m.c[3]);
  EXPECT_EQ(IsBracketEditConsistent(e), 1);
}

TEST(BracketToolOps, PartnerSgroupDecidesTheInsideOfTheFirstBracket) {
  // An S-group over atoms 0-3 of a chain of six leaves through bond 3-4
  // alone; a first bracket across bond 1-2 faces atom 2, which lies
  // between it and the partner's bracket.
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> c = AddChain(s, 6);
  int32_t partner = FindByNumber(s, Bracket(s, {c[0], c[1], c[2], c[3]}, 17));
  ASSERT_EQ(SkGetSgroupXBondCount(s, partner), 1);
  int32_t b12 = SkGetBondBetweenAtoms(s, c[1], c[2]);
  EXPECT_EQ(InsideAtomFromPartner(s, b12), c[2]);
  int32_t g = EmptySgroup(s);
  EditHolder e(NewBracketEdit(s, g, 1));
  ASSERT_NE(e.e, nullptr);
  SkRect r{600, -100, 600, 100};  // facing atom 1
  int32_t level = 0;
  ChooseBracketSide(e, &r, s, b12, 0, &level);
  // Level 4 is what the call reports when the partner decided the side.
  EXPECT_EQ(level, 4);
  EXPECT_EQ(BracketInnerAtom(s, b12, r), c[2]);
}

// The six atoms form a closed ring, so the first bracket is accepted with ringFlag set although it
// cannot yet separate an inside from an outside. The second one completes the cut.
TEST(BracketToolOps, ThirdBracketOnARingMustCutInsideTheRegion) {
  // Two brackets across ring bonds 0-1 and 3-4 cut the ring in halves; a
  // third is accepted on a bond of the enclosed half only.
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside);
    SketchHolder s(NewSketch(64));
    std::vector<int32_t> ring;
    for (int k = 0; k < 6; ++k) {
      double a = k * 3.14159265358979 / 3;
      ring.push_back(AddAtomObj(s, {static_cast<int32_t>(1000 + 240 * std::cos(a)), static_cast<int32_t>(1000 + 240 * std::sin(a))}));
    }
    for (int k = 0; k < 6; ++k) AddBondObj(s, 1, ring[k], ring[(k + 1) % 6]);
    auto bond = [&](int a, int b) { return SkGetBondBetweenAtoms(s, ring[a], ring[b]); };
    int32_t g = EmptySgroup(s);
    EditHolder e(NewBracketEdit(s, g, 1));
    ASSERT_NE(e.e, nullptr);
    EXPECT_EQ(AddBracketAcrossBond(e, s, bond(0, 1)), kEditAccepted);
    EXPECT_EQ(e->ringFlag, 1);
    EXPECT_EQ(AddBracketAcrossBond(e, s, bond(3, 4)), kEditAccepted);
    EXPECT_EQ(IsBracketEditConsistent(e), 1);
    BondTriple t[2];
    ASSERT_EQ(GetEditPair(e, 0, t, 1), 1);
    bool upper = t[0].atom == ring[1];  // the region holds atoms 1-3
    // Which half is enclosed is read from pair 0 and not assumed. If it holds atoms 1-3, bond 1-2
    // is inside and 4-5 outside; otherwise the two swap roles, so comparing the flags picks the
    // right bond in all four cases.
    int32_t third = (upper == inside) ? bond(1, 2) : bond(4, 5);
    int32_t code = AddBracketAcrossBond(e, s, third);
    EXPECT_EQ(code, inside ? kEditAccepted : kEditRejected);
    // A refused bracket must be taken back, leaving the two from before.
    EXPECT_EQ(SkGetSgroupBracketCount(s, g), inside ? 3 : 2);
  }
}

TEST(BracketEditSteps, RectangleLineBondAndTurn) {
  // Counted before the edit starts, so the last check shows that ending it returns every temporary
  // flag bit it took.
  int32_t freeBits = FreeTempBitCount();
  Chain m;
  int32_t g = EmptySgroup(m.s);
  EditHolder e(StartBracketEdit(m.s, g));
  ASSERT_NE(e.e, nullptr);
  // A rectangle over nothing leaves no bracket.
  EXPECT_EQ(AddBracketPairFromRect(e, {100, 1000, 500, 1400}), kEditEnclosesNothing);
  EXPECT_EQ(SkGetSgroupBracketCount(m.s, g), 0);
  // A rectangle over bonds 1-2 and 3-4 encloses atoms 2 and 3.
  EXPECT_EQ(AddBracketPairFromRect(e, {360, -200, 840, 200}), kEditAccepted);
  // Only the left and right edges become brackets, at x = 360 and 840.
  EXPECT_EQ(SkGetSgroupBracketCount(m.s, g), 2);
  EXPECT_EQ(CountEditBonds(e), 2);
  // Clicking a bond carrying a bracket of the edit removes that bracket.
  EXPECT_EQ(AddEditBondBracket(e, m.s, m.Bond(3, 4)), kEditAccepted);
  EXPECT_EQ(SkGetSgroupBracketCount(m.s, g), 1);
  EXPECT_EQ(FindPairOfBond(e, m.s, m.Bond(3, 4)), -1);
  // A line crossing nothing is removed again.
  EXPECT_EQ(SetEditBracketFromLine(e, {100, 1000}, {100, 1400}), kEditImpossible);
  EXPECT_EQ(SkGetSgroupBracketCount(m.s, g), 1);
  // A line across bond 3-4 becomes the 200-unit default bracket, facing in.
  EXPECT_EQ(SetEditBracketFromLine(e, {800, -300}, {820, 300}), kEditAccepted);
  // The drawn line is about 600 long and meets the bond near x = 810; only the place is taken from
  // it, not its length or direction.
  ASSERT_EQ(SkGetSgroupBracketCount(m.s, g), 2);
  SkRect r;
  SkGetSgroupBracket(m.s, g, 1, &r);
  EXPECT_EQ(BracketInnerAtom(m.s, m.Bond(3, 4), r), m.c[3]);
  // The bracket's ends are whole units, so its length may be off by a little.
  EXPECT_NEAR(std::hypot(double(r.right) - r.left, double(r.bottom) - r.top), GetBracketLength(), 3);
  // Turning a one-bond bracket turns it by a quarter, keeping its inside.
  SkRect before;
  SkGetSgroupBracket(m.s, g, 0, &before);
  EXPECT_EQ(TurnEditBracket(e, 0), 1);
  EXPECT_EQ(IsBracketEditConsistent(e), 1);
  // The quarter turn takes (10, 0) to (0, -10) about the origin.
  SkPoint q = RotatePointQuarter({10, 0}, {0, 0});
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, -10);
  EndBracketEdit(e.e);
  e.e = nullptr;
  EXPECT_EQ(FreeTempBitCount(), freeBits);
}

TEST(BracketEditSteps, CommitRebuildsTheSgroupFromItsBrackets) {
  Chain m;
  int32_t g = EmptySgroup(m.s);
  BracketEdit* e = StartBracketEdit(m.s, g);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(AddBracketPairFromRect(e, {360, -200, 840, 200}), kEditAccepted);
  CommitAttributes a{3};
  Sketch* out = nullptr;
  int32_t og = -1, error = 0;
  ASSERT_EQ(CommitBracketEdit(e, &a, &out, &og, &error), 1);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(out, m.s.s);
  EXPECT_EQ(SkGetSgroupType(out, og), 3);
  EXPECT_EQ(XBonds(out, og), (std::set<int32_t>{m.Bond(1, 2), m.Bond(3, 4)}));
  // The bracket linked to each crossing bond must be the same one that a geometric search for the
  // crossing finds.
  for (int32_t k = 0; k < 2; ++k) {
    int32_t r = SkGetSgroupXBondBracket(out, og, k);
    ASSERT_GE(r, 0);
    EXPECT_EQ(FindCrossingBracket(out, og, out, SkGetSgroupEntryBond(out, og, k), -1, 0), r);
  }
}

TEST(BracketEditSteps, CompletingAnotherSgroupsBracketsMovesThemToIt) {
  // The partner over atoms 0-3 leaves through bond 3-4; a new bracket
  // across bond 1-2 closes the region between them.
  SketchHolder s(NewSketch(48));
  std::vector<int32_t> c = AddChain(s, 6);
  int32_t partnerNumber = Bracket(s, {c[0], c[1], c[2], c[3]}, 4);
  int32_t partner = FindByNumber(s, partnerNumber);
  SkAddSgroupBracket(s, partner, {840, -100, 840, 100});
  // Links the partner's only crossing bond, entry 0, to its only bracket, so that the partner is
  // completely described before the new edit looks for it.
  SkSetSgroupXBondBracket(s, partner, 0, 0);
  SkRect pb;
  SkGetSgroupBracket(s, partner, 0, &pb);
  // Orients a local copy so that atom 3 is inside; the S-group changes only when the copy is
  // written back.
  OrientBracket(s, SkGetBondBetweenAtoms(s, c[3], c[4]), c[3], &pb);
  SkSetSgroupBracket(s, partner, 0, pb);
  int32_t g = EmptySgroup(s, 17);
  BracketEdit* e = StartBracketEdit(s, g);
  ASSERT_NE(e, nullptr);
  // One bracket is enough here: facing the partner's bracket on bond 3-4, it closes a region of
  // atoms 2 and 3.
  ASSERT_EQ(AddEditBondBracket(e, s, SkGetBondBetweenAtoms(s, c[1], c[2])), kEditAccepted);
  CommitAttributes a{17};
  Sketch* out = nullptr;
  int32_t og = -1, error = 0;
  ASSERT_EQ(CommitBracketEdit(e, &a, &out, &og, &error), 1);
  // The new S-group is gone; the partner holds both brackets and its type.
  int32_t sgroups = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) sgroups += SkType(s, i) == kObjSgroup;
  EXPECT_EQ(sgroups, 1);
  // The commit hands back the partner instead of the new S-group. The partner keeps its number and
  // its type 4, although the attributes asked for 17, and its crossing bonds become 1-2 and 3-4.
  EXPECT_EQ(GetSgroupNumber(out, og), partnerNumber);
  EXPECT_EQ(SkGetSgroupType(out, og), 4);
  EXPECT_EQ(SkGetSgroupBracketCount(out, og), 2);
  EXPECT_EQ(XBonds(out, og), (std::set<int32_t>{SkGetBondBetweenAtoms(s, c[1], c[2]), SkGetBondBetweenAtoms(s, c[3], c[4])}));
}

}  // namespace
