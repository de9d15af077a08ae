// What a read sketch gets recomputed (ring marks, implicit hydrogens, old
// bracket rectangles), the bracket layout before a write, and the
// connection-table preparation: molfiles by name and leaving-group
// hydrogens.
#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "platform/memory.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ids.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/residues/residue_record.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/molfile_io_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds sketches from atoms, bonds and S-groups, runs perception, a pack and read round trip or
// the molfile preparation on them, and checks the records that result. Ring perception leaves a
// two-bit state in bits 20 and 21 of a bond's type word, where 1 means a ring bond and 0 means
// undecided; the aromatic state sits in the two bits above. Reading a packed sketch runs
// perception and also sorts atoms into molecule groups, so tests on read sketches look into child
// sketches. Packing itself updates the S-groups of the sketch it is given.
int32_t RingState(Sketch* s, int32_t bond) { return static_cast<int32_t>((BondRec(s, bond)->typeWord >> 20) & 3); }

// Collects the bonds of one level; bonds inside groups need a call on the group's child sketch.
std::vector<int32_t> Bonds(Sketch* s) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond) v.push_back(i);
  return v;
}

// A six-ring with a two-atom tail, and a separate three-ring.
Sketch* MakeRings() {
  // The totals the tests rely on are 6 + 1 + 3 = 10 atoms and 6 + 1 + 3 = 10 bonds, of which 9 lie
  // in rings and the tail's bond does not.
  Sketch* s = NewSketch(24);
  auto ring = AddChain(s, 6, 0, 0);
  AddBondObj(s, 1, ring[5], ring[0]);
  int32_t tail = AddAtomObj(s, {-240, 0});
  AddBondObj(s, 1, ring[0], tail);
  auto three = AddChain(s, 3, 0, 2000);
  AddBondObj(s, 1, three[2], three[0]);
  return s;
}

TEST(ReadPerception, RingAndChainBondsWithRingClosures) {
  SketchHolder s(MakeRings());
  ASSERT_EQ(PerceiveRings(s, 1), 1);
  int32_t ring = 0, chain = 0, closures = 0;
  for (int32_t b : Bonds(s)) {
    (RingState(s, b) == 1 ? ring : chain) += 1;
    // State 0 would mean that perception never reached the bond, which the ring or chain count
    // above would hide by taking it for a chain bond.
    EXPECT_NE(RingState(s, b), 0);
    closures += BondRec(s, b)->ringClosure;
  }
  EXPECT_EQ(ring, 9);
  EXPECT_EQ(chain, 1);
  // bonds - atoms + components
  EXPECT_EQ(closures, 10 - 10 + 2 + 0);
  // Mode 0 leaves no ring-closure marks.
  PerceiveRings(s, 0);
  for (int32_t b : Bonds(s)) EXPECT_EQ(BondRec(s, b)->ringClosure, 0);
  // A null sketch counts as success.
  EXPECT_EQ(PerceiveRings(nullptr, 0), 1);
}

// Bits 22 and 23 of the type word: 1 is aromatic, 0 undecided, and another value means decided as
// not aromatic.
int32_t AromState(Sketch* s, int32_t bond) { return static_cast<int32_t>((BondRec(s, bond)->typeWord >> 22) & 3); }

// A ring of n atoms whose bonds have the given types in ring order.
std::vector<int32_t> AddRing(Sketch* s, const std::vector<int32_t>& types, int32_t y = 0) {
  std::vector<int32_t> atoms, bonds;
  for (size_t k = 0; k < types.size(); ++k) atoms.push_back(AddAtomObj(s, {static_cast<int32_t>(240 * k), y}));
  // Bond k joins atoms k and k + 1, and the modulo brings the last bond back to atom 0. The atoms
  // stand on one straight line, since the tests using this depend on connections and not on shape.
  for (size_t k = 0; k < types.size(); ++k) bonds.push_back(AddBondObj(s, types[k], atoms[k], atoms[(k + 1) % atoms.size()]));
  return bonds;
}

// Aromatic marks come from alternating single and double bonds in a six-ring. Bonds drawn with
// type 4 are not marked by perception, and an alternating eight-ring is not either.
TEST(ReadPerception, AromaticSixRingsAndThreeRings) {
  struct Case {
    const char* name;
    std::vector<int32_t> types;
    int32_t aromatic;
  } cases[] = {{"benzene", {2, 1, 2, 1, 2, 1}, 6},
               {"cyclohexane", {1, 1, 1, 1, 1, 1}, 0},
               {"aromatic type", {4, 4, 4, 4, 4, 4}, 0},
               {"cyclooctatetraene", {2, 1, 2, 1, 2, 1, 2, 1}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(20));
    auto bonds = AddRing(s, c.types);
    PerceiveRings(s, 0);
    int32_t aromatic = 0;
    for (int32_t b : bonds) {
      EXPECT_EQ(RingState(s, b), 1);
      aromatic += AromState(s, b) == 1;
      EXPECT_NE(AromState(s, b), 0);
    }
    EXPECT_EQ(aromatic, c.aromatic);
  }
  // Mode 1 keeps the aromatic marks and marks one closure per ring.
  SketchHolder s(NewSketch(20));
  auto bonds = AddRing(s, {2, 1, 2, 1, 2, 1});
  PerceiveRings(s, 0);
  // The second run finds the marks of the first; mode 1 must not wipe them while it adds the
  // closure.
  PerceiveRings(s, 1);
  int32_t closures = 0;
  for (int32_t b : bonds) {
    EXPECT_EQ(AromState(s, b), 1);
    closures += BondRec(s, b)->ringClosure;
  }
  EXPECT_EQ(closures, 1);
  // Cyclopropane atoms are marked in mode 0 and lose the mark in mode 1.
  SketchHolder t(NewSketch(8));
  AddRing(t, {1, 1, 1});
  PerceiveRings(t, 0);
  // AddRing adds its atoms before its bonds, so in this new sketch the ring atoms are items 0 to
  // 2.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(AtomRec(t, i)->flags & 0x10u, 0x10u);
  PerceiveRings(t, 1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(AtomRec(t, i)->flags & 0x10u, 0u);
}

TEST(ReadPerception, FusedRingBecomesAromaticInALaterPass) {
  // Naphthalene in a Kekule form whose shared bond is single.
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> a;
  for (int k = 0; k < 10; ++k) a.push_back(AddAtomObj(s, {240 * k, 0}));
  // Entries are first atom, second atom, bond type. This ring alternates by itself: 1, 2, 1, 2, 1,
  // 2.
  int32_t ring1[6][3] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 0, 2}};
  // The second ring is closed by bond 4-5 of the first. Bonds 9-5, 5-4 and 4-6 are three singles
  // in a row, so it does not alternate by itself; it can qualify once the first ring has made the
  // shared bond aromatic, which is why a single pass over the rings is not enough.
  int32_t ring2[5][3] = {{4, 6, 1}, {6, 7, 2}, {7, 8, 1}, {8, 9, 2}, {9, 5, 1}};
  std::vector<int32_t> bonds;
  for (auto& e : ring1) bonds.push_back(AddBondObj(s, e[2], a[static_cast<size_t>(e[0])], a[static_cast<size_t>(e[1])]));
  for (auto& e : ring2) bonds.push_back(AddBondObj(s, e[2], a[static_cast<size_t>(e[0])], a[static_cast<size_t>(e[1])]));
  PerceiveRings(s, 0);
  for (int32_t b : bonds) EXPECT_EQ(AromState(s, b), 1);
}

TEST(ReadPerception, ValenceByElectronCount) {
  SketchHolder s(NewSketch(4));
  int32_t a = AddAtomObj(s, {0, 0});
  // The bond order sum can raise the valence: nitrogen has 3 with a sum of 2, but 5 with a sum of
  // 4. Charge and radical shift it, as in O- with 1, N+ with 4 and a carbon with radical value 2
  // with 3. A stored valence of 3 wins over carbon's usual 4, and a stored 15 stands for zero.
  // Iron and element number 275 give 0.
  struct Case {
    int32_t element, chg, rad, valence, orderSum, want;
  } cases[] = {
      {6, 0, 0, 0, 0, 4},   {7, 0, 0, 0, 2, 3},   {7, 0, 0, 0, 4, 5},  {16, 0, 0, 0, 3, 4},
      {8, -1, 0, 0, 1, 1},  {8, 1, 0, 0, 2, 3},   {7, 1, 0, 0, 0, 4},  {6, 1, 0, 0, 0, 3},
      {6, 0, 2, 0, 0, 3},   {17, 0, 0, 0, 2, 3},  {26, 0, 0, 0, 0, 0}, {6, 0, 0, 3, 1, 3},
      {6, 0, 0, 15, 0, 0},  {1, 1, 0, 0, 0, 0},   {5, -1, 0, 0, 0, 4}, {50, 0, 0, 0, 3, 4},
      {275, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.element << " " << c.chg << " " << c.orderSum);
    // One atom serves all cases, so each of the five inputs is set anew and nothing carries over
    // from the case before.
    SkAtom* r = AtomRec(s, a);
    r->element = c.element;
    r->chg = static_cast<int8_t>(c.chg);
    r->rad = static_cast<uint8_t>(c.rad);
    r->valence = static_cast<uint8_t>(c.valence);
    r->orderSum = static_cast<uint8_t>(c.orderSum);
    EXPECT_EQ(ComputeAtomValence(AtomRec(s, a)), c.want);
  }
}

TEST(ReadPerception, ReadSketchHasRingMarksAndHydrogens) {
  SketchHolder s(MakeRings());
  // A carbon with five bonds: the valence-exceeded mark of the read is
  // not kept.
  auto star = AddChain(s, 2, 5000, 5000);
  // With its chain neighbour the carbon has five bonds, one more than carbon allows.
  for (int k = 0; k < 4; ++k) AddBondObj(s, 1, star[0], AddAtomObj(s, {5000, 5240 + 240 * k}));
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  ASSERT_NE(p, nullptr);
  SketchHolder r(UnpackSketchFromBuffer(p, n));
  // The read sketch keeps nothing in the packed buffer, which can go as soon as reading is done.
  qelfree(p);
  ASSERT_NE(r.s, nullptr);
  EXPECT_EQ(r->flags & kSketchValenceExceeded, 0u);
  int32_t ringBonds = 0, methyl = 0;
  for (int32_t g = 0; g < r->itemCount; ++g) {
    // Atoms and bonds are looked for one level down, in the molecule groups made by the read.
    // Items without a child sketch are passed over.
    Sketch* c = GetObjChildSketch(r, g);
    if (!c) continue;
    for (int32_t b : Bonds(c)) ringBonds += RingState(c, b) == 1;
    for (int32_t i = 0; i < c->itemCount; ++i)
      if (c->items[i].type == kObjAtom && AtomRec(c, i)->bondCount == 1) methyl += AtomRec(c, i)->implicitH == 3;
  }
  EXPECT_EQ(ringBonds, 9);
  // The tail atom and the four outer atoms of the crowded carbon, plus the
  // second atom of its chain.
  EXPECT_EQ(methyl, 6);
}

TEST(ReadPerception, GroupingRunsInsideADrawingContextOpenedOnlyWhenNoneIs) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 3);
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  ASSERT_NE(p, nullptr);
  TestSketchWindow window;
  for (int open : {0, 1}) {
    SCOPED_TRACE(open);
    if (open) BeginSketchDrawing();
    // Taken after the optional BeginSketchDrawing, so the same comparison serves both passes: the
    // read must leave the depth as it found it.
    int32_t depth = qelTargetDepth();
    SketchHolder r(UnpackSketchFromBuffer(p, n));
    ASSERT_NE(r.s, nullptr);
    // A molecule group in the result proves that grouping really ran; without it the depth check
    // would pass for nothing.
    EXPECT_GE(FindNextObjOfType(r, kObjMolGroup, 0), 0);
    // A context of its own is closed again; the caller's stays open.
    EXPECT_EQ(qelTargetDepth(), depth);
    EXPECT_EQ(IsVirtualDrawing(), open);
    if (open) EndSketchDrawing();
  }
  qelfree(p);
}

TEST(ReadPerception, BracketRectanglesBecomeGenericSgroups) {
  // "$Version:" 4, one bracket rectangle with its geometry, end.
  std::vector<uint8_t> v{1, 3, 0, 4, 2, 4, 0, 1, 0, 3, 3, 0, 21,
                         13, 10, 0, 100, 0, 50, 0, 44, 1, 144, 1, 20, 2, 0};
  SketchHolder r(UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size())));
  ASSERT_NE(r.s, nullptr);
  ASSERT_EQ(r->itemCount, 1);
  ASSERT_EQ(r->items[0].type, kObjSgroup);
  auto* g = SkRec<SkSgroup>(r, 0);
  EXPECT_EQ(SkSgroupTypeOf(g), 17);
  ASSERT_EQ(g->numBrackets, 2);
  // The bounds are words with the low byte first: 100, 50, 44 + 256 = 300 and 144 + 256 = 400. The
  // left bracket runs from y 50 to 400 at x 100, and the right one back from 400 to 50 at x 300,
  // so the two lines point in opposite directions.
  const int32_t left[4] = {100, 50, 100, 400};
  const int32_t right[4] = {300, 400, 300, 50};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(SkSgroupSlots(g)[0].bracket[j], left[j]);
    EXPECT_EQ(SkSgroupSlots(g)[1].bracket[j], right[j]);
  }
}

TEST(ReadPerception, SgroupMembersFollowTheirBracketsBeforeEveryPack) {
  // An SRU made over atoms 1 and 2 of a chain whose brackets were moved to
  // cross the bonds around atom 1 alone: packing re-derives its members.
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 4);
  // The scratch flag is how the group's atoms are handed to MakeBracketSgroupFromMarked, which
  // gets the same flag as an argument.
  for (int32_t a : {c[1], c[2]}) s->items[a].flags |= kItemScratch10;
  int32_t g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, 3);
  ASSERT_GE(g, 0);
  // The order of these calls sets the bracket numbers: x 120 becomes bracket 0 and x 360 bracket
  // 1.
  SkAddSgroupBracket(s, g, {120, -100, 120, 100});
  SkAddSgroupBracket(s, g, {360, 100, 360, -100});
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  ASSERT_NE(p, nullptr);
  // The bytes are not needed. Packing has updated the groups in s itself, and the checks below
  // read them there.
  qelfree(p);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 2);
  // Compared as sets, since the order of the entries is not part of the rule. With atoms 1 and 2
  // as members the second crossing bond would be c[2]-c[3]; with atom 1 alone it is c[1]-c[2].
  std::set<int32_t> bonds = {SkGetSgroupEntryBond(s, g, 0), SkGetSgroupEntryBond(s, g, 1)};
  std::set<int32_t> want = {SkGetBondBetweenAtoms(s, c[0], c[1]), SkGetBondBetweenAtoms(s, c[1], c[2])};
  EXPECT_EQ(bonds, want);
  // Each crossing bond is tied to the bracket across it (x 120 or 360).
  for (int32_t k = 0; k < 2; ++k) {
    // The atom of an entry is the end inside the brackets, here the same one for both bonds.
    EXPECT_EQ(SkGetSgroupEntryAtom(s, g, k), c[1]);
    int32_t r = SkGetSgroupXBondBracket(s, g, k);
    bool left = SkGetSgroupEntryBond(s, g, k) == SkGetBondBetweenAtoms(s, c[0], c[1]);
    EXPECT_EQ(r, left ? 0 : 1);
  }
}

// A file that can't be opened gives an empty string, which the caller has to test for.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream b;
  b << f.rdbuf();
  return b.str();
}

TEST(MolfilePreparation, SaveByNameTakesTheMolfileExtension) {
  TempHome home;
  SketchHolder s(NewSketch(8));
  // The point 1440, 960 is where the molfile's origin lies, so the carbon placed there is expected
  // at 0.0000, 0.0000.
  auto atoms = AddChain(s, 2, 1440, 960);
  AtomRec(s, atoms[1])->element = 8;
  AtomRec(s, atoms[1])->chg = -1;
  SetMolfileName("ethoxide");
  std::string base = home.path() + "/ethoxide";
  ASSERT_EQ(SaveSketchAsMolfile(s, base.c_str()), 1);
  // The name is global state and would otherwise turn up in molfiles written later.
  SetMolfileName("");
  std::string text = Slurp(base + ".mol");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind("ethoxide\n", 0), 0u);
  EXPECT_NE(text.find("  2  1  0  0  0  0  0  0  0  0999 V2000"), std::string::npos);
  EXPECT_NE(text.find("    0.0000    0.0000    0.0000 C"), std::string::npos);
  // The V2000 atom line holds a charge as 4 minus the charge: -1 gives 5. The 0 before it is the
  // mass difference.
  EXPECT_NE(text.find(" O   0  5"), std::string::npos);
  EXPECT_NE(text.find("  1  2  1  0  0  0  0\n"), std::string::npos);
  EXPECT_NE(text.find("M  END"), std::string::npos);
  // The directory does not exist, so the file can't be created and the call reports 0.
  EXPECT_EQ(SaveSketchAsMolfile(s, (home.path() + "/missing/dir/x").c_str()), 0);
}

TEST(MolfilePreparation, LeavingGroupHydrogensAreRemoved) {
  SketchHolder s(NewSketch(16));
  auto atoms = AddChain(s, 3, 0, 0);
  AtomRec(s, atoms[2])->element = kElemHydrogen;
  int32_t bond = SkGetBondBetweenAtoms(s, atoms[1], atoms[2]);
  int32_t lg = AddSgroupObj(s);
  // The entry pairs the crossing bond with the group's atom on it. That atom decides whether the
  // group counts as a leaving hydrogen.
  SkAddSgroupEntry(s, lg, bond, atoms[2]);
  ASSERT_EQ(SetSgroupClassName(s, lg, "LGRP"), 1);
  // A leaving group whose first atom is no hydrogen stays.
  int32_t other = AddSgroupObj(s);
  SkAddSgroupEntry(s, other, SkGetBondBetweenAtoms(s, atoms[0], atoms[1]), atoms[0]);
  SetSgroupClassName(s, other, "LGRP");
  // Set beforehand to show that a selection does not survive the call, not even on an atom that
  // stays.
  s->items[atoms[0]].flags |= kItemSelected;
  RemoveLeavingGroupHydrogens(s);
  EXPECT_EQ(s->atomCount, 2);
  // The bond to the hydrogen goes with its atom, and so does the group around it; the C-C bond and
  // the second group remain.
  EXPECT_EQ(s->bondCount, 1);
  int32_t sgroups = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    EXPECT_EQ(s->items[i].flags & kItemSelected, 0u);
    if (s->items[i].type == kObjAtom) {
      EXPECT_NE(AtomRec(s, i)->element, kElemHydrogen);
    }
    sgroups += s->items[i].type == kObjSgroup;
  }
  EXPECT_EQ(sgroups, 1);
}

TEST(MolfilePreparation, ARemovedLeavingGroupFreesWhatItOwned) {
  ReserveSkObjIDs(100);
  auto removeOnce = [] {
    Sketch* s = NewSketch(16);
    auto atoms = AddChain(s, 3, 0, 0);
    AtomRec(s, atoms[2])->element = kElemHydrogen;
    int32_t lg = AddSgroupObj(s);
    SkAddSgroupEntry(s, lg, SkGetBondBetweenAtoms(s, atoms[1], atoms[2]), atoms[2]);
    EXPECT_EQ(SetSgroupClassName(s, lg, "LGRP"), 1);
    // Gives the group a label in addition to its class name, so there is more to free than the
    // record.
    SkSetSgroupLabel(s, lg, "H");
    RemoveLeavingGroupHydrogens(s);
    EXPECT_EQ(s->atomCount, 2);
    // Disposed within the pass, so that a block still counted afterwards is one that the removal
    // or the disposal left behind.
    DisposeSketch(s);
  };
  // Tables that live for the program's run (the class names, among
  // others) get their entries in a first pass, whichever test came first;
  // the second pass must give back all it takes.
  removeOnce();
  size_t before = VokaMemoryBlockCount();
  removeOnce();
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

TEST(MolfilePreparation, SgroupClassRoundTrips) {
  SketchHolder s(NewSketch(8));
  auto atoms = AddChain(s, 2, 0, 0);
  int32_t g = AddSgroupObj(s);
  SkAddSgroupMemberAtom(s, g, atoms[1]);
  SetSgroupClassName(s, g, "AA");
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  ASSERT_NE(p, nullptr);
  SketchHolder r(UnpackSketchFromBuffer(p, n));
  qelfree(p);
  ASSERT_NE(r.s, nullptr);
  int32_t found = 0;
  // A work list that grows during the loop: child sketches found on one level are appended and
  // visited later. It is walked by index because push_back may move the elements.
  std::vector<Sketch*> levels{r.s};
  for (size_t k = 0; k < levels.size(); ++k) {
    Sketch* level = levels[k];
    for (int32_t i = 0; i < level->itemCount; ++i) {
      if (Sketch* c = GetObjChildSketch(level, i)) levels.push_back(c);
      if (level->items[i].type != kObjSgroup) continue;
      char name[16];
      EXPECT_GT(GetSgroupClassName(level, i, name, sizeof name), 0);
      EXPECT_STREQ(name, "AA");
      ++found;
    }
  }
  // Exactly one: the class must neither get lost nor appear on a second group when the atoms are
  // sorted into groups.
  EXPECT_EQ(found, 1);
}

}  // namespace
