// Names and descriptions of the automatic temporary lists.
#include "base/database/auto_temp_lists.h"

#include "core/files/tests/temp_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how automatic temporary lists are named and described, against a real database file. The
// fixture starts a session, builds a database with a root and an integer ID field, enters records
// 1 to 3 and finds them all, so each test begins with a current list of three hits. Next passes an
// origin to NextAutoTempListName and returns the name, with the description on request.
class AutoTempListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DSInit(10, nullptr);
    std::string path = home_.path() + "/lists.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    ASSERT_EQ(WSCreateClose(h), 1);
    ASSERT_GE(DSOpen(path.c_str()), 0);
    for (int32_t id = 1; id <= 3; ++id) {
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    ASSERT_EQ(DSFindAll(), 1);
  }
  void TearDown() override { DSEnd(); }
  std::string Next(int32_t origin, std::string* description = nullptr) {
    char name[16] = "", text[48] = "";
    NextAutoTempListName(origin, name, text);
    if (description) *description = text;
    return name;
  }
  TempHome home_;
};

TEST_F(AutoTempListTest, TheFirstFreeNumberIsTaken) {
  EXPECT_EQ(Next(7 * 256 + 7), "_t01");
  ASSERT_TRUE(DSSaveCurrentAutoList("_t01", "x"));
  ASSERT_TRUE(DSSaveCurrentAutoList("_t03", "x"));
  // "_t01" is object 0: present all the same.
  EXPECT_EQ(DSGetObjNumberFromName(kAutoListType, "_t01"), 0);
  // Numbers 01 and 03 are taken, so the gap at 02 is filled before 04 is considered.
  EXPECT_EQ(Next(7 * 256 + 7), "_t02");
}

TEST_F(AutoTempListTest, DescriptionsByOriginAndCount) {
  std::string description;
  Next(7 * 256 + 7, &description);
  EXPECT_EQ(description, "SSS;3 hits");
  Next(7 * 256 + 15, &description);
  EXPECT_EQ(description, "3 hits");
  Next(8 * 256 + 9, &description);
  EXPECT_EQ(description, "LOGIC;3 hits");
  // This origin is not a known one, as checked below, yet it still gets the plain count.
  Next(7 * 256 + 12, &description);
  EXPECT_EQ(description, "3 hits");
  // The search narrows the current list to one record, which brings out the singular "hit".
  QParsed* one = QParse("ID = 2", 0);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(QSearch(one), 1);
  QFree(one);
  Next(7 * 256 + 7, &description);
  EXPECT_EQ(description, "SSS;1 hit");
  EXPECT_EQ(IsKnownSearchOrigin(7 * 256 + 12), 0);
  EXPECT_EQ(IsKnownSearchOrigin(20 * 256 + 8), 1);
}

TEST_F(AutoTempListTest, QueryNames) {
  // Writable arrays, because the name is changed in place.
  char a[] = "_t07", b[] = "mine";
  TempListToQueryName(a);
  TempListToQueryName(b);
  EXPECT_STREQ(a, "_q07");
  EXPECT_STREQ(b, "mine");
}

}  // namespace
