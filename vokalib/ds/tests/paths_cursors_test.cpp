/*
 * Checks how field numbers, path names and cursors work together on the sample database. A context
 * selects the level whose cursor is moved: 0 for the records, 2 for the entries of the repeating
 * group PREP. An entry's index has meaning only under the current record, so tests place the
 * record cursor first and then change the context. Later tests cover paths that carry several
 * cursor positions at once, two sessions on one file, and saving and restoring the cursors.
 */
#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"

namespace {

using PathsCursors = DsTest;

TEST_F(PathsCursors, CreationNumbersFieldsInAddOrderAndBuildsTheTree) {
  int32_t db = DSOpen(CreateSample().c_str());
  ASSERT_GT(db, 0) << ErrorText();
  // The total includes the root: field 0 is the root, 1 the key field, 2 PREP, and 3 and 4 are
  // NAME and MOL below it.
  EXPECT_EQ(DSGetFieldTot(), 5);
  EXPECT_EQ(DSGetFirstChild(0), 1);
  EXPECT_EQ(DSGetSibling(1), 2);
  EXPECT_EQ(DSGetFirstChild(2), 3);
  EXPECT_EQ(DSGetSibling(3), 4);
  EXPECT_LT(DSGetSibling(4), 1);
  EXPECT_EQ(DSGetFieldLevel(3), 2);
  EXPECT_EQ(DSIsParent(2, 4), 1);
  EXPECT_EQ(DSIsParent(4, 2), 0);  // ancestor first
  EXPECT_EQ(DSIsParent(4, 4), 1);
  char name[32];
  DSGetPathName(name, sizeof name, 3);
  EXPECT_STREQ(name, "PREP>NAME");
  EXPECT_EQ(DSFieldFromPathName("prep>name"), 3);
  int32_t key = 0;
  EXPECT_EQ(DSKeyField(&key), 1);
  EXPECT_EQ(key, 1);
}

TEST_F(PathsCursors, APathMayStartAtAFieldWhoseNameIsUnique) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  EXPECT_EQ(DSFieldFromPathName("NAME"), 3);        // below PREP, and the only NAME
  EXPECT_EQ(DSFieldFromPathName("mol"), 4);
  EXPECT_EQ(DSFieldFromPathName("PREP>MOL"), 4);    // from the root as before
  EXPECT_EQ(DSFieldFromPathName("NAME>MOL"), -1);   // MOL is not below NAME
  EXPECT_EQ(DSFieldFromPathName("MOL>NAME"), -1);
  EXPECT_EQ(DSFieldFromPathName("Root"), -1);       // the root is no field of a path
  EXPECT_EQ(DSFieldFromPathName("NOSUCH"), -1);
}

TEST_F(PathsCursors, IncrementWalksTheRepeatingGroupOfTheSecondRecord) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  for (int32_t id = 1; id <= 3; ++id) AddRecord(id, 3);
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  // Argument 1 gives the real count, while 0 gives just what is already known. The first call does
  // not leave its count behind for the second.
  EXPECT_EQ(DSGetCursorTot(1), 3);
  EXPECT_EQ(DSGetCursorTot(0), -1);  // not counted yet: unknown
  QELGlobalHandle path = DSGetPath(3);
  ASSERT_NE(path, 0u);
  // The path starts at record 2, entry 1. Two steps reach entries 2 and 3, and the third fails
  // because the record has three entries, leaving the path on the last one.
  EXPECT_EQ(DSIncrementPath(path, 3), 2);
  EXPECT_EQ(DSIncrementPath(path, 3), 2);
  EXPECT_LT(DSIncrementPath(path, 3), 0);
  auto* pairs = static_cast<RecordPathEntry*>(QELGlobalLock(path));
  EXPECT_EQ(pairs[0].field, 0);
  EXPECT_EQ(pairs[0].index, 2);
  EXPECT_EQ(pairs[1].field, 2);
  EXPECT_EQ(pairs[1].index, 3);
  // A field of -1 ends the pairs, so code that walks a path must stop there.
  EXPECT_EQ(pairs[2].field, -1);
  QELGlobalUnlock(path);
  ASSERT_EQ(DSSetPath(path), 2);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "N3");
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "2");
  DSDeletePath(path);
}

TEST_F(PathsCursors, AMovePastTheEndOfALevelCountsItUntilACursorAboveMoves) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  AddRecord(1, 3);
  AddRecord(2, 2);
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  EXPECT_EQ(DSGetCursorTot(0), -1);
  // An index far past the end makes the level get counted without moving the cursor, after which
  // argument 0 answers 3.
  EXPECT_EQ(DSSetCursorIndex(999999999), 0);  // no such entry, the cursor stays
  EXPECT_EQ(DSGetCursorIndex(), 1);
  EXPECT_EQ(DSGetCursorTot(0), 3);
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  EXPECT_EQ(DSGetCursorTot(0), 3);  // a move inside the level keeps its count
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSSetCursorIndex(2), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  EXPECT_EQ(DSGetCursorTot(0), -1);  // another record: not counted under it
  EXPECT_EQ(DSSetCursorIndex(999999999), 0);
  EXPECT_EQ(DSGetCursorTot(0), 2);  // the second record's own count
}

TEST_F(PathsCursors, DeletingARecordTakesItsEntriesAndAnotherSessionReadsItAsEmpty) {
  std::string file = CreateSample();
  int32_t a = DSOpen(file.c_str());
  for (int32_t id = 1; id <= 2; ++id) AddRecord(id, 2);
  int32_t b = DSOpen(file.c_str());
  ASSERT_GT(b, 0);
  EXPECT_EQ(DSDBIsDuplicateOpen(), 1);
  EXPECT_EQ(DSGetRootTot(0), 2);
  // Opening b made it the current database. The push puts a in its place for the delete, and the
  // pop brings b back with its own cursors and hit list.
  DSPushDB(a);
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  ASSERT_EQ(DSDelRecord(0), 1);
  EXPECT_EQ(DSGetRootTot(0), 1);
  DSPopDB();
  // b's hit list still names the deleted record: it reads as empty.
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "<none>");
  DSSetCursorContext(2);
  // A record that exists but has no entries counts 0, so -1 sets a deleted record apart from an
  // empty one.
  EXPECT_EQ(DSGetCursorTot(1), -1);
  DSClose(b);
  DSClose(a);
}

TEST_F(PathsCursors, SavedCursorStateComesBack) {
  ASSERT_GT(DSOpen(CreateSample().c_str()), 0);
  for (int32_t id = 1; id <= 3; ++id) AddRecord(id, 2);
  DSSetCursorContext(0);
  DSSetCursorIndex(3);
  QELGlobalHandle state = DSSaveCursorState();
  DSSetCursorIndex(1);
  DSRestoreCursorState(state);
  EXPECT_EQ(DSGetCursorContext(), 0);
  EXPECT_EQ(DSGetCursorIndex(), 3);
  // Three records were added, so 4 is refused and the restored cursor has a real upper bound.
  EXPECT_EQ(DSSetCursorIndex(4), 0);
  EXPECT_EQ(DSSetCursorContext(3), 0);  // NAME has no cursor of its own
}

}  // namespace
