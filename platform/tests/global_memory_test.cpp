/*
 * Exercises the Global and Local memory calls through one cycle: allocate a handle, lock it to get
 * an address, use or resize the block, unlock and free. The handle stays the same when a moveable
 * block is resized, while its address may change, so tests lock again after a resize before
 * touching the bytes. Two switches force rare paths: one makes coming allocations fail, the other
 * moves blocks when they are locked. The fixture compares the number of live blocks before and
 * after each test, so a test must free whatever it allocates.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

class GlobalMemory : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = VokaMemoryBlockCount(); }
  void TearDown() override {
    // Both switches are reset here and not in the tests, so that a test stopped early by a failed
    // ASSERT does not pass its setting on to the next one.
    VokaFailNextAllocation(0);
    VokaMemorySetMoveOnLock(false);
    EXPECT_EQ(VokaMemoryBlockCount(), blocks_) << "a block was left allocated";
  }
  size_t blocks_ = 0;
};

// Checks the half-open range from..to; an empty range counts as zero.
bool AllZero(const unsigned char* p, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

TEST_F(GlobalMemory, DocumentedFlagValues) {
  EXPECT_EQ(GMEM_FIXED, 0x0000u);
  EXPECT_EQ(GMEM_MOVEABLE, 0x0002u);
  EXPECT_EQ(GMEM_ZEROINIT, 0x0040u);
  EXPECT_EQ(GMEM_MODIFY, 0x0080u);
  EXPECT_EQ(GMEM_DISCARDABLE, 0x0100u);
  EXPECT_EQ(GMEM_DDESHARE, 0x2000u);
  EXPECT_EQ(GMEM_SHARE, 0x2000u);
  EXPECT_EQ(GHND, 0x0042u);
  EXPECT_EQ(GPTR, 0x0040u);
  EXPECT_EQ(GMEM_DISCARDED, 0x4000u);
  EXPECT_EQ(GMEM_INVALID_HANDLE, 0x8000u);
  EXPECT_EQ(LHND, 0x0042u);
  // The discardable flag differs between the families, 0x0F00 here against 0x0100 for GMEM, so the
  // two constants cannot be swapped.
  EXPECT_EQ(LMEM_DISCARDABLE, 0x0F00u);
}

TEST_F(GlobalMemory, SizeIsRoundedUpAndAddressAlignedForAnyType) {
  const SIZE_T asks[] = {1, 5, 8, 9, 16, 17, 1000, 4097};
  for (SIZE_T n : asks) {
    HGLOBAL h = GlobalAlloc(GHND, n);
    ASSERT_NE(h, 0u);
    // Sizes go up to the next multiple of 8: 1 gives 8, 8 stays 8, 9 gives 16 and 4097 gives 4104.
    EXPECT_EQ(GlobalSize(h), (n + 7) / 8 * 8) << n;
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    EXPECT_TRUE(AllZero(p, 0, GlobalSize(h))) << "GMEM_ZEROINIT zeroes the whole block";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0u);
  }
}

TEST_F(GlobalMemory, NestedLocksCountDown) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
  void* p1 = GlobalLock(h);
  void* p2 = GlobalLock(h);
  void* p3 = GlobalLock(h);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p2, p3);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 3u);
  EXPECT_EQ(GlobalHandle(p1), h);
  EXPECT_NE(GlobalUnlock(h), 0) << "still locked twice";
  EXPECT_NE(GlobalUnlock(h), 0) << "still locked once";
  // GlobalUnlock returns 0 both when the last lock goes and on an error, and only the last error
  // tells them apart. The unrelated value set here shows that the call itself writes NO_ERROR.
  SetLastError(12345);
  EXPECT_EQ(GlobalUnlock(h), 0) << "now unlocked";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalUnlock(h), 0) << "unlocking an unlocked block";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(h);
}

TEST_F(GlobalMemory, ReAllocGrowthIsZeroFilledAndContentKept) {
  HGLOBAL h = GlobalAlloc(GHND, 5);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memset(p, 0x5A, GlobalSize(h));  // dirty the slack as well
  GlobalUnlock(h);
  // The 5 bytes asked for became 8, and all 8 are kept. Zero filling therefore starts at offset 8,
  // not 5, and runs to 104, which is 100 rounded up.
  HGLOBAL g = GlobalReAlloc(h, 100, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(g, h);
  ASSERT_EQ(GlobalSize(g), 104u);
  p = static_cast<unsigned char*>(GlobalLock(g));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0x5A) << i;
  EXPECT_TRUE(AllZero(p, 8, 104));
  GlobalUnlock(g);
  // Shrinking keeps the leading bytes.
  ASSERT_EQ(GlobalReAlloc(g, 3, GMEM_MOVEABLE), g);
  EXPECT_EQ(GlobalSize(g), 8u);
  p = static_cast<unsigned char*>(GlobalLock(g));
  EXPECT_EQ(p[0], 0x5A);
  GlobalUnlock(g);
  GlobalFree(g);
}

TEST_F(GlobalMemory, FailedReAllocKeepsOldBlockValid) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  // The text is exactly 16 characters, so it fills the block without a terminator and is compared
  // with memcmp.
  std::memcpy(p, "keep these bytes", 16);
  GlobalUnlock(h);
  VokaFailNextAllocation(1);
  // A result of 0 does not free the old block: the caller still owns h and must keep it, not
  // overwrite it with the result.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), 0u);
  EXPECT_EQ(GlobalSize(h), 16u);
  p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "keep these bytes", 16), 0);
  GlobalUnlock(h);
  // The hook is spent: the next attempt succeeds.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  GlobalFree(h);
}

TEST_F(GlobalMemory, OversizedRequestsFailCleanly) {
  EXPECT_EQ(GlobalAlloc(GHND, static_cast<SIZE_T>(3) << 30), 0u);
  // Rounding up first would wrap: SIZE_MAX + 7 becomes 6, which rounds down to 0 and would look
  // like a tiny request. SIZE_MAX - 3 below wraps in the same way.
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_MAX), 0u);
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_EQ(GlobalReAlloc(h, SIZE_MAX - 3, GMEM_MOVEABLE), 0u);
  EXPECT_EQ(GlobalSize(h), 8u);
  GlobalFree(h);
}

TEST_F(GlobalMemory, FailureHookCountsAllocations) {
  // The argument is how many of the next allocations fail, not which one. Global and Local calls
  // draw on the same count, so one of each uses it up.
  VokaFailNextAllocation(2);
  EXPECT_EQ(GlobalAlloc(GHND, 8), 0u);
  EXPECT_EQ(LocalAlloc(LHND, 8), 0u);
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_NE(h, 0u);
  GlobalFree(h);
}

TEST_F(GlobalMemory, LockedBlockWithoutMoveableMayOnlyChangeInPlace) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  void* p = GlobalLock(h);
  EXPECT_EQ(GlobalReAlloc(h, 32, 0), h) << "shrinking in place";
  // This lock raises the count to 2. The unlock after it drops one, so the block is still locked
  // when growth is tried.
  EXPECT_EQ(GlobalLock(h), p);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 4096, 0), 0u) << "growth would move a locked block";
  EXPECT_EQ(GlobalSize(h), 32u);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemory, FixedBlocksHaveNoLockCount) {
  // GPTR asks for fixed memory: locking just returns the address and counts nothing, so no unlock
  // is needed before the free.
  HGLOBAL h = GlobalAlloc(GPTR, 12);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalHandle(p), h);
  GlobalFree(h);
}

TEST_F(GlobalMemory, DiscardAndModify) {
  // Zero bytes with GMEM_MOVEABLE yields a valid handle without memory. Locking it gives null
  // until a reallocation supplies a block.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDED | GMEM_DDESHARE) << "empty moveable blocks start discarded";
  EXPECT_EQ(GlobalLock(h), nullptr);
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 16u);
  // With GMEM_MODIFY the size argument is ignored and only the attributes change; the 0 does not
  // discard the block.
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
  EXPECT_NE(GlobalFlags(h) & GMEM_DISCARDABLE, 0u);
  EXPECT_EQ(GlobalSize(h), 16u) << "GMEM_MODIFY leaves the size";
  // Discarding drops the memory but keeps the handle, which still has to be freed.
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_NE(GlobalFlags(h) & GMEM_DISCARDED, 0u);
  GlobalFree(h);
}

TEST_F(GlobalMemory, StaleAndForeignHandlesAreRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_EQ(GlobalFree(h), 0u);
  // GlobalFree returns 0 on success and the handle itself on failure. Freeing a null handle,
  // below, therefore counts as success.
  EXPECT_EQ(GlobalFree(h), h) << "double free is reported, not done";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), 0u);
  EXPECT_EQ(GlobalFree(0), 0u);
  EXPECT_EQ(GlobalLock(0), nullptr);
  int dummy = 0;
  EXPECT_EQ(GlobalHandle(&dummy), 0u);
}

TEST_F(GlobalMemory, LocalFamilySharesTheSemantics) {
  HLOCAL h = LocalAlloc(LHND, 3);
  EXPECT_EQ(LocalSize(h), 8u);
  auto* p = static_cast<char*>(LocalLock(h));
  EXPECT_EQ(LocalLock(h), p);
  EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 2u);
  EXPECT_NE(LocalUnlock(h), 0);
  EXPECT_EQ(LocalUnlock(h), 0);
  ASSERT_EQ(LocalReAlloc(h, 20, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  EXPECT_EQ(LocalSize(h), 24u);
  EXPECT_EQ(LocalReAlloc(h, 0, LMEM_MODIFY | LMEM_DISCARDABLE), h);
  EXPECT_EQ(LocalFlags(h) & LMEM_DISCARDABLE, LMEM_DISCARDABLE);
  // p is the address from before the growth from 8 to 24 bytes. It is only looked up here, never
  // read through.
  EXPECT_EQ(LocalHandle(p), 0u) << "the block moved on reallocation";
  EXPECT_EQ(LocalFree(h), 0u);
}

TEST_F(GlobalMemory, MoveOnLockRelocatesUnlockedBlocks) {
  VokaMemorySetMoveOnLock(true);
  HGLOBAL h = GlobalAlloc(GHND, 32);
  auto* p1 = static_cast<char*>(GlobalLock(h));
  // Six bytes include the terminator, which the string comparison after the move relies on.
  std::memcpy(p1, "moved", 6);
  EXPECT_EQ(GlobalLock(h), p1) << "a locked block stays put";
  GlobalUnlock(h);
  GlobalUnlock(h);
  // The count had gone back to 0, so this lock may move the block; the nested lock above could
  // not.
  auto* p2 = static_cast<char*>(GlobalLock(h));
  EXPECT_NE(p1, p2);
  EXPECT_STREQ(p2, "moved");
  EXPECT_EQ(GlobalHandle(p2), h);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemory, TwoThreadsAllocateLockAndFreeConcurrently) {
  // Each thread works on its own handles with its own fill byte, so bytes from the other thread's
  // block would show up. ASSERT returns from the enclosing function, so the lambda must return
  // void.
  auto work = [](unsigned char fill) {
    for (int i = 0; i < 1000; ++i) {
      HGLOBAL h = GlobalAlloc(GHND, 24);
      ASSERT_NE(h, 0u);
      auto* p = static_cast<unsigned char*>(GlobalLock(h));
      std::memset(p, fill, 24);
      // GMEM_MOVEABLE lets even a locked block move, unlike flags of 0. The old p may then be
      // stale, so the block is locked again, which makes two unlocks necessary.
      ASSERT_EQ(GlobalReAlloc(h, 48, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << "moves while locked";
      p = static_cast<unsigned char*>(GlobalLock(h));
      // Offset 23 is the last byte written before the growth, and 47 the last of the added, zeroed
      // part.
      ASSERT_EQ(p[23], fill);
      ASSERT_EQ(p[47], 0);
      GlobalUnlock(h);
      GlobalUnlock(h);
      ASSERT_EQ(GlobalFree(h), 0u);
    }
  };
  std::thread a(work, 0x11);
  std::thread b(work, 0x22);
  // Both threads must finish before the fixture compares the block counts.
  a.join();
  b.join();
}
