/*
 * Runs the fill and copy routines over one buffer, each step starting from the text the last one
 * left.
 */
#include "core/memory/byte_ops.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CoreByteOps, FillAndOverlappingCopy) {
  char buffer[12] = "abcdefghij";
  QELmemmove(buffer + 2, buffer, 5);
  // A plain forward byte loop would reread bytes it had just written and give "abababahij".
  EXPECT_STREQ(buffer, "ababcdehij");
  QELmemmove(buffer, buffer + 3, 4);
  EXPECT_STREQ(buffer, "bcdecdehij");
  QELmemset(buffer, 'z', 3);
  EXPECT_STREQ(buffer, "zzzecdehij");
  QELmemset(buffer, 'y', 0);
  QELmemset(buffer, 'y', -4);
  QELmemmove(buffer, nullptr, 3);
  EXPECT_STREQ(buffer, "zzzecdehij");
  EXPECT_EQ(QELCalcHugePointer(buffer, 7), buffer + 7);
}

}  // namespace
