// S-group lines read into the staging table: numbers, types and lists
// outside what the file may name are dropped, never indexed.
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/molfile/tests/molfile_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using molfile_test::ReadText;

std::string Chain(const std::string& properties) {
  return "chain\n\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 C   0  0\n"
         "    2.0000    0.0000    0.0000 C   0  0\n    3.0000    0.0000    0.0000 C   0  0\n"
         "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n" +
         properties + "M  END\n";
}

int32_t FirstSgroupType(const std::string& properties) {
  Sketch* s = ReadText(Chain(properties));
  if (!s) return -2;
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  int32_t type = g < 0 ? -1 : SkGetSgroupType(s, g);
  DisposeSketch(s);
  return type;
}

TEST(SgroupLines, TypesAndSubtypes) {
  struct Case {
    const char* lines;
    int32_t type;
  } cases[] = {
      {"M  STY  1   1 COP\nM  SST  1   1 ALT\nM  SAL   1  2   2   3\n", 7},
      {"M  STY  1   1 SRU\nM  SST  1   1 ALT\nM  SAL   1  2   2   3\n", 3},
      {"M  SAL   1  2   2   3\nM  STY  1   1 SRU\n", -1},  // atoms named before the type
      {"M  STY  1   1 sru\nM  SAL   1  2   2   3\n", -1},  // names are exact
      {"M  STY  1   0 SRU\nM  SAL   0  2   2   3\n", -1},  // number 0
      {"M  STY  1   1 MUL\nM  SAL   1  2   2   3\nM  SMT   1 3\n", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstSgroupType(c.lines), c.type) << c.lines;
}

TEST(SgroupLines, BracketsBeyondTheRecordsRoomAreRefused) {
  std::string lines = "M  STY  1   1 SRU\nM  SAL   1  2   2   3\n";
  for (int k = 0; k < 7; ++k) lines += "M  SDI   1  4    1.0000    1.0000    1.0000    0.0000\n";
  Sketch* s = ReadText(Chain(lines));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupBracketCount(s, g), kStagedBrackets);
  DisposeSketch(s);
}

TEST(SgroupLines, HugeNumbersAndUnknownTypesAreNoted) {
  Sketch* s = ReadText(Chain("M  STY  2   1 XYZ9999 SUP\nM  SAL9999  2   1   2\nM  SAL   1  1   1\n"));
  ASSERT_NE(s, nullptr);
  int32_t g = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupSuperatom);
  DisposeSketch(s);
}

TEST(SgroupLines, KeywordTables) {
  EXPECT_EQ(LookupSgroupKeyword("SUP", 1), 2);
  EXPECT_EQ(LookupSgroupKeyword("DAT", 1), 19);
  EXPECT_EQ(LookupSgroupKeyword("BLO", 2), 3);
  EXPECT_EQ(LookupSgroupKeyword("EU", 5), 2);
  EXPECT_EQ(LookupSgroupKeyword("T", 9), 3);
  EXPECT_EQ(LookupSgroupKeyword("sup", 1), -1);
  EXPECT_STREQ(SgroupTypeName(8), "COP");
  EXPECT_STREQ(SgroupSubtypeName(8), "RAN");
}

}  // namespace
