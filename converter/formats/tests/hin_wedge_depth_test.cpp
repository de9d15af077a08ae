// A flat drawing written to HIN keeps its wedges as depth: the atom at the
// wide end of a wedge (the bond's second atom) is lifted to z = +1, of a
// hashed wedge lowered to -1; the first atom, and an atom with a depth of
// its own, keep theirs.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "converter/formats/hin.h"
#include "converter/formats/rosdal.h"
#include "test_env.h"

namespace {

class HinWedgeDepthTest : public FormatsTest {
 protected:
  // The z of each "atom" line, in file order.
  std::vector<double> WrittenDepths() {
    std::string path = File("out.hin");
    EXPECT_EQ(QvxWriteHIN(1, path.c_str()), 0);
    std::vector<double> z;
    std::istringstream in(Read(path));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("atom ", 0) != 0) continue;
      std::istringstream f(line);
      std::string word;
      std::vector<std::string> w;
      while (f >> word) w.push_back(word);
      if (w.size() > 9) z.push_back(std::stod(w[9]));
    }
    return z;
  }
};

TEST_F(HinWedgeDepthTest, WedgeEndsGetDepth) {
  struct {
    const char* rosdal;
    std::vector<double> z;
  } cases[] = {
      {"1(X0,Y0),2(X20,Y0),3(X40,Y0),1-(A)2-(B)3.", {0, 1, -1}},
      {"1(X0,Y0),2(X20,Y0),3(X40,Y0),2-(A)1,3-(B)2.", {1, -1, 0}},
      // The last wedge at an atom wins.
      {"1(X0,Y0),2(X20,Y0),3(X40,Y20),1-(A)2,3-(B)2.", {0, -1, 0}},
      {"1(X0,Y0),2(X20,Y0),1-(U)2.", {0, 0}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(QvxReadRosdal(c.rosdal, 1), 1) << c.rosdal;
    EXPECT_EQ(WrittenDepths(), c.z) << c.rosdal;
  }
}

TEST_F(HinWedgeDepthTest, AnAtomWithItsOwnDepthKeepsIt) {
  ASSERT_EQ(QvxReadRosdal("1(X0,Y0),2(X20,Y0),1-(A)2.", 1), 1);
  QvxAtom(1, 2)->z = 25000;
  EXPECT_EQ(WrittenDepths(), (std::vector<double>{0, 2.5}));
}

}  // namespace
