// The bit-array number set: its capacity, growth and the walk over its
// members.
#include "sketch/chem/perception/index_bits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a growable set of positive numbers kept as bits in whole 32-bit words. SetHolder frees
// the set when a test ends, also after growth, because EnsureIndexBitSetCapacity is given the
// address of the holder's own pointer and can replace the set there. Members turns the walk into a
// list, so contents and order are compared at once.
struct SetHolder {
  IndexBitSet* set;
  explicit SetHolder(int32_t capacity) : set(NewIndexBitSet(capacity)) {}
  ~SetHolder() { FreeIndexBitSet(set); }
};

std::vector<int32_t> Members(const IndexBitSet* set) {
  std::vector<int32_t> out;
  // Zero both starts the walk and ends it, which works because zero can never be a member.
  for (int32_t m = IndexBitSetNext(set, 0); m; m = IndexBitSetNext(set, m)) out.push_back(m);
  return out;
}

TEST(IndexBitSet, CapacityIsAWholeWordAndGrowingKeepsMembers) {
  SetHolder h(10);
  ASSERT_NE(h.set, nullptr);
  EXPECT_EQ(h.set->wordCount, 1u);
  IndexBitSetAdd(h.set, 1);
  IndexBitSetAdd(h.set, 32);
  IndexBitSetAdd(h.set, 33);  // past the word: ignored
  EXPECT_EQ(Members(h.set), (std::vector<int32_t>{1, 32}));
  EXPECT_EQ(IndexBitSetHas(h.set, 33), 0);

  // A capacity of 33 needs a second word, and the set then takes 1 to 64.
  ASSERT_EQ(EnsureIndexBitSetCapacity(&h.set, 33), 1);
  EXPECT_EQ(h.set->wordCount, 2u);
  IndexBitSetAdd(h.set, 33);
  IndexBitSetAdd(h.set, 64);
  EXPECT_EQ(Members(h.set), (std::vector<int32_t>{1, 32, 33, 64}));
  // Asking for less than it holds changes nothing.
  IndexBitSet* before = h.set;
  EXPECT_EQ(EnsureIndexBitSetCapacity(&h.set, 5), 1);
  EXPECT_EQ(h.set, before);
}

TEST(IndexBitSet, NextWalksMembersInOrderAndEndsWithZero) {
  SetHolder h(10);
  IndexBitSetAdd(h.set, 5);
  IndexBitSetAdd(h.set, 3);
  EXPECT_EQ(IndexBitSetNext(h.set, 0), 3);
  EXPECT_EQ(IndexBitSetNext(h.set, 3), 5);
  EXPECT_EQ(IndexBitSetNext(h.set, 5), 0);
  // A negative start acts like zero and gives the first member.
  EXPECT_EQ(IndexBitSetNext(h.set, -7), 3);
  ClearIndexBitSet(h.set);
  EXPECT_EQ(IndexBitSetNext(h.set, 0), 0);
}

TEST(IndexBitSet, ZeroAndNegativeAreNeverMembers) {
  SetHolder h(32);
  for (int32_t m : {0, -1, -32, INT32_MIN}) {
    IndexBitSetAdd(h.set, m);
    EXPECT_EQ(IndexBitSetHas(h.set, m), 0) << m;
  }
  EXPECT_EQ(Members(h.set), std::vector<int32_t>{});
  EXPECT_EQ(IndexBitSetHas(nullptr, 1), 0);
  EXPECT_EQ(IndexBitSetNext(nullptr, 0), 0);
}

}  // namespace
