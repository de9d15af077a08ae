// The ring, ring-atom and hydrogen perception over 200 NCI structures,
// compared with reference values computed once with RDKit.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/mol_store.h"
#include "sd_test_reader.h"

namespace {

struct RefAtom {
  int number;
  std::string symbol;
  int ring;
  int hydrogens;
  int charge;
};
struct RefMol {
  bool skip = false;
  int rings = 0;
  std::vector<RefAtom> atoms;
};

std::map<int, RefMol> LoadReference() {
  std::map<int, RefMol> refs;
  std::ifstream in(std::string(VOKA_TEST_SOURCE_DIR) + "/data/nci-200-rdkit.txt");
  RefMol* cur = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    if (line.rfind("mol ", 0) == 0) {
      std::string word, rings;
      int n;
      s >> word >> n >> rings;
      cur = &refs[n];
      if (rings == "skip") cur->skip = true;
      else cur->rings = std::stoi(rings);
    } else if (cur) {
      RefAtom a;
      s >> a.number >> a.symbol >> a.ring >> a.hydrogens >> a.charge;
      cur->atoms.push_back(a);
    }
  }
  return refs;
}

// Atoms where the converter's hydrogen rule knowingly differs from RDKit:
// copper takes the transition-metal valence 7 of the element table (three
// hydrogens at a four-bonded copper). (An aromatic five-ring NH, which
// loses its hydrogen once its bonds are aromatic, does not occur in these
// records; a fixture of its own covers it.)
struct KnownDifference {
  int record, atom, ours, rdkit;
};

const KnownDifference kKnown[] = {
    {48, 5, 3, 0},
    {78, 4, 3, 0},
};

TEST(NciReference, RingsRingAtomsAndHydrogensAgreeWithRdkit) {
  auto refs = LoadReference();
  ASSERT_EQ(refs.size(), 200u);
  auto records = ReadSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  ASSERT_EQ(records.size(), 200u);
  int compared = 0;
  std::set<std::tuple<int, int, int, int>> found;
  for (int m = 1; m <= 200; ++m) {
    const RefMol& ref = refs[m];
    if (ref.skip) continue;
    ASSERT_TRUE(LoadMolfile(1, records[m - 1])) << m;
    PerceiveSlot(1);
    ASSERT_FALSE(QvxPerceptionTooLarge(1)) << m;
    ASSERT_EQ(QvxAtomCount(1), static_cast<int>(ref.atoms.size())) << m;
    EXPECT_EQ(QvxMaxRingNumber(1), ref.rings) << "record " << m;
    for (size_t i = 0; i < ref.atoms.size(); ++i) {
      const RefAtom& r = ref.atoms[i];
      int n = static_cast<int>(i) + 1;
      AtomRec* a = QvxAtom(1, n);
      ASSERT_EQ(a->atom_key, r.number) << m;
      EXPECT_EQ(a->ring_flags & 1, r.ring) << "record " << m << " atom " << r.number;
      int hydrogens = (a->hydrogens >> 4) + QvxImplicitHydrogens(1, n);
      if (hydrogens != r.hydrogens) found.insert({m, r.number, hydrogens, r.hydrogens});
    }
    ++compared;
  }
  EXPECT_EQ(compared, 200);
  std::set<std::tuple<int, int, int, int>> expected;
  for (const KnownDifference& k : kKnown) expected.insert({k.record, k.atom, k.ours, k.rdkit});
  for (const auto& f : found) {
    EXPECT_TRUE(expected.count(f)) << "record " << std::get<0>(f) << " atom " << std::get<1>(f)
                                   << ": ours " << std::get<2>(f) << ", RDKit " << std::get<3>(f);
  }
  for (const auto& e : expected) {
    EXPECT_TRUE(found.count(e)) << "listed difference gone: record " << std::get<0>(e) << " atom "
                                << std::get<1>(e);
  }
}

// The reasons of the listed differences hold for the atoms they name.
TEST(NciReference, ListedDifferencesHaveTheirReasons) {
  auto records = ReadSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  ASSERT_EQ(records.size(), 200u);
  for (const KnownDifference& k : kKnown) {
    ASSERT_TRUE(LoadMolfile(1, records[k.record - 1]));
    PerceiveSlot(1);
    int n = QvxFindAtomKey(1, static_cast<uint16_t>(k.atom));
    ASSERT_GT(n, 0);
    AtomRec* a = QvxAtom(1, n);
    EXPECT_EQ(a->atom_code, 0x801D) << k.record;
  }
}

}  // namespace
