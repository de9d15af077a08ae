// The 200 NCI structures (another toolkit's SD file): each record read,
// written as a V2000 molfile and read back. The second read must hold the
// same atoms and bonds as the first, and RDKit (Debian python3-rdkit,
// installed by scripts/setup.sh) must give every written file the
// canonical isomeric SMILES of its original record.
#include "sketch/molfile/tests/nci_records.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* kPython = "/usr/bin/python3";

struct AtomFacts {
  int32_t element, chg, rad, msdif;
  double x, y, z;
};
// Ends are positions in the atom list of the same Facts, because item numbers of two separately
// read sketches need not agree. An end that is not among the collected atoms is held as -1.
struct BondFacts {
  int32_t a1, a2, type, stereo;
};
struct Facts {
  std::vector<AtomFacts> atoms;
  std::vector<BondFacts> bonds;
};

// Walks depth first: what lies in a child sketch is listed before the item that holds it. Each
// entry pairs the item number with its sketch, since the number alone says nothing outside that
// sketch.
void Collect(Sketch* s, std::vector<std::pair<Sketch*, int32_t>>* atoms,
             std::vector<std::pair<Sketch*, int32_t>>* bonds) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) Collect(c, atoms, bonds);
    if (s->items[i].type == kObjAtom) atoms->push_back({s, i});
    if (s->items[i].type == kObjBond) bonds->push_back({s, i});
  }
}

// Atoms and bonds in the order of a walk of the sketch tree; bond ends as
// positions in that atom order.
Facts FactsOf(Sketch* s) {
  std::vector<std::pair<Sketch*, int32_t>> atoms, bonds;
  Collect(s, &atoms, &bonds);
  Facts f;
  for (auto& a : atoms) {
    auto* r = SkRec<SkAtom>(a.first, a.second);
    double v[3];
    SkGetAtomXYZ(a.first, a.second, v);
    f.atoms.push_back({r->element, r->chg, r->rad, r->msdif, v[0], v[1], v[2]});
  }
  auto position = [&](Sketch* s2, int32_t item) {
    // Both parts must match: item 0 of one child sketch and item 0 of another are different atoms.
    for (size_t k = 0; k < atoms.size(); ++k)
      if (atoms[k].first == s2 && atoms[k].second == item) return static_cast<int32_t>(k);
    return -1;
  };
  for (auto& b : bonds) {
    auto* r = SkRec<SkBond>(b.first, b.second);
    f.bonds.push_back({position(b.first, r->atom1), position(b.first, r->atom2), SkBondType(r), SkBondStereo(r)});
  }
  return f;
}

// Returns null both when the file does not open and when the reader refuses it. The caller
// disposes of the sketch.
Sketch* ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, 1);
  std::fclose(f);
  return s;
}

TEST(NciRoundTrip, WrittenMolfilesReadBackAndKeepTheirSmiles) {
  ASSERT_EQ(access(kPython, X_OK), 0) << kPython << " is missing; scripts/setup.sh installs python3-rdkit";
  auto records = NciRecords(VOKA_TEST_DATA_DIR);
  ASSERT_EQ(records.size(), 200u);
  fs::path dir = fs::temp_directory_path() / ("molfile-nci-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string originals = (dir / "originals.sdf").string();
  std::ofstream sdf(originals);
  std::vector<std::string> written;
  int mismatches = 0;
  for (size_t n = 0; n < records.size(); ++n) {
    SCOPED_TRACE("record " + std::to_string(n + 1));
    // NciRecords cut the "$$$$" lines away, so each is put back to keep the records apart in the
    // SD file.
    sdf << records[n] << "$$$$\n";
    std::string in = (dir / ("in" + std::to_string(n) + ".mol")).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(in) << records[n];
    Sketch* first = ReadFile(in);
    ASSERT_NE(first, nullptr);
    Facts before = FactsOf(first);
    std::string out = (dir / ("out" + std::to_string(n) + ".mol")).string();
    FILE* f = std::fopen(out.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(WriteMolfileStream(first, f, 1), 1);
    std::fclose(f);
    DisposeSketch(first);
    written.push_back(out);
    Sketch* second = ReadFile(out);
    ASSERT_NE(second, nullptr);
    Facts after = FactsOf(second);
    DisposeSketch(second);
    bool same = before.atoms.size() == after.atoms.size() && before.bonds.size() == after.bonds.size();
    // Once a comparison fails the loops stop, and with unequal sizes they never start, so the
    // index stays within both lists.
    for (size_t k = 0; same && k < before.atoms.size(); ++k) {
      const AtomFacts &a = before.atoms[k], &b = after.atoms[k];
      // Coordinates pass through four decimals of a molfile unit.
      same = a.element == b.element && a.chg == b.chg && a.rad == b.rad && a.msdif == b.msdif &&
             std::fabs(a.x - b.x) < 0.05 && std::fabs(a.y - b.y) < 0.05 && std::fabs(a.z - b.z) < 0.05;
    }
    for (size_t k = 0; same && k < before.bonds.size(); ++k) {
      const BondFacts &a = before.bonds[k], &b = after.bonds[k];
      // Ends are compared in order: a bond that comes back as 2-1 instead of 1-2 counts as
      // changed, since a molfile's wedge starts at the first atom named.
      same = a.a1 == b.a1 && a.a2 == b.a2 && a.type == b.type && a.stereo == b.stereo;
    }
    EXPECT_TRUE(same);
    mismatches += !same;
  }
  // The stream must be closed here, or the script could read a file whose last records are still
  // in the buffer.
  sdf.close();
  EXPECT_EQ(mismatches, 0);

  std::string cmd = std::string(kPython) + " '" + VOKA_SOURCE_ROOT + "/converter/fylgar32/tests/rdkit_compare.py' '" +
                    originals + "'";
  // The written files are named in the order their records have in the SD file, so the two can be
  // paired by position.
  for (auto& w : written) cmd += " '" + w + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string report;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) report += buffer;
  // A script ended by a signal has no exit code; -1 makes that fail as well.
  int status = pclose(p);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << report;
  fs::remove_all(dir);
}

}  // namespace
