#include "converter/formats/sln.h"

#include <algorithm>
#include <string>
#include <vector>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class SlnTest : public FormatsTest {
 protected:
  std::string WriteBack() {
    std::string path = File("out.sln");
    EXPECT_EQ(QvxWriteSln(1, path.c_str()), 0);
    return Read(path);
  }
  int Hydrogens(int a) { return QvxAtom(1, a)->hydrogens >> 4; }
  bool Bonded(int a, int b) {
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* r = QvxBond(1, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return true;
    }
    return false;
  }
};

TEST_F(SlnTest, ReaderAtomsHydrogensAndClosures) {
  struct Case {
    const char* text;
    int atoms, bonds;
  } cases[] = {
      {"CCO", 3, 2},
      {"CH3CH2OH", 3, 2},
      {"C[1]CCCCC@1", 6, 6},
      {"C[1]CCCCC(=@1)", 6, 6},
      {"SiH4", 1, 0},
      {"#comment\nCC\\\n  O", 3, 2},
      {"C1", 1, 0},
      {"C{ignored}C.O", 3, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxPointerIsSLN(c.text), 1) << c.text;
    ASSERT_EQ(QvxReadSLN(c.text, 1), 1) << c.text;
    EXPECT_EQ(QvxAtomCount(1), c.atoms) << c.text;
    EXPECT_EQ(QvxBondCount(1), c.bonds) << c.text;
  }
  for (const char* bad : {"1C", "C?C", "#no end", "C[1"}) EXPECT_EQ(QvxPointerIsSLN(bad), 0) << bad;
  ASSERT_EQ(QvxReadSLN("CH3CH2OH", 1), 1);
  EXPECT_EQ(Hydrogens(1), 3);
  EXPECT_EQ(Hydrogens(3), 1);
  ASSERT_EQ(QvxReadSLN("C[1]CCCCC(=@1)", 1), 1);
  EXPECT_NE(QvxBond(1, 6)->bond_type & (kBondDouble | kBondAromDouble), 0);
  ASSERT_EQ(QvxReadSLN("SiH4", 1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, QvxElementCode("Si"));
  EXPECT_EQ(QvxAtom(1, 1)->atom_code == QvxElementCode("Si") && Hydrogens(1) == 4, true);
  // A name keeps its first 19 characters, as the atom's label.
  ASSERT_EQ(QvxReadSLN("Abcdefghijklmnopqrstu", 1), 1);
  EXPECT_STREQ(QvxAtom(1, 1)->label, "Abcdefghijklmnopqrs");
  // 100 branches open at once are read; one more is refused.
  std::string deep = "C";
  for (int i = 0; i < 100; ++i) deep += "(C";
  ASSERT_EQ(QvxReadSLN(deep.c_str(), 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 101);
  EXPECT_EQ(QvxReadSLN((deep + "(C").c_str(), 1), 0);
}

TEST_F(SlnTest, BracketCharges) {
  struct Case {
    const char* text;
    int charge, mass;
  } cases[] = {
      {"N[+1]H4", 1, 0}, {"C[charge=-1]", -1, 0}, {"C[i=13]", 0, 13},
      // A ':' parts the SLN number from the charge and the attributes.
      {"C[1:+1]", 1, 0}, {"C[1:-2;i=13]", -2, 13}, {"C[1:i=13]", 0, 13}, {"C[12]", 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSLN(c.text, 1), 1) << c.text;
    EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), c.charge) << c.text;
    EXPECT_EQ(QvxAtom(1, 1)->mass, c.mass) << c.text;
  }
}

TEST_F(SlnTest, TheChargeOfARingAtomComesBackFromTheWritersOwnText) {
  // The ring atom that opens the closure carries the SLN number, so its
  // charge follows the number: "[1:+1]".
  ASSERT_EQ(QvxReadSmiles("[NH2+]1CCCCC1", 1), 1);
  ASSERT_EQ(QvxGetCharge(QvxAtom(1, 1)), 1);
  std::string text = WriteBack();
  ASSERT_NE(text.find(":+1]"), std::string::npos) << text;
  ASSERT_EQ(QvxReadSLN(text.c_str(), 1), 1) << text;
  int sum = 0, count = 0;
  for (int a = 1; a <= QvxAtomCount(1); ++a) {
    sum += QvxGetCharge(QvxAtom(1, a));
    count += QvxGetCharge(QvxAtom(1, a)) != 0;
  }
  EXPECT_EQ(sum, 1) << text;
  EXPECT_EQ(count, 1) << text;
}

TEST_F(SlnTest, AttributeBlockGivesNameAndCoordinates) {
  ASSERT_EQ(QvxReadSLN("CCO<name=ethanol;coord2d=(0,0),(1.5,0),(2.25,1.25)>", 1), 1);
  char name[kMolNameSize + 1] = {0};
  QvxGetName(1, name);
  EXPECT_STREQ(name, "ethanol");
  EXPECT_EQ(QvxAtom(1, 2)->x, 15000);
  EXPECT_EQ(QvxAtom(1, 3)->x, 22500);
  EXPECT_EQ(QvxAtom(1, 3)->y, 12500);
}

// Atom keys count each atom and then its hydrogens (1, 5, 8 for
// CH3CH2OH), and the coordinate tuples are matched by key: the tuples of
// the counted hydrogens go to no atom.
TEST_F(SlnTest, CoordinatesAreMatchedByTheKeysThatCountHydrogens) {
  const char* text = "CH3CH2OH<coord2d=(0,0),(9,9),(9,9),(9,9),(1.5,0),(9,9),(9,9),(2.25,1.25),(9,9)>";
  ASSERT_EQ(QvxReadSLN(text, 1), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  const int keys[] = {1, 5, 8};
  const int xs[] = {0, 15000, 22500};
  for (int a = 1; a <= 3; ++a) {
    EXPECT_EQ(QvxAtom(1, a)->atom_key, keys[a - 1]) << a;
    EXPECT_EQ(QvxAtom(1, a)->x, xs[a - 1]) << a;
  }
  EXPECT_EQ(QvxAtom(1, 3)->y, 12500);
}

TEST_F(SlnTest, WriterGivesEachCountedHydrogenItsTuple) {
  ASSERT_EQ(QvxReadSLN("CH3CH2OH<coord2d=(0,0),(0,0),(0,0),(0,0),(1.5,0),(1.5,0),(1.5,0),(2.25,1.25),(2.25,1.25)>", 1), 1);
  std::string text = WriteBack();
  EXPECT_EQ(text,
            "CH3CH2OH<type=small_molecule; coord2d=(0.0000,0.0000),(0.0000,0.0000),(0.0000,0.0000),"
            "(0.0000,0.0000),(1.5000,0.0000),(1.5000,0.0000),(1.5000,0.0000),(2.2500,1.2500),"
            "(2.2500,1.2500)>");
  ASSERT_EQ(QvxReadSLN(text.c_str(), 1), 1);
  EXPECT_EQ(QvxAtom(1, 2)->x, 15000);
  EXPECT_EQ(QvxAtom(1, 3)->x, 22500);
  EXPECT_EQ(QvxAtom(1, 3)->y, 12500);
}

// The bracket items in their order, a partial charge among them, and the
// block of three values a tuple when any atom stands off the plane.
TEST_F(SlnTest, WriterBracketItemsAndTupleBlocks) {
  struct Case {
    const char* text;
    float partial;  // given to atom 2 before writing
    const char* written;
  } cases[] = {
      {"C[charge=1;i=13]O<coord2d=(0,0),(1.5,0)>", 0,
       "C[+1;i=13]O<type=small_molecule; coord2d=(0.0000,0.0000),(1.5000,0.0000)>"},
      {"CO<coord2d=(0,0),(1.5,0)>", -0.25f,
       "CO[fcharge=-0.2500]<type=small_molecule; coord2d=(0.0000,0.0000),(1.5000,0.0000)>"},
      {"CO<coord3d=(0,0,0),(1.5,0,-0.25)>", 0,
       "CO<type=small_molecule; coord3d=(0.0000,0.0000,0.0000),(1.5000,0.0000,-0.2500)>"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSLN(c.text, 1), 1) << c.text;
    QvxAtom(1, 2)->partial_charge = c.partial;
    EXPECT_EQ(WriteBack(), c.written) << c.text;
  }
}

TEST_F(SlnTest, WriterClosesEveryRingOfAFusedSystem) {
  ASSERT_EQ(QvxReadSLN("C[1]H:CH:CH:CH:CH:CH(:@1)", 1), 1);
  std::string benzene = WriteBack();
  EXPECT_EQ(benzene.substr(0, benzene.find('<')), "C[1]H:CH:CH:CH:CH:CH(:@1)");
  // Naphthalene and a spiro junction: every ring bond comes back, each atom
  // at its place.
  for (const char* smiles : {"c1ccc2ccccc2c1", "C1CCC2(CC1)CCCC2", "C12C3C4C1C5C2C3C45"}) {
    ASSERT_EQ(QvxReadSmiles(smiles, 1), 1);
    int atoms = QvxAtomCount(1), bonds = QvxBondCount(1);
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int i = 1; i <= atoms; ++i) places.push_back({QvxAtom(1, i)->x, QvxAtom(1, i)->y});
    std::string text = WriteBack();
    ASSERT_EQ(QvxReadSLN(text.c_str(), 1), 1) << text;
    EXPECT_EQ(QvxAtomCount(1), atoms) << text;
    EXPECT_EQ(QvxBondCount(1), bonds) << text;
    std::vector<std::pair<int32_t, int32_t>> read;
    for (int i = 1; i <= atoms; ++i) read.push_back({QvxAtom(1, i)->x, QvxAtom(1, i)->y});
    // Four decimals in the file, truncated on reading: one unit apart at most.
    std::sort(places.begin(), places.end());
    std::sort(read.begin(), read.end());
    for (int i = 0; i < atoms; ++i) {
      EXPECT_NEAR(read[i].first, places[i].first, 1) << text;
      EXPECT_NEAR(read[i].second, places[i].second, 1) << text;
    }
  }
}

TEST_F(SlnTest, ComponentWithoutStartAtomFailsItsRecord) {
  // Every atom bonded to the other five: no atom can start the walk, and
  // writing the atoms alone would lose every bond.
  std::vector<std::string> atoms, bonds;
  for (int a = 1; a <= 6; ++a) {
    atoms.push_back(AtomLine(a, 0, "B"));
    for (int b = a + 1; b <= 6; ++b) bonds.push_back(BondLine(a, b, 1));
  }
  std::string in = Write("k6.mol", Molfile("k6", atoms, bonds));
  FyConfigSetInt("INPUT", FY_MOL);
  FyConfigSetInt("OUTPUT", FY_SLN);
  std::string out;
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &out), 0);
  EXPECT_EQ(FyState().status.rfind("Error writing Sybyl Line Notation", 0), 0u) << FyState().status;
  EXPECT_FALSE(!out.empty() && Exists(out)) << out;
}

TEST_F(SlnTest, DriverReadsAndDetectsSln) {
  std::string in = Write("a.sln", "C[1]CCCCC(=@1)<name=cyclohexene>");
  EXPECT_EQ(FyGuessFileFormat(in.c_str()), FY_SLN);
  FyConfigSetInt("INPUT", FY_SLN);
  FyConfigSetInt("OUTPUT", FY_SLN);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
  EXPECT_EQ(FyConvertOneFile(Write("b.sln", "C[1C").c_str(), &out), 0);
  EXPECT_EQ(FyState().status, "File is not in SLN format.");
}

}  // namespace
