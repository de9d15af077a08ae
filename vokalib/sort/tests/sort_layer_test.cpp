/*
 * Exercises sort objects through the calls the program itself uses: built by hand, packed into a
 * database, written to text files and applied to a hit list. Handles move between three owners:
 * the test, the pending slot and the attached slot. SrtSetPending takes a handle over and gives
 * the previous one back to be deleted, and SrtAttachPendingToDB moves the pending handle on. That
 * is why a sort is made pending, then attached, before DSSort or a new search can use it. Roles
 * outlive a single test, so the fixture empties them afterwards.
 */
#include "../../search/tests/search_fixture.h"

#include "core/memory/small_alloc.h"
#include "platform/byte_order.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include <cstring>
#include <fstream>

namespace {

// Every role starts empty and ends empty.
class SortLayer : public QuerySearch {
 protected:
  void TearDown() override {
    SrtDeleteObj(SrtSetPending(0));
    // The pending slot is empty by now, so the outer delete gets 0, which is allowed. The fresh
    // empty object stays pending for the attach below.
    SrtDeleteObj(SrtSetPending(SrtNewObj()));
    SrtAttachPendingToDB();  // the attached sort is replaced by an empty one
    // The call flips the setting, so it is made only when sorting on search is still on; otherwise
    // it would switch it on for the next test.
    if (DSGetSortOnSearch()) DSToggleSortOnSearch();
    QuerySearch::TearDown();
  }

  // Attaches a sort of the given instructions and sorts the hit list.
  static void SortBy(std::vector<SortKey> keys) {
    // From SrtSetPending on, the sort belongs to the layer and must not be deleted here. A failed
    // ASSERT leaves only this helper, not the test that called it.
    QELGlobalHandle sort = SrtNewObj();
    for (const SortKey& key : keys) ASSERT_GE(SrtAddInstruction(sort, key.each.c_str(), key.by.c_str(), key.ascending), 0);
    SrtDeleteObj(SrtSetPending(sort));
    SrtAttachPendingToDB();
    ASSERT_EQ(DSSort(0), 1);
  }

  static std::string Field(int32_t field) { return Text(DSGetFormattedField(field, "%g", 0)); }
};

// Pins the byte layout: name at 0, description at 13, then the modified, capacity and count words
// at 56, 64 and 68. Instructions start at 72 and take 536 bytes each, with the field path at 264
// and the direction at 528 inside. Instruction 2 thus starts at 72 + 1072 = 1144 and its field
// path at 1408.
TEST_F(SortLayer, ObjectBytesAreWhereTheProgramReadsThem) {
  QELGlobalHandle sort = SrtNewObj();
  SrtSetObjID(sort, "Titles", "by title");
  for (int i = 0; i < 6; ++i) {
    std::string by = "F" + std::to_string(i);
    ASSERT_EQ(SrtAddInstruction(sort, i == 2 ? "PREP" : "", by.c_str(), i % 2), i);
  }
  const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(sort));
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "Titles");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 13), "by title");
  int32_t modified, capacity, count;
  std::memcpy(&modified, bytes + 56, 4);
  std::memcpy(&capacity, bytes + 64, 4);
  std::memcpy(&count, bytes + 68, 4);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(count, 6);
  EXPECT_GE(capacity, 6);
  EXPECT_GE(QELGlobalSize(sort), 72 + 536 * capacity);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 72 + 536 * 2), "PREP");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 72 + 536 * 2 + 264), "F2");
  int32_t ascending;
  std::memcpy(&ascending, bytes + 72 + 536 * 3 + 528, 4);
  EXPECT_EQ(ascending, 1);
  QELGlobalUnlock(sort);

  // Lookup ignores case and matches level and field together. With a null field it counts the
  // level instead: five of the six instructions are at the root, one at PREP.
  EXPECT_EQ(SrtFindInstruction(sort, "", "f4"), 4);
  EXPECT_EQ(SrtFindInstruction(sort, "", "PREP"), -1);
  EXPECT_EQ(SrtFindInstruction(sort, "", nullptr), 5);
  EXPECT_EQ(SrtFindInstruction(sort, "prep", nullptr), 1);
  // Inserting at 0 moves the rest up by one, so F2 goes from index 2 to 3. After its removal six
  // are left, indexes 0 to 5, which makes 6 and 8 out of range below.
  ASSERT_EQ(SrtInsertInstruction(sort, 0, "", "FIRST", 0), 0);
  ASSERT_EQ(SrtRemoveInstruction(sort, 3), 1);  // "F2" of PREP
  EXPECT_EQ(SrtRemoveInstruction(sort, 6), 0);
  EXPECT_EQ(SrtInsertInstruction(sort, 8, "", "X", 1), -1);
  // A path of 300 characters cannot fit the 264 bytes between the two offsets; the count checked
  // next shows that refused calls add nothing.
  EXPECT_EQ(SrtAddInstruction(sort, "", std::string(300, 'x').c_str(), 1), -1);
  EXPECT_EQ(SrtKeyCnt(sort), 6);
  EXPECT_EQ(SrtFindInstruction(sort, "PREP", nullptr), 0);
  QELGlobalHandle copy = SrtCopyObj(sort);
  EXPECT_EQ(SrtIsSame(sort, copy), 1);
  SrtRemoveInstruction(copy, 5);
  EXPECT_EQ(SrtIsSame(sort, copy), 0);
  EXPECT_STREQ(SrtObjName(copy), "Titles");
  SrtSetObjID(copy, nullptr, nullptr);
  EXPECT_STREQ(SrtObjName(copy), "");
  SrtDeleteObj(copy);
  SrtDeleteObj(sort);
  SrtDeleteObj(0);
}

// The spellings of benzene must compare equal, or MP would not get to decide among them. Empty
// values come last whether MP runs up or down.
TEST_F(SortLayer, TextDownThenNumberUpWithTiesKeptAndEmptiesLast) {
  Add(5, "BENZENE", {}, 1.0, 0, 0, 0);
  Add(6, "benzene", {}, -1, 0, 0, 0);  // no MP: after the other benzenes
  Add(7, "Benzene", {}, 1.0, 0, 0, 0);  // ties with 5: stays after it
  ASSERT_EQ(DSFindAll(), 1);
  SortBy({{"", "TITLE", false}, {"", "MP", true}});
  // TITLE down: x" OR…, benzoic acid, the benzenes (MP up, empties last), 100%_pure.
  EXPECT_EQ(HitIds(), (Ids{3, 2, 5, 7, 1, 6, 4}));
  // Starts from the order the first sort left, not from ID order: the records without MP stay 3,
  // 6, 4, and the tied 5 and 7 keep their places.
  SortBy({{"", "MP", false}});
  EXPECT_EQ(HitIds(), (Ids{2, 1, 5, 7, 3, 6, 4}));  // empty MPs last, in the order they had
}

// The instruction orders the PREP entries within a record, so the cursor is put on the first
// record before they are read. The second sort must replace the order of the first.
TEST_F(SortLayer, DeeperLevelsSortThroughTheGroupOrder) {
  SortBy({{"PREP", "PREP>YIELD", false}});
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"b", "a"}));
  SortBy({{"PREP", "PREP>NAME", true}});
  EXPECT_EQ(PrepNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SortLayer, SortOnSearchSortsEveryNewHitList) {
  QELGlobalHandle sort = SrtNewObj();
  SrtAddInstruction(sort, "", "ID", 0);
  SrtDeleteObj(SrtSetPending(sort));
  // The same handle comes back from both slots, so neither step copies the sort. Attaching also
  // empties the pending slot, which is why setting 0 then returns 0.
  EXPECT_EQ(SrtGetSrtForNextList(), sort);
  SrtAttachPendingToDB();
  EXPECT_EQ(SrtGetAttached(), sort);
  EXPECT_EQ(SrtSetPending(0), 0u);
  ASSERT_EQ(DSToggleSortOnSearch(), 1);
  EXPECT_EQ(Search("ID <= 3"), (Ids{3, 2, 1}));
  ASSERT_EQ(DSFindAll(), 1);
  EXPECT_EQ(HitIds(), (Ids{4, 3, 2, 1}));
  // The sort is still attached here; only the setting decides whether a new hit list is sorted.
  DSToggleSortOnSearch();
  EXPECT_EQ(Search("ID <= 3"), (Ids{1, 2, 3}));
}

// A sort belongs to the database it was attached to: another open
// database has its own, and a closed or ended one leaves none behind for
// the database opened next.
TEST_F(SortLayer, EachDatabaseKeepsItsOwnSortsAndClosingDropsThem) {
  auto keyed = [](const char* by) {
    QELGlobalHandle sort = SrtNewObj();
    SrtAddInstruction(sort, "", by, 0);
    return sort;
  };
  std::string path = Path("search.db");
  int32_t first = DSGetCurDBID();
  SrtDeleteObj(SrtSetPending(keyed("ID")));
  SrtAttachPendingToDB();
  SrtDeleteObj(SrtSetPending(keyed("MP")));
  // The same file opened again gets an id of its own, and roles go by id, not by file.
  int32_t second = DSOpen(path.c_str());
  ASSERT_GE(second, 0);
  EXPECT_EQ(SrtGetAttached(), 0u);
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 0);
  // With the first database current, its attached sort is back, but the next list takes the
  // pending MP sort ahead of the attached ID sort.
  DSPushDB(first);
  EXPECT_EQ(SrtKeyCnt(SrtGetAttached()), 1);
  EXPECT_EQ(SrtFindInstruction(SrtGetSrtForNextList(), "", "MP"), 0);
  DSPopDB();
  ASSERT_EQ(DSClose(first), 1);
  ASSERT_EQ(DSClose(second), 1);
  ASSERT_GE(DSOpen(path.c_str()), 0);
  EXPECT_EQ(SrtGetAttached(), 0u);
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 0);
  SrtDeleteObj(SrtSetPending(keyed("ID")));
  SrtAttachPendingToDB();
  // Ends the layer while the database is open and has a sort attached, so the roles must go
  // without a DSClose.
  DSEnd();
  ASSERT_GE(DSOpen(path.c_str()), 0);
  EXPECT_EQ(SrtGetAttached(), 0u);
  EXPECT_EQ(SrtKeyCnt(SrtGetSrtForNextList()), 0);
}

TEST_F(SortLayer, ReconcileDropsInstructionsNamingNoField) {
  QELGlobalHandle sort = SrtNewObj();
  SrtAddInstruction(sort, "", "TITLE", 1);
  SrtAddInstruction(sort, "", "GONE", 1);       // no such field
  SrtAddInstruction(sort, "PREP", "PREP>YIELD", 0);
  SrtAddInstruction(sort, "", "PREP>NAME", 1);  // not a field of the root level
  SrtAddInstruction(sort, "", "MP", 0);
  // Two of five instructions go, hence -2. The three left keep their order, and a second call
  // finds nothing to drop.
  EXPECT_EQ(SrtReconcile(sort), -2);
  SortContents kept;
  ASSERT_TRUE(ReadSortObject(sort, &kept));
  ASSERT_EQ(kept.keys.size(), 3u);
  EXPECT_EQ(kept.keys[1].by, "PREP>YIELD");
  EXPECT_EQ(SrtReconcile(sort), 3);
  SrtDeleteObj(sort);
}

TEST_F(SortLayer, PackedSortsAreStoredAndRestored) {
  QELGlobalHandle sort = SrtNewObj();
  SrtSetObjID(sort, "ByYield", "");
  SrtAddInstruction(sort, "PREP", "PREP>YIELD", 0);
  SrtAddInstruction(sort, "", "TITLE", 1);
  int32_t size = 0;
  void* packed = SrtPackSort(sort, &size);
  ASSERT_NE(packed, nullptr);
  ASSERT_EQ(DSPutObj(-6, "ByYield", 0, packed, size, "yields first"), 1);
  QELGlobalHandle restored = DBRestoreSort("byyield");
  ASSERT_NE(restored, 0u);
  EXPECT_EQ(SrtIsSame(sort, restored), 1);
  EXPECT_EQ(SrtIsModified(restored), 0);
  EXPECT_STREQ(SrtObjName(restored), "ByYield");
  SrtDeleteObj(restored);
  EXPECT_EQ(DBRestoreSort("missing"), 0u);

  // The bytes are copied first because the packed block is the caller's to free.
  std::vector<unsigned char> good(static_cast<unsigned char*>(packed), static_cast<unsigned char*>(packed) + size);
  qelfree(packed);
  SortContents contents;
  std::string why;
  ASSERT_TRUE(UnpackSort(good.data(), good.size(), &contents, &why));
  std::vector<unsigned char> newer = good, wrongMagic = good, longText = good, extra = good;
  // Each variant breaks one thing in bytes just shown to unpack: the version at offset 4, the
  // first byte, the name length at 8 (the limit is 12), or the exact end.
  voka::PutLE32(newer.data() + 4, 2);
  wrongMagic[0] = 'X';
  voka::PutLE32(longText.data() + 8, 13);  // a 13-character name
  extra.push_back(0);
  for (const auto& bad : {newer, wrongMagic, longText, extra}) EXPECT_FALSE(UnpackSort(bad.data(), bad.size(), &contents, &why));
  // Every shorter prefix, the empty one included, must be refused.
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(UnpackSort(good.data(), cut, &contents, &why)) << cut;
  ASSERT_EQ(DSPutObj(-6, "Broken", 0, "VSRT", 4, ""), 1);
  EXPECT_EQ(DBRestoreSort("Broken"), 0u);
  EXPECT_FALSE(ErrorText().empty());
  SrtDeleteObj(sort);
}

TEST_F(SortLayer, SortFilesRoundTripAndReportBadLines) {
  QELGlobalHandle sort = SrtNewObj();
  // The tab in the description is written as a blank; kept, it would split the line into three
  // parts and get it rejected. SrtIsSame compares instructions only.
  SrtSetObjID(sort, "Mine", "two\tkeys");
  SrtAddInstruction(sort, "PREP", "PREP>YIELD", 0);
  SrtAddInstruction(sort, "", "TITLE", 1);
  std::string path = Path("mine.srt");
  ASSERT_EQ(SrtWriteAsciiFile(sort, path.c_str()), 1);
  QELGlobalHandle read = SrtReadAsciiFile(path.c_str());
  ASSERT_NE(read, 0u);
  EXPECT_EQ(SrtIsSame(sort, read), 1);
  EXPECT_STREQ(SrtObjName(read), "Mine");
  SrtDeleteObj(read);

  std::ofstream(Path("bad.srt")) << "VOKA-SORT 1\r\nsort\t\tID\tascending\nsort\t\tID\tupwards\nhello\n\n"
                                    "name\tfar too long a name\nsort\tPREP\tPREP>NAME\tdescending\n";
  read = SrtReadAsciiFile(Path("bad.srt").c_str());
  ASSERT_NE(read, 0u);
  EXPECT_EQ(SrtKeyCnt(read), 2);
  std::string error = ErrorText();
  EXPECT_NE(error.find("3, 4, 6"), std::string::npos) << error;
  SrtDeleteObj(read);
  std::ofstream(Path("other.srt")) << "sort\t\tID\tascending\n";
  EXPECT_EQ(SrtReadAsciiFile(Path("other.srt").c_str()), 0u);
  EXPECT_EQ(SrtReadAsciiFile(Path("missing.srt").c_str()), 0u);
  SrtDeleteObj(sort);
}

}  // namespace
