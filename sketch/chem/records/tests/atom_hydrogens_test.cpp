// Hydrogen counts: drawn hydrogen neighbours plus the implicit ones.
#include "sketch/chem/records/atom_hydrogens.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(AtomHydrogens, CountsDrawnAndImplicitHydrogens) {
  SketchHolder s(NewSketch(16));
  // Methanol drawn with two explicit hydrogens on carbon: C keeps one
  // implicit hydrogen, O one.
  int32_t c = AddAtomObj(s, {0, 0});
  int32_t o = AddAtomObj(s, {240, 0});
  int32_t h1 = AddAtomObj(s, {0, 240});
  int32_t h2 = AddAtomObj(s, {0, -240});
  AtomRec(s, o)->element = 8;
  AtomRec(s, h1)->element = 1;
  AtomRec(s, h2)->element = 1;
  AddBondObj(s, 1, c, o);
  AddBondObj(s, 1, c, h1);
  AddBondObj(s, 1, c, h2);
  EXPECT_EQ(SkCountHydrogenNeighbors(s, c), 2);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, c), 3);
  EXPECT_EQ(SkCountHydrogenNeighbors(s, o), 0);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, o), 1);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, h1), 0);
}

TEST(AtomHydrogens, ExceededValenceCountsOnlyTheNeighbours) {
  SketchHolder s(NewSketch(16));
  // An oxygen with three bonds (two of them to hydrogens) exceeds its
  // valence of 2: the negative implicit count must not cancel the
  // drawn hydrogens.
  int32_t o = AddAtomObj(s, {0, 0});
  AtomRec(s, o)->element = 8;
  int32_t c = AddAtomObj(s, {240, 0});
  AddBondObj(s, 1, o, c);
  for (int32_t k = 0; k < 2; ++k) {
    int32_t h = AddAtomObj(s, {0, 240 * (k + 1)});
    AtomRec(s, h)->element = 1;
    AddBondObj(s, 1, o, h);
  }
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, o), 2);
}

TEST(AtomHydrogens, NonAtomItemsAndBadIndicesGiveZero) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> chain = AddChain(s, 2);
  int32_t bond = SkGetBondBetweenAtoms(s, chain[0], chain[1]);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, bond), 0);
  EXPECT_EQ(SkCountHydrogenNeighbors(s, -1), 0);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, 999), 0);
  EXPECT_EQ(SkGetAtomTotalHydrogens(s, chain[0]), 3);
}

}  // namespace
