/*
 * Exercises the movable block routines: size and zero fill, nested locks, resizing, and failure.
 * Most tests lock a block to look at its bytes, then unlock and free it. Failures are forced
 * through a platform switch that each test turns off again, so that later allocations succeed.
 */
#include "core/memory/global_handle.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CoreMemory, AllocatesOneSlackByteAndZeroFills) {
  for (int32_t n : {0, 1, 7, 8, 100, 3199}) {
    QELGlobalHandle h = qelGlobalAlloc(n);
    ASSERT_NE(h, 0u) << n;
    int32_t size = QELGlobalSize(h);
    EXPECT_GE(size, n + 1) << n;
    const unsigned char* bytes = static_cast<const unsigned char*>(QELGlobalLock(h));
    // The loop runs to the real size, not to n + 1, so bytes added by rounding are checked as
    // well.
    for (int32_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << n << " byte " << i;
    QELGlobalUnlock(h);
    qelGlobalFree(h);
  }
}

TEST(CoreMemory, LocksNestAndUnlockReportsWhetherStillLocked) {
  QELGlobalHandle h = qelGlobalAlloc(4);
  void* first = QELGlobalLock(h);
  void* second = QELGlobalLock(h);
  EXPECT_EQ(first, second);
  // Two locks are held here: the first unlock leaves one and answers non-zero, the second leaves
  // none and answers 0.
  EXPECT_NE(QELGlobalUnlock(h), 0);
  EXPECT_EQ(QELGlobalUnlock(h), 0);
  EXPECT_NE(QELGlobalDereference(h), nullptr);
  // The dereference must drop the lock it took, or the count would stay at 1.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  qelGlobalFree(h);
  qelGlobalFree(0);
}

TEST(CoreMemory, GrowingReallocationLeavesEveryNewByteZero) {
  QELGlobalHandle h = qelGlobalAlloc(5);
  int32_t old_size = QELGlobalSize(h);
  // The whole old block is filled, slack byte included, so the reallocation has to keep exactly
  // old_size bytes of 0xAB and supply zeros from there on.
  std::memset(QELGlobalLock(h), 0xAB, static_cast<size_t>(old_size));
  QELGlobalUnlock(h);

  QELGlobalHandle grown = qelGlobalReAlloc(h, 1000);
  ASSERT_NE(grown, 0u);
  int32_t new_size = QELGlobalSize(grown);
  EXPECT_GE(new_size, 1001);
  const unsigned char* bytes = static_cast<const unsigned char*>(QELGlobalLock(grown));
  for (int32_t i = 0; i < old_size; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
  for (int32_t i = old_size; i < new_size; ++i) ASSERT_EQ(bytes[i], 0) << i;
  QELGlobalUnlock(grown);

  // The returned handle replaces the old one from here on, so only shrunk is freed.
  QELGlobalHandle shrunk = qelGlobalReAlloc(grown, 2);
  ASSERT_NE(shrunk, 0u);
  bytes = static_cast<const unsigned char*>(QELGlobalLock(shrunk));
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[1], 0xAB);
  QELGlobalUnlock(shrunk);
  qelGlobalFree(shrunk);
}

TEST(CoreMemory, FailedReallocationLeavesTheOldBlockValid) {
  QELGlobalHandle h = qelGlobalAlloc(16);
  // Eight bytes are the seven characters and their NUL.
  std::memcpy(QELGlobalLock(h), "keep me", 8);
  QELGlobalUnlock(h);
  int32_t size = QELGlobalSize(h);

  VokaFailNextAllocation(1);
  EXPECT_EQ(qelGlobalReAlloc(h, 100000), 0u);
  VokaFailNextAllocation(0);

  // Size and text must both be unchanged, since the caller goes on using the old handle after a 0.
  EXPECT_EQ(QELGlobalSize(h), size);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(h)), "keep me");
  QELGlobalUnlock(h);
  qelGlobalFree(h);
}

TEST(CoreMemory, FailedAllocationAnswersZero) {
  size_t before = VokaMemoryBlockCount();
  VokaFailNextAllocation(1);
  EXPECT_EQ(qelGlobalAlloc(10), 0u);
  VokaFailNextAllocation(0);
  EXPECT_EQ(qelGlobalAlloc(-1), 0u);
  // Neither the forced failure nor the negative size may leave a block behind.
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

TEST(CoreMemory, LocalBlocksHaveTheSlackByte) {
  HLOCAL h = qelLocalAlloc(9);
  ASSERT_NE(h, 0u);
  // Nine bytes asked for plus the slack byte.
  EXPECT_GE(LocalSize(h), 10u);
  LocalFree(h);
}

}  // namespace
