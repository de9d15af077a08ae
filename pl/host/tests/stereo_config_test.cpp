// The stereo configurations a PL program asks of an atom (5228) and of a
// double bond (5229), on molfiles read through a PL file. The expected
// names are RDKit's for the same files (stereo_config_reference.py).
#include "pl/host/tests/chem_intrinsic_fixture.h"

#include <string>

namespace pl {
namespace {

// CHFClBr with the bond to fluorine drawn as a wedge from the carbon.
std::string Halomethane(int stereo) {
  return "chfclbr\n  -VOKA-  0101261200\n\n"
         "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n"
         "    1.3000    0.0000    0.0000 F   0  0\n"
         "   -0.6500    1.1258    0.0000 Cl  0  0\n"
         "   -0.6500   -1.1258    0.0000 Br  0  0\n"
         "  1  2  1  " + std::to_string(stereo) + "\n"
         "  1  3  1  0\n  1  4  1  0\nM  END\n";
}

// 2-Butene with the last carbon above or below the double bond.
std::string Butene(const char* y, int stereo) {
  return std::string("butene\n  -VOKA-  0101261200\n\n"
                     "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                     "    0.0000    0.0000    0.0000 C   0  0\n"
                     "    1.3000    0.0000    0.0000 C   0  0\n"
                     "   -0.6500    1.1258    0.0000 C   0  0\n"
                     "    1.9500   ") + y + "    0.0000 C   0  0\n"
         "  1  2  2  " + std::to_string(stereo) + "\n  1  3  1  0\n  2  4  1  0\nM  END\n";
}

class StereoConfigTest : public ChemIntrinsicsTest {
 protected:
  // The first atom or bond of a molecule read from the text: the read
  // sketch holds one molecule group, whose contents hold the atoms.
  int32_t First(const std::string& molfile, int number) {
    int32_t mol = ReadMol(molfile);
    EXPECT_GT(mol, 0);
    int32_t one = 1;
    int32_t group = CallInt(2027, {&mol, &one});
    int32_t contents = CallInt(5008, {&group});
    return CallInt(number, {&contents, &one});
  }
};

TEST_F(StereoConfigTest, AWedgedCentreAndItsMirrorImage) {
  struct Case {
    int stereo;
    int32_t config;
  } cases[] = {{1, 1}, {6, -1}, {0, 3}};  // R, S, no wedge
  for (const Case& c : cases) {
    int32_t atom = First(Halomethane(c.stereo), 5018);
    ASSERT_NE(atom, 0) << c.stereo;
    EXPECT_EQ(CallInt(5228, {&atom}), c.config) << c.stereo;
  }
}

TEST_F(StereoConfigTest, DoubleBondsTransCisAndEither) {
  struct Case {
    const char* y;
    int stereo;
    int32_t config;
  } cases[] = {{"-1.1258", 0, 2}, {" 1.1258", 0, -2}, {"-1.1258", 3, 3}};  // E, Z, either
  for (const Case& c : cases) {
    int32_t bond = First(Butene(c.y, c.stereo), 5020);
    ASSERT_NE(bond, 0) << c.y;
    EXPECT_EQ(CallInt(5229, {&bond}), c.config) << c.y << " " << c.stereo;
  }
}

}  // namespace
}  // namespace pl
