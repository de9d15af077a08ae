/*
 * Tests the small allocator both through its pointers and through the movable blocks behind them.
 * Block counts taken before and after show that nothing leaks, and the handle stored in front of a
 * pointer gives access to the block's size and lock count. Allocation failures and an extra lock
 * are used to show that a refused resize leaves the caller's pointer usable.
 */
#include "core/memory/small_alloc.h"

#include "core/memory/global_handle.h"
#include "platform/byte_order.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the same four bytes that qelfree relies on, so it may be given only a live qelmalloc
// pointer.
QELGlobalHandle HandleBehind(const void* p) {
  return voka::GetLE32(static_cast<const uint8_t*>(p) - 4);
}

TEST(CoreSmallAlloc, MallocThenFreeLeavesNoBlock) {
  size_t before = VokaMemoryBlockCount();
  void* p = qelmalloc(40);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(VokaMemoryBlockCount(), before + 1);
  qelfree(p);
  EXPECT_EQ(VokaMemoryBlockCount(), before);
  qelfree(nullptr);
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

TEST(CoreSmallAlloc, PointerIsAlignedAndHandleSitsJustBeforeIt) {
  for (int32_t n : {0, 1, 3, 17, 100}) {
    void* p = qelmalloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << n;
    QELGlobalHandle h = HandleBehind(p);
    EXPECT_NE(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "block stays locked";
    // The block holds the header, the caller's bytes and the slack byte: for n = 17 that is at
    // least 17 + 16 + 1 = 34.
    EXPECT_GE(QELGlobalSize(h), n + kQelMallocHeader + 1);
    qelfree(p);
  }
}

TEST(CoreSmallAlloc, CallocIsZeroAndRefusesOverflow) {
  // 4 * 201 is 804 bytes, read back as 201 four-byte integers.
  auto* p = static_cast<int32_t*>(qelcalloc(4, 201));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 201; ++i) ASSERT_EQ(p[i], 0);
  qelfree(p);
  // The product is 2 to the power 40; computed in 64 bits, it is seen to exceed INT32_MAX instead
  // of wrapping to a small size.
  EXPECT_EQ(qelcalloc(1 << 20, 1 << 20), nullptr);
}

TEST(CoreSmallAlloc, FailedMallocLeavesNothingAllocated) {
  size_t before = VokaMemoryBlockCount();
  VokaFailNextAllocation(1);
  EXPECT_EQ(qelmalloc(10), nullptr);
  VokaFailNextAllocation(0);
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

TEST(CoreSmallAlloc, ReallocKeepsContentsAndZeroesGrowth) {
  VokaMemorySetMoveOnLock(true);
  void* p = qelmalloc(8);
  std::memcpy(p, "abcdefg", 8);
  ASSERT_EQ(qelrealloc(&p, 4000), 1);
  EXPECT_STREQ(static_cast<const char*>(p), "abcdefg");
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  // The first 8 bytes are the old contents with their NUL; growth starts right after them.
  for (int i = 8; i < 4000; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
  qelfree(p);
  VokaMemorySetMoveOnLock(false);
}

TEST(CoreSmallAlloc, ReallocFailuresLeaveThePointerValid) {
  void* none = nullptr;
  size_t before = VokaMemoryBlockCount();
  // A null pointer is refused rather than treated as a request for a new block.
  EXPECT_EQ(qelrealloc(&none, 10), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(VokaMemoryBlockCount(), before);

  void* p = qelmalloc(8);
  std::memcpy(p, "payload", 8);
  void* kept = p;
  VokaFailNextAllocation(1);
  EXPECT_EQ(qelrealloc(&p, 100000), 0);
  VokaFailNextAllocation(0);
  // qelrealloc gives up its lock before it tries to resize, so on failure it must lock the block
  // again for the old pointer to stay usable.
  EXPECT_EQ(p, kept);
  EXPECT_STREQ(static_cast<const char*>(p), "payload");

  // A block someone else holds locked is not moved.
  QELGlobalHandle h = HandleBehind(p);
  // With this second lock, the unlock inside qelrealloc answers non-zero, and it restores the lock
  // and returns 0.
  QELGlobalLock(h);
  EXPECT_EQ(qelrealloc(&p, 100), 0);
  EXPECT_EQ(p, kept);
  QELGlobalUnlock(h);
  // The allocator's own lock must have survived. qelfree releases exactly one lock and frees the
  // block only when none is left.
  EXPECT_NE(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  qelfree(p);
  EXPECT_EQ(VokaMemoryBlockCount(), before);
}

}  // namespace
