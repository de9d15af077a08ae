/*
 * Checks parsing, formatting and the integer square root. The parsers convert the longest valid
 * start of a bounded prefix and ignore what follows. The formatters answer with static buffers, so
 * a result must be used or copied before the same function is called again.
 */
#include "core/strings/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoreNumbers, ParsingReadsABoundedPrefix) {
  EXPECT_EQ(QELatoi("  -42abc"), -42);
  EXPECT_EQ(QELatoi("0000000000000000001234"), 1) << "only 19 characters are read";
  EXPECT_EQ(QELatol("123"), 123);
  EXPECT_EQ(QELatoi(nullptr), 0);
  // 4294967297 is 2^32 + 1, so 1 remains.
  EXPECT_EQ(QELatoi("4294967297"), 1) << "keeps the low 32 bits";
  EXPECT_DOUBLE_EQ(QELatof("2.5e2x"), 250.0);
  std::string long_text = std::string(99, '0') + "12";
  // The 99 zeros and the 1 fill the 100 characters; the 2 is not reached.
  EXPECT_DOUBLE_EQ(QELatof(long_text.c_str()), 1.0) << "only 100 characters are read";
  EXPECT_DOUBLE_EQ(QELatof2("-0.5"), -0.5);
}

TEST(CoreNumbers, FormattingIntoStaticBuffers) {
  EXPECT_STREQ(QELitoa(-2147483647 - 1), "-2147483648");
  EXPECT_STREQ(QELltoa(2147483647), "2147483647");
  EXPECT_STREQ(QELdtoa(1.0 / 3.0, 3), "0.333");
  EXPECT_STREQ(QELdtoa(1.0 / 3.0, 40), "0.3333333333333333") << "precision capped at 16";
  EXPECT_STREQ(QELdtoa(-1.2345678901234567e-300, 16), "-1.234567890123457e-300");
  const char* first = QELitoa(1);
  QELitoa(2);
  EXPECT_STREQ(first, "2") << "the next call overwrites the buffer";
}

TEST(CoreNumbers, IntegerSquareRoot) {
  // 46340 squared is 2147395600, while 46341 squared exceeds the largest int32_t, so 46340 is the
  // highest possible root. A negative input gives 0.
  const int32_t cases[][2] = {{0, 0}, {1, 1}, {15, 3}, {16, 4}, {17, 4},
                              {2147395600, 46340}, {2147483647, 46340}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(QELisqrt(c[0]), c[1]) << c[0];
}

}  // namespace
