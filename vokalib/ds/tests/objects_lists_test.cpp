/*
 * Exercises stored objects and named record lists by writing them, reading them back and, where
 * storage matters, closing and reopening the file. Calls such as DSGetObjInfo and DSDeleteObj take
 * an object's number, which shifts when an earlier object goes, so tests look it up by name again.
 * SaveList builds a named list from hit-list positions, and CurrentIds unpacks the list that
 * DSTwoListLogic leaves behind so that it compares as a plain vector. The last test edits from
 * inside a status callback.
 */
#include "ds_fixture.h"

#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"

#include <vector>

namespace {

using ObjectsLists = DsTest;

TEST_F(ObjectsLists, DeletingRenumbersLaterObjectsAndNamesAreChecked) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  ASSERT_EQ(DSPutObj(-3, "FormA", 0, "a", 1, "first"), 1);
  ASSERT_EQ(DSPutObj(-3, "FormB", 0, "bb", 2, "second"), 1);
  ASSERT_EQ(DSPutObj(1001, "AddIn", 0, "ccc", 3, std::string(60, 'd').c_str()), 1);
  EXPECT_EQ(DSGetObjNumberFromName(-3, "FormA"), 0);  // object 0 is real
  EXPECT_EQ(DSGetObjNumberFromName(-3, "Missing"), -1);
  // Numbers start at 0 and stay without gaps: FormA is 0, FormB 1 and AddIn 2, so removing 1 moves
  // AddIn down to 1. A number kept from before a delete may name another object.
  ASSERT_EQ(DSDeleteObj(1), 1);
  EXPECT_EQ(DSGetMaxObjs(), 2);
  EXPECT_EQ(DSGetObjNumberFromName(1001, "addin"), 1);
  char description[64];
  // The buffer has room for all sixty characters, so the cut to 40 comes from the store and not
  // from this read.
  ASSERT_EQ(DSGetObjDesc(1, nullptr, nullptr, description, sizeof description), 1);
  EXPECT_EQ(std::string(description), std::string(40, 'd'));
  EXPECT_EQ(DSPutObj(-3, "ThirteenChars", 0, "x", 1, ""), 0);
  EXPECT_FALSE(ErrorText().empty());
  ASSERT_EQ(DSPutObj(-3, "FormA", 0, "zz", 2, "again"), 1);  // replaces
  EXPECT_EQ(DSGetMaxObjs(), 2);
  int32_t size = 0;
  EXPECT_EQ(Text(DSGetObjHandle(0, &size)), "zz");
}

TEST_F(ObjectsLists, AProgramsLoadFlagStaysWithItThroughLocksUpdatesAndReopening) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_EQ(DSPutObj(-8, "Auto", 16, "PLEX", 4, "runs at open"), 1);
  ASSERT_EQ(DSPutObj(-8, "Plain", 0, "PLEX", 4, ""), 1);
  auto flagsOf = [](const char* name) {
    int32_t flags = 0, type = 0;
    char text[32];
    // EXPECT is used because a fatal ASSERT returns no value and would not compile in a lambda
    // that returns the flags.
    EXPECT_EQ(DSGetObjInfo(DSGetObjNumberFromName(-8, name), &flags, &type, text, sizeof text), 1);
    return flags;
  };
  EXPECT_EQ(flagsOf("Auto") & 16, 16);
  EXPECT_EQ(flagsOf("Plain") & 16, 0);
  ASSERT_EQ(DSSetObjLock(DSGetObjNumberFromName(-8, "Auto"), 1), 1);
  // The 0 passed here does not clear bit 16, whereas storing the object again with DSPutObj and 0
  // does, as the end of the test shows.
  ASSERT_EQ(DSUpdateObj(DSGetObjNumberFromName(-8, "Auto"), 0, "PLEX2", 5, nullptr), 1);
  EXPECT_EQ(flagsOf("Auto") & 16, 16);
  EXPECT_EQ(DSGetObjLock(DSGetObjNumberFromName(-8, "Auto")), 1);
  char opened[600];
  DSGetDbPath(opened, sizeof opened);
  EXPECT_EQ(std::string(opened), path);
  DSClose(db);
  db = DSOpen(path.c_str());
  EXPECT_EQ(flagsOf("Auto") & 16, 16);
  ASSERT_EQ(DSPutObj(-8, "Auto", 0, "PLEX", 4, ""), 1);  // stored again without it
  EXPECT_EQ(flagsOf("Auto") & 16, 0);
  DSClose(db);
  DSGetDbPath(opened, sizeof opened);
  EXPECT_STREQ(opened, "");
}

TEST_F(ObjectsLists, TemporaryObjectsStayOutOfTheFile) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_EQ(DSPutObj(-2, "_t01", 1, "SECRETBYTES", 11, ""), 1);
  ASSERT_EQ(DSPutObj(-3, "Form", 0, "f", 1, ""), 1);
  EXPECT_EQ(DSGetObjNumberFromName(-2, "_t01"), 1);  // after the stored ones
  int32_t flags = 0;
  ASSERT_EQ(DSGetObjInfo(1, &flags, nullptr, nullptr, 0), 1);
  EXPECT_EQ(flags & 1, 1);
  DSClose(db);
  EXPECT_EQ(FileBytes(path).find("SECRETBYTES"), std::string::npos);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSGetObjNumberFromName(-2, "_t01"), -1);
  EXPECT_EQ(DSGetMaxObjs(), 1);
}

std::vector<int64_t> CurrentIds() {
  QELGlobalHandle list = DSGetCurrentList(0);
  std::vector<int64_t> ids;
  auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(list));
  // The list starts with a four-byte count, low byte first, and the eight-byte IDs follow, so ID k
  // begins at byte 4 + 8 * k. The cast keeps the top byte from being shifted into the sign bit of
  // an int.
  uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  for (uint32_t k = 0; k < count; ++k) {
    int64_t id = 0;
    for (int i = 7; i >= 0; --i) id = id << 8 | bytes[4 + 8 * k + i];
    ids.push_back(id);
  }
  QELGlobalUnlock(list);
  qelGlobalFree(list);
  return ids;
}

void SaveList(const char* name, std::vector<int32_t> positions) {
  for (size_t i = 0; i < positions.size(); ++i) {
    // Searching again on each pass makes a position count among all records, whatever the step
    // before left as the hit list.
    ASSERT_EQ(DSFindAll(), 1);
    DSSetCursorContext(0);
    ASSERT_EQ(DSSetCursorIndex(positions[i]), 1);
    ASSERT_GE(DSMoveCurrentToList(name, "", 1, 1, 1, 0), 0);
  }
}

TEST_F(ObjectsLists, ListLogicGivesTheHitList) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  for (int32_t id = 1; id <= 4; ++id) AddRecord(id, 0);
  SaveList("L1", {1, 2, 3});
  SaveList("L2", {2, 3, 4});
  struct Case {
    int32_t op;
    // With L1 = {1, 2, 3} and L2 = {2, 3, 4}, op 1 keeps what both hold, 0 joins them and 2 takes
    // L2 away from L1.
    std::vector<int64_t> expected;
  } cases[] = {{1, {2, 3}}, {0, {1, 2, 3, 4}}, {2, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    ASSERT_EQ(DSTwoListLogic("L1", "L2", c.op), 1);
    EXPECT_EQ(CurrentIds(), c.expected);
  }
  EXPECT_LT(DSTwoListLogic("L1", "Nope", 1), 0);
}

TEST_F(ObjectsLists, InsideTheCallbackWritesAreRefusedAndAnswersWork) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  AddRecord(1, 0);
  // Static because a lambda passed as a plain function pointer cannot capture. Starting at -1 lets
  // the later 0 prove that the callback ran and its write was refused.
  static int32_t putResult = -1;
  DSSetStatusCallback([](int32_t, int32_t, int32_t) -> int32_t {
    int32_t two = 2;
    putResult = DSPutField(1, &two, 4);
    DSSetUserResponse("answer");
    return 1;
  });
  EXPECT_EQ(DSStatus2(21, 0, 0), 1);
  EXPECT_EQ(putResult, 0);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "1");
  DSSetStatusCallback(nullptr);
}

}  // namespace
