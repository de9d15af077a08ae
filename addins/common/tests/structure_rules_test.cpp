// The add-ins' valence rule and bond-order sums over the host's own
// chemistry, and range texts.
#include "addins/common/structure_rules.h"

#include "addins/common/tests/host_chemistry_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests compare the add-ins' valence and bond-order rules with atoms built inside the host,
// then check how range texts are split into two numbers. The chemistry rows need the interpreter
// that the inherited fixture sets up, because atoms and bonds exist only as host ids reached
// through the callback. The tests without a host and the text parsing use no fixture at all.
class StructureRulesTest : public addins_test::HostChemistryTest {};

// One atom of type `type` with bonds of the codes given, to carbons.
struct ValenceCase {
  const char* what;
  // Zero means "not set" for these fields: neither AddAtom nor the loop below sends a zero to the
  // host, so a row cannot ask for an explicit valence of 0.
  int32_t type, charge, radical, explicitValence;
  std::vector<int32_t> bondCodes;
  int32_t valence;
};

TEST_F(StructureRulesTest, ValenceRuleAndBondOrderSums) {
  const ValenceCase cases[] = {
      {"carbon, five single bonds", 6, 0, 0, 0, {1, 1, 1, 1, 1}, 4},
      {"carbon, no bonds", 6, 0, 0, 0, {}, 4},
      {"carbon radical", 6, 0, 2, 0, {}, 3},
      {"oxygen", 8, 0, 0, 0, {1}, 2},
      {"oxide", 8, -1, 0, 0, {1}, 1},
      {"ammonium nitrogen", 7, 1, 0, 0, {1}, 4},
      {"nitrogen", 7, 0, 0, 0, {1, 1}, 3},
      {"nitrogen, order sum 4", 7, 0, 0, 0, {2, 1, 1}, 5},
      {"sulfur 2", 16, 0, 0, 0, {1, 1}, 2},
      {"sulfur 3", 16, 0, 0, 0, {2, 1}, 4},
      {"sulfur 4", 16, 0, 0, 0, {2, 2}, 4},
      {"sulfur 5", 16, 0, 0, 0, {2, 2, 1}, 6},
      {"chlorine 1", 17, 0, 0, 0, {1}, 1},
      {"chlorine 2", 17, 0, 0, 0, {1, 1}, 3},
      {"bromine 5", 35, 0, 0, 0, {2, 2, 1}, 5},
      {"iodine 6", 53, 0, 0, 0, {2, 2, 2}, 7},
      {"fluorine", 9, 0, 0, 0, {1, 1, 1}, 1},
      {"boron", 5, 0, 0, 0, {}, 3},
      {"aluminium", 13, 0, 0, 0, {1}, 3},
      {"silicon", 14, 0, 0, 0, {}, 4},
      {"germanium", 32, 0, 0, 0, {}, 4},
      {"tin 2", 50, 0, 0, 0, {1, 1}, 2},
      {"lead 3", 82, 0, 0, 0, {1, 1, 1}, 4},
      {"thallium 1", 81, 0, 0, 0, {1}, 1},
      {"thallium 2", 81, 0, 0, 0, {1, 1}, 3},
      {"sodium ion", 11, 1, 0, 0, {}, 0},
      {"iron", 26, 0, 0, 0, {1}, 0},
      {"copper", 29, 0, 0, 0, {}, 0},
      {"europium", 63, 0, 0, 0, {}, 0},
      {"type 89", 89, 0, 0, 0, {}, 0},
      {"R-group atom", 275, 0, 0, 0, {1}, 0},
      {"neon", 10, 0, 0, 0, {}, 0},
      {"xenon", 54, 0, 0, 0, {}, 0},
      {"explicit valence wins", 8, 0, 0, 5, {1}, 5},
      {"carbon doublet radical", 6, 0, 2, 0, {1}, 3},
      {"carbon triplet radical", 6, 0, 3, 0, {}, 2},
      {"stereo double bond counts 2", 6, 0, 0, 0, {50, 1}, 4},
      {"stereo single bonds count 1", 6, 0, 0, 0, {17, 97, 65}, 4},
      {"aromatic and query orders count 1", 6, 0, 0, 0, {4, 5}, 4},
      {"hydrogen", 1, 0, 0, 0, {1}, 1},
      {"negative hydrogen", 1, -1, 0, 0, {}, 0},
  };
  for (const ValenceCase& c : cases) {
    int32_t mol = NewMol();
    int32_t atom = AddAtom(mol, c.type, 0, 0, c.charge, c.radical);
    if (c.explicitValence) Set(5042, atom, c.explicitValence);
    double x = 1;
    int32_t sum = 0;
    for (int32_t code : c.bondCodes) {
      // Each bond gets a fresh carbon at x = 1, 2, 3 and so on, so no two neighbours share a
      // position and none is bonded twice.
      AddBond(atom, AddAtom(mol, 6, x++, 1), code);
      // The low four bits of a code carry the order and the higher ones are ignored: 50 & 15 is 2,
      // while 17, 97 and 65 all give 1. Codes 4 and 5 also count 1, so the row {50, 1} sums to 3.
      sum += (code & 15) == 2 ? 2 : (code & 15) == 3 ? 3 : 1;
    }
    EXPECT_EQ(BondOrderSum(kHost, atom), sum) << c.what;
    EXPECT_EQ(AtomValence(kHost, atom), c.valence) << c.what;
  }
  EXPECT_EQ(AtomValence(kHost, 0), 0);
}

TEST(StructureRules, WithoutAHostNothingIsCounted) {
  // Every call keeps its preset: no bonds, an unknown type.
  EXPECT_EQ(BondOrderSum(nullptr, 5), 0);
  EXPECT_EQ(AtomValence(nullptr, 5), 0);
}

TEST(StructureRules, RangeTexts) {
  struct Case {
    const char* text;
    double low, high;
  } cases[] = {{"5-10", 5, 10},      {"5 - 10", 5, 10},   {"5 -10", 5, 10},  {"-3 - -1", -3, -1},
               {"-5", -5, -5},       {" 2.5 ", 2.5, 2.5}, {"5 10", 5, 5},    {"1e5", 1, 1},
               {"", 0, 0},           {"+4-+6", 4, 6},     {"abc", 0, 0},     {"7-", 7, 0},
               {"1.5 - 2.5", 1.5, 2.5}, {"3", 3, 3},      {"  -2-4", -2, 4}, {"1.2.3", 1.2, 1.2},
               {"5 - -1", 5, -1}};
  for (const Case& c : cases) {
    // Both outputs start at 99, a value no row expects, so a number that ParseRange leaves
    // unwritten shows up as a failure.
    double low = 99, high = 99;
    EXPECT_EQ(ParseRange(c.text, &low, &high), 1) << c.text;
    EXPECT_DOUBLE_EQ(low, c.low) << c.text;
    EXPECT_DOUBLE_EQ(high, c.high) << c.text;
  }
  double low = 99, high = 99;
  EXPECT_EQ(ParseRange(nullptr, &low, &high), 1);
  EXPECT_DOUBLE_EQ(low, 0);
  // As a double, 600 digits would overflow, so the parser has to stop after kRangeNumberLimit
  // digits. The expected value is built from that constant, and std::stod throws if the limit
  // grows past 309 ones.
  std::string longText(600, '1');
  EXPECT_EQ(ParseRange(longText.c_str(), &low, &high), 1);
  EXPECT_DOUBLE_EQ(low, std::stod(std::string(kRangeNumberLimit, '1')));
}

}  // namespace
