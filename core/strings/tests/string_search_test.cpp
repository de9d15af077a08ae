/*
 * Checks searching and comparing with and without a Japanese system. There QELindex becomes
 * case-sensitive, and searches step over trail bytes that look like ASCII characters; the NC
 * routines stay case-blind. Tests that need this behaviour hold a JapaneseSystem object for their
 * whole body, and its destructor sets country 1 again even when an ASSERT leaves the test early.
 */
#include "core/strings/string_search.h"

#include "core/files/tests/temp_home.h"
#include "core/locale/country.h"
#include "core/strings/string_edit.h"

#include <gtest/gtest.h>

namespace {

// Runs a test body on a Japanese system.
class JapaneseSystem {
 public:
  // The profile entry must be in place before QELInitCountry reads the country. home_ is already
  // built here and is destroyed only after the destructor body, so both writes find it alive.
  JapaneseSystem() {
    WriteProfileString("intl", "iCountry", "81");
    QELInitCountry();
  }
  ~JapaneseSystem() {
    WriteProfileString("intl", "iCountry", "1");
    QELInitCountry();
  }

 private:
  TempHome home_;
};

TEST(CoreStringSearch, IndexIsCaseBlindOutsideJapan) {
  EXPECT_EQ(QELindex("Benzene", "ZEN"), 3);
  EXPECT_EQ(QELNCindex("Benzene", "ZEN"), 3);
  EXPECT_EQ(QELNCindex(nullptr, "a"), -1);
  // An empty search text counts as not found here, whereas QELindex on a Japanese system finds it
  // at 0.
  EXPECT_EQ(qelFindNoCase("abc", ""), -1);
  EXPECT_EQ(QELbegins("Benzene", "BEN"), 1);
  EXPECT_EQ(QELNCbegins("Benzene", "zen"), 0);
}

TEST(CoreStringSearch, IndexIsExactOnJapaneseSystems) {
  JapaneseSystem japan;
  ASSERT_EQ(QELIsJapanese(), 1);
  EXPECT_EQ(QELindex("Benzene", "ZEN"), -1);
  EXPECT_EQ(QELindex("Benzene", "zen"), 3);
  EXPECT_EQ(QELindex("abc", ""), 0);
  EXPECT_EQ(QELNCindex("Benzene", "ZEN"), 3);
  // 0x83 0x41 is one character: the 'A' (0x41) inside it is no match.
  EXPECT_EQ(QELindex("\x83\x41x", "A"), -1);
  // The result is a byte offset: one double-byte character precedes the x, yet its index is 2.
  EXPECT_EQ(QELindex("\x83\x41x", "x"), 2);
}

TEST(CoreStringSearch, CharacterSearch) {
  const char* text = "a/b/c";
  EXPECT_EQ(QELstrchr(text, '/'), text + 1);
  EXPECT_EQ(QELstrrchr(text, '/'), text + 3);
  EXPECT_EQ(QELrindex(text, '/'), 3);
  EXPECT_EQ(QELrindex(text, 'x'), -1);
  // Outside Japan a search for NUL finds nothing; on a Japanese system it returns the address of
  // the terminator.
  EXPECT_EQ(QELstrchr(text, 0), nullptr);
  EXPECT_EQ(QELstrchr(nullptr, 'a'), nullptr);
  // The earliest hit in the text wins, not the order of the set: 'b' at 2 comes before 'c' at 4.
  EXPECT_EQ(QELstrpbrk(text, "cb"), text + 2);
  EXPECT_EQ(QELstrstr(text, "b/c"), text + 2);
}

TEST(CoreStringSearch, CharacterSearchSkipsTrailBytesOnJapaneseSystems) {
  JapaneseSystem japan;
  // 0x95 0x5C is one character whose trail byte is a backslash.
  const char* text = "\x95\x5C\\x";
  EXPECT_EQ(QELstrchr(text, '\\'), text + 2);
  EXPECT_EQ(QELstrrchr("\x95\x5Cx", '\\'), nullptr);
  EXPECT_EQ(QELstrchr(text, 0), text + 4) << "the terminating NUL";
}

TEST(CoreStringSearch, Comparisons) {
  EXPECT_EQ(QELNCequal("Benzene", "BENZENE"), 1);
  EXPECT_EQ(QELNCequal(nullptr, "a"), 0);
  EXPECT_EQ(QELNCstrcmp("abc", "ABC"), 0);
  // The fourth characters differ, but the limit of 3 stops the comparison before them.
  EXPECT_EQ(QELNCstrncmp("abcX", "ABCy", 3), 0);
  EXPECT_LT(QELNCstrncmp("abc", "abd", 3), 0);
  EXPECT_EQ(QELNCprefix("Benzene", "bEN"), 1);
  EXPECT_EQ(QELNCprefix("Benzene", ""), 1);
  EXPECT_EQ(QELNCprefix("Be", "Ben"), 0);
  EXPECT_EQ(QELNCprefix(nullptr, ""), 0);
}

TEST(CoreStringSearch, CaseFoldingKeepsDoubleByteCharacters) {
  JapaneseSystem japan;
  // The trail bytes are the letters 'a' and 'A' and must stay as they are.
  char upper[] = "\x82\x61" "aB";
  QELupper(upper);
  EXPECT_STREQ(upper, "\x82\x61" "AB");
  // 0x41 follows a lead byte and stays, so the single B is the only letter to change.
  char lower[] = "\x83\x41" "aB";
  QELlower(lower);
  EXPECT_STREQ(lower, "\x83\x41" "ab");
}

}  // namespace
