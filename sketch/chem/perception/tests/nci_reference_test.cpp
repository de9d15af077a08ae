// The 200 NCI structures read through the connection-table reader: per
// atom the implicit hydrogens of the valence rule against RDKit's total
// hydrogen count, ring atoms against RDKit's ring atoms, and the ring
// closures of the spanning forest against RDKit's ring count (the SD file
// has no explicit hydrogens and no aromatic bonds). The reference is the
// converter's committed one.
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/chem/perception/tests/nci_structures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RefAtom {
  int32_t number;
  std::string symbol;
  int ring, hydrogens, charge;
};
struct RefMol {
  int32_t rings = -1;  // -1: RDKit could not read it
  std::vector<RefAtom> atoms;
};

std::map<int32_t, RefMol> ReadReference() {
  std::ifstream in(VOKA_SOURCE_ROOT "/converter/perception/tests/data/nci-200-rdkit.txt");
  std::map<int32_t, RefMol> out;
  std::string line;
  int32_t current = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    if (line.rfind("mol ", 0) == 0) {
      std::string tag, rings;
      f >> tag >> current >> rings;
      out[current].rings = rings == "skip" ? -1 : std::stoi(rings);
      continue;
    }
    RefAtom a;
    f >> a.number >> a.symbol >> a.ring >> a.hydrogens >> a.charge;
    out[current].atoms.push_back(a);
  }
  return out;
}

// Atoms where the valence rule decides otherwise than RDKit, with why:
// record number and molfile atom number. There are none in these 200
// structures (charged atoms included).
const std::set<std::pair<int32_t, int32_t>> kKnownDifferences = {};

TEST(NciReference, HydrogensAndRingsMatchRdkit) {
  auto reference = ReadReference();
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  ASSERT_EQ(reference.size(), 200u);
  int checked = 0;
  std::vector<std::string> differences;
  for (size_t r = 0; r < records.size(); ++r) {
    int32_t number = static_cast<int32_t>(r + 1);
    const RefMol& ref = reference[number];
    if (ref.rings < 0) continue;
    SketchHolder s(nci::ReadRecord(records[r]));
    ASSERT_NE(s.s, nullptr) << "record " << number;
    std::vector<int32_t> atoms;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].type == kObjAtom) atoms.push_back(i);
    PerceiveRings(s, kPerceiveRingClosures);
    int32_t closures = 0;
    std::vector<int> ringAtom(static_cast<size_t>(s->itemCount), 0);
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].type != kObjBond) continue;
      closures += BondRec(s, i)->ringClosure;
      if (((BondRec(s, i)->typeWord >> 20) & 3) == 1)
        ringAtom[static_cast<size_t>(BondRec(s, i)->atom1)] = ringAtom[static_cast<size_t>(BondRec(s, i)->atom2)] = 1;
    }
    EXPECT_EQ(closures, ref.rings) << "record " << number;
    for (const RefAtom& a : ref.atoms) {
      ASSERT_LE(a.number, static_cast<int32_t>(atoms.size()));
      int32_t item = atoms[static_cast<size_t>(a.number - 1)];
      const SkAtom* rec = AtomRec(s, item);
      int32_t h = GetImplicitHydrogens(rec);
      if (h < 0) h = 0;
      EXPECT_EQ(rec->chg, a.charge) << "record " << number << " atom " << a.number;
      EXPECT_EQ(ringAtom[static_cast<size_t>(item)], a.ring) << "record " << number << " atom " << a.number;
      if (h != a.hydrogens && !kKnownDifferences.count({number, a.number}))
        differences.push_back("record " + std::to_string(number) + " atom " + std::to_string(a.number) + " " +
                              a.symbol + ": " + std::to_string(h) + " vs " + std::to_string(a.hydrogens));
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000);
  for (const std::string& d : differences) ADD_FAILURE() << d;
}

}  // namespace
