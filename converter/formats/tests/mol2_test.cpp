/*
 * Checks the SYBYL MOL2 reader and writer through molecule slot 1, which each test fills and then
 * inspects. Input text is passed first to the format test and then to the reader, so a file that
 * is not recognised gives a different result from one that is recognised but refused. The writer
 * is checked in two ways: atom types are derived from molecules parsed from SMILES, and a written
 * file is compared as text, read back and identified by its content.
 */
#include "converter/formats/mol2.h"

#include <string>
#include <vector>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class Mol2Test : public FormatsTest {
 protected:
  // The counts line comes from the vector sizes, so it agrees with the lines that follow; cases
  // that need a wrong count spell out their text by hand.
  static std::string Mol2(const std::vector<std::string>& atoms, const std::vector<std::string>& bonds,
                          const std::string& before = "") {
    std::string s = before + "@<TRIPOS>MOLECULE\nname\n" + std::to_string(atoms.size()) + " " +
                    std::to_string(bonds.size()) + "\nSMALL\n@<TRIPOS>ATOM\n";
    for (auto& a : atoms) s += a + "\n";
    s += "@<TRIPOS>BOND\n";
    for (auto& b : bonds) s += b + "\n";
    return s;
  }
  // Returns -1 when the format test rejects the text, otherwise the reader's own result: 1 for a
  // molecule, 0 for a refusal.
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsSybyl(b.get())) return -1;
    return QvxReadSybyl(b.get(), 1);
  }
  std::string TypesOf(const char* smiles) {
    EXPECT_EQ(QvxReadSmiles(smiles, 1), 1);
    // Neighbours are built before the types are asked for, because a type depends on the atom's
    // bonds: carbon is C.3, C.2 or C.1 by its surroundings.
    QvxBuildNeighbours(1);
    std::string out;
    for (int i = 1; i <= QvxAtomCount(1); ++i) {
      char type[8];
      QvxSybylAtomType(QvxAtom(1, i), type);
      out += std::string(type) + " ";
    }
    return out;
  }
};

TEST_F(Mol2Test, ReaderTakesTypesBondsAndCharges) {
  std::string text = Mol2({"1 C1 0.0 0.0 0.0 C.3 1 RES 0.10", "2 N1 1.5 0 0 N.am 1 RES",
                           "3 X 2.5 0 0 Cl 1 RES 0", "4 X 3.5 0 0 CL 1 RES 0", "5 X 4 0 0 Du 1"},
                          {"1 1 2 am", "2 2 3 3", "3 3 4 ar", "4 4 5 2"});
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 5);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeC);
  EXPECT_FLOAT_EQ(QvxAtom(1, 1)->partial_charge, 0.10f);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeN);
  EXPECT_EQ(QvxAtom(1, 2)->partial_charge, 0.0f);
  // Coordinates are stored in ten-thousandths, so 1.5 becomes 15000.
  EXPECT_EQ(QvxAtom(1, 2)->x, 15000);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, QvxElementCode("Cl"));
  // Element symbols are case-sensitive here: Cl is chlorine, while CL, like the dummy type Du,
  // gives atom code 0 and the atom is still kept.
  EXPECT_EQ(QvxAtom(1, 4)->atom_code, 0);
  EXPECT_EQ(QvxAtom(1, 5)->atom_code, 0);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondSingle);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, kBondTriple);
  EXPECT_EQ(QvxBond(1, 4)->bond_type, kBondDouble);
}

TEST_F(Mol2Test, TestLooksAtTheFirstTwentyOneLines) {
  std::string atoms = Mol2({"1 C 0 0 0 C.3"}, {});
  EXPECT_EQ(ReadText(std::string(20, '\n') + atoms), 1);
  EXPECT_EQ(ReadText(std::string(21, '\n') + atoms), -1);
  // Section lines in lower case are sections too.
  std::string lower = "@<tripos>molecule\nm\n1 0\n@<tripos>atom\n1 C 0 0 0 C.3\n";
  EXPECT_EQ(ReadText(lower), 1);
}

TEST_F(Mol2Test, BrokenFilesAreRefused) {
  const std::string cases[] = {
      "@<TRIPOS>MOLECULE\nm\n0 0\n",
      "@<TRIPOS>MOLECULE\nm\n3 2\n@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n",
      Mol2({"1 C 0 0 0 C.3", "2 C 1 0 0 C.3"}, {"1 1 7 1"}),
      Mol2({"1 C 0 0 0 C.3", "2 C 1 0 0 C.3"}, {"1 1"}),
      Mol2({"1 C 0 0 0 C.3", "2 C"}, {"1 1 2 1"}),
      "@<TRIPOS>MOLECULE\nm\n99999 1\n@<TRIPOS>ATOM\n",
      "@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n",
  };
  // Expecting 0 rather than -1 shows that each text passes the format test and is refused by the
  // reader, for example for a bond to atom 7 of two.
  for (const std::string& c : cases) EXPECT_EQ(ReadText(c), 0) << c;
}

TEST_F(Mol2Test, WriterTypesFollowBondsAndCharge) {
  EXPECT_EQ(TypesOf("c1ccccc1"), "C.ar C.ar C.ar C.ar C.ar C.ar ");
  EXPECT_EQ(TypesOf("C[N+](C)(C)C"), "C.3 N.4 C.3 C.3 C.3 ");
  EXPECT_EQ(TypesOf("CC(=O)Cl"), "C.3 C.2 O.2 Cl ");
  EXPECT_EQ(TypesOf("CC#N"), "C.3 C.1 N.1 ");
  ASSERT_EQ(QvxReadSmiles("c1ccccc1C(=O)Cl", 1), 1);
  std::string path = File("out.sy2");
  ASSERT_EQ(QvxWriteSybyl(1, path.c_str()), 0);
  std::string text = Read(path);
  // Position 0 pins the header to the very start of the file; the molecule has no name, so the
  // output path stands in its place.
  EXPECT_EQ(text.find("#  Created by Fylgar/Trovaline 2.0\n#\n#\n\n#\n#\n@<TRIPOS>MOLECULE\n" + path +
                      "\n9 9\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n1   X "),
            0u);
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 9);
  EXPECT_EQ(QvxBondCount(1), 9);
  int aromatic = 0;
  // Ring bonds may carry either aromatic flag, so both are masked; six of the nine bonds belong to
  // the ring.
  for (int i = 1; i <= 9; ++i) aromatic += (QvxBond(1, i)->bond_type & (kBondAromSingle | kBondAromDouble)) != 0;
  EXPECT_EQ(aromatic, 6);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_SY2);
}

}  // namespace
