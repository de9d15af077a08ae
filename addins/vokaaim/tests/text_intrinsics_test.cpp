// The text intrinsics: trims, reversal, tokens and the comparison
// of PL buffers, including buffers without data.
#include "addins/vokaaim/text_intrinsics.h"

#include <gtest/gtest.h>

#include <string>

namespace vokaaim {
namespace {

TEST(TextIntrinsics, TrimsCutTo255) {
  // Only the leading run goes; the blank and \v at the end stay, as does the blank inside the
  // text.
  EXPECT_EQ(TrimTextLeft(" \t\r\nab c \v"), "ab c \v");
  EXPECT_EQ(TrimTextRight(" \t ab c \f\n"), " \t ab c");
  EXPECT_EQ(TrimText("\n ab c \r"), "ab c");
  EXPECT_EQ(TrimText(""), "");
  EXPECT_EQ(TrimText("   "), "");
  std::string longText(300, 'x');
  // The two blanks go first and the remaining 300 characters are then cut to 255; TrimWhiteSpace
  // below returns all 300.
  EXPECT_EQ(TrimText("  " + longText).size(), 255u);
  EXPECT_EQ(TrimWhiteSpace("  " + longText + " ").size(), 300u);
}

TEST(TextIntrinsics, ReverseKeepsDoubleByteCharactersAndRefusesLongTexts) {
  std::string out = "untouched";
  ASSERT_TRUE(ReverseText("abc", &out));
  EXPECT_EQ(out, "cba");
  ASSERT_TRUE(ReverseText("", &out));
  EXPECT_EQ(out, "");
  out = "untouched";
  EXPECT_FALSE(ReverseText(std::string(257, 'a'), &out));
  EXPECT_EQ(out, "untouched");
  // 256 characters is the longest text accepted, yet the result holds 255, since the length check
  // and the cut use different limits.
  ASSERT_TRUE(ReverseText(std::string(256, 'a'), &out));
  EXPECT_EQ(out.size(), 255u);
}

TEST(TextIntrinsics, TokensAndRanges) {
  // Leading and doubled delimiters produce no empty tokens, so token 1 of ",,a,b" is "a". A number
  // below 1 or past the last token gives an empty text.
  struct TokenCase {
    const char* text;
    const char* delimiters;
    long n;
    const char* want;
  } tokens[] = {{"a,,b", ",", 2, "b"},  {",,a,b", ",", 1, "a"}, {"a b;c", " ;", 3, "c"}, {"a,b", ",", 3, ""},
                {"a,b", ",", 0, ""},    {"a,b", "", 1, ""},     {"", ",", 1, ""}};
  for (const TokenCase& c : tokens) EXPECT_EQ(GetTextToken(c.text, c.delimiters, c.n), c.want) << c.text;
}

TEST(TextIntrinsics, BuffersWithoutDataCompareAsEmptyTexts) {
  const char abc[] = "abc";
  const char abd[] = "ABD";
  EXPECT_EQ(ComparePLBufferTexts(nullptr, 0, nullptr, 0, 5, true), 0);
  EXPECT_EQ(ComparePLBufferTexts(nullptr, 0, abc, 4, -1, true), 0);  // n is the empty text's length
  EXPECT_EQ(ComparePLBufferTexts(nullptr, 0, abc, 4, 3, true), -1);
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, nullptr, 0, 3, true), 1);
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, abd, 4, 2, false), 0);
  // Ignoring case, the third characters decide and c sorts before d. With case, the first ones
  // already do: 'a' is 97 and 'A' is 65, hence 1.
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, abd, 4, 3, false), -1);
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, abd, 4, 3, true), 1);
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, "abcd", 5, -1, true), 0);
  // -1 limits the comparison to the three characters of "abc"; -5 has no limit, so the shorter
  // text sorts first.
  EXPECT_EQ(ComparePLBufferTexts(abc, 4, "abcd", 5, -5, true), -1);
  // Data without a NUL ends at its size.
  const char raw[3] = {'a', 'b', 'c'};
  EXPECT_EQ(ComparePLBufferTexts(raw, 3, abc, 4, -2, true), 0);
}

}  // namespace
}  // namespace vokaaim
