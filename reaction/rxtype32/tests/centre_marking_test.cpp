// Centre marking from map numbers and the second-generation driver, on
// reactions whose maps and flags are set by hand.
#include "reaction/rxtype32/classification.h"
#include "reaction/rxtype32/hash_codes.h"
#include "reaction/rxtype32/options.h"
#include "reaction/rxtype32/tests/record_builder.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace rxtype;
using rxfix::MoleculeDesc;

namespace {

// Ethanol oxidised to acetaldehyde: the alcohol carbon loses a hydrogen
// and its C-O bond becomes double; map numbers 1..3 on both sides.
class CentreMarking : public ::testing::Test {
 protected:
  void SetUp() override {
    setupWorkAreas();
    useWorkAreas();
    CurrentReaction& cur = current();
    ASSERT_EQ(rxfix::buildRecord(&cur.mols[0], MoleculeDesc{{6, 6, 8}, {{1, 2, 1}, {2, 3, 2}}}), 1);
    ASSERT_EQ(rxfix::buildRecord(&cur.mols[1], MoleculeDesc{{6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}}), 1);
    cur.rxn->neduct = 1;
    cur.productNumber = 1;
    std::memset(cur.flags, 0, 2 * 900);
    std::memset(cur.maps, 0, 2 * 600);
    for (int a = 1; a <= 3; ++a) cur.maps[a] = cur.maps[300 + a] = static_cast<int16_t>(a);
  }
  unsigned char flag(int c, int index) const { return current().flags[900 * c + index]; }
};

TEST_F(CentreMarking, ChangedHydrogensAndBondOrdersAreMarked) {
  markCentre();
  EXPECT_EQ(flag(0, 1), 0) << "the methyl carbon is unchanged";
  EXPECT_EQ(flag(0, 2), 1);
  EXPECT_EQ(flag(0, 3), 1);
  EXPECT_EQ(flag(1, 2), 1);
  EXPECT_EQ(flag(1, 3), 1);
}

TEST_F(CentreMarking, OneSidedMapNumbersAreDropped) {
  current().maps[300 + 1] = 9;  // the educt's methyl carries a number the product lacks
  dropOneSidedMaps();
  EXPECT_EQ(current().maps[300 + 1], 0);
  EXPECT_EQ(current().maps[1], 0) << "and the product's number 1 has no partner left";
  EXPECT_EQ(current().maps[2], 2);
}

TEST_F(CentreMarking, UnmappedAtomsMarkTheirBondsToMappedOnes) {
  current().maps[3] = 0;
  current().maps[300 + 3] = 0;
  markCentre();
  const RxMolRecord& p = current().mols[0];
  for (int r = 1; r <= p.nbonds; ++r) {
    bool toOxygen = p.blist[0][r] == 3 || p.blist[1][r] == 3;
    EXPECT_EQ(flag(0, 300 + r), toOxygen ? 1 : 0) << r;
  }
}

struct DriverTexts {
  char error[64] = "untouched";
  char code[3][64] = {"untouched", "untouched", "untouched"};
  CodeTexts sinks() { return CodeTexts::forProducts(2, error, code[0], code[1], code[2]); }
};

TEST_F(CentreMarking, DriverWritesOverallCodesOfLevelsZeroToTwo) {
  setPreset("CLASSIFY_V2");
  options().maxSpheres = 4;
  DriverTexts t;
  CodeTexts sinks = t.sinks();
  EXPECT_EQ(classifyReaction(sinks, false), 0);
  EXPECT_STREQ(t.error, "Error(s): 0");
  for (auto& c : t.code) {
    EXPECT_EQ(std::strlen(c), 15u) << c;
    EXPECT_STRNE(c, "000000000000000");
  }
  current().productNumber = 2;
  CodeTexts second = t.sinks();
  classifyReaction(second, false);
  EXPECT_EQ(std::strlen(t.code[0]), 31u);
  EXPECT_STREQ(t.error, "Error(s): 0, 0");
}

TEST_F(CentreMarking, ClusterOptionStopsAfterLevelZero) {
  setPreset("CLASSIFY_V2");
  options().clusterHashcodes = 1;
  DriverTexts t;
  CodeTexts sinks = t.sinks();
  classifyReaction(sinks, false);
  EXPECT_EQ(std::strlen(t.code[0]), 15u);
  EXPECT_STREQ(t.code[1], "untouched");
  EXPECT_STREQ(t.code[2], "untouched");
}

TEST_F(CentreMarking, FirstGenerationCodesComeFromTheMappingFlags) {
  setPreset("CLASSIFY_V2");
  options().overallHashcodes = 0;
  // Flags as the mapping would give them: the carbinol carbon and oxygen.
  current().flags[2] = current().flags[3] = 1;
  current().flags[900 + 2] = current().flags[900 + 3] = 1;
  // The product's hash weighs 1.1 against the educt's.
  double product = 0.0, educt = 0.0;
  componentHash(&current().mols[0], current().flags, product, 0);
  componentHash(&current().mols[1], current().flags + 900, educt, 0);
  char expected[32];
  formatCode(codeFromValue(1.1 * product + educt), expected, sizeof expected);
  DriverTexts t;
  CodeTexts sinks = t.sinks();
  classifyReaction(sinks, true);
  EXPECT_EQ(std::strlen(t.code[0]), 15u);
  EXPECT_STRNE(t.code[0], "000000000000000");
  EXPECT_STREQ(t.code[0], expected);
  EXPECT_STREQ(t.error, "Error(s): 0");
}

TEST_F(CentreMarking, ClusterValuesPairProductAndEductClusters) {
  // The centre marks flag the carbinol carbon and the oxygen on both sides
  // but no row between them: two clusters, one value each, ascending.
  markCentre();
  std::memcpy(savedFlags(), current().flags, 2 * 900);
  double values[8] = {};
  ASSERT_EQ(clusterHash(values, 7, 1, 1, 1, 1), 2);
  EXPECT_GT(values[1], 0.0);
  EXPECT_LE(values[1], values[2]);
  // With the C-O rows flagged too the centre is one cluster.
  for (int c = 0; c <= 1; ++c) {
    const RxMolRecord& m = current().mols[c];
    for (int r = 1; r <= m.nbonds; ++r)
      if (m.blist[0][r] + m.blist[1][r] == 5) savedFlags()[900 * c + 300 + r] = 1;
  }
  EXPECT_EQ(clusterHash(values, 7, 1, 1, 1, 1), 1);
}

TEST_F(CentreMarking, QualityCheck) {
  EXPECT_EQ(checkMapping(55), 2) << "nothing flagged";
  current().flags[2] = 1;
  EXPECT_EQ(checkMapping(55), 0);
  current().maps[1] = current().maps[2] = 0;
  EXPECT_EQ(checkMapping(55), 3) << "one of three heavy atoms mapped";
}

}  // namespace
