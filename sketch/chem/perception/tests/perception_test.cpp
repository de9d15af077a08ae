// Ring perception on small drawn rings and the valence rule on atom
// records.
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

int32_t RingState(Sketch* s, int32_t b) { return static_cast<int32_t>((BondRec(s, b)->typeWord >> 20) & 3); }
int32_t AromState(Sketch* s, int32_t b) { return static_cast<int32_t>((BondRec(s, b)->typeWord >> 22) & 3); }

// A ring of n atoms with the given bond types in order; the bonds.
std::vector<int32_t> AddRing(Sketch* s, const std::vector<int32_t>& types, int32_t x0 = 0) {
  std::vector<int32_t> atoms, bonds;
  size_t n = types.size();
  for (size_t k = 0; k < n; ++k)
    atoms.push_back(AddAtomObj(s, {x0 + static_cast<int32_t>(240 * std::cos(6.283 * k / n)),
                                   static_cast<int32_t>(240 * std::sin(6.283 * k / n))}));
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
    closures += BondRec(s, b)->ringClosure;
    EXPECT_EQ(AromState(s, b), 1);
  }
  EXPECT_EQ(closures, 1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom) continue;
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
  std::vector<int32_t> bonds = {
      AddBondObj(s, 2, a[0], a[1]), AddBondObj(s, 1, a[1], a[2]), AddBondObj(s, 2, a[2], a[3]),
      AddBondObj(s, 1, a[3], a[4]), AddBondObj(s, 1, a[4], a[5]), AddBondObj(s, 1, a[5], a[0]),
      AddBondObj(s, 2, a[4], a[6]), AddBondObj(s, 1, a[6], a[7]), AddBondObj(s, 2, a[7], a[8]),
      AddBondObj(s, 1, a[8], a[9]), AddBondObj(s, 2, a[9], a[5])};
  PerceiveRings(s, kPerceiveFull);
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
  EXPECT_EQ(threeRing, 3);
  for (int32_t b : second) EXPECT_EQ(RingState(s, b), 1);
  int32_t chainBond = -1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond && BondRec(s, i)->atom1 == chain[0]) chainBond = i;
  ASSERT_GE(chainBond, 0);
  EXPECT_EQ(RingState(s, chainBond), 2);
  PerceiveRings(s, kPerceiveRingClosures);
  int closures = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjBond) closures += BondRec(s, i)->ringClosure;
    if (s->items[i].type != kObjAtom) continue;
    EXPECT_EQ(AtomRec(s, i)->flags & kAtomInThreeRing, 0u);
  }
  EXPECT_EQ(closures, 2);
  EXPECT_EQ(PerceiveRings(nullptr, 0), 1);
}

SkAtom Atom(int32_t element, int32_t chg = 0, int32_t orderSum = 0, int32_t bondCount = 0) {
  SkAtom a{};
  a.element = element;
  a.chg = static_cast<int8_t>(chg);
  a.orderSum = static_cast<uint8_t>(orderSum);
  a.bondCount = static_cast<uint8_t>(bondCount);
  return a;
}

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
  zero.valence = 15;
  EXPECT_EQ(GetImplicitHydrogens(&zero), 0);
  SkAtom three = Atom(6, 0, 1);
  three.valence = 3;
  three.flags = 3u << kAtomShiftRGroupAtch;
  // An explicit valence takes no attachment points off.
  EXPECT_EQ(GetImplicitHydrogens(&three), 2);
  SkAtom member = Atom(6);
  member.flags = 3u << kAtomShiftRGroupAtch;
  EXPECT_EQ(GetImplicitHydrogens(&member), 2);
}

TEST(ImplicitHydrogens, ElectronCountAndLinearSprouts) {
  SkAtom anion = Atom(6, -1);
  SkAtom cation = Atom(7, 1);
  EXPECT_EQ(GetValenceElectronCount(&anion), 5);
  EXPECT_EQ(GetValenceElectronCount(&cation), 4);
  SkAtom neon = Atom(10);
  SkAtom none = Atom(0);
  EXPECT_EQ(GetValenceElectronCount(&neon), 0);
  EXPECT_EQ(GetValenceElectronCount(&none), 2);
  SkAtom triple = Atom(6, 0, 3, 1);
  SkAtom single = Atom(6, 0, 1, 1);
  SkAtom two = Atom(6, 0, 3, 2);
  EXPECT_EQ(IsLinearSproutCentre(&triple, 1), 1);
  EXPECT_EQ(IsLinearSproutCentre(&single, 1), 0);
  EXPECT_EQ(IsLinearSproutCentre(&two, 1), 0);
}

}  // namespace
