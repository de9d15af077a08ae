/*
 * Exercises record stacks by pushing known records and popping them back, since the order of the
 * popped records shows what the stack kept. Single characters serve as records in the tests of a
 * full stack, with and without dropping, and a two-integer struct checks the offsets of wider
 * records. Creation with a zero record size and a push to a null stack must fail.
 */
#include "core/records/record_stack.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string PopAll(QELStack stack) {
  std::string order;
  char record = 0;
  while (QELPopStack(stack, &record)) order += record;
  return order;
}

TEST(CoreRecordStack, DropOldestKeepsTheNewest) {
  size_t blocks = VokaMemoryBlockCount();
  QELStack stack = QELCreateStack(1, 3, kQELStackDropOldest);
  ASSERT_NE(stack, 0u);
  EXPECT_EQ(QELIsStackEmpty(stack), 1);
  for (char c : std::string("ABCD")) EXPECT_EQ(QELPushStack(stack, &c), 1) << c;
  // The fourth push discarded A, the oldest.
  EXPECT_EQ(PopAll(stack), "DCB");
  EXPECT_EQ(QELIsStackEmpty(stack), 1);
  QELFreeStack(stack);
  EXPECT_EQ(VokaMemoryBlockCount(), blocks);
}

TEST(CoreRecordStack, WithoutDropAFullStackRefuses) {
  QELStack stack = QELCreateStack(1, 3, 0);
  std::string pushed;
  for (char c : std::string("ABCD")) {
    if (QELPushStack(stack, &c)) pushed += c;
  }
  EXPECT_EQ(pushed, "ABC");
  EXPECT_EQ(PopAll(stack), "CBA");
  char record = 'x';
  EXPECT_EQ(QELPopStack(stack, &record), 0);
  // A failed pop leaves the caller's buffer untouched.
  EXPECT_EQ(record, 'x');
  QELFreeStack(stack);
}

TEST(CoreRecordStack, RecordsOfSeveralBytes) {
  struct Point {
    int32_t x, y;
  };
  QELStack stack = QELCreateStack(sizeof(Point), 2, 0);
  Point a{1, 2};
  Point b{3, 4};
  QELPushStack(stack, &a);
  QELPushStack(stack, &b);
  Point out{};
  ASSERT_EQ(QELPopStack(stack, &out), 1);
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 4);
  QELFreeStack(stack);
  EXPECT_EQ(QELCreateStack(0, 3, 0), 0u);
  EXPECT_EQ(QELPushStack(0, &a), 0);
}

}  // namespace
