// The columns a substituent database gives an R-group, and the mapping of
// its fields onto another database.
#include "addins/quadrel/substituents/substituent_columns.h"
#include "addins/quadrel/substituents/tests/fake_substituent_host.h"

#include <gtest/gtest.h>

namespace {

using quadrel::MapFieldToDb;
using quadrel::SubstituentColumnsFor;
using quadrel_test::FakeSubstituentHost;

// Fields are numbered from 1 in the order given, so "abbreviation" is 3 and "SUBSTITUENTS" is 18.
// The columns keep that order. Eight fields give none: the structure, the footnote flag, the type
// 8 field, the names starting with "_", "*" or "#", the empty name and "stituent".
TEST(SubstituentColumns, UsableFieldsBecomeColumnsSizedByType) {
  FakeSubstituentHost host;
  host.AddDb(5, "/s.db",
             {{"Substituent", 9}, {"Footnote", 1}, {"abbreviation", 1, 12}, {"Name", 1, 40}, {"Note", 2},
              {"pIC50", 4}, {"Count", 3}, {"Picture", 15}, {"Scheme", 10}, {"Ring", 9}, {"Formula", 11},
              {"Odd", 77, 33}, {"Parent", 8}, {"_hidden", 1}, {"*fmla_Substituent", 11}, {"#id", 3},
              {"stituent", 1}, {"SUBSTITUENTS", 1}, {"", 1}},
             "abbreviation");
  host.dbs[5].open = true;
  auto columns = SubstituentColumnsFor(host, 5, 2);
  // The key field named in AddDb becomes type 99, labelled with the R-group, and keeps its own
  // width of 12. A text field without a width gets 30, as SUBSTITUENTS shows. The unlisted type 77
  // keeps its width of 33 but gets height 0.
  struct Want {
    const char* name;
    int32_t type, width, height;
    const char* label;
    int32_t dbField;
  } want[] = {{"R2_abbreviation", 99, 12, 128, "R2", 3}, {"R2_Name", 1, 40, 128, "", 4},
              {"R2_Note", 2, 20, 128, "", 5},          {"R2_pIC50", 4, 8, 128, "", 6},
              {"R2_Count", 3, 8, 128, "", 7},          {"R2_Picture", 15, 50, 1080, "", 8},
              {"R2_Scheme", 10, 50, 1080, "", 9},      {"R2_Ring", 9, 25, 720, "", 10},
              {"R2_Formula", 11, 15, 128, "", 11},     {"R2_Odd", 77, 33, 0, "", 12},
              {"R2_SUBSTITUENTS", 1, 30, 128, "", 18}};
  // A different count must stop the test here, because the loop indexes want by the number of
  // columns.
  ASSERT_EQ(columns.size(), std::size(want));
  for (size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(columns[i].name, want[i].name);
    EXPECT_EQ(columns[i].type, want[i].type);
    EXPECT_EQ(columns[i].width, want[i].width);
    EXPECT_EQ(columns[i].height, want[i].height);
    EXPECT_EQ(columns[i].label, want[i].label);
    EXPECT_EQ(columns[i].dbField, want[i].dbField);
  }
}

// Id 9 was not added to the host, and the result is an empty list.
TEST(SubstituentColumns, AMissingDatabaseGivesNoColumns) {
  FakeSubstituentHost host;
  EXPECT_TRUE(SubstituentColumnsFor(host, 9, 1).empty());
}

// Field numbers count from 1 and -1 means no match. Name is field 3 in database 1 but field 1 in
// database 2, so a number cannot be carried over unmapped.
TEST(MapFieldToDb, FieldsAreMatchedByNameWithTheDerivedPrefixOfTheTarget) {
  FakeSubstituentHost host;
  host.AddDb(1, "/local.db", {{"Substituent", 9}, {"*fmla_Substituent", 11}, {"Name", 1}}, "Name");
  host.AddDb(2, "/remote.db", {{"Name", 1}, {"#fmla_Substituent", 11}, {"Substituent", 9}}, "Name");
  host.AddDb(3, "/other.db", {{"Substituent", 9}, {"*fmla_Substituent", 11}}, "Substituent");
  for (int32_t id : {1, 2, 3}) host.dbs[id].open = true;
  // Databases 1 and 3 stay local, which is what decides between "*" and "#" below.
  host.dbs[2].local = false;
  struct Case {
    int32_t a, field, b, want;
  } cases[] = {
      {1, 3, 1, 3},   // the same database: the same field
      {1, 3, 2, 1},   // by name
      {1, 2, 2, 2},   // "*" becomes "#" from a local to a remote database
      {2, 2, 1, 2},   // and back
      {1, 2, 3, 2},   // two local databases keep "*"
      {1, 3, 3, -1},  // no such field
      {1, 9, 2, -1},  // no such source field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ":" << c.field << "->" << c.b);
    EXPECT_EQ(MapFieldToDb(host, c.a, c.field, c.b), c.want);
  }
}

}  // namespace
