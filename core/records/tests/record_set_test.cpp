/*
 * Checks record sets through their public calls, mostly with 4-byte integers. One helper builds a
 * set by plain appends, so repeats survive, and another reads it back through its index range,
 * which lets the tests compare whole contents and order. The tests cover unique adding and
 * removal, growth, the shifted index range, and the combining calls with their refusal of unequal
 * record sizes.
 */
#include "core/records/record_set.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QELRecordSet SetOf(std::vector<int32_t> values) {
  QELRecordSet set = QELNewRecordSet(sizeof(int32_t));
  for (int32_t v : values) QELRecordSetAppend(set, &v);
  return set;
}

// For an empty set numbered from 0 the last index is -1, so the loop does not run.
std::vector<int32_t> Values(QELRecordSet set) {
  std::vector<int32_t> values;
  for (int32_t i = QELRecordSetFirstIndex(set); i <= QELRecordSetLastIndex(set); ++i) {
    int32_t v = 0;
    if (QELRecordSetGet(set, i, &v)) values.push_back(v);
  }
  return values;
}

TEST(CoreRecordSet, UniqueAddAndRemove) {
  // Taken before the set exists, so the comparison at the end shows whether both of its blocks
  // were freed.
  size_t blocks = VokaMemoryBlockCount();
  QELRecordSet set = QELNewRecordSet(sizeof(int32_t));
  int32_t v = 42;
  EXPECT_EQ(QELRecordSetAdd(set, &v), 1);
  EXPECT_EQ(QELRecordSetAdd(set, &v), 0);
  EXPECT_EQ(QELRecordSetCount(set), 1);
  EXPECT_EQ(QELRecordSetContains(set, &v), 1);
  EXPECT_EQ(QELRecordSetRemove(set, &v), 1);
  EXPECT_EQ(QELRecordSetCount(set), 0);
  EXPECT_EQ(QELRecordSetRemove(set, &v), 0);
  QELFreeRecordSet(set);
  EXPECT_EQ(VokaMemoryBlockCount(), blocks);
}

TEST(CoreRecordSet, GrowsPastItsGrowthStepAndRemovesInTheMiddle) {
  QELRecordSet set = QELNewRecordSet(sizeof(int32_t));
  EXPECT_EQ(QELRecordSetSetGrowth(set, 0), 0);
  EXPECT_EQ(QELRecordSetSetGrowth(set, 3), 1);
  std::vector<int32_t> expected;
  // A growth of 3 makes the capacity climb 3, 6, 9 and so on to 42, so the forty appends go
  // through fourteen growths.
  for (int32_t i = 0; i < 40; ++i) {
    ASSERT_EQ(QELRecordSetAppend(set, &i), 1) << i;
    expected.push_back(i);
  }
  int32_t middle = 20;
  QELRecordSetRemove(set, &middle);
  expected.erase(expected.begin() + 20);
  EXPECT_EQ(Values(set), expected);
  QELRecordSetClear(set);
  EXPECT_EQ(QELRecordSetCount(set), 0);
  EXPECT_EQ(QELRecordSetGetFirst(set, &middle), 0);
  QELFreeRecordSet(set);
}

TEST(CoreRecordSet, FirstIndexShiftsTheRange) {
  QELRecordSet set = SetOf({7, 8});
  QELRecordSetSetFirst(set, 10);
  int32_t v = 0;
  EXPECT_EQ(QELRecordSetGet(set, 10, &v), 1);
  EXPECT_EQ(v, 7);
  // Two records from index 10 end at 11, so 9 and 12 lie just outside.
  EXPECT_EQ(QELRecordSetGet(set, 9, &v), 0);
  EXPECT_EQ(QELRecordSetGet(set, 12, &v), 0);
  EXPECT_EQ(QELRecordSetLastIndex(set), 11);
  int32_t nine = 9;
  EXPECT_EQ(QELRecordSetPut(set, 11, &nine), 1);
  EXPECT_EQ(Values(set), (std::vector<int32_t>{7, 9}));
  EXPECT_EQ(QELRecordSetLastIndex(0), -1);
  QELFreeRecordSet(set);
}

TEST(CoreRecordSet, UnionIntersectionAndCopy) {
  QELRecordSet a = SetOf({1, 2});
  QELRecordSet b = SetOf({2, 3});
  QELRecordSet both = QELRecordSetUnion(a, b);
  QELRecordSet common = QELRecordSetIntersection(a, b);
  EXPECT_EQ(Values(both), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Values(common), (std::vector<int32_t>{2}));

  // Appending keeps both fives; the copy, which adds uniquely, keeps one.
  QELRecordSet dup = SetOf({5, 5, 6});
  EXPECT_EQ(QELRecordSetCopy(a, dup), 1);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{5, 6}));

  QELRecordSet bytes = QELNewRecordSet(1);
  EXPECT_EQ(QELRecordSetUnion(a, bytes), 0u);
  EXPECT_EQ(QELRecordSetIntersection(a, bytes), 0u);
  EXPECT_EQ(QELRecordSetCopy(a, bytes), 0);
  for (QELRecordSet s : {a, b, both, common, dup, bytes}) QELFreeRecordSet(s);
}

}  // namespace
