// The NCI structures through the 3-D and line formats against Open Babel
// (Debian openbabel): what the converter writes reads in Open Babel to the
// same heavy-atom graphs, and what Open Babel writes reads here to them.
// Compared with RDKit (graph_compare.py): elements, connections, bond
// orders, aromatic rings as aromatic; formal charges only where both sides
// carry them (SMILES; Alchemy as written here). Listed differences, by the
// formats: MOL2 carries no formal charge but N.4, HIN's charge column is
// read by Open Babel as a partial charge, Open Babel's Alchemy writer puts
// no formal charges, and SMILES carries no hydrogen counts (an aromatic N-H
// comes back bare; counted apart by the script).
// Open Babel does not serve as the reader of this converter's HIN and
// Alchemy files: it takes HIN atoms without hydrogen lines as radicals and
// then drops the aromatic bond orders ("a"), and its Alchemy types know no
// aromatic atom ("CAR", "NAR"); its PCMODEL reader takes every MMX type as
// carbon, its own files' too. Those files are read back here instead.
#include <string>
#include <vector>

#include "converter/formats/format_table.h"
#include "obabel_check.h"
#include "rdkit_check.h"
#include "test_env.h"

namespace {

struct Format {
  uint16_t code;
  const char* extension;  // the converter's default, upper case
  const char* obabel;     // Open Babel's format name
  bool charges_written, charges_read;
  bool obabel_reads_ours;
  const char* known_written;  // record numbers that differ for a listed reason
  const char* known_read;
};

class ObabelFormatsTest : public FormatsTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    ASSERT_EQ(access(kObabel, X_OK), 0) << "obabel is missing; scripts/setup.sh installs openbabel";
    Write("nci.sdf", UnnamedRecords(Read(std::string(FORMATS_TEST_DATA) + "/nci-200.sdf")));
  }
};

TEST_P(ObabelFormatsTest, WrittenFilesReadInOpenBabelToTheSameGraphs) {
  const Format& f = GetParam();
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", f.code);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(File("nci.sdf").c_str(), &out), 1) << FyState().status;
  std::string inputs;
  if (f.code == FY_SMI) {
    inputs = " '" + out + "'";
  } else {
    for (int n = 1; n <= 200; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "SD%04d.%s", n, f.extension);
      inputs += " '" + File(name) + "'";
    }
  }
  std::string report;
  std::vector<std::string> back;
  if (f.obabel_reads_ours) {
    ASSERT_EQ(RunObabel(std::string("-i") + f.obabel + inputs + " -osmi -xn -O '" + File("back.smi") + "'", &report), 0)
        << report;
    back.push_back(File("back.smi"));
  } else {
    FyConfigSetInt("INPUT", f.code);
    FyConfigSetInt("OUTPUT", FY_MOL);
    for (int n = 1; n <= 200; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "SD%04d.%s", n, f.extension);
      std::string mol;
      ASSERT_EQ(FyConvertOneFile(File(name).c_str(), &mol), 1) << name << ": " << FyState().status;
      back.push_back(mol);
    }
  }
  report.clear();
  int rc = GraphCompare({File("nci.sdf")}, back, f.charges_written, &report, f.known_written);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

TEST_P(ObabelFormatsTest, OpenBabelFilesReadToTheSameGraphs) {
  const Format& f = GetParam();
  std::string report;
  std::vector<std::string> mols;
  FyConfigSetInt("OUTPUT", FY_MOL);
  if (f.code == FY_SMI) {
    // -xn leaves out the tab and title, which this dialect would refuse.
    ASSERT_EQ(RunObabel("'" + File("nci.sdf") + "' -osmi -xn -O '" + File("ob.smi") + "'", &report), 0) << report;
    FyConfigSetInt("INPUT", FY_SMM);
    std::string out;
    ASSERT_EQ(FyConvertOneFile(File("ob.smi").c_str(), &out), 1) << FyState().status;
    for (int n = 1; n <= 200; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "SMI%04d.MOL", n);
      mols.push_back(File(name));
    }
  } else {
    ASSERT_EQ(RunObabel("'" + File("nci.sdf") + "' -o" + f.obabel + " -O '" + File("ob." + std::string(f.obabel)) + "' -m",
                        &report),
              0)
        << report;
    FyConfigSetInt("INPUT", FY_AUTO);
    for (int n = 1; n <= 200; ++n) {
      std::string in = File("ob" + std::to_string(n) + "." + f.obabel), out;
      ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << in << ": " << FyState().status;
      mols.push_back(out);
    }
  }
  report.clear();
  int rc = GraphCompare({File("nci.sdf")}, mols, f.charges_read, &report, f.known_read);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ObabelFormatsTest,
    ::testing::Values(Format{FY_SY2, "SY2", "mol2", false, false, true, "", ""},
                      Format{FY_HIN, "HIN", "hin", false, false, false, "", ""},
                      // 48 and 78: Open Babel's Alchemy writer types copper "Du".
                      Format{FY_ALC, "ALC", "alc", true, false, false, "", "48,78"},
                      Format{FY_SMI, "SMI", "smi", true, true, true, "", ""},
                      // Copper (48, 78) has no MMX type: written as 58, read as
                      // carbon. Open Babel writes elements without an MMX type
                      // by symbol (Cu, Si), which reads as that element.
                      Format{FY_PCM, "PCM", "pcm", false, false, false, "48,78", ""}),
    [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.extension); });

}  // namespace
