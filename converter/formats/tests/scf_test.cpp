#include "converter/formats/read_failure.h"
#include "converter/formats/scf.h"

#include <algorithm>
#include <string>
#include <vector>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/graphic_objects.h"
#include "slot_snapshot.h"
#include "test_env.h"

namespace {

class ScfTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    QvxSetExpandAliases(0);
  }
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsSCF(b.get())) return -1;
    return QvxReadSCF(b.get(), 1);
  }
  static std::string Fixture() { return Read(std::string(FORMATS_TEST_DATA) + "/ring.scf"); }
  static const char* kHead;
};

const char* ScfTest::kHead = "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\n";

TEST_F(ScfTest, FixtureReadsKeysLabelsBondKindsAndShapes) {
  std::string text = Fixture();
  EXPECT_EQ(FyGuessFileFormat(Write("ring.scf", text).c_str()), FY_SCF);
  ASSERT_EQ(ReadText(text), 1);
  // Six ring atoms and three of the second compound; the arrow's two atoms
  // are dropped.
  ASSERT_EQ(QvxAtomCount(1), 9);
  ASSERT_EQ(QvxBondCount(1), 7);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, QvxElementCode("O"));
  EXPECT_STREQ(QvxAtom(1, 3)->label, "OMe");
  EXPECT_EQ(QvxAtom(1, 5)->atom_code, QvxElementCode("Cl"));
  EXPECT_EQ(QvxAtom(1, 5)->atom_flags & kAtomAlias, 0);
  // Atom 0 of the second compound is the first one so numbered: Fe+3.
  EXPECT_EQ(QvxAtom(1, 7)->atom_code, QvxElementCode("Fe"));
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 7)), 3);
  const BondRec* fe = QvxBond(1, 7);
  EXPECT_TRUE((fe->atom1 == 7 && fe->atom2 == 8) || (fe->atom1 == 8 && fe->atom2 == 7));
  struct Kind {
    int bond;
    uint16_t type, stereo;
  };
  for (Kind k : {Kind{1, kBondSingle, 0}, Kind{2, kBondDouble, 0}, Kind{3, kBondSingle, 3},
                 Kind{4, kBondTriple, 0}, Kind{5, kBondSingle, 10}, Kind{6, kBondDouble, 0}}) {
    EXPECT_EQ(QvxBond(1, k.bond)->bond_type & 0x1F, k.type) << k.bond;
    EXPECT_EQ(QvxBond(1, k.bond)->bond_stereo, k.stereo) << k.bond;
  }
  ASSERT_EQ(QvxGraphicCount(1), 3);
  EXPECT_EQ(QvxGraphic(1, 1)[0], kGraphicLine);
  EXPECT_EQ(QvxGraphic(1, 1)[gobj::kArrowFlags], 1);
  EXPECT_EQ(QvxGraphic(1, 2)[1], kShapeRectangle);
  EXPECT_EQ(QvxGraphic(1, 3)[1], kShapeEllipse);
}

TEST_F(ScfTest, LabelsGiveElementChargeAndAlias) {
  struct Case {
    const char* label;
    const char* element;
    int charge;
    const char* alias;
  };
  // A label that stands for one atom is that atom (written to the left as
  // well, "HO"); a group ("OMe") stays a label on its first atom.
  const Case cases[] = {
      {"NH2", "N", 0, ""},   {"Cl", "Cl", 0, ""}, {"OMe", "O", 0, "OMe"}, {"Fe+3", "Fe", 3, "Fe+3"},
      {"NH3+", "N", 1, ""},  {"N+", "N", 1, ""},  {"OH-", "O", -1, ""},   {"HO", "O", 0, ""},
      {"H2N", "N", 0, ""},
      // A label keeps its first 18 characters.
      {"OCH2CH2CH2CH2CH2CH3", "O", 0, "OCH2CH2CH2CH2CH2CH"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(kHead) + "atom 0 1 1 \"\\f0 \\s10 " + c.label + "\" 0 0 ;\natom 1 2 1 ;\n" +
                       "bond 0 1 ;\nbond 1 0 ;\n";
    ASSERT_EQ(ReadText(text), 1) << c.label;
    const AtomRec* a = QvxAtom(1, 1);
    EXPECT_EQ(a->atom_code, QvxElementCode(c.element)) << c.label;
    EXPECT_EQ(QvxGetCharge(a), c.charge) << c.label;
    EXPECT_STREQ(a->label, c.alias) << c.label;
  }
}

TEST_F(ScfTest, RoundTripKeepsAtomsBondsAndGraphics) {
  ASSERT_EQ(ReadText(Fixture()), 1);
  Snapshot before = Take();
  std::string path = File("out.scf");
  ASSERT_EQ(QvxWriteSCF(1, path.c_str()), 0);
  std::string text = Read(path);
  EXPECT_EQ(text.rfind("compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\nfont 1 \"Arial\" ;\n", 0), 0u) << text;
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_SCF);
  ASSERT_EQ(ReadText(text), 1) << text;
  Snapshot after = Take();
  EXPECT_EQ(after.atoms, before.atoms) << text;
  EXPECT_EQ(after.bonds, before.bonds) << text;
  EXPECT_EQ(after.graphics, before.graphics) << text;
  EXPECT_EQ(after.labels, before.labels) << text;
}

// The writer's numbers: 0.0018 drawing units per store unit plus 36, a
// label 3 units left of its atom and 4.5 above (7 more per further
// character when it extends to the left), a bond end 3500 store units short
// of a label, and each bond kind's keywords and parameters.
TEST_F(ScfTest, WrittenStatementsCarryTheDrawingNumbers) {
  struct Case {
    const char* smiles;
    uint16_t stereo;
    const char* atom;
    const char* bond;
  } cases[] = {
      {"CO", 0, "atom 1 54.00 36.00 \"\\f0 \\s10 \\FN75 3 OH\" 51.00 40.50 ;\n",
       "bond 0 1 NORMALBOND 42.30 36.00 47.70 36.00 1.00 0.00 0 ;\n"},
      {"OC", 0, "atom 0 36.00 36.00 \"\\f0 \\s10 \\FN75 3 HO\" 26.00 40.50 ;\n",
       "bond 0 1 NORMALBOND 42.30 36.00 47.70 36.00 1.00 0.00 0 ;\n"},
      {"CC", 3, "atom 0 36.00 36.00 \"\\f0 \\s10 \\FN75 3 H3C\" 19.00 40.50 ;\n",
       "bond 0 1 WEDGEBOND 42.30 36.00 47.70 36.00 3.00 3.00 1 ;\n"},
      {"CC", 4, "", "bond 0 1 HWEDGEBOND 42.30 36.00 47.70 36.00 3.00 3.00 1 ;\n"},
      {"CC", 1, "", "bond 0 1 DASHBOND 42.30 36.00 47.70 36.00 3.00 3.00 0 ;\n"},
      {"CC", 6, "", "bond 0 1 ZIGZAGBOND 42.30 36.00 47.70 36.00 3.00 3.00 0 ;\n"},
      {"CC", 7, "", "bond 0 1 BOLDBOND 42.30 36.00 47.70 36.00 3.00 3.00 0 ;\n"},
      {"CC", 10, "", "bond 0 1 HASHBOND 42.30 36.00 47.70 36.00 3.00 3.00 0 ;\n"},
      {"C=C", 0, "", "bond 0 1 DOUBLEBOND 42.30 36.00 47.70 36.00 3.00 0.00 0 ;\n"},
      {"C#C", 0, "", "bond 0 1 TRIPLEBOND 42.30 36.00 47.70 36.00 3.00 0.00 0 ;\n"},
      // Ring double bonds are drawn inside the ring, on the side it gives.
      {"C1=CC=CC=C1", 0, "", " 2.25 2.25 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.smiles) + " " + std::to_string(c.stereo));
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1);
    // Two end atoms 10000 store units apart on one line, the first on the
    // left: both labelled (a lone methyl shows its hydrogens).
    if (QvxAtomCount(1) == 2) {
      QvxAtom(1, 1)->x = 0;
      QvxAtom(1, 1)->y = 0;
      QvxAtom(1, 2)->x = 10000;
      QvxAtom(1, 2)->y = 0;
    }
    QvxBond(1, 1)->bond_stereo = c.stereo;
    std::string path = File("w.scf");
    ASSERT_EQ(QvxWriteSCF(1, path.c_str()), 0);
    std::string text = Read(path);
    if (*c.atom) {
      EXPECT_NE(text.find(c.atom), std::string::npos) << text;
    }
    EXPECT_NE(text.find(c.bond), std::string::npos) << text;
  }
}

// A changed byte in a number of an atom or bond statement, two statements
// joined by a changed line end, or a bond to an atom whose statement was
// lost: damage, refused, not read as another molecule.
TEST_F(ScfTest, DamagedStatementsAreRefused) {
  const std::string atoms = "atom 0 10.00 10.00 ;\natom 1 20.00 10.00 ;\natom 2 30.00 10.00 ;\n";
  const std::string bonds = "bond 0 1 NORMALBOND ;\nbond 1 2 NORMALBOND ;\n";
  ASSERT_EQ(ReadText(std::string(kHead) + atoms + bonds), 1);
  EXPECT_EQ(QvxBondCount(1), 2);
  auto changed = [](std::string text, const std::string& what, const std::string& by) {
    return text.replace(text.find(what), what.size(), by);
  };
  for (const std::string& damaged :
       {kHead + changed(atoms, "20.00", "2~.00") + bonds, kHead + changed(atoms, "10.00 ;\natom 1", "10.00 ;~atom 1") + bonds,
        kHead + atoms + changed(bonds, "bond 1 2", "bond 1 7"), kHead + changed(atoms, "atom 2", "a~om 2") + bonds,
        kHead + changed(atoms, "20.00 10.00", "20,00 10.00") + bonds}) {
    EXPECT_EQ(ReadText(damaged), 0) << damaged;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << damaged;
    QvxMemFree(1);
  }
}

TEST_F(ScfTest, CutShortFilesAreRefusedNeverReadInPart) {
  std::string text = Fixture();
  for (size_t n = 0; n < text.size(); ++n) {
    std::string cut = text.substr(0, n);
    int r = ReadText(cut);
    size_t end = cut.find_last_not_of("\r\n ");
    // A cut that falls on a statement's end is a whole (smaller) drawing.
    if (end == std::string::npos || cut[end] != ';') {
      EXPECT_LE(r, 0) << n;
    }
    QvxMemFree(1);
  }
  // Fewer than six statement lines is not an SCF file.
  EXPECT_EQ(ReadText(std::string(kHead) + "atom 0 1 1 ;\n"), -1);
  // No atom at all.
  EXPECT_EQ(ReadText(std::string(kHead) + "text 1 1 \"a\" ;\nfont 1 \"Arial\" ;\nfont 2 \"Arial\" ;\n"), 0);
}

}  // namespace
