// Loading RDfiles: the mapped reaction sample, sub-record names of
// repeating groups and structures given as data.
#include "transfer_fixture.h"

namespace {

using RdImport = TransferTest;

TEST_F(RdImport, MappedReactionSampleLoadsWithReactionIds) {
  // The key field is text here, so a value such as "externalExperts_147" fits it. CdId is an
  // integer field.
  Create("rxn.db", {{"Reaction_ID", 1, 40, 0, nullptr}, {"RXN", 10, 0, 0, nullptr}, {"CdId", 3, 0, 0, nullptr}});
  std::string file = Data("reactions/mapped-300.rdf");
  ASSERT_EQ(DSLoadRDFile(file.c_str(), 1, 1, 1), 1) << ErrorText();
  ASSERT_EQ(RecordCount(), 300);
  // The data item fills the key field, so "$RIREG 1" does not.
  EXPECT_EQ(Value(1, 1), "externalExperts_147");
  // Value gives "<structure>" for a graphic field, so this shows only that field 2 holds a
  // drawing, not which one.
  EXPECT_EQ(Value(1, 2), "<structure>");
  EXPECT_EQ(Value(1, 3), "2");
  for (int32_t i = 1; i <= 300; ++i) {
    ASSERT_FALSE(Value(i, 1).empty()) << i;
    ASSERT_EQ(Value(i, 2), "<structure>") << i;
  }
  // RDKit wrote CdId 1001 as "1,001".
  EXPECT_EQ(Value(160, 3), "1001");
  std::string log = FileBytes(file + ".log");
  // With no such line in the log, all values met a field of a suitable type, including integers
  // written with a thousands comma.
  EXPECT_EQ(log.find("does not suit"), std::string::npos) << log;
  EXPECT_NE(log.find("Records read: 300, added: 300, updated: 0, left out: 0\n"), std::string::npos);
}

TEST_F(RdImport, SubRecordNamesFillTheNamedEntries) {
  // Root: ID 1, MOL 2; PREP 3 holding NAME 4, YIELD 5 and SOLVENT 6 (structure).
  Create("prep.db", {{"ID", 3, 0, 0, nullptr},
                     {"MOL", 9, 0, 0, nullptr},
                     {"PREP", 8, 0, 0, nullptr},
                     {"NAME", 1, 20, 3, nullptr},
                     {"YIELD", 3, 0, 3, nullptr},
                     {"SOLVENT", 9, 0, 3, nullptr}});
  // The items come out of order on purpose: PREP(2) is named before PREP(1), so entries must be
  // placed by their index and not by arrival. One path starts at MOL, the bare YIELD has no index,
  // and PREP(0) lies below the first valid index. No item names ID, so "$MIREG 11" supplies it.
  std::string text = "$RDFILE 1\n$DATM    12/13/26 00:00\n$MFMT $MIREG 11\n" + ChainMolfile(3) +
                     "$DTYPE PREP(2):NAME\n$DATUM second\n$DTYPE MOL:PREP(1):NAME\n$DATUM first\n"
                     "$DTYPE PREP(2):YIELD\n$DATUM 90\n$DTYPE YIELD\n$DATUM 50\n"
                     "$DTYPE PREP(1):SOLVENT\n$DATUM $MFMT\n" +
                     ChainMolfile(2) + "$DTYPE PREP(0):NAME\n$DATUM bad index\n";
  std::string file = WriteFile("prep.rdf", text);
  ASSERT_EQ(DSLoadRDFile(file.c_str(), 1, 1, 1), 1);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Value(1, 1), "11");
  EXPECT_EQ(GroupValue(1, 3, 1, 4), "first");
  EXPECT_EQ(GroupValue(1, 3, 1, 5), "50");  // a bare group field names the first entry
  EXPECT_EQ(GroupValue(1, 3, 2, 4), "second");
  EXPECT_EQ(GroupValue(1, 3, 2, 5), "90");
  // The cursor is walked by hand because GroupValue would turn the handle into text, while a
  // structure only needs to be there. The order matters: root context, record 1, then group 3 and
  // its entry 1. The handle belongs to the caller, hence the free.
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(3);
  DSSetCursorIndex(1);
  QELGlobalHandle solvent = DSGetFormattedField(6, nullptr, 0);
  EXPECT_TRUE(solvent);
  if (solvent) qelGlobalFree(solvent);
  // Entry indexes count from 1, so PREP(0) matches nothing. The item is logged under its full path
  // and the load still succeeds.
  EXPECT_NE(FileBytes(file + ".log").find("No field takes this data item, not loaded: PREP(0):NAME"),
            std::string::npos);
}

TEST_F(RdImport, AddSubrecordsOnlyAppendsEntriesAndKeepsTheRecordsValues) {
  Create("prep.db", {{"ID", 3, 0, 0, nullptr},
                     {"TITLE", 2, 0, 0, nullptr},
                     {"PREP", 8, 0, 0, nullptr},
                     {"NAME", 1, 20, 3, nullptr}});
  // Both files carry ID 1 and name PREP(1), so the second load meets a duplicate and the two
  // entries compete for the same place.
  std::string first = WriteFile("a.rdf", "$RDFILE 1\n$MFMT\n" + ChainMolfile(2) +
                                             "$DTYPE ID\n$DATUM 1\n$DTYPE TITLE\n$DATUM old\n$DTYPE PREP(1):NAME\n$DATUM a\n");
  std::string second = WriteFile("b.rdf", "$RDFILE 1\n$MFMT\n" + ChainMolfile(2) +
                                              "$DTYPE ID\n$DATUM 1\n$DTYPE TITLE\n$DATUM new\n$DTYPE PREP(1):NAME\n$DATUM b\n");
  ASSERT_EQ(DSLoadRDFile(first.c_str(), 1, 1, 1), 1);
  // Code 5 for a duplicate ID leaves TITLE at "old" and puts the file's PREP(1) behind the
  // existing entry, where it becomes entry 2 with "b".
  ASSERT_EQ(DSLoadRDFile(second.c_str(), 1, 5, 1), 1);
  ASSERT_EQ(RecordCount(), 1);
  EXPECT_EQ(Value(1, 2), "old");
  EXPECT_EQ(GroupValue(1, 3, 1, 4), "a");
  EXPECT_EQ(GroupValue(1, 3, 2, 4), "b");
  // Merging instead puts the file's first entry onto the record's first.
  ASSERT_EQ(DSLoadRDFile(second.c_str(), 1, 2, 1), 1);
  EXPECT_EQ(Value(1, 2), "new");
  EXPECT_EQ(GroupValue(1, 3, 1, 4), "b");
  EXPECT_EQ(GroupValue(1, 3, 2, 4), "b");
  // Merging writes by position, so "b" replaces "a" in entry 1 and no third entry appears.
  EXPECT_EQ(GroupValue(1, 3, 3, 4), "<no entry>");
}

}  // namespace
