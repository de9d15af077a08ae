// The reader over real reactions: 300 entries with 465 products, written by
// another toolkit. Hydrogen counts are compared with counts computed once
// by RDKit (tests/data/make_reference.py, output committed beside it).
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

using namespace rxtype;

namespace {

struct Reference {
  // (entry, 'R' or 'P', molecule) -> hydrogen count per atom
  std::map<std::tuple<int, char, int>, std::vector<int>> hydrogens;
  std::map<int, int> reactants;
};

Reference loadReference() {
  Reference ref;
  std::ifstream in(rxfix::fixture("mapped-300-hydrogens.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    int entry = 0, index = 0;
    char side = 0;
    ss >> entry >> side >> index;
    std::vector<int> counts;
    int h = 0;
    while (ss >> h) counts.push_back(h);
    ref.hydrogens[{entry, side, index}] = counts;
    if (side == 'R') ++ref.reactants[entry];
  }
  return ref;
}

// Atoms whose hydrogens the reader's group table decides differently from
// RDKit: (entry, side, molecule, atom).
const std::set<std::tuple<int, char, int, int>> kTableDiffers = {
    // A hydride ion: the table gives hydrogen with charge -1 two hydrogens
    // (b = -1 against the target 1); RDKit keeps it bare.
    {258, 'R', 4, 1},
    {276, 'R', 5, 1},
};

TEST(MappedReactions, EveryProductIsDeliveredWithReferenceHydrogens) {
  RX_IN_CHILD({
    Reference ref = loadReference();
    ASSERT_EQ(ref.reactants.size(), 300u);
    std::string path = std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf";
    rxfix::File f(std::fopen(path.c_str(), "r"));
    ASSERT_TRUE(f) << path;
    int32_t counter = 0;
    int deliveries = 0, entry = 0;
    std::vector<std::string> differences;
    auto compare = [&](const RxMolRecord& mol, char side, int index) {
      auto it = ref.hydrogens.find({entry, side, index});
      ASSERT_NE(it, ref.hydrogens.end()) << entry << side << index;
      ASSERT_EQ(mol.natoms, static_cast<int>(it->second.size())) << entry << side << index;
      for (int a = 1; a <= mol.natoms; ++a) {
        int expected = it->second[static_cast<size_t>(a - 1)];
        if (mol.nhydro[a] == expected) continue;
        if (kTableDiffers.count({entry, side, index, a})) continue;
        std::ostringstream ss;
        ss << "{" << entry << ", '" << side << "', " << index << ", " << a << "},  // element "
           << mol.attyp[a] << " charge " << mol.chrg[a] << ": " << mol.nhydro[a] << " here, "
           << expected << " by RDKit";
        differences.push_back(ss.str());
      }
    };
    while (readRdf(f.get(), counter, 0)) {
      ++deliveries;
      if (deliveredProduct() == 1) ++entry;
      const RxReactionRecord& rxn = *current().rxn;
      EXPECT_EQ(rxn.neduct, ref.reactants[entry]) << "entry " << entry;
      for (int p = 1; p <= rxn.neduct; ++p) {
        compare(current().mols[p], 'R', p);
        EXPECT_STREQ(current().mols[p].moltext, "REACTANT");
      }
      compare(current().mols[0], 'P', deliveredProduct());
    }
    EXPECT_EQ(deliveries, 465);
    EXPECT_EQ(entry, 300);
    std::string all;
    for (const std::string& d : differences) all += d + "\n";
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n" << all;
  });
}

}  // namespace
