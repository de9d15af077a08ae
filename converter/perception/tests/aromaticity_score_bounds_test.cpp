// The aromaticity score of a ring (3 per aromatic bond, 2 per single, 4 per
// double) at the edges of its bands: six-rings pass above 16 up to 20,
// five-rings above 13 up to 15. Every ring atom carries a double bond, so
// only the score decides.
#include <gtest/gtest.h>

#include <vector>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006, O = 0x8008;

TEST(AromaticityScoreBounds, RingsAtTheEdgesOfTheirBands) {
  struct {
    const char* name;
    std::vector<int> ring;                 // bond types in ring order
    std::vector<TestBond> exocyclic;       // to oxygens numbered after the ring
    bool aromatic;
  } cases[] = {
      {"p-benzoquinone, 16", {1, 2, 1, 1, 2, 1}, {{1, 7, 2}, {4, 8, 2}}, false},
      {"six-ring of four doubles, 20", {2, 2, 1, 2, 2, 1}, {}, true},
      {"six-ring of five doubles, 22", {2, 2, 2, 2, 2, 1}, {}, false},
      {"five-ring, one aromatic bond, 15", {8, 2, 1, 2, 1}, {}, true},
      {"five-ring of three doubles, 16", {2, 2, 2, 1, 1}, {}, false},
  };
  for (const auto& c : cases) {
    int n = static_cast<int>(c.ring.size());
    std::vector<TestBond> bonds;
    for (int i = 0; i < n; ++i) bonds.push_back({i + 1, (i + 1) % n + 1, c.ring[i]});
    std::vector<uint16_t> codes(static_cast<size_t>(n), C);
    for (const TestBond& t : c.exocyclic) {
      bonds.push_back(t);
      codes.push_back(O);
    }
    BuildMol(1, codes, bonds);
    QvxBuildConnections(1);
    Findring(1);
    QvxPerceiveAromatic(1);
    EXPECT_EQ(QvxRingIsAromatic(1, 1), c.aromatic ? 1 : 0) << c.name;
    EXPECT_EQ((QvxAtom(1, 2)->ring_flags & 0x10) != 0, c.aromatic) << c.name;
  }
}

}  // namespace
