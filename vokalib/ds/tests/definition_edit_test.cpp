/*
 * Checks edits to the field definition of an open database: fields added or deleted in a batch,
 * and vocabularies that wait for a flush. Each test starts from the sample's fields 0 to 4, so
 * added fields are numbered from 5. Ending a batch with 1 keeps its edits and with 0 drops them;
 * the batch tests then reopen the file to check what was stored.
 */
#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"

namespace {

using DefinitionEdit = DsTest;

TEST_F(DefinitionEdit, ABatchAddsAParentAndItsChildTogether) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 1);
  ASSERT_EQ(DSEditBeginBatch(), 1);
  int32_t parent = DSEditAddField("SAMPLES", "", 8, 0, 0, 0, -1);
  ASSERT_EQ(parent, 5);
  // The batch is still open here, yet the parent's new number, 5, already serves to place the
  // child under it.
  int32_t child = DSEditAddField("AMOUNT", "amt", 4, 0, parent, 0, -1);
  ASSERT_EQ(child, 6);
  ASSERT_EQ(DSEditEndBatch(1), 1);
  EXPECT_EQ(DSGetFieldParent(child), parent);
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSGetFieldParent(6), 5);
  EXPECT_EQ(DSGetFieldFromAltName("AMT"), 6);
  DSSetCursorContext(5);
  ASSERT_EQ(DSNewEntry(), 1);
  double amount = 2.5;
  ASSERT_EQ(DSPutField(6, &amount, 8), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Text(DSGetFormattedField(6, nullptr, 0)), "2.5");
  DSSetCursorContext(2);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "N1");  // old records kept
}

TEST_F(DefinitionEdit, AFailedBatchRolledBackChangesNothing) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 1);
  // Every row must be refused while the batch stays open. WIDE asks for 81 characters of Fixed
  // Text, and the last name is 31 characters long.
  struct Bad {
    const char* name;
    int32_t type;
    int32_t length;
    int32_t parent;
  } bad[] = {
      {"1abc", 2, 0, 0}, {"name", 2, 0, 2},  // same as NAME in another case
      {"WIDE", 1, 81, 0}, {"LOST", 2, 0, 3}, {"OLD", 11, 0, 0},
      {"ThisNameIsLongerThanThirtyChars", 2, 0, 0},
  };
  ASSERT_EQ(DSEditBeginBatch(), 1);
  ASSERT_EQ(DSEditDeleteField(2), 1);  // PREP with NAME and MOL
  ASSERT_GT(DSEditAddField("EXTRA", "", 2, 0, 0, 0, -1), 0);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(DSEditAddField(b.name, "", b.type, b.length, b.parent, 0, -1), -1);
    EXPECT_FALSE(ErrorText().empty());
  }
  // The result proves little, as ending without a batch gives 1 too; the five fields and the old
  // N1 show that the edits were undone.
  EXPECT_EQ(DSEditEndBatch(0), 1);
  EXPECT_EQ(DSGetFieldTot(), 5);
  EXPECT_EQ(DSGetFieldType(3), 1);
  DSSetCursorContext(2);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "N1");
  EXPECT_EQ(DSEditEndBatch(1), 1);  // no batch: nothing happens
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSGetFieldTot(), 5);
  EXPECT_EQ(DSGetFieldNumber("EXTRA"), -1);
}

TEST_F(DefinitionEdit, VocabularyUpdatesWaitForTheFlush) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 1);
  QELSTable words = QELCreateSTable(2);
  QELAddSTableString(&words, "alpha");
  QELAddSTableString(&words, "beta");
  ASSERT_EQ(DSUpdateTextVocab(3, words, 0, 0), 1);
  // Freed before the flush, so the pending update must not depend on the caller's table.
  QELFreeSTable(words);
  ASSERT_EQ(DSFlushVocabUpdates(), 1);
  EXPECT_EQ(DSFieldHasVocab(3), 1);
  DSSetCursorContext(2);
  // The vocabulary now limits NAME: gamma is not in it, while BETA matches beta despite its case.
  EXPECT_EQ(DSPutField(3, "gamma", -1), 0);
  EXPECT_EQ(DSPutField(3, "BETA", -1), 1);
  EXPECT_EQ(DSUpdateLongVocab(4, 1, 2, 0), 0);  // a structure has none
}

}  // namespace
