/*
 * Exercises the text calls in two code pages, Western 1252 and Japanese 932: character classes,
 * case, comparison, copying, stepping over double-byte characters, and conversion to UTF-8 and
 * UTF-16 and back. The current code page is shared state that outlives a test, so the fixture sets
 * it back after each one; conversions that name a code page do not depend on it. MulDiv and
 * wsprintf are tested without the fixture. Accented and Japanese text is written as byte escapes,
 * so that the expected bytes are exact.
 */
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every test starts in the Western code page; the Japanese ones switch.
class Charset : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a test that stops in code page 932 does not
  // pass it on to the next.
  void TearDown() override { VokaSetCodePage(1252); }
};

// Reduces a comparison result to -1, 0 or 1, for checks where the order counts and not the size of
// the number.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// The signs 0xD7 and 0xF7 lie in the middle of the accented letters, so a plain range check would
// misjudge them. 0xAA is a letter with no case, so being a letter cannot be worked out from being
// upper or lower.
TEST_F(Charset, ClassifiesWesternLettersIncludingAccented) {
  struct Case {
    unsigned char c;
    bool alpha, upper, lower;
  } cases[] = {
      {'A', true, true, false},   {'z', true, false, true},  {'5', false, false, false},
      {'_', false, false, false}, {0xC9, true, true, false},  // E acute
      {0xE9, true, false, true},  {0xD7, false, false, false},  // multiplication sign
      {0xF7, false, false, false},  // division sign
      {0xDF, true, false, true},  // sharp s
      {0x8A, true, true, false},  {0x9A, true, false, true},  // S caron
      {0x9F, true, true, false},  {0xFF, true, false, true},  // Y diaeresis
      {0xAA, true, false, false},  // feminine ordinal
      {0xA9, false, false, false},  // copyright
  };
  for (const Case& k : cases) {
    // Bytes from 0x80 up become negative where CHAR is signed, and they must still be classified
    // by their unsigned value.
    CHAR c = static_cast<CHAR>(k.c);
    EXPECT_EQ(IsCharAlpha(c) != 0, k.alpha) << int(k.c);
    EXPECT_EQ(IsCharUpper(c) != 0, k.upper) << int(k.c);
    EXPECT_EQ(IsCharLower(c) != 0, k.lower) << int(k.c);
  }
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
  EXPECT_FALSE(IsCharAlphaNumeric('-'));
}

TEST_F(Charset, CaseConversionPairsWesternLetters) {
  char text[] = "abc \xE9\xE8\xF6\xFF\x9A\x9C\xDF xyz";
  CharUpper(text);
  // Most pairs lie 0x20 apart, but 0xFF goes to 0x9F, since 0xDF is sharp s. Sharp s has no
  // capital in this code page and stays as it is.
  EXPECT_STREQ(text, "ABC \xC9\xC8\xD6\x9F\x8A\x8C\xDF XYZ");
  CharLower(text);
  EXPECT_STREQ(text, "abc \xE9\xE8\xF6\xFF\x9A\x9C\xDF xyz");
  EXPECT_EQ(CharUpperChar('\xE4'), '\xC4');
  EXPECT_EQ(CharLowerChar('\xC4'), '\xE4');
  // Subtracting 0x20 would turn the division sign into the multiplication sign, 0xD7.
  EXPECT_EQ(CharUpperChar('\xF7'), '\xF7');
  // The single-character form of the pointer call.
  LPSTR r = CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(0xE4)));
  // An argument with nothing above its low 16 bits is taken as a character and not as an address,
  // and the result comes back in the same form.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r), 0xC4u);
  char buf[] = "abcdef";
  // The count limits the work, not the NUL: three characters change, and the rest of the buffer
  // stays.
  EXPECT_EQ(CharUpperBuff(buf, 3), 3u);
  EXPECT_STREQ(buf, "ABCdef");
}

TEST_F(Charset, LstrcmpiComparesWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"\xC9t\xE9", "\xE9T\xC9", 0},  // accented letters fold
      {"stra\xDF" "e", "STRA\xDF" "E", 0},
      {"a", "b", -1},
      {"B", "a", 1},
      {"\xE4", "a", 1},     // an accent differs, after its base letter
      {"\xE4", "b", -1},    // and before the next letter
      {"abc", "abcd", -1},
      {"", "", 0},
      {"coop", "co-op", -1},  // hyphen weighs only last
      {"1", "a", -1},
      {"_", "a", -1},
      {"{", "a", -1},  // punctuation before letters, whatever its byte
  };
  for (const Case& k : cases) {
    // Each pair is compared in both directions, so the order must be consistent: if a sorts before
    // b, then b sorts after a.
    EXPECT_EQ(Sign(lstrcmpi(k.a, k.b)), k.sign) << k.a << " / " << k.b;
    EXPECT_EQ(Sign(lstrcmpi(k.b, k.a)), -k.sign) << k.b << " / " << k.a;
  }
  // A null pointer compares as an empty string.
  EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST_F(Charset, LstrcmpIsEqualOnlyForEqualStrings) {
  EXPECT_EQ(lstrcmp("abc", "abc"), 0);
  // Here the exact values are expected, not just the sign.
  EXPECT_EQ(lstrcmp("a", "A"), -1) << "lower case first";
  EXPECT_EQ(lstrcmp("A", "b"), -1) << "then the alphabet, not the byte value";
  // By byte value 0xC9 would come first; it sorts after 0xE9 because the capital follows its small
  // letter.
  EXPECT_EQ(lstrcmp("\xC9", "\xE9"), 1);
}

TEST_F(Charset, StringCopiesAreBounded) {
  char buf[8];
  // The count of 4 includes the NUL, so three characters are copied.
  EXPECT_EQ(lstrcpyn(buf, "abcdefghij", 4), buf);
  EXPECT_STREQ(buf, "abc");
  lstrcpyn(buf, "xy", 8);
  EXPECT_STREQ(buf, "xy");
  lstrcat(buf, "z");
  EXPECT_STREQ(buf, "xyz");
  EXPECT_EQ(lstrlen(buf), 3);
  EXPECT_EQ(lstrlen(nullptr), 0);
  lstrcpy(buf, "q");
  EXPECT_STREQ(buf, "q");
}

TEST_F(Charset, JapaneseLeadBytesAndStepping) {
  EXPECT_EQ(GetACP(), 1252u);
  // IsDBCSLeadByte goes by the current code page and IsDBCSLeadByteEx by the one it is given, so
  // 0x82 gets two answers before the switch.
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(VokaIsLeadByteAt("\x82\xA0", 0)) << "no lead bytes in code page 1252";
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
  ASSERT_TRUE(VokaSetCodePage(932));
  EXPECT_EQ(GetACP(), 932u);
  for (int b = 0; b < 256; ++b) {
    // The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes.
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != 0, lead) << b;
  }
  // "a", HIRAGANA A (0x82 0xA0), then a pair whose trail byte is 'a'.
  const char text[] = "a\x82\xA0\x83" "a" "b";
  // Characters start at offsets 0, 1, 3 and 5, and the NUL is at 6.
  EXPECT_EQ(CharNext(text), text + 1);
  EXPECT_EQ(CharNext(text + 1), text + 3);
  EXPECT_EQ(CharNext(text + 3), text + 5);
  // The byte before offset 5 looks like a plain 'a'. Only the pairing from the start of the string
  // shows that it is a trail byte, which is why CharPrev takes the start as well.
  EXPECT_EQ(CharPrev(text, text + 5), text + 3);
  EXPECT_EQ(CharPrev(text, text + 3), text + 1);
  EXPECT_EQ(CharPrev(text, text), text);
  EXPECT_EQ(CharNext(text + 6), text + 6) << "stays on the NUL";
  EXPECT_FALSE(VokaIsLeadByteAt(text, 0));
  EXPECT_TRUE(VokaIsLeadByteAt(text, 1));
  EXPECT_TRUE(VokaIsTrailByteAt(text, 2));
  EXPECT_TRUE(VokaIsLeadByteAt(text, 3));
  EXPECT_TRUE(VokaIsTrailByteAt(text, 4)) << "an 'a' that is a trail byte";
  EXPECT_FALSE(VokaIsTrailByteAt(text, 5));
  EXPECT_FALSE(VokaIsLeadByteAt(text, 6)) << "the NUL";
  // The array has 7 bytes, so the search has to end at the NUL and not go on to offset 60.
  EXPECT_FALSE(VokaIsLeadByteAt(text, 60)) << "past the end";
  // Case conversion leaves the trail byte of a pair alone.
  char buf[] = "a\x83" "ab";
  CharUpper(buf);
  EXPECT_STREQ(buf, "A\x83" "aB");
  EXPECT_FALSE(VokaSetCodePage(1250));
}

TEST_F(Charset, OemConversionIsIdentity) {
  char out[16];
  CharToOem("C:\\\xC9T\xC9", out);
  EXPECT_STREQ(out, "C:\\\xC9T\xC9");
  char same[] = "abc\xE9";
  // Source and target may be the same buffer.
  OemToChar(same, same);
  EXPECT_STREQ(same, "abc\xE9");
}

TEST_F(Charset, ConvertsToAndFromUtf8) {
  EXPECT_EQ(VokaToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(VokaFromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  // The three bytes are one character, so one question mark replaces them.
  EXPECT_EQ(VokaFromUtf8("\xE6\x97\xA5"), "?") << "not in code page 1252";
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // Code page 1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D, yet these must come
  // back unchanged too.
  EXPECT_EQ(VokaFromUtf8(VokaToUtf8(all)), all) << "every byte survives the round trip";
  // Shift-JIS: HIRAGANA A, half-width KATAKANA A, NIHON.
  EXPECT_EQ(VokaToUtf8("\x82\xA0\xB1\x93\xFA\x96\x7B", 932),
            "\xE3\x81\x82\xEF\xBD\xB1\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(VokaFromUtf8("\xE6\x97\xA5\xE6\x9C\xAC", 932), "\x93\xFA\x96\x7B");
  EXPECT_EQ(VokaToUtf8("a\x82", 932), "a\xEF\xBF\xBD") << "a lead byte at the end";
  // 0xC3 announces a second byte, but '(' cannot be one. Only the 0xC3 is replaced, and the
  // bracket is kept.
  EXPECT_EQ(VokaToUtf8("\xC3(", CP_UTF8), "\xEF\xBF\xBD(");
  EXPECT_EQ(VokaToUtf16("\xE9\x80"), (std::u16string{0xE9, 0x20AC}));
  EXPECT_EQ(VokaFromUtf16(u"\u00E9\u20AC"), "\xE9\x80");
}

TEST(MulDiv, RoundsToNearestHalvesAwayFromZero) {
  struct Case {
    int a, b, c, want;
  } cases[] = {
      {10, 3, 4, 8},      // 7.5 -> 8
      {10, 1, 4, 3},      // 2.5 -> 3
      {-10, 1, 4, -3},    // -2.5 -> -3
      {10, -1, 4, -3},
      {-10, -1, -4, -3},
      {10, 1, -4, -3},
      {7, 1, 3, 2},       // 2.33 -> 2
      {8, 1, 3, 3},       // 2.67 -> 3
      {1, 1, 2, 1},
      {0, 5, 7, 0},
      {1 << 30, 4, 2, -1},  // too large
      {1 << 30, 4, 3, 1431655765},
      {-(1 << 30), 2, 1, INT32_MIN},
      {1, 2, 0, -1},        // division by zero
      {2147483647, 2147483647, 2147483647, 2147483647},
      {96, 12, 72, 16},
  };
  // The product needs 64 bits: 2^30 * 4 is 2^32, which divided by 3 fits again, while divided by 2
  // it gives 2^31, one too many. Overflow and division by zero both return -1, which can also be a
  // true quotient.
  for (const auto& k : cases)
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

TEST(Wsprintf, DocumentedConversions) {
  // Large enough for the 1024 characters of the longest output and its NUL.
  char buf[1100];
  // The result counts characters without the NUL: 3 + 6 + 6 + 5 = 20.
  EXPECT_EQ(wsprintf(buf, "%d|%5d|%-5d|%05d", 42, -7, 3, 12), 20);
  EXPECT_STREQ(buf, "42|   -7|3    |00012");
  int32_t big = INT32_MIN;
  wsprintf(buf, "%ld %lu %lx %lX", big, 4000000000u, 0xABCDu, 0xABCDu);
  EXPECT_STREQ(buf, "-2147483648 4000000000 abcd ABCD");
  wsprintf(buf, "%s|%.2s|%6s|%-4s|%c|%%|%#x", "abc", "xyz", "r", "l", 'Q', 255);
  EXPECT_STREQ(buf, "abc|xy|     r|l   |Q|%|0xff");
  wsprintf(buf, "%s", static_cast<const char*>(nullptr));
  EXPECT_STREQ(buf, "(null)");
  // %hd keeps the low 16 bits: 70000 - 65536 = 4464.
  wsprintf(buf, "%I64d %hd", static_cast<long long>(1) << 40, 70000);
  EXPECT_STREQ(buf, "1099511627776 4464");
  const WCHAR wide[] = {'w', 0xE9, 0};
  // Wide text is converted through the current code page, so 0x20AC becomes 0x80. Without the
  // fixture, this relies on 1252 being current.
  wsprintf(buf, "%ls|%S|%hS|%C", wide, wide, "n", 0x20AC);
  EXPECT_STREQ(buf, "w\xE9|w\xE9|n|\x80");
  std::string longer(2000, 'x');
  EXPECT_EQ(wsprintf(buf, "%s", longer.c_str()), 1024);
  EXPECT_EQ(std::strlen(buf), 1024u) << "output is capped at 1024 bytes";
}

TEST_F(Charset, WideCharCallsFollowTheDocumentedSizes) {
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xE9t\x80", -1, nullptr, 0), 4) << "NUL counted";
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xE9t\x80", -1, wide, 8), 4);
  EXPECT_EQ(wide[0], 0xE9);
  EXPECT_EQ(wide[2], 0x20AC);
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide, 8), 2) << "no NUL when a length is given";
  // Six characters and the NUL need 7 places. A short buffer is a failure, not a cut-off result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, wide, 3), 0) << "too small";
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA", 2, wide, 8), 1);
  EXPECT_EQ(wide[0], 0x65E5);

  const WCHAR text[] = {'a', 0x20AC, 0x65E5, 0};
  char narrow[8];
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
  // 0x65E5 has no place in 1252, so the given '#' stands in for it and the flag is raised.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, 8, "#", &used), 4);
  EXPECT_STREQ(narrow, "a\x80#");
  EXPECT_TRUE(used);
  // The flag is still TRUE from the call before, so this also shows that a clean conversion resets
  // it.
  ASSERT_EQ(WideCharToMultiByte(932, 0, text + 2, 1, narrow, 8, nullptr, &used), 2);
  EXPECT_EQ(std::string(narrow, 2), "\x93\xFA");
  EXPECT_FALSE(used);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, 2, nullptr, nullptr), 0);
}

namespace {

// Checks the structure: each lead byte must be followed, within the string, by as many
// continuation bytes as it announces.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The top bits give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE3 >> 4 is 14, so 3. A stray
    // continuation byte matches nothing and gives 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

TEST_F(Charset, ArbitraryBytesConvertToValidUtf8) {
  // A fixed seed makes the same bytes on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the byte is taken from higher
    // up.
    return static_cast<char>(seed >> 16);
  };
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Lengths run from 0 to 16, so empty input is covered too.
    for (int i = 0, n = round % 17; i < n; ++i) bytes += next();
    for (UINT cp : {1252u, 932u, CP_UTF8}) {
      std::string utf8 = VokaToUtf8(bytes, cp);
      EXPECT_TRUE(IsValidUtf8(utf8)) << cp;
      // The result is not compared, since damaged input cannot round trip; the call only has to
      // cope with it.
      VokaFromUtf8(utf8, cp);
    }
    // Stepping through a Shift-JIS string never passes its end.
    ASSERT_TRUE(VokaSetCodePage(932));
    std::string text = bytes + '\0';
    const char* p = text.c_str();
    // The random bytes may hold a zero, so the end is the first NUL and not the string's size.
    const char* end = p + std::strlen(p);
    while (*p) {
      const char* q = CharNext(p);
      ASSERT_GT(q, p);
      ASSERT_LE(q, end);
      // Stepping back from each stop must land on the character just left, even where a lead byte
      // has no partner.
      ASSERT_EQ(CharPrev(text.c_str(), q), p);
      p = q;
    }
    VokaSetCodePage(1252);
  }
}
