/*
 * Checks the conversions between strings, buffers and blocks: empty and null input, cutting at n,
 * and the size of each kind of copy. Sizes are compared with what QELGlobalSize reports for the
 * source, because a block may be larger than the request that made it.
 */
#include "core/memory/mem_convert.h"

#include "core/memory/small_alloc.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CoreMemConvert, EmptyBufferGivesOneZeroByte) {
  // The buffer holds an 'x' that must not be copied, as the length is 0.
  QELGlobalHandle h = qelBufferToGlobalHandle("x", 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(static_cast<const char*>(QELGlobalLock(h))[0], 0);
  QELGlobalUnlock(h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "returned unlocked";
  qelGlobalFree(h);
}

TEST(CoreMemConvert, NullHandleGivesNoBufferAndSizeZero) {
  // Starts at a non-zero value so that the reset to 0 shows.
  int32_t size = 99;
  EXPECT_EQ(qelGlobalHandleToBuffer(0, &size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(qelCopyMem(0, 4), 0u);
  EXPECT_EQ(qelDuplicateMem(0), 0u);
  EXPECT_EQ(qelCopyMemToShared(0), 0u);
}

TEST(CoreMemConvert, StringRoundTripIsCutAtN) {
  QELGlobalHandle h = qelStrToGlobalHandle("benzene");
  // Eight bytes are just enough for n = 7, which writes seven characters and the NUL.
  char out[8];
  qelGlobalHandleToStr(h, out, 3);
  EXPECT_STREQ(out, "ben");
  qelGlobalHandleToStr(h, out, 7);
  EXPECT_STREQ(out, "benzene");

  int32_t size = 0;
  char* copy = static_cast<char*>(qelGlobalHandleToBuffer(h, &size));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(size, QELGlobalSize(h));
  EXPECT_STREQ(copy, "benzene");
  // The buffer copy came from qelmalloc and goes back through qelfree, while the handle goes to
  // qelGlobalFree.
  qelfree(copy);
  qelGlobalFree(h);
}

TEST(CoreMemConvert, CopiesHaveTheirDocumentedSizes) {
  QELGlobalHandle h = qelBufferToGlobalHandle("0123456789", 10);
  int32_t size = QELGlobalSize(h);

  QELGlobalHandle part = qelCopyMem(h, 4);
  EXPECT_GE(QELGlobalSize(part), 5);
  EXPECT_EQ(std::memcmp(QELGlobalLock(part), "0123", 4), 0);
  // This is the second lock on the block, hence the two unlocks below.
  EXPECT_EQ(static_cast<const char*>(QELGlobalLock(part))[4], 0);
  QELGlobalUnlock(part);
  QELGlobalUnlock(part);

  QELGlobalHandle dup = qelDuplicateMem(h);
  // The duplicate is requested at the source's full size and gains a slack byte of its own.
  EXPECT_GE(QELGlobalSize(dup), size + 1);
  EXPECT_EQ(std::memcmp(QELGlobalLock(dup), "0123456789", 10), 0);
  QELGlobalUnlock(dup);

  for (QELGlobalHandle shared : {qelCopyMemToShared(h), qelCopyMemToShared2(h)}) {
    ASSERT_NE(shared, 0u);
    // Equality holds here because the shared copies are requested at exactly the source's size,
    // with no byte added.
    EXPECT_EQ(QELGlobalSize(shared), size);
    EXPECT_NE(GlobalFlags(shared) & GMEM_DDESHARE, 0u);
    EXPECT_EQ(std::memcmp(QELGlobalLock(shared), "0123456789", 10), 0);
    QELGlobalUnlock(shared);
    qelGlobalFree(shared);
  }
  qelGlobalFree(part);
  qelGlobalFree(dup);
  qelGlobalFree(h);
}

}  // namespace
