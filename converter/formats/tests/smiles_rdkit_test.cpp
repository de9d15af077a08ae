// The SMILES reader and writer against RDKit (Debian python3-rdkit): the
// 200 NCI structures written by the converter read to the same heavy-atom
// graphs in RDKit, and RDKit's SMILES of them read here to the same graphs.
// Part-defined losses: SMILES carries no hydrogen counts, so an aromatic
// N-H comes back as a bare aromatic N (graph_compare.py counts those apart).
#include <string>
#include <vector>

#include "converter/formats/format_table.h"
#include "rdkit_check.h"
#include "test_env.h"

namespace {

class SmilesRdkitTest : public FormatsTest {
 protected:
  // Converts a multi-SMILES file to an SD file and to a multi-SMILES file;
  // RDKit finds every centre and bracket hydrogen of it in both.
  void CentresSurvive(const std::string& in);
};

TEST_F(SmilesRdkitTest, NciStructuresWrittenAsSmilesKeepTheirGraphs) {
  std::string sd = std::string(FORMATS_TEST_DATA) + "/nci-200.sdf";
  ASSERT_TRUE(Exists(sd)) << sd;
  std::filesystem::copy_file(sd, File("nci.sdf"));
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_SMI);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(File("nci.sdf").c_str(), &out), 1) << FyState().status;
  EXPECT_EQ(FyState().status, "SD File converted 200 molecules.");
  std::string report;
  int rc = GraphCompare({File("nci.sdf")}, {out}, true, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

TEST_F(SmilesRdkitTest, SmilesWrittenByRdkitReadToTheSameGraphs) {
  std::string in = std::string(FORMATS_TEST_DATA) + "/nci200_rdkit.smi";
  std::filesystem::copy_file(in, File("rdkit.smi"));
  FyConfigSetInt("INPUT", FY_SMM);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(File("rdkit.smi").c_str(), &out), 1) << FyState().status;
  std::vector<std::string> mols;
  for (int n = 1; n <= 200; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SMI%04d.MOL", n);
    mols.push_back(File(name));
  }
  std::string report;
  int rc = GraphCompare({File("rdkit.smi")}, mols, true, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

TEST_F(SmilesRdkitTest, RingSystemsRoundTripThroughTheWriter) {
  // Fused, spiro, bridged and large rings, and closures that pair across
  // each other; written here, read back by RDKit and by this reader.
  const char* cases[] = {
      "C1CCCCC12CCCC2",
      "c1ccc2ccccc2c1",
      "C1CC2CCC1C2",
      "C12C3C4C1C5C2C3C45",
      "c1ccc2c(c1)c1ccccc1c1ccccc21",
      "C1CCCCCCCCCCCCCCCCCCCCCCC1",
      "O=C1CCC(=O)N1Br",
      "C1=CC=CC=CC=C1",
      "CC(C)(C)c1ccc(O)cc1",
  };
  std::string text;
  for (const char* c : cases) text += std::string(c) + "\n";
  std::string in = Write("rings.smi", text);
  FyConfigSetInt("INPUT", FY_SMM);
  FyConfigSetInt("OUTPUT", FY_SMM);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
  std::string report;
  int rc = GraphCompare({in}, {out}, true, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report << Read(out);
}

// Every SMILES the writer gives is read by RDKit, with its valence and
// aromaticity checks, as the molecule it came from, hydrogens included:
// over the NCI sample, over the writer's own output read back, and over
// the cases that broke it (aromatic atoms other than b, c, n, o, p, s, an
// aromatic N-H, elements that may not stand bare, a CH2 between aromatic
// rings, charged and hypervalent atoms).
TEST_F(SmilesRdkitTest, RdkitReadsEverySmilesTheWriterGives) {
  std::string sd = std::string(FORMATS_TEST_DATA) + "/nci-200.sdf";
  std::filesystem::copy_file(sd, File("nci.sdf"));
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_SMM);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(File("nci.sdf").c_str(), &out), 1) << FyState().status;
  std::string report;
  int rc = RunCaptured(std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/smiles_strict.py' '" +
                           File("nci.sdf") + "' '" + out + "'",
                       &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
  // The writer's own output, read and written again.
  std::filesystem::rename(out, File("first.smi"));
  FyConfigSetInt("INPUT", FY_SMM);
  std::string again;
  ASSERT_EQ(FyConvertOneFile(File("first.smi").c_str(), &again), 1) << FyState().status;
  report.clear();
  rc = RunCaptured(std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/smiles_strict.py' '" +
                       File("nci.sdf") + "' '" + again + "'",
                   &report);
  EXPECT_EQ(rc, 0) << report;
  const char* cases[] = {
      "c1ccc2c(c1)[se]c1ccccc12", "C[n+]1ccccc1.Cl[I]Cl", "c1ccc2[nH]ccc2c1", "[V]", "CC[U]",
      "C1c2ccccc2-c2ccccc21",     "C[N+](C)(C)C",        "CC(=O)[O-]",       "O=[PH](O)c1ccccc1",
      "CS(=O)(=O)C",              "[NH4+]",              "Cn1ccnc1",         "c1cc[o+]cc1",
  };
  std::string text;
  for (const char* c : cases) text += std::string(c) + "\n";
  std::string in = Write("cases.smi", text);
  std::string written;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &written), 1) << FyState().status;
  report.clear();
  rc = RunCaptured(std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/smiles_strict.py' '" +
                       in + "' '" + written + "'",
                   &report);
  EXPECT_EQ(rc, 0) << report << Read(written);
}

// Saturated bridges between aromatic rings stay saturated; fused carbon
// rings that are not aromatic stay as they are.
TEST_F(SmilesRdkitTest, SaturatedBridgesStaySaturatedInMolfiles) {
  const char* cases[] = {"C1Cc2ccccc2-c2ccccc21", "C1Nc2ccccc2-c2ccccc21", "C1c2ccccc2-c2ccccc21",
                         "C1Cc2ccccc2C1", "C1CCc2ccccc2C1"};
  std::string text;
  for (const char* c : cases) text += std::string(c) + "\n";
  std::string in = Write("bridges.smi", text);
  FyConfigSetInt("INPUT", FY_SMM);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
  std::vector<std::string> mols;
  for (int n = 1; n <= 5; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SMI%04d.MOL", n);
    mols.push_back(File(name));
  }
  std::string report;
  int rc = GraphCompare({in}, mols, true, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

// 536 NCI structures with E/Z double bonds beside rings, on branches and
// on closure digits, as RDKit writes them: their molfiles (E/Z from the
// layout) and the SMILES written of them keep every configuration; so do
// 81 polyene rings of 21 to 36 atoms (more than the ring perception lists),
// most with a configuration on their closure digit.
class DoubleBondFixture : public SmilesRdkitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleBondFixture, ConfigurationsSurviveToMolfilesAndSmiles) {
  std::filesystem::copy_file(std::string(FORMATS_TEST_DATA) + "/" + GetParam(), File("ez.smi"));
  FyConfigSetInt("INPUT", FY_SMM);
  for (int output : {FY_SD, FY_SMM}) {
    FyConfigSetInt("OUTPUT", output);
    std::string out;
    ASSERT_EQ(FyConvertOneFile(File("ez.smi").c_str(), &out), 1) << FyState().status;
    // The records go into one file named after the input or its first
    // record, whichever the format's rule gives; every written file counts.
    std::string cmd = std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/ez_compare.py' '" + File("ez.smi") + "'";
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".SDF" || ext == ".SMI") written.push_back(entry.path().string());
    }
    ASSERT_FALSE(written.empty());
    for (const auto& w : written) cmd += " '" + w + "'";
    std::string report;
    int rc = RunCaptured(cmd, &report);
    ASSERT_NE(rc, 2) << report;
    EXPECT_EQ(rc, 0) << output << ": " << report;
    for (const auto& w : written) std::filesystem::remove(w);
  }
}

INSTANTIATE_TEST_SUITE_P(RdkitSmiles, DoubleBondFixture, ::testing::Values("ez_rdkit.smi", "macrocycles_rdkit.smi"));

// Tetrahedral centres as RDKit reads them: "@" and "@@" name the turn of the
// bonds in the order written, a closure digit counting where it stands and
// a bracket hydrogen right after the atom before the centre (first when
// the centre starts the SMILES). Each is read into wedges (an SD file) and
// written again as SMILES; both must keep every centre, and every bracket
// atom its hydrogen count ([CH3] a radical, [SH4] four hydrogens).
TEST_F(SmilesRdkitTest, CentresAndBracketHydrogensSurviveToMolfilesAndSmiles) {
  const char* cases[] = {
      "O[C@H]1CC[C@@H](C)CC1",  // cis and trans 4-methylcyclohexanol
      "O[C@@H]1CC[C@@H](C)CC1",
      "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O",  // glucose
      "OC[C@@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@H]1O",
      "[C@@H](F)(Cl)Br",
      "[C@H](F)(Cl)Br",
      "F[C@H](Cl)Br",
      "F[C@@](Cl)(Br)I",
      "[C@@H]1(O)CC[C@H](C)CC1",
      "O[C@H]1CCCC[C@@H]1C",
      "C[C@@H]1CC[C@H](O)C1",
      "C[C@]12CCCC[C@@H]1CCCC2",
      "C[C@@]21CCC[C@H]1CCC2",
      "N[C@@H](C)C(=O)O",
      "[H][C@](F)(Cl)Br",
      "F[C@]([H])(Cl)Br",
      "C[C@@H](O)[C@H](N)C(=O)O",
      "[CH3]",
      "[SH4]",
      "C[CH2]",
      "[OH]",
      "CC[C]",
      "[PH5]",
      "C[NH]C",
  };
  std::string text;
  int n = 0;
  for (const char* c : cases) text += std::string(c) + " s" + std::to_string(++n) + "\n";
  CentresSurvive(Write("centres.smi", text));
}

// 300 NCI structures with carbon centres, as RDKit writes them in a random
// atom order: every way a centre meets its neighbours in a SMILES.
TEST_F(SmilesRdkitTest, NciCentresSurviveToMolfilesAndSmiles) {
  std::filesystem::copy_file(std::string(FORMATS_TEST_DATA) + "/centres_rdkit.smi", File("nci.smi"));
  CentresSurvive(File("nci.smi"));
}

void SmilesRdkitTest::CentresSurvive(const std::string& in) {
  FyConfigSetInt("INPUT", FY_SMM);
  for (int output : {FY_SD, FY_SMM}) {
    FyConfigSetInt("OUTPUT", output);
    std::string out;
    ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
    std::string cmd = std::string("/usr/bin/python3 '") + FORMATS_TEST_SCRIPTS + "/centre_compare.py' '" + in + "'";
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".SDF" || ext == ".SMI") written.push_back(entry.path().string());
    }
    ASSERT_FALSE(written.empty());
    for (const auto& w : written) cmd += " '" + w + "'";
    std::string report;
    int rc = RunCaptured(cmd, &report);
    ASSERT_NE(rc, 2) << report;
    EXPECT_EQ(rc, 0) << output << ": " << report << Read(written[0]);
    for (const auto& w : written) std::filesystem::remove(w);
  }
}

}  // namespace
