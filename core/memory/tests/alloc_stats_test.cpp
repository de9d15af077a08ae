/*
 * Checks the allocation counters by making blocks of chosen sizes and comparing the view's fields
 * and the captured debugger text. Switching the statistics on clears the counts, and switching
 * them off writes the report, so each test reads the view before it switches off.
 */
#include "core/memory/alloc_stats.h"

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoreAllocStats, BucketsAndReport) {
  qelAllocStatistics(1);
  // Buckets are 16 bytes wide: 3199 / 16 is 199, 0 and 15 fall into bucket 0, and the reallocation
  // to 40 falls into bucket 2. Both 3200 and 100000 land in bucket 200.
  QELGlobalHandle blocks[] = {qelGlobalAlloc(3199), qelGlobalAlloc(3200), qelGlobalAlloc(100000),
                              qelGlobalAlloc(0), qelGlobalAlloc(15)};
  QELGlobalHandle grown = qelGlobalReAlloc(blocks[3], 40);
  ASSERT_NE(grown, 0u);
  // The loop at the end frees by handle, so it needs the one the reallocation returned.
  blocks[3] = grown;

  QELAllocStatisticsView view = qelGetAllocStatistics();
  EXPECT_EQ(view.on, 1);
  EXPECT_EQ(view.alloc_calls, 5);
  EXPECT_EQ(view.realloc_calls, 1);
  EXPECT_EQ(view.zero_calls, 1);
  EXPECT_EQ(view.bucket[199], 1);
  EXPECT_EQ(view.bucket[200], 2);
  EXPECT_EQ(view.bucket[0], 2);
  EXPECT_EQ(view.bucket[2], 1);

  VokaDebugCaptureStart();
  qelAllocStatistics(0);
  std::string report = VokaDebugCaptureStop();
  // Empty buckets get no line, and the two requests in bucket 200 are not listed either.
  EXPECT_EQ(report,
            "QELGlobalAllocCall: 5\n"
            "QELGlobalReAllocCall: 1\n"
            "AllocZeroCalls: 1\n"
            "From 0 to 15: 2\n"
            "From 32 to 47: 1\n"
            "From 3184 to 3199: 1\n");
  EXPECT_EQ(qelGetAllocStatistics().on, 0);
  for (QELGlobalHandle h : blocks) qelGlobalFree(h);
}

TEST(CoreAllocStats, FailedReallocationIsNotCountedAndOffWritesNothing) {
  VokaDebugCaptureStart();
  qelAllocStatistics(0);
  EXPECT_EQ(VokaDebugCaptureStop(), "");

  qelAllocStatistics(1);
  QELGlobalHandle h = qelGlobalAlloc(1);
  VokaFailNextAllocation(1);
  EXPECT_EQ(qelGlobalReAlloc(h, 100000), 0u);
  VokaFailNextAllocation(0);
  EXPECT_EQ(qelGetAllocStatistics().realloc_calls, 0);
  // Switching on again starts afresh.
  qelAllocStatistics(1);
  EXPECT_EQ(qelGetAllocStatistics().alloc_calls, 0);
  qelAllocStatistics(0);
  qelGlobalFree(h);
}

}  // namespace
