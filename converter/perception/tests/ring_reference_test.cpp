// The rings that Findring records, compared with a reference written once
// by the path search that it replaced: the 200 NCI structures and a set of
// small generated ring systems (fused, bridged, spiro, with chords and with
// doubled bonds). Ring numbers, their sizes, the ring numbers on every
// bond, ring bonds, ring atoms and the header's counts must all stay equal.
// VOKA_WRITE_RING_REFERENCE=<file> writes the reference instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"
#include "sd_test_reader.h"

namespace {

// What one Findring run leaves in the slot, as lines of text.
std::string RingSummary(int16_t slot, const std::string& name) {
  std::ostringstream s;
  int found = Findring(slot);
  const MolHeader* h = QvxHeader(slot);
  s << "mol " << name << " found " << found << " rb " << h->ring_bond_count << " ra " << h->ring_atom_count
    << " sm " << h->smallest_ring << "\n";
  for (int i = 1; i <= h->bond_count; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (!b->bond_ring && !b->rings[0]) continue;
    s << " b " << i << " " << b->bond_ring;
    for (uint8_t r : b->rings) {
      if (r) s << " " << int{r};
    }
    s << "\n";
  }
  s << " atoms";
  for (int i = 1; i <= h->atom_count; ++i) {
    if (QvxAtom(slot, i)->ring_flags & 1) s << " " << i;
  }
  s << "\n";
  return s.str();
}

// A small deterministic generator, the same on every machine.
struct Lcg {
  uint32_t state;
  int Next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
  }
};

// Ring systems of 3 to 14 atoms: a ring or two fused or spiro rings, then
// chords (bridges), pendant chains and now and then a doubled bond. Atoms
// keep at most six bonds, so the neighbour tables hold every bond.
std::vector<TestBond> MadeSystem(Lcg& g, int* atoms) {
  int n = 3 + g.Next(12);
  std::vector<TestBond> bonds;
  std::vector<int> degree(n + 1, 0);
  auto add = [&](int a, int b) {
    if (a == b || degree[a] >= 6 || degree[b] >= 6) return;
    bonds.push_back({a, b, 1 + g.Next(2)});
    ++degree[a];
    ++degree[b];
  };
  int ring = 3 + g.Next(n - 2);
  for (int i = 1; i <= ring; ++i) add(i, i % ring + 1);
  for (int i = ring + 1; i <= n; ++i) add(i, 1 + g.Next(i - 1));  // chains and spiro joins
  int chords = g.Next(4);
  for (int k = 0; k < chords; ++k) add(1 + g.Next(n), 1 + g.Next(n));
  if (g.Next(4) == 0 && !bonds.empty()) {
    TestBond twin = bonds[g.Next(static_cast<int>(bonds.size()))];
    add(twin.a, twin.b);
  }
  *atoms = n;
  return bonds;
}

std::string Summaries() {
  std::string out;
  auto records = ReadSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  for (size_t i = 0; i < records.size(); ++i) {
    if (!LoadMolfile(1, records[i])) continue;
    QvxRemoveHydrogens(1);
    QvxBuildConnections(1);
    out += RingSummary(1, "nci" + std::to_string(i + 1));
  }
  Lcg g{20261214u};
  for (int k = 1; k <= 400; ++k) {
    int n = 0;
    std::vector<TestBond> bonds = MadeSystem(g, &n);
    BuildMol(1, std::vector<uint16_t>(n, 0x8006), bonds);
    QvxBuildConnections(1);
    out += RingSummary(1, "made" + std::to_string(k));
  }
  QvxMemFree(1);
  return out;
}

TEST(RingReference, RingSetsEqualThoseOfTheReference) {
  std::string now = Summaries();
  if (const char* path = std::getenv("VOKA_WRITE_RING_REFERENCE")) {
    std::ofstream(path) << now;
    GTEST_SKIP() << "reference written to " << path;
  }
  std::ifstream in(std::string(VOKA_TEST_SOURCE_DIR) + "/data/ring-reference.txt");
  ASSERT_TRUE(in) << "reference missing";
  std::stringstream ref;
  ref << in.rdbuf();
  // Compare molecule by molecule so that a difference names its molecule.
  std::istringstream a(ref.str()), b(now);
  std::string la, lb, mol;
  int line = 0;
  while (true) {
    bool ga = static_cast<bool>(std::getline(a, la));
    bool gb = static_cast<bool>(std::getline(b, lb));
    ++line;
    if (!ga || !gb) {
      EXPECT_EQ(ga, gb) << "the two lists end at different lines (" << line << ")";
      break;
    }
    if (la.rfind("mol ", 0) == 0) mol = la;
    ASSERT_EQ(la, lb) << "line " << line << " of " << mol;
  }
}

}  // namespace
