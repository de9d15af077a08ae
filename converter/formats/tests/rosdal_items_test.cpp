// The ROSDAL wedge letters and charge items, read into the store and written
// back: the stored wedge codes are checked on their own, since a change made
// alike to reader and writer would pass a round trip.
#include <string>

#include "converter/formats/rosdal.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class RosdalItemsTest : public FormatsTest {
 protected:
  const BondRec* BondBetween(int a, int b) {
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* r = QvxBond(1, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return r;
    }
    return nullptr;
  }
};

TEST_F(RosdalItemsTest, WedgeLettersGiveTheirCodes) {
  struct {
    const char* text;
    int stereo;
  } cases[] = {{"1-(A)2.", 3}, {"1-(B)2.", 4}, {"1-(U)2.", 6}, {"1-2.", 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(QvxReadRosdal(c.text, 1), 1) << c.text;
    const BondRec* b = BondBetween(1, 2);
    ASSERT_NE(b, nullptr) << c.text;
    EXPECT_EQ(b->bond_stereo, c.stereo) << c.text;
    EXPECT_EQ(b->bond_type, kBondSingle) << c.text;
  }
}

TEST_F(RosdalItemsTest, ChargesWedgesAndBondCharactersAreWrittenBack) {
  const char* body =
      "1(X10,Y5),2N(+1,X20,Y5),3O(-2,X30,Y5),4(X40,Y5),5(X50,Y5),"
      "1-(A)2-(B)3,1-(U)4=5,2#5.";
  ASSERT_EQ(QvxReadRosdal(body, 1), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 3)), -2);
  std::string path = File("items.ros");
  ASSERT_EQ(QvxWriteRosdal(1, path.c_str()), 0);
  EXPECT_EQ(Read(path), std::string("<BSD@<STR@ROSDAL=()") + body + "@>STR@>BSD");
}

}  // namespace
