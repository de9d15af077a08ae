#include "ds_fixture.h"

#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_user_data.h"

#include <cstring>

namespace {

using UserData = DsTest;

std::string EntryName(int32_t index) {
  char name[300] = "?";
  int32_t size = -1, type = -1;
  if (!DSGetUserDataInfo(index, &size, &type, sizeof name, name)) return "<none>";
  return name;
}

TEST_F(UserData, AnEntryReadsBackWholeThroughABufferOfItsReportedSize) {
  EXPECT_EQ(DSUserDataCount(), -1);  // no database
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  EXPECT_EQ(DSUserDataCount(), 0);
  const std::string definition = "TABLE\nCOLUMN ID\nCOLUMN MOL\n";
  ASSERT_EQ(DSAddUserData(1001, "_27", 0, definition.c_str(), 256, "Last SAR Table"), 1);
  ASSERT_EQ(DSUserDataCount(), 1);
  int32_t size = 0, type = 0;
  char name[256];
  ASSERT_EQ(DSGetUserDataInfo(0, &size, &type, sizeof name, name), 1);
  EXPECT_EQ(type, 1001);
  EXPECT_STREQ(name, "_27");
  EXPECT_EQ(size, static_cast<int32_t>(definition.size()) + 1);
  // The caller copies at most size - 1 characters from the library's copy.
  int32_t dataSize = 0;
  const char* data = DSGetUserData(0, &dataSize);
  ASSERT_NE(data, nullptr);
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  std::strncpy(buffer.data(), data, static_cast<size_t>(size) - 1);
  EXPECT_EQ(std::string(buffer.data()), definition);
  EXPECT_EQ(DSFindUserData(1001, "_27"), 0);
  EXPECT_EQ(DSFindUserData(1002, "_27"), -1);
  DSClose(db);
  ASSERT_GT(DSOpen(path.c_str()), 0);  // kept with the database
  EXPECT_EQ(DSUserDataCount(), 1);
  EXPECT_EQ(EntryName(0), "_27");
}

TEST_F(UserData, DeletingFromTheEndKeepsTheOthersAndIndexesCloseUp) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSPutObj(-3, "Form", 0, "f", 1, ""), 1);  // an ordinary object stays apart
  for (const char* n : {"_10", "keep", "_20"}) ASSERT_EQ(DSAddUserData(1001, n, 0, "x", 1, ""), 1);
  ASSERT_EQ(DSAddUserData(7, "_30", 0, "y", 1, ""), 1);
  // The add-in's clean-up: every type-1001 entry named "_..." from the last down.
  for (int32_t k = DSUserDataCount() - 1; k >= 0; --k) {
    char name[256];
    int32_t size = 0, type = 0;
    ASSERT_EQ(DSGetUserDataInfo(k, &size, &type, sizeof name, name), 1);
    if (type == 1001 && name[0] == '_') DSDeleteUserData(k);
  }
  ASSERT_EQ(DSUserDataCount(), 2);
  EXPECT_EQ(EntryName(0), "keep");
  EXPECT_EQ(EntryName(1), "_30");
  EXPECT_EQ(DSGetObjNumberFromName(-3, "Form"), 0);
  // A new entry after deletions takes a free object name, never another's.
  ASSERT_EQ(DSAddUserData(1001, "_40", 0, "z", 1, ""), 1);
  EXPECT_EQ(DSUserDataCount(), 3);
  EXPECT_EQ(EntryName(2), "_40");
}

TEST_F(UserData, ReplacingKeepsNameAndIndex) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSAddUserData(1, "a", 0, "old", 3, "d1"), 1);
  ASSERT_EQ(DSAddUserData(1, "b", 0, "other", 5, ""), 1);
  ASSERT_EQ(DSReplaceUserData(0, 2, "newer", 5, nullptr), 1);
  int32_t size = 0, type = 0;
  ASSERT_EQ(DSGetUserDataInfo(0, &size, &type, 0, nullptr), 1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(size, 6);
  EXPECT_STREQ(DSGetUserData(0, nullptr), "newer");
  EXPECT_EQ(EntryName(0), "a");
  EXPECT_STREQ(DSGetUserData(1, nullptr), "other");
}

TEST_F(UserData, BadCallsAndDamagedEntriesAreRefusedOrSkipped) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSAddUserData(1, "", 0, "x", 1, ""), 0);
  EXPECT_EQ(DSAddUserData(1, "n", 0, nullptr, 4, ""), 0);
  EXPECT_EQ(DSGetUserDataInfo(0, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(DSGetUserData(-1, nullptr), nullptr);
  EXPECT_EQ(DSReplaceUserData(3, 1, "x", 1, ""), 0);
  DSDeleteUserData(5);  // nothing to delete, nothing breaks
  // Data stop at a NUL and at the size given; names are cut to 255 bytes.
  ASSERT_EQ(DSAddUserData(1, std::string(300, 'n').c_str(), 0, "abc\0def", 7, ""), 1);
  EXPECT_EQ(EntryName(0), std::string(255, 'n'));
  EXPECT_STREQ(DSGetUserData(0, nullptr), "abc");
  ASSERT_EQ(DSAddUserData(1, "short", 0, "abcdef", 2, ""), 1);
  EXPECT_STREQ(DSGetUserData(1, nullptr), "ab");
  // An entry object whose lengths run past its bytes is not an entry.
  const unsigned char damaged[] = {1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'x'};
  ASSERT_EQ(DSPutObj(kDSUserDataObject, "U99", 0, damaged, sizeof damaged, ""), 1);
  EXPECT_EQ(DSUserDataCount(), 2);
}

}  // namespace
