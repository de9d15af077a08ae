/*
 * Checks the table that hands out object IDs and maps an ID to its owner handle and index. The
 * table is shared by the whole process, so the fixture frees it before and after each test, and
 * the first request builds it again. Most tests call the table directly, while the compaction test
 * changes it through edits of a real sketch.
 */
#include "sketch/model/obj_ids.h"

#include "sketch/model/change_tracking.h"

#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ObjIDs : public ::testing::Test {
 protected:
  void SetUp() override { FreeSkObjIDTable(); }
  void TearDown() override { FreeSkObjIDTable(); }
};

TEST_F(ObjIDs, FirstIDIsOneOfFiveHundred) {
  EXPECT_EQ(NewSkObjID(5, 0, 0), 1);
  EXPECT_EQ(GetSkObjIDTableSize(), 500);
  // Of the 500 entries two are not free: ID 1, just handed out, and 0, which is never a valid ID.
  EXPECT_EQ(GetSkObjIDFreeCountForTest(), 498);
}

TEST_F(ObjIDs, ReserveGrowsByTheRequestWhenLarge) {
  ASSERT_EQ(InitSkObjIDTable(), 1);
  while (GetSkObjIDFreeCountForTest() > 10) NewSkObjID(5, 0, 0);
  // Ten IDs are still free, yet the table grows by the full request and not by the shortfall: 500
  // + 1000 = 1500.
  EXPECT_EQ(ReserveSkObjIDs(1000), 1);
  EXPECT_EQ(GetSkObjIDTableSize(), 1500);
}

TEST_F(ObjIDs, ValidityChecks) {
  int32_t sketchID = NewSkObjID(9, kSketchIDIndex, 0);
  QELGlobalHandle owner = 0;
  int32_t index = 0;
  // A sketch's own ID is refused as an object ID, but the index is still filled in, so a caller
  // can tell this case apart.
  EXPECT_EQ(ValidSkObjID(sketchID, &owner, &index), 0);
  EXPECT_EQ(index, kSketchIDIndex);
  EXPECT_EQ(ValidSkObjID(0, &owner, &index), 0);
  // The table size is one past the highest ID, so it is already out of range.
  EXPECT_EQ(ValidSkObjID(GetSkObjIDTableSize(), &owner, &index), 0);
  int32_t item = NewSkObjID(9, 3, 3);
  EXPECT_EQ(ValidSkObjID(item, &owner, &index), 1);
  EXPECT_EQ(owner, 9u);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(IsSkObjIDAt(item, 3), 1);
}

TEST_F(ObjIDs, FreedIDsComeBackAfterTheOthers) {
  for (int i = 0; i < 7; ++i) NewSkObjID(5, i, i);
  FreeSkObjID(7);
  QELGlobalHandle owner = 0;
  int32_t index = 0;
  EXPECT_EQ(ValidSkObjID(7, &owner, &index), 0);
  int32_t n = GetSkObjIDFreeCountForTest();
  // The freed ID waits behind all others: n - 1 requests pass before 7 is given out again, which
  // keeps stale references from matching a new object soon.
  for (int i = 0; i < n - 1; ++i) EXPECT_NE(NewSkObjID(5, 0, 0), 7);
  EXPECT_EQ(NewSkObjID(5, 0, 0), 7);
}

TEST_F(ObjIDs, FreeingTwiceOrOutOfRangeDoesNothing) {
  int32_t a = NewSkObjID(5, 0, 0);
  int32_t b = NewSkObjID(5, 1, 1);
  FreeSkObjID(a);
  int32_t freeCount = GetSkObjIDFreeCountForTest();
  // If a second release counted, the same ID would be free twice and the set below would meet it
  // twice.
  FreeSkObjID(a);
  FreeSkObjID(0);
  FreeSkObjID(-1);
  FreeSkObjID(100000);
  EXPECT_EQ(GetSkObjIDFreeCountForTest(), freeCount);
  // Every ID handed out afterwards is distinct and the in-use one stays.
  std::set<int32_t> seen;
  for (int i = 0; i < freeCount; ++i) EXPECT_TRUE(seen.insert(NewSkObjID(5, 2, 2)).second);
  EXPECT_EQ(seen.count(b), 0u);
}

TEST_F(ObjIDs, CompactionKeepsLiveIDsCurrent) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 3);
  int32_t gone = GetObjID(s, 1);
  int32_t kept = GetObjID(s, 4);
  DeleteObj(s, 1);
  CompactSketch(s, 0);
  QELGlobalHandle owner = 0;
  int32_t index = 0;
  EXPECT_EQ(ValidSkObjID(kept, &owner, &index), 1);
  // Removing item 1 moves the last bond from index 4 to 3. Its ID stays the same and the table
  // entry follows the move.
  EXPECT_EQ(index, 3);
  EXPECT_EQ(ValidSkObjID(gone, &owner, &index), 0);
  EXPECT_GT(GetSketchID(s), 0);
}

}  // namespace
