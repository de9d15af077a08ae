// The prices of the swap tests, held by ties: two educts offer blocks for
// the same product atoms, every block of one overlaps the other's, and the
// swap tests price both at the shared atoms. Each case is built so that the
// two prices are equal only with the numbers as they are (hydrogens and
// valence 11 or 9 per unit, bonds 12 + 6 x (order - 1) between carbons and
// 10 + 4 x (order - 1) otherwise, 13 for an aromatic bond that is not C-C,
// 24 and 48 for an aromatic C-C bond of the product and the educt, 11 per
// hydrogen at the far atom of a bond whose order dropped). A tie keeps the
// combination with the better score, so each case is run both ways round:
// whichever combination leads must be kept, and any one of the numbers
// changed makes one of the two the cheaper in one of the runs.
#include "reaction/rxmap32/best_combination.h"
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rxmap;
using namespace rxtest;

namespace {

struct Block {
  int slot;
  std::vector<int> educt, product;
};

TestMolecule molecule(std::vector<int> elements, std::vector<Bond> bonds, std::vector<int> hydrogens) {
  TestMolecule t;
  t.elements = std::move(elements);
  t.bonds = std::move(bonds);
  t.hydrogens = std::move(hydrogens);
  return t;
}

// Sets up the reaction's work molecules, lists `first` with the better
// score and `second` after it, and returns the index of the combination
// whose block the step maps.
int chosenOf(const TestMolecule& product, const TestMolecule& educt1, const TestMolecule& educt2,
             const Block& first, const Block& second) {
  TestReaction r(product, {educt1, educt2});
  r.map();
  for (int s = 0; s < eductSide().inUse; ++s) {
    for (int a = 0; a <= eductSide().mols[s].natoms; ++a) eductSide().work[s].atomMark[a] = 0;
    mappingState().pairs[s].currentPairs = 0;
  }
  for (int a = 0; a <= productSide().mols[0].natoms; ++a) productSide().work[0].atomMark[a] = 0;
  CombinationTable& t = mappingState().combis;
  t.count = 0;
  int32_t score = 1000;
  for (const Block* b : {&first, &second}) {
    CombinationEntry& c = t.entry[t.count];
    c.eductSlot = static_cast<int16_t>(b->slot);
    c.productSlot = 0;
    c.blocks = 1;
    for (size_t i = 0; i < b->educt.size(); ++i) {
      c.educt[i] = static_cast<int16_t>(b->educt[i]);
      c.product[i] = static_cast<int16_t>(b->product[i]);
    }
    c.end[0] = static_cast<int16_t>(b->educt.size());
    c.cost[0] = 1;
    c.weight = 9000;
    c.size = static_cast<int32_t>(b->educt.size());
    t.score[t.count] = score;
    score -= 100;
    ++t.count;
  }
  shlSort(t.score, t.order, t.count);
  int16_t chosen = -1;
  int32_t value = 0;
  EXPECT_EQ(BestComb(chosen, value), 0);
  return chosen;
}

TEST(SwapCostTies, EqualPricesKeepTheLeadingCombinationEitherWayRound) {
  const TestMolecule benzene = benzeneKekule();
  // (CH3)2CH-CH2-CH2-CH(CH3)2: atoms 2 and 5 are CH with three C-C bonds.
  const TestMolecule dimethylhexane = molecule(
      {6, 6, 6, 6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {2, 7, 1}, {5, 8, 1}},
      {3, 1, 2, 2, 1, 3, 3, 3});
  const TestMolecule methane = molecule({6}, {}, {4});
  const TestMolecule ethene = molecule({6, 6}, {{1, 2, 2}}, {2, 2});
  const TestMolecule ethane = molecule({6, 6}, {{1, 2, 1}}, {3, 3});
  const TestMolecule methanol = molecule({6, 8}, {{1, 2, 1}}, {3, 1});
  const TestMolecule methylamine = molecule({6, 7}, {{1, 2, 1}}, {3, 2});
  const TestMolecule ethylamine = molecule({6, 6, 7}, {{1, 2, 1}, {2, 3, 1}}, {3, 2, 2});
  const TestMolecule neopentane =
      molecule({6, 6, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, {0, 3, 3, 3, 3});
  const TestMolecule acetaldimine = molecule({6, 6, 7}, {{1, 2, 1}, {2, 3, 2}}, {3, 1, 1});
  const TestMolecule pyridine = molecule(
      {7, 6, 6, 6, 6, 6}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1}}, {0, 1, 1, 1, 1, 1});

  struct Case {
    const char* what;
    const TestMolecule& product;
    const TestMolecule& educt1;  // slot 0
    const TestMolecule& educt2;  // slot 1
    Block one, other;
  } cases[] = {
      // Benzene atoms 1 and 2 keep their bond 1=2 and break 1-6 and 2-3 on
      // both sides: 2 x 24 + 2 x 48. The two CH of dimethylhexane make all
      // three ring bonds and break three C-C bonds each: 3 x 24 + 6 x 12.
      {"aromatic C-C of both sides against single bonds", benzene, benzene, dimethylhexane,
       {0, {1, 2}, {1, 2}}, {1, {2, 5}, {1, 2}}},
      // Onto the NH2 of methylamine (every partner makes its C-N bond):
      // methane's carbon differs by two hydrogens and one valence unit,
      // 3 x 9; ethene's by one valence unit and breaks C=C, 9 + 12 + 6.
      {"hydrogens at a nitrogen against a C=C bond", methylamine, methane, ethene, {0, {1}, {2}},
       {1, {1}, {2}}},
      // Onto neopentane's quaternary carbon: methane differs by four
      // hydrogens, 4 x 11; ethylamine's CH2 by two and breaks C-C and C-N,
      // 2 x 11 + 12 + 10.
      {"hydrogens at a carbon against C-C and C-N bonds", neopentane, methane, ethylamine, {0, {1}, {1}},
       {1, {2}, {1}}},
      // Onto the same carbon: acetaldimine's CH breaks C-C and C=N,
      // 11 + 12 + 10 + 4; pyridine's nitrogen has the valence unit less
      // and breaks two aromatic C-N bonds, 11 + 2 x 13.
      {"C=N against aromatic C-N bonds", neopentane, acetaldimine, pyridine, {0, {2}, {1}}, {1, {1}, {1}}},
      // Onto ethane's carbon 1: ethene's atoms both gain a hydrogen and
      // their bond drops from 2 to 1, 11 + 11 x 1 at the shared atom;
      // methanol's carbon breaks C-O and makes the C-C bond, 10 + 12.
      {"a bond whose order dropped against single bonds", ethane, ethene, methanol, {0, {1, 2}, {1, 2}},
       {1, {1}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chosenOf(c.product, c.educt1, c.educt2, c.one, c.other), 0) << "first leading";
    EXPECT_EQ(mappingState().pairs[c.one.slot].currentPairs, static_cast<int16_t>(c.one.educt.size()));
    EXPECT_EQ(chosenOf(c.product, c.educt1, c.educt2, c.other, c.one), 0) << "second leading";
    EXPECT_EQ(mappingState().pairs[c.other.slot].currentPairs, static_cast<int16_t>(c.other.educt.size()));
  }
}

}  // namespace
