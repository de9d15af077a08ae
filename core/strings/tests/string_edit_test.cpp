/*
 * Checks trimming, case changes and truncation on writable arrays, since these routines edit the
 * text they are given. The truncation cases use Shift-JIS bytes without setting a Japanese
 * country.
 */
#include "core/strings/string_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoreStringEdit, TrimAndJustify) {
  char trailing[] = "ab \r\n";
  QELtrim(trailing);
  EXPECT_STREQ(trailing, "ab");
  // Only the leading white space goes; the blank at the end must survive.
  char leading[] = " \t ab ";
  EXPECT_STREQ(QELljust(leading), "ab ");
  EXPECT_EQ(QELljust(nullptr), nullptr);
  QELtrim(nullptr);
}

TEST(CoreStringEdit, CaseByTheSystemRules) {
  char text[] = "abc\xE9";
  QELupper(text);
  EXPECT_STREQ(text, "ABC\xC9");
  QELlower(text);
  EXPECT_STREQ(text, "abc\xE9");
}

TEST(CoreStringEdit, MbTruncateNeverSplitsACharacter) {
  struct Case {
    std::string text;
    int32_t count;
    int32_t result;
    std::string after;
  };
  // The result is the number of bytes kept. A count of 3 in two double-byte characters falls
  // inside the second, so 2 bytes stay. With malformed bytes, or a count of 0 or 0x80000, the
  // result is 0 and the text is unchanged, so 0 does not mean that it was emptied.
  const Case cases[] = {
      {"\x82\xA0\x82\xA2", 3, 2, "\x82\xA0"},         // count between the two bytes
      {"\x82\xA0\x82\xA2", 4, 4, "\x82\xA0\x82\xA2"},
      {"ab\xB1" "c", 3, 3, "ab\xB1"},                  // half-width kana are single
      {"abc", 10, 3, "abc"},
      {"a\x82 ", 3, 0, "a\x82 "},                    // lead byte without a trail byte
      {"a\xFD", 2, 0, "a\xFD"},                        // neither single nor lead
      {"", 3, 0, ""},
      {"abc", 0, 0, "abc"},
      {"abc", 0x80000, 0, "abc"},
  };
  for (const Case& c : cases) {
    // A copy is needed because truncation writes into the buffer and the case table is const.
    std::string buffer = c.text;
    EXPECT_EQ(QELmbTruncate(buffer.data(), c.count), c.result) << c.count;
    EXPECT_STREQ(buffer.c_str(), c.after.c_str()) << c.count;
  }
  EXPECT_EQ(QELmbTruncate(nullptr, 3), 0);
}

}  // namespace
