// The step judgement on prepared work molecules: a step is kept or dropped by
// its relative loss against the committed ratio, with one threshold for copy
// slots, one for steps that change more than four bonds and one for steps
// that break or make a bond of a benzene ring.
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/step_judgement.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

using namespace rxmap;
using namespace rxtest;

namespace {

TestMolecule molecule(std::vector<int> elements, std::vector<int> hydrogens, std::vector<Bond> bonds) {
  TestMolecule t;
  t.elements = std::move(elements);
  t.hydrogens = std::move(hydrogens);
  t.bonds = std::move(bonds);
  return t;
}

TestMolecule atoms(int n) { return molecule(std::vector<int>(static_cast<size_t>(n), 6), {}, {}); }

TestMolecule hexatriene() {
  return molecule({6, 6, 6, 6, 6, 6}, {2, 1, 1, 1, 1, 2},
                  {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}});
}

// Pyridine opened between its carbons 2 and 3: the ring is aromatic but no
// benzene ring, so its bond counts like any other.
TestMolecule pyridine() {
  TestMolecule t = benzeneKekule();
  t.elements[0] = 7;
  t.hydrogens[0] = 0;
  return t;
}

TestMolecule openedPyridine() {
  return molecule({7, 6, 6, 6, 6, 6}, {0, 2, 2, 1, 1, 1},
                  {{1, 2, 2}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}});
}

// Judges the identity pairs of educt 1 against the product at the given step
// after the committed ratio 100 (100 x `committed` mapped atoms over
// `committed` changes), with mapped atoms chosen so that the step's ratio
// loses `loss` percent.
int32_t judge(const TestMolecule& educt, const TestMolecule& product, int loss, int step, bool copySlot,
              int committed) {
  TestReaction r(product, {educt});
  r.map();
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  for (int a = 0; a <= ed.mols[0].natoms; ++a) ed.work[0].atomMark[a] = 0;
  for (int a = 0; a <= pr.mols[0].natoms; ++a) pr.work[0].atomMark[a] = 0;
  PairRecord& rec = mappingState().pairs[0];
  int n = std::min<int>(ed.mols[0].natoms, pr.mols[0].natoms);
  rec.currentPairs = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) rec.educt[i] = rec.product[i] = static_cast<int16_t>(i + 1);
  int16_t changes = 0;
  EXPECT_EQ(stepRes(1, changes, 1, 1, 1, 0, 0), 1) << "the first step is always kept";
  const int total = 200;  // remaining changes plus the step's own
  EXPECT_LT(changes, total);
  int16_t remaining = static_cast<int16_t>(total - changes);
  uint16_t loaded = ed.loaded;
  if (copySlot) ed.loaded = 0;  // slot 0 counts as a copy of a loaded educt
  int32_t kept = stepRes((100 - loss) * total, remaining, 100 * committed, committed, step, 0, 0);
  ed.loaded = loaded;
  return kept;
}

TEST(StepJudgement, ThresholdsOfTheRelativeLoss) {
  struct Case {
    const char* name;
    TestMolecule educt, product;
    bool copySlot;
    int step, loss, kept;
    int committed = 1000;  // a small one makes the step map twice the atoms committed
  } cases[] = {
      // A copy slot keeps a loss up to 34 % at step 2, 4 points less a step later.
      {"copy slot, 29 %", chain(3), chain(3), true, 2, 29, 1},
      {"copy slot, 39 %", chain(3), chain(3), true, 2, 39, 0},
      {"copy slot, step 3, 32 %", chain(3), chain(3), true, 3, 32, 0},
      {"copy slot, step 3, 28 %", chain(3), chain(3), true, 3, 28, 1},
      {"copy slot, step 4, 27 %", chain(3), chain(3), true, 4, 27, 0},
      // Five broken bonds: a loss above 60 % drops the step.
      {"five broken, 55 %", chain(6), atoms(6), false, 2, 55, 1},
      {"five broken, 65 %", chain(6), atoms(6), false, 2, 65, 0},
      {"five broken, step 3, 58 %", chain(6), atoms(6), false, 3, 58, 0},
      {"four broken, 65 %", chain(5), atoms(5), false, 2, 65, 1},
      {"five made, 65 %", atoms(6), chain(6), false, 2, 65, 0},
      {"five broken, twice the atoms, 65 %", chain(6), atoms(6), false, 2, 65, 1, 2},
      // A broken benzene bond: a loss above 15 % drops the step.
      {"benzene opened, 10 %", benzeneKekule(), hexatriene(), false, 2, 10, 1},
      {"benzene opened, 20 %", benzeneKekule(), hexatriene(), false, 2, 20, 0},
      {"benzene opened, step 3, 13 %", benzeneKekule(), hexatriene(), false, 3, 13, 0},
      {"benzene closed, 20 %", hexatriene(), benzeneKekule(), false, 2, 20, 0},
      {"pyridine opened, 20 %", pyridine(), openedPyridine(), false, 2, 20, 1},
      {"no loss", chain(3), chain(3), false, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judge(c.educt, c.product, c.loss, c.step, c.copySlot, c.committed), c.kept);
  }
}

}  // namespace
