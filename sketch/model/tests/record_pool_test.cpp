/*
 * Checks a pool that keeps numbered records in chained blocks behind a global handle. Records are
 * found by number and not by address, because blocks can be squeezed and their records moved.
 * Adding and freeing take the address of the handle, so the tests read it from Pool again for each
 * call. A pool is locked to look into it and unlocked before it is next changed.
 */
#include "sketch/model/record_pool.h"

#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Pool {
  QELGlobalHandle h;
  explicit Pool(int32_t bytes) : h(NewRecordPool(bytes, kSketchPoolStep)) {}
  ~Pool() { FreeRecordPool(h); }
};

// Leaves the pool locked even when the record is not found, so the caller must unlock the block in
// firstOut in both cases. The cursor and the hint start fresh, so no earlier lookup influences the
// search.
void* Find(QELGlobalHandle h, uint32_t number, SkPoolBlock** firstOut) {
  SkPoolBlock* first = LockRecordPool(h);
  SkPoolBlock* cursor = first;
  int32_t hint = 0;
  void* p = LookupPoolRecord(&cursor, first, number, &hint);
  *firstOut = first;
  return p;
}

TEST(RecordPool, LargePoolIsChainedInBlocksOf32000) {
  Pool p(70000);
  ASSERT_NE(p.h, 0u);
  EXPECT_EQ(RecordPoolBlockCountForTest(p.h), 3);
  EXPECT_EQ(RecordPoolBlockBytesForTest(p.h, 0), 32000);
  EXPECT_EQ(RecordPoolBlockBytesForTest(p.h, 1), 32000);
  // The last block takes what is left: 70000 - 2 * 32000 = 6000.
  EXPECT_EQ(RecordPoolBlockBytesForTest(p.h, 2), 6000);
}

TEST(RecordPool, RecordsAreAlignedAndHoldTheirBytes) {
  Pool p(1000);
  std::vector<uint32_t> numbers;
  for (int i = 0; i < 50; ++i) {
    char buf[20];
    std::memset(buf, 'a' + i % 26, sizeof buf);
    void* out = nullptr;
    // Lengths run from 13 to 17 bytes and are mostly no multiple of 8, so the alignment check
    // below fails unless the pool pads the records. The 20-byte buffer covers the longest one.
    numbers.push_back(AddPoolRecord(&p.h, buf, 13 + i % 5, &out));
    ASSERT_NE(numbers.back(), 0u);
  }
  for (int i = 0; i < 50; ++i) {
    SkPoolBlock* first = nullptr;
    void* rec = Find(p.h, numbers[i], &first);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rec) % 8, 0u);
    EXPECT_EQ(static_cast<char*>(rec)[0], 'a' + i % 26);
    UnlockRecordPool(first);
  }
}

TEST(RecordPool, NumbersNeverRepeatPastSixteenBits) {
  Pool p(256);
  std::set<uint32_t> live;
  uint32_t last = 0;
  for (int i = 0; i < 70000; ++i) {
    uint32_t n = AddPoolRecord(&p.h, nullptr, 8, nullptr);
    ASSERT_NE(n, 0u);
    EXPECT_GT(n, last);
    last = n;
    live.insert(n);
    if (live.size() > 4) {
      // The set is sorted and numbers only grow, so its first entry is the oldest record. Four
      // stay alive while the numbers climb past 70000.
      FreePoolRecord(&p.h, *live.begin());
      live.erase(live.begin());
    }
  }
  // A number beyond 65535 finds its own record, not one whose low 16 bits
  // match.
  SkPoolBlock* first = nullptr;
  uint32_t big = *live.rbegin();
  ASSERT_GT(big, 65536u);
  EXPECT_NE(Find(p.h, big, &first), nullptr);
  UnlockRecordPool(first);
  // The record with this number was freed long ago. A lookup that compared only 16 bits would
  // return the big one in its place.
  EXPECT_EQ(Find(p.h, big - 65536u, &first), nullptr);
  UnlockRecordPool(first);
}

TEST(RecordPool, RecordLargerThanABlockGetsABlockOfItsOwn) {
  Pool p(1000);
  void* out = nullptr;
  uint32_t n = AddPoolRecord(&p.h, nullptr, 40000, &out);
  ASSERT_NE(n, 0u);
  SkPoolBlock* first = nullptr;
  auto* rec = static_cast<unsigned char*>(Find(p.h, n, &first));
  ASSERT_NE(rec, nullptr);
  // Writes the last of the 40000 bytes, which must lie inside the record's own block.
  rec[39999] = 7;
  UnlockRecordPool(first);
  // The first block of 1000 bytes stays in the chain, which makes two.
  EXPECT_EQ(RecordPoolBlockCountForTest(p.h), 2);
}

TEST(RecordPool, ReleasingTheLastRecordFreesItsSpaceAtOnce) {
  Pool p(1000);
  AddPoolRecord(&p.h, nullptr, 100, nullptr);
  uint32_t b = AddPoolRecord(&p.h, nullptr, 100, nullptr);
  SkPoolBlock* first = LockRecordPool(p.h);
  int32_t end = first->end;
  UnlockRecordPool(first);
  FreePoolRecord(&p.h, b);
  first = LockRecordPool(p.h);
  // The last record leaves no hole behind: the end moves back and nothing is added to freedBytes.
  // A new record of the same size then brings the end to exactly where it was.
  EXPECT_LT(first->end, end);
  EXPECT_EQ(first->freedBytes, 0);
  UnlockRecordPool(first);
  AddPoolRecord(&p.h, nullptr, 100, nullptr);
  first = LockRecordPool(p.h);
  EXPECT_EQ(first->end, end);
  UnlockRecordPool(first);
}

TEST(RecordPool, ReleasingTheOnlyRecordEmptiesTheBlock) {
  Pool p(1000);
  uint32_t a = AddPoolRecord(&p.h, nullptr, 100, nullptr);
  FreePoolRecord(&p.h, a);
  SkPoolBlock* first = LockRecordPool(p.h);
  // An offset of -1 stands for no record, since 0 and above are positions.
  EXPECT_EQ(first->firstRecord, -1);
  EXPECT_EQ(first->lastRecord, -1);
  UnlockRecordPool(first);
  uint32_t b = AddPoolRecord(&p.h, nullptr, 50, nullptr);
  first = LockRecordPool(p.h);
  EXPECT_EQ(first->firstRecord, first->lastRecord);
  UnlockRecordPool(first);
  // A number is not used again even after its block has become empty.
  EXPECT_NE(b, a);
  FreePoolRecord(&p.h, 999);  // unknown numbers are ignored
}

TEST(RecordPool, FreedMiddleSpaceIsSqueezedWhenRoomRunsOut) {
  Pool p(12000);
  std::vector<uint32_t> n;
  for (int i = 0; i < 10; ++i) n.push_back(AddPoolRecord(&p.h, nullptr, 1000, nullptr));
  ASSERT_EQ(RecordPoolBlockCountForTest(p.h), 1);
  for (int i = 1; i < 7; ++i) FreePoolRecord(&p.h, n[i]);
  SkPoolBlock* first = LockRecordPool(p.h);
  // Cleared by hand, so that a 1 found later must come from the next add. Records 1 to 6 are holes
  // in the middle, and record 9 still holds the end in place.
  first->moved = 0;
  EXPECT_GE(first->freedBytes, 5000);
  UnlockRecordPool(first);
  // Ten records of 1000 leave less than 2000 bytes at the end of the 12000, so 3000 fit only once
  // the holes are closed up.
  uint32_t big = AddPoolRecord(&p.h, nullptr, 3000, nullptr);
  ASSERT_NE(big, 0u);
  first = LockRecordPool(p.h);
  EXPECT_EQ(first->moved, 1);
  EXPECT_EQ(first->freedBytes, 0);
  UnlockRecordPool(first);
  for (uint32_t k : {n[0], n[7], n[8], n[9], big}) {
    SkPoolBlock* f = nullptr;
    // The survivors have moved, so addresses taken earlier would be stale, but their numbers still
    // find them.
    EXPECT_NE(Find(p.h, k, &f), nullptr) << k;
    UnlockRecordPool(f);
  }
}

TEST(RecordPool, CompactShrinksAMostlyEmptyBlock) {
  Pool p(32000);
  // The header size is subtracted so that the record takes 1000 bytes in all, a small part of the
  // 32000.
  AddPoolRecord(&p.h, nullptr, 1000 - kPoolRecHeader, nullptr);
  CompactRecordPool(&p.h, 33);
  SkPoolBlock* first = LockRecordPool(p.h);
  // The block shrinks to its used part plus one step of room for later records.
  EXPECT_EQ(first->blockSize, first->end + kSketchPoolStep);
  UnlockRecordPool(first);
}

TEST(RecordPool, DuplicateIsIndependent) {
  Pool p(500);
  int32_t v = 42;
  uint32_t n = AddPoolRecord(&p.h, &v, 4, nullptr);
  QELGlobalHandle c = DuplicateRecordPool(p.h);
  ASSERT_NE(c, 0u);
  SkPoolBlock* f1 = nullptr;
  SkPoolBlock* f2 = nullptr;
  auto* a = static_cast<int32_t*>(Find(p.h, n, &f1));
  // The copy keeps the record numbers, so n finds the same record in both pools.
  auto* b = static_cast<int32_t*>(Find(c, n, &f2));
  ASSERT_TRUE(a && b);
  *a = 7;
  EXPECT_EQ(*b, 42);
  UnlockRecordPool(f1);
  UnlockRecordPool(f2);
  FreeRecordPool(c);
}

TEST(RecordPool, FailedGrowthReportsZero) {
  Pool p(100);
  VokaFailNextAllocation(10);
  // 5000 bytes do not fit into a pool of 100, so the add has to allocate and fails. The second add
  // shows that the pool remains usable after that.
  EXPECT_EQ(AddPoolRecord(&p.h, nullptr, 5000, nullptr), 0u);
  VokaFailNextAllocation(0);
  EXPECT_NE(AddPoolRecord(&p.h, nullptr, 5000, nullptr), 0u);
}

}  // namespace
