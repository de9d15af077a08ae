#include <string>
#include <utility>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/query_key.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/smiles.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class RosdalQueryTest : public FormatsTest {
 protected:
  int BondType(int a, int b) {
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* r = QvxBond(1, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return r->bond_stereo * 100 + r->bond_type;
    }
    return -1;
  }
};

TEST_F(RosdalQueryTest, RosdalChainsRingsAndAttributes) {
  ASSERT_EQ(QvxReadRosdal("1-2-3,2=4.", 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 4);
  EXPECT_EQ(QvxBondCount(1), 3);
  EXPECT_EQ(BondType(2, 4), kBondDouble);
  // The alternating chain: a six-ring of carbons, all of them carbon atoms.
  ASSERT_EQ(QvxReadRosdal("1=-6-1.", 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 6);
  EXPECT_EQ(QvxBondCount(1), 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(QvxAtom(1, i)->atom_code, kCodeC) << i;
  int doubles = 0;
  for (int i = 1; i <= 6; ++i) doubles += (QvxBond(1, i)->bond_type & (kBondDouble | kBondAromDouble)) != 0;
  EXPECT_EQ(doubles, 3);
  ASSERT_EQ(QvxReadRosdal("1O(-1,X10,Y20),2-1.", 1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeO);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), -1);
  EXPECT_EQ(QvxAtom(1, 1)->x, 800);
  EXPECT_EQ(QvxAtom(1, 1)->y, 1600);
  EXPECT_EQ(QvxAtom(1, 2)->atom_flags, kAtomAlias);
  // Wedge letters: A up (3), B down (4), U either (6).
  for (auto [text, type] : {std::pair{"1-(A)2.", 301}, std::pair{"1-(B)2.", 401}, std::pair{"1-(U)2.", 601}}) {
    ASSERT_EQ(QvxReadRosdal(text, 1), 1) << text;
    EXPECT_EQ(BondType(1, 2), type) << text;
  }
  // A descending chain is built downwards.
  ASSERT_EQ(QvxReadRosdal("4=-1.", 1), 1);
  EXPECT_EQ(QvxBondCount(1), 3);
  for (const char* bad : {"1 -2.", "1-2(X1"}) {
    EXPECT_EQ(QvxPointerIsRosdal(bad), bad[0] == '1' && bad[1] == '-' ? 1 : 0) << bad;
  }
  // The writer's frame is read, its notation as without it; a frame the
  // text does not close is a text cut short.
  EXPECT_EQ(QvxPointerIsRosdal("<BSD@<STR@ROSDAL=()1-2.@>STR@>BSD"), 1);
  ASSERT_EQ(QvxReadRosdal("<BSD@<STR@ROSDAL=()1-2O.@>STR@>BSD", 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxReadRosdal("<BSD@<STR@ROSDAL=()1-2.", 1), 0);
  EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kCutShort);
}

TEST_F(RosdalQueryTest, RosdalWriterFrame) {
  ASSERT_EQ(QvxReadRosdal("1(X10,Y0),2O(X20,Y0),1-2.", 1), 1);
  std::string path = File("a.ros");
  ASSERT_EQ(QvxWriteRosdal(1, path.c_str()), 0);
  EXPECT_EQ(Read(path), "<BSD@<STR@ROSDAL=()1(X10,Y0),2O(X20,Y0),1-2.@>STR@>BSD");
  // Wedges and charges written as they are read.
  for (const char* text : {"1N(+1,X10,Y0),2(X20,Y0),1-(A)2.", "1O(-1,X10,Y0),2(X20,Y0),1-(B)2.",
                           "1(X10,Y0),2(X20,Y0),1-(U)2."}) {
    ASSERT_EQ(QvxReadRosdal(text, 1), 1) << text;
    ASSERT_EQ(QvxWriteRosdal(1, path.c_str()), 0);
    EXPECT_EQ(Read(path), std::string("<BSD@<STR@ROSDAL=()") + text + "@>STR@>BSD");
  }
  std::string in = Write("r.ros", "1-2-3,2=4.");
  EXPECT_EQ(FyGuessFileFormat(in.c_str()), FY_ROS);
}

// A text that ends inside an attribute list was cut: read as it stands it
// would be the atoms without the bonds still to come.
TEST_F(RosdalQueryTest, TextEndingInsideAnAttributeListIsCutShort) {
  FyConfigSetInt("INPUT", FY_ROS);
  FyConfigSetInt("OUTPUT", FY_MOL);
  for (const char* cut : {"1(X10,Y0),2O(X20,Y0),3N(X3", "1(X10,Y0),2O(X20,Y0),1-(A"}) {
    EXPECT_EQ(QvxReadRosdal(cut, 1), 0) << cut;
    std::string out;
    EXPECT_EQ(FyConvertOneFile(Write("cut.ros", cut).c_str(), &out), 0) << cut;
    EXPECT_EQ(FyState().status, "ROSDAL cut short: it ends with an attribute list or its frame left open.") << cut;
  }
}

TEST_F(RosdalQueryTest, QueryKeys) {
  struct Case {
    const char* smiles;
    const char* query;
    const char* index;
  } cases[] = {
      {"c1ccccc1", "(*6*)(*)*", "(X6X)(X)R1"},
      {"CCO", "(*)(*C*)*", "(X)(XCX)R1"},
      {"CC#N", "(*)(*B*O*)*", "(X)(XBXOX)R1"},
      {"c1ccc2ccccc2c1", "(*66*)(*)*", "(X66X)(X)R1"},
      {"CC(=O)Cl", "(*)(*C*F*P*)*", "(X)(XCXFXPX)R1"},
      {"C1CCCCCCCCC1", "(*)(*)*", "(X)(X)R1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1);
    EXPECT_EQ(QvxQueryKey(1, 1), c.query) << c.smiles;
    EXPECT_EQ(QvxQueryKey(1, 0), c.index) << c.smiles;
  }
  // Every class with a count of its own, so that no two classes can trade
  // elements unseen, and every ring size counted.
  std::string smiles = "[Na].N.N.O.O.O.F.F.F.F.C#N.C=O";
  const char* counted[] = {"S", "Cl", "P", "[SiH4]", "I", "Br", "B", "[SnH4]", "[PbH4]", "[SeH2]"};
  for (int k = 0; k < 10; ++k) {
    for (int n = 0; n < 5 + k; ++n) smiles += std::string(".") + counted[k];
  }
  smiles += ".C1CC1.C1CCC1.C1CCCC1.C1CCCCCC1.C1CCCCCCC1.C1CCCCCCCC1";
  std::string index = "(X3X4X5X7X8X9X)(XAXBBBXCCCCXDDDDX";
  for (int k = 0; k < 10; ++k) index += std::string(5 + k, static_cast<char>('E' + k)) + "X";
  index += "OXPX)R1";
  ASSERT_EQ(QvxReadSmiles(smiles.c_str(), 1), 1);
  EXPECT_EQ(QvxQueryKey(1, 0), index);
  std::string path = File("k.qry");
  ASSERT_EQ(QvxReadSmiles("c1ccccc1", 1), 1);
  ASSERT_EQ(QvxWriteQueryKey(1, path.c_str(), 1), 0);
  EXPECT_EQ(Read(path), std::string("(*6*)(*)*") + '\0');
}

}  // namespace
