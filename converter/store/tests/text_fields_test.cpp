/*
 * Checks the text readers on short literals chosen for their edges: control bytes, input shorter
 * than a column, and words longer than their buffer. Buffer tests wrap a literal in a FileBuffer;
 * the others call the readers directly.
 */
#include "converter/store/text_fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "converter/store/file_buffer.h"

namespace {

TEST(TextFields, BufferIsText) {
  const char tab[] = "\tabc";
  FileBuffer* b = HbRegisterMemBuffer(const_cast<char*>(tab), 4);
  EXPECT_EQ(QvxBufferIsText(b), 0);
  HbUnregister(b);
  const char five[] = "abcde";
  // Five bytes are fewer than the test examines, so this takes the path where the data ends early.
  b = HbRegisterMemBuffer(const_cast<char*>(five), 5);
  EXPECT_EQ(QvxBufferIsText(b), 1);
  HbUnregister(b);
  const char lines[] = "line one\r\nline two is longer\n";
  b = HbRegisterMemBuffer(const_cast<char*>(lines), sizeof lines - 1);
  EXPECT_EQ(QvxBufferIsText(b), 1);
  // With 29 bytes the full 20 are examined, and the position must then be back at the start.
  EXPECT_EQ(HbTell(b), 0u);
  HbUnregister(b);
}

TEST(TextFields, FieldsSplitAtBlanksCommasAndColons) {
  const char* text = "C 1.5,2.5:X";
  double d = 0;
  EXPECT_EQ(QvxGetField(text, 2, "%lf", &d), 1);
  EXPECT_DOUBLE_EQ(d, 1.5);
  EXPECT_EQ(QvxGetField(text, 3, "%lf", &d), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  char s[16];
  EXPECT_EQ(QvxGetField(text, 4, "%s", s, sizeof s), 1);
  EXPECT_STREQ(s, "X");
  EXPECT_EQ(QvxGetField(text, 5, "%s", s, sizeof s), 0);
  // A comma separates fields while counting, but "%s" copies up to the next blank.
  EXPECT_EQ(QvxGetField("C1,C2 x", 1, "%s", s, sizeof s), 1);
  EXPECT_STREQ(s, "C1,C2");
  // A size of 6 leaves five characters and the NUL.
  EXPECT_EQ(QvxGetField("C1,C2,C3,C4,C5 x", 1, "%s", s, 6), 1);
  EXPECT_STREQ(s, "C1,C2");
  int32_t i = 0;
  EXPECT_EQ(QvxGetField("a -12x", 2, "%d", &i), 1);
  EXPECT_EQ(i, -12);
  uint16_t x = 0;
  EXPECT_EQ(QvxGetField("ff", 1, "%x", &x), 1);
  EXPECT_EQ(x, 0xff);
}

TEST(TextFields, ColumnsAndWords) {
  EXPECT_EQ(QvxColumnInt("  -12X", 6), -12);
  EXPECT_EQ(QvxColumnInt("   ", 3), 0);
  EXPECT_EQ(QvxColumnInt("12345", 2), 12);
  EXPECT_EQ(QvxColumnInt("7", 6), 7);  // the text is shorter than the column
  EXPECT_DOUBLE_EQ(QvxColumnReal("   -1.0200    1.53", 10), -1.02);
  char w[24];
  EXPECT_EQ(QvxGetWord("word rest", w), 4);
  std::string longword(40, 'w');
  // 23 characters and the NUL fill the 24 bytes of w.
  EXPECT_EQ(QvxGetWord(longword.c_str(), w), 23);
}

}  // namespace
