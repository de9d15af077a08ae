// The mapping evaluator on prepared work molecules: costs of hydrogen
// changes, broken bonds and order drops, and the list limit.
#include "reaction/rxmap32/mapping_evaluator.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace rxmap;
using namespace rxtest;

namespace {

// cd is the cost evlMap returns; make and brk are the lists it fills through its last two
// arguments.
struct Evaluation {
  int32_t cd;
  ChangedBonds make, brk;
};

// Prepares the reaction and evaluates educt 1 against the product with the
// identity pairs 1..pairs.
Evaluation evaluate(const TestMolecule& product, const TestMolecule& educt, int pairs) {
  TestReaction r(product, {educt});
  // evlMap gets only indices and pairs, so the molecules must already be prepared in the shared
  // work state, which map() does. Its result is not checked: the pairs evaluated are the identity
  // pairs built below, whatever mapping the search itself arrives at.
  r.map();
  std::vector<int16_t> e(static_cast<size_t>(pairs)), p(static_cast<size_t>(pairs));
  std::iota(e.begin(), e.end(), int16_t{1});
  std::iota(p.begin(), p.end(), int16_t{1});
  Evaluation out{};
  out.cd = evlMap(0, 0, e.data(), p.data(), pairs, out.make, out.brk);
  return out;
}

// Elements and hydrogens run in parallel by atom, while bonds name atoms from 1, so {1, 2, 1} is a
// single bond between the first two elements.
TestMolecule molecule(std::vector<int> elements, std::vector<int> hydrogens, std::vector<Bond> bonds) {
  TestMolecule t;
  t.elements = std::move(elements);
  t.hydrogens = std::move(hydrogens);
  t.bonds = std::move(bonds);
  return t;
}

TEST(MappingEvaluator, SameNeighboursAndHydrogensCostNothing) {
  Evaluation v = evaluate(chain(4), chain(4), 4);
  EXPECT_EQ(v.cd, 0);
  EXPECT_EQ(v.brk.count, 0);
  EXPECT_EQ(v.make.count, 0);
}

TEST(MappingEvaluator, GainedHydrogenCostsFiveAndIsListed) {
  Evaluation v = evaluate(molecule({6, 8}, {3, 1}, {{1, 2, 1}}), molecule({6, 8}, {3, 0}, {{1, 2, 1}}), 2);
  EXPECT_EQ(v.cd, 5);
  const ChangedAtoms& atoms = productChangedAtoms();
  bool listed = false;
  // The list is indexed from 0 but holds atom numbers from 1; the value is the hydrogen change,
  // here 0 to 1 on the oxygen.
  for (int i = 0; i < atoms.count; ++i) listed = listed || (atoms.atom[i] == 2 && atoms.value[i] == 1);
  EXPECT_TRUE(listed);
}

TEST(MappingEvaluator, BrokenBondsCostByElementsAndOrder) {
  struct Case {
    const char* name;
    TestMolecule educt, product;
    int32_t cd;
  } cases[] = {
      {"C-C single", molecule({6, 6}, {0, 0}, {{1, 2, 1}}), molecule({6, 6}, {0, 0}, {}), 6},
      {"C=O double", molecule({6, 8}, {0, 0}, {{1, 2, 2}}), molecule({6, 8}, {0, 0}, {}), 6},
      {"C#N triple", molecule({6, 7}, {0, 0}, {{1, 2, 3}}), molecule({6, 7}, {0, 0}, {}), 8},
      {"C=C double", molecule({6, 6}, {0, 0}, {{1, 2, 2}}), molecule({6, 6}, {0, 0}, {}), 9},
      {"C#C triple", molecule({6, 6}, {0, 0}, {{1, 2, 3}}), molecule({6, 6}, {0, 0}, {}), 12},
      {"C-O single", molecule({6, 8}, {0, 0}, {{1, 2, 1}}), molecule({6, 8}, {0, 0}, {}), 4},
      {"N-O single", molecule({7, 8}, {0, 0}, {{1, 2, 1}}), molecule({7, 8}, {0, 0}, {}), 4},
      // Aromatic bonds count like triple ones between carbons, above them otherwise.
      {"C:C aromatic", molecule({6, 6}, {1, 1}, {{1, 2, 4}}), molecule({6, 6}, {1, 1}, {}), 12},
      {"C:N aromatic", molecule({6, 7}, {1, 0}, {{1, 2, 4}}), molecule({6, 7}, {1, 0}, {}), 10},
  };
  // Hydrogens are equal on both sides, so cd is the bond's cost alone. The expected values follow
  // 3 + 3 x order between carbons (6, 9, 12) and 2 + 2 x order otherwise (4, 6, 8); aromatic order
  // 4 gives 10 for C:N but stays at 12 for C:C.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evaluation v = evaluate(c.product, c.educt, 2);
    EXPECT_EQ(v.cd, c.cd);
    EXPECT_EQ(v.brk.count, 1) << "counted once, not once per direction";
    EXPECT_EQ(v.brk.flags[0], 0);
  }
}

TEST(MappingEvaluator, OrderDropIsListedWhenPiElectronsChange) {
  Evaluation v = evaluate(molecule({6, 6}, {3, 3}, {{1, 2, 1}}), molecule({6, 6}, {2, 2}, {{1, 2, 2}}), 2);
  EXPECT_EQ(v.cd, 10) << "only the two hydrogens";
  ASSERT_GE(v.brk.count, 1);
  // Flag 1 marks a bond that is kept with a lower order; a bond that is gone has flag 0.
  EXPECT_EQ(v.brk.flags[0], 1);
}

TEST(MappingEvaluator, ThirtyFirstBrokenBondEndsTheEvaluation) {
  TestMolecule separate;
  separate.elements.assign(40, 6);
  Evaluation v = evaluate(separate, chain(40), 40);
  EXPECT_EQ(v.brk.count, 30);
  // The chain has 39 bonds to break. The 31st no longer fits the list of 30 but its cost is still
  // added, giving 186 instead of 234.
  EXPECT_EQ(v.cd, 31 * 6);
}

}  // namespace
