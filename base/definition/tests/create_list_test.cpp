// The field list of Create Database: defaults, links, levels and the
// checks of names.
#include "base/definition/create_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list outlives a single test, so TearDown frees it; text the calls write to stderr is
// captured and dropped.
class CreateListTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::internal::CaptureStderr(); }
  void TearDown() override {
    FreeCreateList();
    testing::internal::GetCapturedStderr();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const CreateFieldRecord& r : CreateFieldListForTest()) names.push_back(r.name);
    return names;
  }
};

TEST_F(CreateListTest, TheDefaultsAreRootAndAnIntegerID) {
  ResetCreateList(nullptr, 1);
  const std::vector<CreateFieldRecord>& list = CreateFieldListForTest();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].name, "Root");
  EXPECT_EQ(list[0].type, 8);
  // A parent of -1 marks the root. Parents are numbered from 1 in parentNumber, and other fields
  // have 0 there.
  EXPECT_EQ(list[0].parent, -1);
  EXPECT_EQ(list[0].parentNumber, 1);
  EXPECT_STREQ(list[1].name, "ID");
  EXPECT_EQ(list[1].type, 3);
  EXPECT_EQ(list[1].length, 20);
  EXPECT_EQ(list[1].parent, 0);
  EXPECT_EQ(list[1].level, 1);
}

// The parent argument is a list index. PREP is 2, so YIELD and CODE come at level 2 and are
// displayed right after it as 3 and 4, which moves NOTE, added before them, to 5.
TEST_F(CreateListTest, LinksGiveLevelsAndDepthFirstDisplayOrder) {
  ResetCreateList(nullptr, 1);
  ASSERT_EQ(AddCreateField(nullptr, "PREP", "", 8, 0, 0, -1, nullptr), 1);   // 2
  ASSERT_EQ(AddCreateField(nullptr, "NOTE", "", 2, 0, 0, -1, nullptr), 1);   // 3
  ASSERT_EQ(AddCreateField(nullptr, "YIELD", "", 4, 0, 2, -1, nullptr), 1);  // 4
  ASSERT_EQ(AddCreateField(nullptr, "CODE", "", 1, 5, 2, -1, nullptr), 1);   // 5
  const std::vector<CreateFieldRecord>& list = CreateFieldListForTest();
  struct Row {
    // In firstChild and nextSibling 0 means none: index 0 is the root, which is no field's child
    // or sibling.
    int32_t level, display, parentNumber, firstChild, nextSibling;
  } rows[] = {{0, 0, 1, 1, 0}, {1, 1, 0, 0, 2}, {1, 2, 2, 4, 3}, {1, 5, 0, 0, 0}, {2, 3, 0, 0, 5}, {2, 4, 0, 0, 0}};
  ASSERT_EQ(list.size(), 6u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].level, rows[i].level) << i;
    EXPECT_EQ(list[i].displayOrder, rows[i].display) << i;
    EXPECT_EQ(list[i].parentNumber, rows[i].parentNumber) << i;
    EXPECT_EQ(list[i].firstChild, rows[i].firstChild) << i;
    EXPECT_EQ(list[i].nextSibling, rows[i].nextSibling) << i;
  }
}

TEST_F(CreateListTest, BadFieldsAreNotAdded) {
  ResetCreateList(nullptr, 1);
  EXPECT_EQ(AddCreateField(nullptr, "", "", 3, 0, 0, -1, nullptr), 0);
  EXPECT_EQ(AddCreateField(nullptr, "NA ME", "", 3, 0, 0, -1, nullptr), 0);
  // A field of type 1 needs a length within bounds: 0 and 81 are both refused.
  EXPECT_EQ(AddCreateField(nullptr, "CODE", "", 1, 0, 0, -1, nullptr), 0);
  EXPECT_EQ(AddCreateField(nullptr, "CODE", "", 1, 81, 0, -1, nullptr), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Root", "ID"}));
}

TEST_F(CreateListTest, NamesMustBeValidAndUniqueUnderTheirParent) {
  ResetCreateList(nullptr, 1);
  ASSERT_EQ(AddCreateField(nullptr, "PREP", "", 8, 0, 0, -1, nullptr), 1);
  ASSERT_EQ(AddCreateField(nullptr, "YIELD", "", 4, 0, 2, -1, nullptr), 1);
  // The choice is the parent's list index and the current record, here the root and ID. The name
  // id clashes under the root, while yield does not, because YIELD belongs to PREP.
  SetCreateChoiceForTest(0, 1);
  EXPECT_EQ(CheckCreateFieldName(nullptr, "id", 1), 0);
  EXPECT_EQ(CheckCreateFieldName(nullptr, "yield", 1), 1);
  EXPECT_EQ(CheckCreateFieldName(nullptr, "1ABC", 1), 0);
  EXPECT_EQ(CheckCreateFieldName(nullptr, "*HIDDEN", 1), 0);
  // Editing the current record itself keeps its own name.
  EXPECT_EQ(CheckCreateFieldName(nullptr, "id", 0), 1);
  // With PREP, index 2, as the parent, Yield now clashes with its child YIELD.
  SetCreateChoiceForTest(2, 1);
  EXPECT_EQ(CheckCreateFieldName(nullptr, "Yield", 1), 0);
}

}  // namespace
