/*
 * Checks the field helpers on plain strings and on strings in memory blocks. The editing helpers
 * work in place, so their inputs are arrays with room to spare. Handles made by a test belong to
 * it, copies included, and are freed at its end.
 */
#include "core/strings/text_fields.h"

#include "core/memory/mem_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFields, LongFieldsReadTheirWidthAndNoMoreThanTheBuffer) {
  struct Case {
    const char* text;
    // A negative width reads the whole text, 0 reads nothing and gives 0, and a width beyond the
    // end stops at the NUL.
    int32_t width;
    long value;
  } cases[] = {
      {"12345", 3, 123}, {"  -42xyz", -1, -42}, {"", 5, 0}, {"7", 10, 7}, {"99", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLongField(c.text, c.width), c.value) << c.text;
  // A text longer than the buffer: only its first 111 characters count.
  std::string longer = "5" + std::string(110, '0') + "9999";
  EXPECT_EQ(ReadLongField(longer.c_str(), -1), ReadLongField(longer.substr(0, 111).c_str(), -1));
}

TEST(TextFields, TrimmingPaddingAndWhiteSpace) {
  EXPECT_EQ(TrimmedLength("ab \t\n"), 2);
  EXPECT_EQ(TrimmedLength("   "), 0);
  char padded[16] = "ab";
  // Padding to 5 writes 6 bytes with the NUL; the function is not told the array size.
  EXPECT_STREQ(PadWithSpaces(padded, 5), "ab   ");
  char longer[16] = "abcdef";
  EXPECT_STREQ(PadWithSpaces(longer, 3), "abcdef");
  char spaced[32] = " a b\tc\nd ";
  RemoveSpaces(spaced);
  EXPECT_STREQ(spaced, "abcd");
  char leading[32] = " \t x y";
  // The blank, the tab and the second blank make 3; the blank between x and y stays.
  EXPECT_EQ(StripLeadingSpaces(leading), 3);
  EXPECT_STREQ(leading, "x y");
}

TEST(TextFields, StringHandlesCopyAndCompare) {
  QELGlobalHandle a = qelStrToGlobalHandle("Cl");
  QELGlobalHandle copy = DuplicateStringHandle(a);
  ASSERT_NE(copy, 0u);
  // The copy must be a block of its own, as both handles are freed below.
  EXPECT_NE(copy, a);
  EXPECT_EQ(StringHandlesEqual(a, copy), 1);
  QELGlobalHandle other = qelStrToGlobalHandle("cl");
  EXPECT_EQ(StringHandlesEqual(a, other), 0) << "case counts";
  EXPECT_EQ(StringHandlesEqual(0, 0), 1);
  EXPECT_EQ(StringHandlesEqual(a, 0), 0);
  EXPECT_EQ(DuplicateStringHandle(0), 0u);
  for (QELGlobalHandle h : {a, copy, other}) qelGlobalFree(h);
}

}  // namespace
