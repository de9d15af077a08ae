/*
 * Runs the value calls against databases made afresh in each test, from the refusal of a bad value
 * to the conflict between two openings of one file. A value goes in with DSPutField, waits as a
 * pending change of its session, and reaches the file at DSFlushPendingUpdates or is dropped by
 * DSAbortUpdate. The calls act on the current database, cursor context and cursor position, so
 * each test sets these before it reads or writes. Reads see the session's own pending values,
 * which is why some tests reopen the file or open it twice to learn what is really stored.
 */
#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

using Values = DsTest;

// One value that DSPutField must refuse; what labels the failure trace, and value is turned into
// an integer when the field's type is 3.
struct Refusal {
  const char* what;
  int32_t field;
  std::string value;  // text, or an integer in decimal
};

TEST_F(Values, RefusedValuesLeaveTheStoredValueAndSayWhy) {
  std::string path = Path("vocab.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "CODE", 1, 80, 0, -1);
  WSCreateAddField(h, "COUNT", 3, 0, 0, -1);
  // COUNT takes 1 to 10 with no override, so 11 is refused below, 10 passes DSCheckVocabulary and
  // 0 does not.
  WSCreateSetLongVocab(h, 3, 1, 10, 0);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(7, 0);
  // Record 8 is now the current one, which makes 7 a duplicate ID for it.
  AddRecord(8, 0);
  int32_t five = 5;
  ASSERT_EQ(DSPutField(2, "kept", -1), 1);
  ASSERT_EQ(DSPutField(3, &five, 4), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  const Refusal cases[] = {
      {"81 characters into Fixed Text 80", 2, std::string(81, 'x')},
      {"an integer outside its vocabulary", 3, "11"},
      {"a duplicate ID", 1, "7"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t number = std::atoi(c.value.c_str());
    const void* value = DSGetFieldType(c.field) == 3 ? static_cast<const void*>(&number) : c.value.c_str();
    EXPECT_EQ(DSPutField(c.field, value, -1), 0);
    EXPECT_FALSE(ErrorText().empty());
  }
  EXPECT_EQ(DSIDCheck(1, "7"), 0);
  EXPECT_EQ(DSIDCheck(1, "9"), 1);
  EXPECT_EQ(DSCheckVocabulary(3, "10"), 1);
  EXPECT_EQ(DSCheckVocabulary(3, "0"), 0);
  EXPECT_EQ(DSPutField(1, nullptr, 0), 0);  // the ID cannot be cleared
  // The flush after the refusals shows that none of them left anything pending: the record still
  // reads 8, "kept" and 5.
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "8");
  EXPECT_EQ(Text(DSGetFormattedField(2, nullptr, 0)), "kept");
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "5");
  // Exactly 80 characters go in, counted as characters of the code page,
  // not as the bytes of their UTF-8 in the database.
  std::string eighty(80, '\xE9');
  // Each E9 character takes two bytes in UTF-8, so these 80 characters fill 160 bytes and would
  // fail a limit counted in bytes.
  EXPECT_EQ(DSPutField(2, eighty.c_str(), -1), 1);
  EXPECT_EQ(DSPutField(2, (eighty + "e").c_str(), -1), 0);
}

TEST_F(Values, HostileTextRoundTripsAndLeavesTheSchemaAlone) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 0);
  // The texts hold quotes, separators, SQL, printf directives and code-page bytes that also form
  // valid UTF-8; each must come back byte for byte.
  const char* texts[] = {"it's \"quoted\"", "a;b;c", "'); DROP TABLE g2;--", "\xC3\xA9t\xC3\xA9", "%s%n%x"};
  DSSetCursorContext(2);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(3, text, -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  }
  // Closing and reopening makes the reads below come from the file and not from the session that
  // wrote it.
  DSClose(DSGetCurDBID());
  ASSERT_GT(DSOpen(path.c_str()), 0);
  DSSetCursorContext(0);
  ASSERT_EQ(DSSetCursorIndex(1), 1);
  DSSetCursorContext(2);
  EXPECT_EQ(DSGetCursorTot(1), 5);
  for (int32_t i = 0; i < 5; ++i) {
    // Cursor positions count from 1 while the array counts from 0.
    ASSERT_EQ(DSSetCursorIndex(i + 1), 1);
    EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), texts[i]);
  }
}

TEST_F(Values, RealsFollowOnlyTheFormatsTheLayerMakes) {
  std::string path = Path("real.db");
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "MASS", 4, 0, 0, -1);
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 0);
  double mass = 18.0153;
  ASSERT_EQ(DSPutField(2, &mass, 8), 1);
  char format[20];
  DSSetFormatStr(format, 4, 0, 2);
  EXPECT_EQ(Text(DSGetFormattedField(2, format, 0)), "18.02");
  DSSetFormatStr(format, 4, 1, 1);
  EXPECT_EQ(Text(DSGetFormattedField(2, format, 0)), "1.8e+01");
  // A format that DSSetFormatStr would not make is passed over and the value appears in its
  // default form.
  EXPECT_EQ(Text(DSGetFormattedField(2, "%n%s", 0)), "18.0153");
  EXPECT_EQ(Text(DSGetFormattedField(2, "%.99f", 0)), "18.0153");
}

TEST_F(Values, PendingChangesStayUntilFlushedAndAbortDropsThem) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  AddRecord(1, 1);
  DSSetCursorContext(2);
  ASSERT_EQ(DSPutField(3, "pending", -1), 1);
  EXPECT_EQ(DSInUpdate(), 1);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "pending");
  // The second opening becomes the current database with its own pending changes, so it still
  // reads the stored N1.
  int32_t other = DSOpen(path.c_str());
  DSSetCursorContext(2);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "N1");  // not written yet
  DSClose(other);
  ASSERT_EQ(DSPushDB(db), 1);
  DSAbortUpdate();
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "N1");
}

TEST_F(Values, AFlushOfAnEntryChangedSinceItWasMarkedIsRefusedAndKept) {
  std::string path = CreateSample();
  int32_t a = DSOpen(path.c_str());
  AddRecord(1, 1);
  int32_t b = DSOpen(path.c_str());
  DSSetCursorContext(2);
  // Marking notes the state of the entry that B's later flush is checked against; 0 means nobody
  // has changed it since.
  ASSERT_EQ(DSMarkParentForUpdate(2), 0);
  ASSERT_EQ(DSPutField(3, "from B", -1), 1);
  DSPushDB(a);
  DSSetCursorContext(2);
  ASSERT_EQ(DSPutField(3, "from A", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // Back to B, whose mark is now older than A's flush.
  DSPopDB();
  int32_t record = 0;
  EXPECT_EQ(DSFlushPendingUpdates(&record), 0);
  int32_t major = 0, minor = 0;
  char text[260];
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(major, kDSErrConflict);
  EXPECT_EQ(DSInUpdate(), 1);
  // Marking again reports the change and takes the new state as the base, so the kept text can be
  // flushed over A's.
  EXPECT_EQ(DSMarkParentForUpdate(2), 1);  // changed meanwhile
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "from B");
  DSClose(b);
}

}  // namespace
