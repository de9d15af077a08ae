/*
 * Checks the reading of ChemDraw connection tables and the tables the writer makes. One test reads
 * a small text into slot 1 and looks at the stored atoms and bonds. The other starts from SMILES,
 * writes a table, converts it to a molfile through the driver and compares the graphs with the
 * starting structures.
 */
#include "converter/formats/chemdraw_ct.h"

#include <string>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/store/element_table.h"
#include "rdkit_check.h"
#include "test_env.h"

namespace {

class ChemDrawCtTest : public FormatsTest {
 protected:
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsCDT(b.get())) return -1;
    return QvxReadCDT(b.get(), 1);
  }
};

TEST_F(ChemDrawCtTest, AtomsLabelsGroupsAndBonds) {
  std::string text =
      "name\n  3  2\n"
      "    1.0000    2.5000    0.0000 C\n"
      "    2.3000    3.2500    0.0000 CH2\n"
      "    3.6000    2.5000    0.0000 CO2H\n"
      "  1  2  2  4\n"
      "  2  3  1  1\n";
  ASSERT_EQ(ReadText(text), 1);
  // The three atom lines give five atoms, because CO2H is expanded to a carbon and two oxygens.
  EXPECT_EQ(QvxAtomCount(1), 5);
  EXPECT_EQ(QvxAtom(1, 1)->x, 10000);
  EXPECT_EQ(QvxAtom(1, 1)->y, 25000);
  EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 4);
  int oxygens = 0;
  for (int i = 1; i <= QvxAtomCount(1); ++i) oxygens += QvxAtom(1, i)->atom_code == kCodeO;
  EXPECT_EQ(oxygens, 2);
  EXPECT_EQ(ReadText("x\n  0  0\n"), -1);
  // The bond names atom 5 of a table with one atom. The format test still accepts it, so the
  // refusal is the reader's 0, not -1.
  EXPECT_EQ(ReadText("x\n  1  1\n    1.0000    2.5000    0.0000 C\n  1  5  1  1\n"), 0);
}

TEST_F(ChemDrawCtTest, WrittenTablesReadBackToTheSameGraph) {
  const char* cases[] = {"CC(=O)O", "c1ccccc1C#N", "C[N+](C)(C)C", "OC(=O)CC([O-])=O"};
  std::string refs, mols;
  std::vector<std::string> files;
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(QvxReadSmiles(cases[n], 1), 1);
    std::string path = File("m" + std::to_string(n) + ".cdt");
    ASSERT_EQ(QvxWriteCDT(1, path.c_str()), 0);
    EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_CDT);
    FyConfigSetInt("INPUT", FY_CDT);
    FyConfigSetInt("OUTPUT", FY_MOL);
    std::string out;
    ASSERT_EQ(FyConvertOneFile(path.c_str(), &out), 1) << FyState().status;
    files.push_back(out);
    refs += std::string(cases[n]) + "\n";
  }
  Write("refs.smi", refs);
  std::string report;
  int rc = GraphCompare({File("refs.smi")}, files, true, &report);
  // A result of 2 is kept apart from a difference between graphs, which is checked next.
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

}  // namespace
