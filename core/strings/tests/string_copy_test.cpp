/*
 * Checks copying, joining and length routines on small buffers, with null and limit cases beside
 * the ordinary ones. The joining test carries one buffer through several calls, so each
 * expectation depends on the calls before it.
 */
#include "core/strings/string_copy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CoreStrings, StrncpyCopiesAtMostNAndAlwaysTerminates) {
  char out[8];
  // The fill makes sure that a NUL found after the copy was written by the call.
  std::memset(out, 'x', sizeof out);
  QELstrncpy(out, "abcdef", 3);
  EXPECT_STREQ(out, "abc");
  std::memset(out, 'x', sizeof out);
  QELstrncpy(out, "abcdef", -1);
  EXPECT_EQ(out[0], 'x') << "negative n writes nothing";
  QELstrncpy(out, nullptr, 3);
  EXPECT_STREQ(out, "");
  QELstrncpy(nullptr, "abc", 3);
}

TEST(CoreStrings, JoiningRoutines) {
  char buffer[16] = "cd";
  EXPECT_EQ(QELstrcat(buffer, "ef"), buffer);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(QELstrcat(buffer, nullptr), nullptr);
  QELinsstr(buffer, "ab");
  EXPECT_STREQ(buffer, "abcdef");
  // Six characters are present, so three more reach the limit of 9; with the NUL the buffer needs
  // 10 bytes.
  QELstrncat(buffer, "ghijklmnop", 9);
  EXPECT_STREQ(buffer, "abcdefghi") << "size is the longest string allowed";
  QELstrncat(buffer, "z", 9);
  EXPECT_STREQ(buffer, "abcdefghi");

  char bytes[4];
  QELmemcpyz(bytes, "xyz!", 3);
  EXPECT_STREQ(bytes, "xyz");
}

TEST(CoreStrings, Lengths) {
  EXPECT_EQ(QELstrlen(nullptr), 0);
  EXPECT_EQ(QELstrlen("abc"), 3);
  EXPECT_EQ(QELmlen("ab  "), 2);
  EXPECT_EQ(QELmlen("ab\t"), 3) << "only blanks count";
  EXPECT_EQ(QELmlen(nullptr), 0);
}

}  // namespace
