// Field labels, type positions and map lookups of the field trees.
#include "base/definition/field_trees.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins how field tree labels are cut and cased, and how types and fields are found in lists and
// maps, using literal inputs and opening no window or database.
TEST(FieldTreeTest, LabelsIndentThreeBlanksALevelUpToTheLimit) {
  EXPECT_EQ(FieldTreeLabel(1, "Mol", 0), "   mol");
  EXPECT_EQ(FieldTreeLabel(2, "Prep", 1), "      <PREP>");
  EXPECT_EQ(FieldTreeLabel(0, "Root", 1), "<ROOT>");
  std::string deep = FieldTreeLabel(57, "x", 0);
  // Three blanks a level would make 171 at level 57, but the indent stops at 169, so level 80
  // gives the same label.
  EXPECT_EQ(deep, std::string(169, ' ') + "x");
  EXPECT_EQ(FieldTreeLabel(80, "x", 0), deep);
}

TEST(FieldTreeTest, LongParentLabelsLoseTheirBrackets) {
  // 169 blanks and 29 characters make 198: no room for the brackets.
  std::string name(29, 'p');
  EXPECT_EQ(FieldTreeLabel(60, name.c_str(), 1), std::string(169, ' ') + std::string(29, 'P'));
  std::string shorter(28, 'p');
  // 169 blanks, 28 letters and two brackets make 199, which still fits; one letter more drops both
  // brackets.
  EXPECT_EQ(FieldTreeLabel(60, shorter.c_str(), 1), std::string(169, ' ') + "<" + std::string(28, 'P') + ">");
}

TEST(FieldTreeTest, TypePositions) {
  EXPECT_EQ(FieldTypePosition(GetLocalFieldTypeList(), 9), 8);
  EXPECT_EQ(FieldTypePosition(GetLocalFieldTypeList(), 17), 1);
  EXPECT_EQ(FieldTypePosition(GetRemoteFieldTypeList(), 17), 11);
  EXPECT_EQ(FieldTypePosition(GetLocalFieldTypeList(), 11), 1);
}

TEST(FieldTreeTest, FindFieldInMap) {
  const int32_t map[] = {-1, 0, 4, 7, 4};
  // Field 4 stands in slots 2 and 4; the first one is returned.
  EXPECT_EQ(FindFieldInMap(4, map, 5), 2);
  EXPECT_EQ(FindFieldInMap(-1, map, 5), 0);
  EXPECT_EQ(FindFieldInMap(9, map, 5), -1);
  // The count bounds the search: 7 is in slot 3, outside the first three slots.
  EXPECT_EQ(FindFieldInMap(7, map, 3), -1);
}

}  // namespace
