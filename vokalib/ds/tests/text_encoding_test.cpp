// Text in the system's code page is stored as the database's UTF-8 and
// read back as it was, on both engines alike; what cannot be stored is
// refused with a clear error and nothing is written.
#include "ds_fixture.h"

#include "platform/charset.h"
#include "vokalib/query/q_language.h"

#ifndef VOKA_DS_ON_POSTGRES
#include <sqlite3.h>
#endif

namespace {

class TextEncoding : public DsTest {
 protected:
  void TearDown() override {
    VokaSetCodePage(1252);
    DsTest::TearDown();
  }
  // Puts a NAME into the first entry of record `id` and saves it.
  static int32_t PutName(const std::string& name) {
    DSSetCursorContext(2);
    DSSetCursorIndex(1);
    int32_t ok = DSPutField(3, name.data(), static_cast<int32_t>(name.size()));
    if (ok) ok = DSFlushPendingUpdates(nullptr);
    DSSetCursorContext(0);
    return ok;
  }
  static std::string Name() {
    DSSetCursorContext(2);
    DSSetCursorIndex(1);
    std::string name = Text(DSGetFormattedField(3, nullptr, 0));
    DSSetCursorContext(0);
    return name;
  }
  static int32_t Found(const std::string& text) {
    QParsed* parsed = QParse(text.c_str(), 0);
    int32_t ok = parsed ? QSearch(parsed) : 0;
    QFree(parsed);
    return ok ? DSGetRootTot(0) : -1;
  }
};

TEST_F(TextEncoding, CodePageTextRoundTripsAndWhatCannotBeStoredIsRefused) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  AddRecord(1, 1);
  // Degree sign, plus-minus, micro, e acute and an en dash of code page 1252.
  const std::string western = "Caf\xe9 25 \xb0" "C \xb1 \xb5g \x96 x";
  ASSERT_EQ(PutName(western), 1) << ErrorText();
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(Name(), western);
  EXPECT_EQ(Found("NAME = \"" + western + "\""), 1);
#ifndef VOKA_DS_ON_POSTGRES
  // Stored as UTF-8, so other tools read the same text.
  {
    DSEnd();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT f3 FROM g2", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, 0))),
              "Caf\xc3\xa9 25 \xc2\xb0" "C \xc2\xb1 \xc2\xb5g \xe2\x80\x93 x");
    sqlite3_finalize(read);
    // A value an earlier version wrote raw in the code page reads back as it was.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE g2 SET f3 = CAST(x'4361666509' AS TEXT) || CAST(x'e9' AS TEXT)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    DSInit(10, nullptr);
    ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
    EXPECT_EQ(Name(), "Cafe\t\xe9");
    ASSERT_EQ(PutName(western), 1) << ErrorText();
  }
#endif

  // A NUL inside a value is refused, not cut; nothing changes.
  EXPECT_EQ(PutName(std::string("ab\0cd", 5)), 0);
  EXPECT_NE(ErrorText().find("NUL"), std::string::npos);
  DSAbortUpdate();
  EXPECT_EQ(Name(), western);

  // In Shift-JIS a pair is one character; a broken pair is no character.
  ASSERT_TRUE(VokaSetCodePage(932));
  const std::string japanese = "\x93\xfa\x96\x7b\x8c\xea";  // three characters
  ASSERT_EQ(PutName(japanese), 1) << ErrorText();
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(Name(), japanese);
  EXPECT_EQ(PutName("ab\x81"), 0);
  EXPECT_NE(ErrorText().find("code page"), std::string::npos);
  DSAbortUpdate();
  // Twenty pairs fit a field of twenty characters.
  std::string twenty;
  for (int k = 0; k < 20; ++k) twenty += "\x82\xa0";
  ASSERT_EQ(PutName(twenty), 1) << ErrorText();
  EXPECT_EQ(PutName(twenty + "a"), 0);
  DSAbortUpdate();
  EXPECT_EQ(Name(), twenty);
  // Back in the Western code page a character it lacks reads as '?'.
  ASSERT_TRUE(VokaSetCodePage(1252));
  EXPECT_EQ(Name(), std::string(20, '?'));
  EXPECT_EQ(DSGetRootTot(0), 1);
}

}  // namespace
