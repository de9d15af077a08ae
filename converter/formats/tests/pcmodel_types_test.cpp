// The MMX type the PCMODEL writer gives each element it names, one element
// per row, as written in the file's "AT" lines.
#include <string>
#include <vector>

#include "converter/formats/pcmodel.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "test_env.h"

namespace {

class PcmodelTypesTest : public FormatsTest {};

TEST_F(PcmodelTypesTest, EachNamedElementHasItsType) {
  struct {
    const char* smiles;
    int type;  // of the first atom
  } cases[] = {
      {"B", 26},     {"[SiH4]", 19}, {"P", 25},      {"S", 15},      {"S=C", 17},    {"[GeH4]", 31},
      {"[SeH2]", 34}, {"Br", 13},    {"[SnH4]", 32}, {"I", 14},      {"[PbH4]", 33}, {"F", 11},
      {"Cl", 12},    {"N", 8},       {"N=C", 9},     {"N#C", 10},    {"O", 6},       {"O=C", 7},
      {"[Fe]", 58},  {"[As]", 58},   {"n1ccccc1", 9}, {"[nH]1cccc1", 9},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    QvxBuildNeighbours(1);
    EXPECT_EQ(QvxPCModelAtomType(QvxAtom(1, 1)), c.type) << c.smiles;
    std::string path = File("t.pcm");
    ASSERT_EQ(QvxWritePCModel(1, path.c_str()), 0);
    char line[16];
    std::snprintf(line, sizeof line, "AT   1,%2d:", c.type);
    EXPECT_NE(Read(path).find(line), std::string::npos) << c.smiles;
  }
}

}  // namespace
