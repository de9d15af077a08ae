// The list of open form windows by database: one entry per database, at
// most six, most recently activated first.
#include "base/shell/form_windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the ordered list that pairs database ids with form windows: what it refuses, how its
// order changes, and which mode is given when there is no form. Databases walks the entries from
// index 0 until the id is -1, so a test can compare the whole order at once. The list outlives the
// fixture, which therefore empties it after each test.
std::vector<int32_t> Databases() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) ids.push_back(GetFormWindowEntryDB(i));
  return ids;
}

class FormWindowList : public ::testing::Test {
 protected:
  void TearDown() override {
    while (GetFormWindowEntryDB(0) != -1) RemoveFormWindowEntry(GetFormWindowEntryDB(0));
  }
  // The tests compare only the addresses of these records.
  QELWindowRecord windows_[8]{};
};

TEST_F(FormWindowList, OneEntryPerDatabaseAndSixAtMost) {
  for (int32_t id = 10; id < 16; ++id) EXPECT_EQ(AddFormWindowEntry(id, &windows_[id - 10]), 1);
  EXPECT_EQ(AddFormWindowEntry(12, &windows_[7]), 0) << "a database has one window";
  EXPECT_EQ(AddFormWindowEntry(20, &windows_[6]), 0) << "the list is full";
  EXPECT_EQ(AddFormWindowEntry(-1, &windows_[6]), 0) << "-1 ends the list";
  EXPECT_EQ(Databases(), (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(GetFormWindowEntryDB(6), -1);
  EXPECT_EQ(GetFormWindowEntryDB(-1), -1);
  EXPECT_EQ(GetFormWindowEntryWindow(2), &windows_[2]);
}

TEST_F(FormWindowList, MovingToTheFrontAndRemovingKeepTheOthersInOrder) {
  for (int32_t id : {1, 2, 3, 4}) AddFormWindowEntry(id, &windows_[id]);
  // Entries ahead of the moved one slide back one place and those behind it stay: 1, 2, 3, 4
  // becomes 3, 1, 2, 4.
  EXPECT_EQ(MoveFormWindowEntryToFront(3), 1);
  EXPECT_EQ(Databases(), (std::vector<int32_t>{3, 1, 2, 4}));
  EXPECT_EQ(MoveFormWindowEntryToFront(9), 0);
  EXPECT_EQ(RemoveFormWindowEntry(1), 1);
  EXPECT_EQ(Databases(), (std::vector<int32_t>{3, 2, 4}));
  EXPECT_EQ(FindFormWindowEntry(4), 2);
  EXPECT_EQ(FindFormWindowEntry(1), -1);
  EXPECT_EQ(RemoveFormWindowEntry(1), 0);
  EXPECT_EQ(AddFormWindowEntry(1, &windows_[1]), 1) << "room again";
  EXPECT_EQ(Databases(), (std::vector<int32_t>{3, 2, 4, 1}));
}

TEST(FormWindowMode, WithoutAFormOrAWindowTheModeIsQuery) {
  EXPECT_EQ(GetFormMode(0), 1);
  EXPECT_EQ(GetWindowFormMode(nullptr), 1);
}

}  // namespace
