// SDfile records into molecule record 0, and the coordinate check of a
// record.
#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace rxtype;

namespace {

std::string sdRecord(const std::string& name, const std::vector<rxfix::Atom>& atoms,
                     const std::vector<rxfix::Bond>& bonds) {
  // Name line, program line, empty comment line, then the connection table.
  return name + "\n     VOKA          2D\n" + rxfix::molBody(atoms, bonds) + ">  <ID>\n" + name +
         "\n\n$$$$\n";
}

TEST(SdfReader, RecordsOneAfterAnother) {
  RX_IN_CHILD({
    std::string text = sdRecord("ethanol", {{0, 0, "C"}, {1.5, 0, "C"}, {3, 0, "O"}}, {{1, 2, 1}, {2, 3, 1}}) +
                       sdRecord("bad", {{0, 0, "C"}, {1.5, 0, "Q"}}, {{1, 2, 1}}) +
                       sdRecord("water", {{0, 0, "O"}}, {});
    rxfix::MemFile f(text);
    ASSERT_EQ(readSdf(f.get()), 1);
    EXPECT_EQ(current().mols[0].natoms, 3);
    EXPECT_EQ(current().mols[0].nhydro[3], 1);
    ASSERT_EQ(readSdf(f.get()), 1) << "a record the strict reader refuses is passed over";
    EXPECT_EQ(current().mols[0].natoms, 1);
    EXPECT_EQ(current().mols[0].nhydro[1], 2);
    EXPECT_EQ(readSdf(f.get()), 0);
  });
}

// An SDfile as RDKit writes it: empty name lines, a program line, an empty
// comment line and data items after each molecule. Every record is read, in
// order, with its own atom count.
TEST(SdfReader, EveryRecordOfAnRdkitFile) {
  RX_IN_CHILD({
    std::string path = std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr) << path;
    std::vector<int> counts;
    while (readSdf(f) == 1) counts.push_back(current().mols[0].natoms);
    std::fclose(f);
    ASSERT_EQ(counts.size(), 200u);
    EXPECT_EQ(counts.front(), 9) << "the first record's counts line";
  });
}

// The same file cut inside the atom lines of its third record: the two whole
// records are read, the cut one is not, and the reader then ends.
TEST(SdfReader, FileCutInsideARecord) {
  RX_IN_CHILD({
    std::string path = std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf";
    FILE* in = std::fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr) << path;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    std::fclose(in);
    size_t at = 0;
    for (int k = 0; k < 2; ++k) at = text.find("$$$$\n", at) + 5;
    size_t cut = text.find(" C ", text.find("V2000", at));
    ASSERT_NE(cut, std::string::npos);
    rxfix::MemFile f(text.substr(0, cut));
    EXPECT_EQ(readSdf(f.get()), 1);
    EXPECT_EQ(readSdf(f.get()), 1);
    EXPECT_EQ(readSdf(f.get()), 0);
    EXPECT_EQ(readSdf(f.get()), 0);
  });
}

TEST(CoordinateCheck, LimitsAndExtents) {
  setupWorkAreas();
  RxMolRecord* mol = &workAreas().mols[0];
  ASSERT_EQ(rxfix::buildRecord(mol, rxfix::MoleculeDesc{{6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}}), 1);
  mol->acoor[0][1] = 1;
  mol->acoor[0][2] = 4;
  mol->acoor[0][3] = 2;
  mol->acoor[1][1] = mol->acoor[1][2] = mol->acoor[1][3] = 7;
  EXPECT_EQ(genCoord(mol), 0);
  EXPECT_FLOAT_EQ(mol->xextent, 3.0f);
  EXPECT_FLOAT_EQ(mol->yextent, 0.0f);
  rxfix::TempDir dir;
  FILE* log = std::fopen(dir.file("log").c_str(), "w");
  setDiagnosticLogForTest(log);
  mol->natoms = 0;
  EXPECT_EQ(genCoord(mol), 4);
  mol->natoms = 3;
  mol->nbonds = 600;
  EXPECT_EQ(genCoord(mol), 3);
  setDiagnosticLogForTest(nullptr);
  std::fclose(log);
  EXPECT_EQ(rxfix::slurp(dir.file("log")), "    GENCOORD: NATOM > MAXAT \n    GENCOORD: NBOND > MAXBD \n");
}

}  // namespace

namespace {

TEST(WorkAreasRelease, ReleasedAreasAreSetUpAgain) {
  RX_IN_CHILD({
    setupWorkAreas();
    useWorkAreas();
    releaseWorkAreas();
    EXPECT_EQ(current().mols, nullptr);
    setupWorkAreas();
    useWorkAreas();
    ASSERT_NE(current().mols, nullptr);
    EXPECT_EQ(rxfix::buildRecord(&current().mols[3], rxfix::MoleculeDesc{{6, 8}, {{1, 2, 2}}}), 1);
    releaseWorkAreas();
  });
}

}  // namespace
