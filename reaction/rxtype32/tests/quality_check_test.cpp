// The quality check of a mapping: how many bonds may change, how many
// product atoms must be mapped.
#include "reaction/rxtype32/classification.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace rxtype;
using rxfix::MoleculeDesc;

namespace {

// A product chain of `atoms` carbons with the first `mapped` mapped, from
// one educt chain of the same length whose first `broken` bonds are
// flagged as broken (both rows of each).
int32_t check(int atoms, int mapped, int broken) {
  setupWorkAreas();
  useWorkAreas();
  CurrentReaction& cur = current();
  MoleculeDesc chain;
  for (int a = 1; a <= atoms; ++a) chain.elements.push_back(6);
  for (int a = 1; a < atoms; ++a) chain.bonds.push_back({a, a + 1, 1});
  EXPECT_EQ(rxfix::buildRecord(&cur.mols[0], chain), 1);
  EXPECT_EQ(rxfix::buildRecord(&cur.mols[1], chain), 1);
  cur.rxn->neduct = 1;
  std::memset(cur.flags, 0, 2 * 900);
  std::memset(cur.maps, 0, 2 * 300 * sizeof(int16_t));
  for (int a = 1; a <= mapped; ++a) cur.maps[a] = static_cast<int16_t>(a);
  std::vector<std::pair<int, int>> bonds;
  std::vector<int> centre;
  for (int b = 1; b <= broken; ++b) bonds.push_back({b, b + 1});
  for (int a = 1; broken > 0 && a <= broken + 1; ++a) centre.push_back(a);
  rxfix::flagCentre(&cur.mols[1], cur.flags + 900, centre, bonds);
  return checkMappingQuality();
}

TEST(QualityCheck, ChangedBondsAndMappedShareDecideTheStatus) {
  struct Case {
    const char* what;
    int atoms, mapped, broken;
    int32_t status;
  } cases[] = {
      {"four broken bonds pass", 20, 20, 4, 0},
      {"five broken bonds are too many", 20, 20, 5, 1},
      {"no atom flagged", 20, 20, 0, 2},
      {"55 percent mapped pass", 20, 11, 1, 0},
      {"54 percent mapped fail", 13, 7, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.atoms, c.mapped, c.broken), c.status);
  }
}

}  // namespace
