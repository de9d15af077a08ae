// Each feature class and each counted ring size of the query key, one
// element or ring per row: a row with one element catches two element codes
// swapped in the class table, which a molecule holding one of each would not.
#include <string>

#include "converter/formats/query_key.h"
#include "converter/formats/smiles.h"
#include "test_env.h"

namespace {

class QueryKeyClassesTest : public FormatsTest {};

struct KeyCase {
  const char* smiles;
  const char* query;
};

TEST_F(QueryKeyClassesTest, EachElementGivesItsOwnLetter) {
  const KeyCase cases[] = {
      {"[Fe]", "(*)(*A*)*"},     {"[Na+].[K+]", "(*)(*AA*)*"}, {"CN", "(*)(*B*)*"},
      {"CO", "(*)(*C*)*"},       {"CF", "(*)(*D*)*"},          {"CS", "(*)(*E*)*"},
      {"CCl", "(*)(*F*)*"},      {"CP", "(*)(*G*)*"},          {"C[SiH3]", "(*)(*H*)*"},
      {"CI", "(*)(*I*)*"},       {"CBr", "(*)(*J*)*"},         {"CB", "(*)(*K*)*"},
      {"C[Sn]", "(*)(*L*)*"},    {"C[Pb]", "(*)(*M*)*"},       {"C[Se]", "(*)(*N*)*"},
      {"N#CC#N", "(*)(*BB*OO*)*"}, {"O=C=O", "(*)(*CC*PP*)*"},
      // Hydrogen written as an atom is passed over like carbon.
      {"[H][H]", "(*)(*)*"},
  };
  for (const KeyCase& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    EXPECT_EQ(QvxQueryKey(1, 1), c.query) << c.smiles;
  }
}

TEST_F(QueryKeyClassesTest, RingSizesThreeToNineInOrder) {
  const KeyCase cases[] = {
      {"C1CC1", "(*3*)(*)*"},
      {"C1CCC1", "(*4*)(*)*"},
      {"C1CCCC1", "(*5*)(*)*"},
      {"C1CCCCCC1", "(*7*)(*)*"},
      {"C1CCCCCCC1", "(*8*)(*)*"},
      {"C1CCCCCCCC1", "(*9*)(*)*"},
      {"C1CCCCCCCC1.C1CC1.C1CC1.C1CCCC1", "(*33*5*9*)(*)*"},
  };
  for (const KeyCase& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    EXPECT_EQ(QvxQueryKey(1, 1), c.query) << c.smiles;
  }
}

}  // namespace
