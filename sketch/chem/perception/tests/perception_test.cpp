// Ring perception on small drawn rings and the valence rule on atom
// records.
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Bits 20 and 21 of the type word: 1 is a ring bond, 2 a bond found to be in no ring.
int32_t RingState(Sketch* s, int32_t b) { return static_cast<int32_t>((BondRec(s, b)->typeWord >> 20) & 3); }
// Bits 22 and 23, coded the same way: 1 is aromatic, 2 is not aromatic.
int32_t AromState(Sketch* s, int32_t b) { return static_cast<int32_t>((BondRec(s, b)->typeWord >> 22) & 3); }

// A ring of n atoms with the given bond types in order; the bonds.
std::vector<int32_t> AddRing(Sketch* s, const std::vector<int32_t>& types, int32_t x0 = 0) {
  std::vector<int32_t> atoms, bonds;
  size_t n = types.size();
  // The atoms lie on a circle of radius 240 around (x0, 0), so a large x0 keeps a second ring
  // clear of the first.
  for (size_t k = 0; k < n; ++k)
    atoms.push_back(AddAtomObj(s, {x0 + static_cast<int32_t>(240 * std::cos(6.283 * k / n)),
                                   static_cast<int32_t>(240 * std::sin(6.283 * k / n))}));
  // The modulo makes the last bond run back to atom 0 and close the ring, so n types give n atoms
  // and n bonds.
  for (size_t k = 0; k < n; ++k) bonds.push_back(AddBondObj(s, types[k], atoms[k], atoms[(k + 1) % n]));
  return bonds;
}

TEST(RingPerception, BenzeneIsAromaticAndHasOneClosure) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> bonds = AddRing(s, {1, 2, 1, 2, 1, 2});
  ASSERT_EQ(PerceiveRings(s, kPerceiveFull), 1);
  for (int32_t b : bonds) {
    EXPECT_EQ(RingState(s, b), 1);
    EXPECT_EQ(AromState(s, b), 1);
  }
  // Mode 1 keeps the aromatic marks and marks one ring closure.
  PerceiveRings(s, kPerceiveRingClosures);
  int closures = 0;
  for (int32_t b : bonds) {
    // The mark is added up as a number, so the sum is the count of closure bonds. Which bond of
    // the ring carries it is left open.
    closures += BondRec(s, b)->ringClosure;
    EXPECT_EQ(AromState(s, b), 1);
  }
  EXPECT_EQ(closures, 1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom) continue;
    // A ring carbon has one single and one double bond, a sum of 3, which leaves 4 - 3 = 1
    // hydrogen.
    EXPECT_EQ(GetImplicitHydrogens(AtomRec(s, i)), 1);
  }
}

TEST(RingPerception, RingsThatAreNotAromatic) {
  struct Case {
    const char* name;
    std::vector<int32_t> types;
  } cases[] = {{"cyclohexane", {1, 1, 1, 1, 1, 1}},
               {"aromatic-typed benzene", {4, 4, 4, 4, 4, 4}},
               {"cyclobutadiene", {1, 2, 1, 2}},
               {"cyclooctatetraene", {1, 2, 1, 2, 1, 2, 1, 2}}};
  // The last two rings alternate perfectly and must still come out as not aromatic, so alternation
  // alone is not enough: they have four and eight pi electrons, not six. Bonds drawn with type 4
  // do not earn the mark either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(20));
    std::vector<int32_t> bonds = AddRing(s, c.types);
    PerceiveRings(s, kPerceiveFull);
    for (int32_t b : bonds) {
      EXPECT_EQ(RingState(s, b), 1);
      EXPECT_EQ(AromState(s, b), 2);
    }
  }
}

TEST(RingPerception, NaphthaleneWithSingleSharedBondNeedsTwoPasses) {
  SketchHolder s(NewSketch(32));
  // Atoms 0-5 form the first ring, 4-9 the second; the shared bond 4-5 is
  // single, so only the first ring has an alternating set of doubles.
  std::vector<int32_t> a;
  for (int k = 0; k < 10; ++k) a.push_back(AddAtomObj(s, {k * 100, (k % 2) * 100}));
  // Around the ring 4-6-7-8-9-5 the types run 2, 1, 2, 1, 2, 1. The ring 0 to 5 holds only two
  // doubles of its own, 0-1 and 2-3, since the doubles at atoms 4 and 5 point into the other ring.
  std::vector<int32_t> bonds = {
      AddBondObj(s, 2, a[0], a[1]), AddBondObj(s, 1, a[1], a[2]), AddBondObj(s, 2, a[2], a[3]),
      AddBondObj(s, 1, a[3], a[4]), AddBondObj(s, 1, a[4], a[5]), AddBondObj(s, 1, a[5], a[0]),
      AddBondObj(s, 2, a[4], a[6]), AddBondObj(s, 1, a[6], a[7]), AddBondObj(s, 2, a[7], a[8]),
      AddBondObj(s, 1, a[8], a[9]), AddBondObj(s, 2, a[9], a[5])};
  PerceiveRings(s, kPerceiveFull);
  // All eleven bonds must be aromatic, so the ring that does not alternate by itself has to gain
  // the mark through its neighbour.
  for (int32_t b : bonds) {
    EXPECT_EQ(RingState(s, b), 1);
    EXPECT_EQ(AromState(s, b), 1);
  }
}

TEST(RingPerception, ThreeRingsChainsAndSeparateRings) {
  SketchHolder s(NewSketch(32));
  AddRing(s, {1, 1, 1});
  std::vector<int32_t> second = AddRing(s, {1, 1, 1, 1, 1}, 2000);
  std::vector<int32_t> chain = AddChain(s, 3, 5000);
  PerceiveRings(s, kPerceiveFull);
  int threeRing = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom) threeRing += (AtomRec(s, i)->flags & kAtomInThreeRing) != 0;
  }
  // Only the atoms of the first ring count; the five-membered ring and the chain must add none.
  EXPECT_EQ(threeRing, 3);
  for (int32_t b : second) EXPECT_EQ(RingState(s, b), 1);
  int32_t chainBond = -1;
  // AddChain hands back atoms, so the bond is looked up by its first atom.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond && BondRec(s, i)->atom1 == chain[0]) chainBond = i;
  ASSERT_GE(chainBond, 0);
  EXPECT_EQ(RingState(s, chainBond), 2);
  PerceiveRings(s, kPerceiveRingClosures);
  int closures = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjBond) closures += BondRec(s, i)->ringClosure;
    if (s->items[i].type != kObjAtom) continue;
    // The closure mode takes back the three-ring flags that the full mode set above, so a caller
    // that needs them must read them before this mode runs.
    EXPECT_EQ(AtomRec(s, i)->flags & kAtomInThreeRing, 0u);
  }
  // Each separate ring gives one closure and the open chain gives none.
  EXPECT_EQ(closures, 2);
  // A null sketch counts as success, not as an error.
  EXPECT_EQ(PerceiveRings(nullptr, 0), 1);
}

// Builds a record outside any sketch, with the bond-order sum and bond count given by hand, so the
// valence rules are tested without perception. Fields not set here are zero, which includes the
// radical, the explicit valence and the flags.
SkAtom Atom(int32_t element, int32_t chg = 0, int32_t orderSum = 0, int32_t bondCount = 0) {
  SkAtom a{};
  a.element = element;
  a.chg = static_cast<int8_t>(chg);
  a.orderSum = static_cast<uint8_t>(orderSum);
  a.bondCount = static_cast<uint8_t>(bondCount);
  return a;
}

// The result is the valence less the bond-order sum. Nitrogen with a sum of 4 moves up to valence
// 5 and keeps one hydrogen, and sulfur with 3 moves up to 4. Carbon has no higher step, so five
// bonds give 4 - 5 = -1: callers must expect a negative count.
TEST(ImplicitHydrogens, ValenceRuleCases) {
  struct Case {
    const char* name;
    SkAtom atom;
    int32_t hydrogens;
  } cases[] = {
      {"methane", Atom(6), 4},
      {"carbon, four bonds", Atom(6, 0, 4), 0},
      {"carbon, five bonds", Atom(6, 0, 5), -1},
      {"nitrogen, one double", Atom(7, 0, 2), 1},
      {"nitrogen, sum 4", Atom(7, 0, 4), 1},
      {"sulfur, sum 3", Atom(16, 0, 3), 1},
      {"oxide", Atom(8, -1, 1), 0},
      {"oxonium", Atom(8, 1, 2), 1},
      {"iron", Atom(26), 0},
      {"deuterium", Atom(104), 0},
      {"A", Atom(258), 0},
      {"Q", Atom(257), 0},
      {"R#", Atom(275), 0},
      {"atom list", Atom(270), 0},
      {"ammonium", Atom(7, 1), 4},
      {"chloride", Atom(17, -1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetImplicitHydrogens(&c.atom), c.hydrogens) << c.name;
  SkAtom zero = Atom(6);
  // The value 15 states a valence of zero, because 0 in this field means that no valence was
  // given.
  zero.valence = 15;
  EXPECT_EQ(GetImplicitHydrogens(&zero), 0);
  SkAtom three = Atom(6, 0, 1);
  three.valence = 3;
  // The explicit valence of 3 less the one bond leaves 2.
  three.flags = 3u << kAtomShiftRGroupAtch;
  // An explicit valence takes no attachment points off.
  EXPECT_EQ(GetImplicitHydrogens(&three), 2);
  SkAtom member = Atom(6);
  member.flags = 3u << kAtomShiftRGroupAtch;
  // Without an explicit valence the same attachment value costs two hydrogens: 4 - 2 = 2.
  EXPECT_EQ(GetImplicitHydrogens(&member), 2);
}

// The valence of each main-group family by bond-order sum, and the charged
// and radical forms: the row shifts, the thallium and tin exceptions and
// the halogen and chalcogen steps each decide a row.
TEST(ImplicitHydrogens, ValencesByFamilyChargeRadicalAndBondSum) {
  // The last column is the valence itself, before any bonds are taken off. A charge reads the
  // valence of a neighbour in the same row: N- counts as oxygen (2), C+ as boron (3), B- as carbon
  // (4). A shift past the end of the row gives 0; by atomic number alone C with charge -5 would
  // land on sodium, and Na with +2 on fluorine, both with valence 1.
  struct Case {
    int32_t element, charge, radical, orderSum, valence;
  } cases[] = {
      // Alkali and alkaline-earth metals, hydrogen.
      {1, 0, 0, 0, 1}, {3, 0, 0, 0, 1}, {11, 0, 0, 0, 1}, {19, 0, 0, 0, 1}, {37, 0, 0, 0, 1},
      {55, 0, 0, 0, 1}, {87, 0, 0, 0, 1}, {4, 0, 0, 0, 2}, {12, 0, 0, 0, 2}, {20, 0, 0, 0, 2},
      {38, 0, 0, 0, 2}, {56, 0, 0, 0, 2}, {88, 0, 0, 0, 2},
      // Boron family, carbon family.
      {5, 0, 0, 0, 3}, {13, 0, 0, 0, 3}, {31, 0, 0, 0, 3}, {49, 0, 0, 0, 3},
      {14, 0, 0, 0, 4}, {32, 0, 0, 0, 4}, {50, 0, 0, 2, 2}, {50, 0, 0, 3, 4}, {82, 0, 0, 0, 2},
      {82, 0, 0, 4, 4},
      // Thallium: 1 for sums up to 1, else 3.
      {81, 0, 0, 1, 1}, {81, 0, 0, 2, 3},
      // Nitrogen family: 3 up to a sum of 3, else 5.
      {7, 0, 0, 3, 3}, {15, 0, 0, 3, 3}, {15, 0, 0, 4, 5}, {33, 0, 0, 3, 3}, {51, 0, 0, 5, 5},
      {83, 0, 0, 0, 3}, {83, 0, 0, 4, 5},
      // Oxygen always 2; the other chalcogens 2, 4 or 6.
      {8, 0, 0, 4, 2}, {16, 0, 0, 2, 2}, {16, 0, 0, 4, 4}, {16, 0, 0, 5, 6}, {34, 0, 0, 3, 4},
      {52, 0, 0, 6, 6}, {84, 0, 0, 0, 2},
      // Fluorine always 1; the other halogens 1, 3, 5 or 7.
      {9, 0, 0, 3, 1}, {17, 0, 0, 1, 1}, {17, 0, 0, 2, 3}, {17, 0, 0, 3, 3}, {17, 0, 0, 4, 5},
      {17, 0, 0, 5, 5}, {17, 0, 0, 6, 7}, {35, 0, 0, 2, 3}, {53, 0, 0, 7, 7}, {85, 0, 0, 0, 1},
      // Noble gases, transition metals, lanthanides, actinides, 104-106.
      {2, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {18, 0, 0, 0, 0}, {36, 0, 0, 0, 0}, {54, 0, 0, 0, 0},
      {86, 0, 0, 0, 0}, {26, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {92, 0, 0, 0, 0}, {105, 0, 0, 0, 0},
      {106, 0, 0, 0, 0},
      // Charged forms.
      {7, -1, 0, 0, 2}, {8, -1, 0, 0, 1}, {8, 1, 0, 2, 3}, {6, 1, 0, 0, 3}, {6, -1, 0, 0, 3},
      {5, -1, 0, 0, 4}, {1, -1, 0, 0, 0}, {1, 1, 0, 0, 0}, {11, 1, 0, 0, 0}, {17, -1, 0, 0, 0},
      {50, 2, 0, 0, 0}, {81, 1, 0, 0, 0}, {83, 3, 0, 0, 0}, {6, -5, 0, 0, 0}, {11, 2, 0, 0, 0},
      // Radicals: a doublet takes one off, a singlet or triplet two.
      {6, 0, 2, 0, 3}, {6, 0, 1, 0, 2}, {6, 0, 3, 0, 2}, {7, 0, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SkAtom a = Atom(c.element, c.charge, c.orderSum);
    // Atom() takes no radical, so it is set afterwards.
    a.rad = static_cast<uint8_t>(c.radical);
    EXPECT_EQ(ComputeAtomValence(&a), c.valence)
        << "element " << c.element << " charge " << c.charge << " radical " << c.radical << " sum " << c.orderSum;
  }
}

TEST(ImplicitHydrogens, ElectronCountAndLinearSprouts) {
  SkAtom anion = Atom(6, -1);
  SkAtom cation = Atom(7, 1);
  // A negative charge adds an electron and a positive one removes it: carbon 4 + 1 = 5, nitrogen 5
  // - 1 = 4. Neon's full shell counts as 0.
  EXPECT_EQ(GetValenceElectronCount(&anion), 5);
  EXPECT_EQ(GetValenceElectronCount(&cation), 4);
  SkAtom neon = Atom(10);
  SkAtom none = Atom(0);
  EXPECT_EQ(GetValenceElectronCount(&neon), 0);
  EXPECT_EQ(GetValenceElectronCount(&none), 2);
  SkAtom triple = Atom(6, 0, 3, 1);
  SkAtom single = Atom(6, 0, 1, 1);
  SkAtom two = Atom(6, 0, 3, 2);
  // Only a bond-order sum of 3 held in a single bond is linear. The last atom has the same sum
  // spread over two bonds and is refused.
  EXPECT_EQ(IsLinearSproutCentre(&triple, 1), 1);
  EXPECT_EQ(IsLinearSproutCentre(&single, 1), 0);
  EXPECT_EQ(IsLinearSproutCentre(&two, 1), 0);
}

}  // namespace
