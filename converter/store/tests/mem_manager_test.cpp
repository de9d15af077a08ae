/*
 * Checks that the memory manager hands out zeroed blocks and finds them again by pointer or by
 * handle. A handle stays the same when its block is reallocated, while the pointer has to be
 * fetched anew.
 */
#include "converter/store/mem_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "converter/store/messages.h"

namespace {

TEST(MemManager, BlocksAreZeroedAndTablesGrowPastFifty) {
  ASSERT_EQ(HMemInit(), 1);
  // Counts are compared with this start value, since other code may already hold blocks.
  const int before = HMemBlockCountForTest();
  std::vector<void*> blocks;
  for (int i = 0; i < 51; ++i) {
    auto* p = static_cast<uint8_t*>(HMemAlloc(100));
    ASSERT_NE(p, nullptr) << i;
    for (int k = 0; k < 100; ++k) ASSERT_EQ(p[k], 0);
    blocks.push_back(p);
  }
  EXPECT_EQ(HMemBlockCountForTest(), before + 51);
  EXPECT_NE(HMemHandleOf(blocks[50]), 0u);
  for (void* p : blocks) EXPECT_EQ(HMemFree(p), 1);
  EXPECT_EQ(HMemBlockCountForTest(), before);
}

TEST(MemManager, FreeingAnUnknownPointerIsReported) {
  static std::string reported;
  HmSetErrorHandler([](const char* t) {
    reported = t;
    return 1;
  });
  int local = 0;
  // The result is 1 even for an unknown pointer; the error handler is what learns of the failure.
  EXPECT_EQ(HMemFree(&local), 1);
  EXPECT_EQ(reported, "HMemory Win.3: Cannot free - handle unknown");
  EXPECT_EQ(HMemHandleOf(&local), 0u);
  HmSetErrorHandler(nullptr);
}

TEST(MemManager, ReallocationKeepsDataAndZeroesTheRest) {
  auto* p = static_cast<char*>(HMemAlloc(10));
  std::memcpy(p, "abcdefghij", 10);
  HMemHandle h = HMemHandleOf(p);
  ASSERT_EQ(HMemReAlloc(h, 10, 5000), h);
  // After reallocation p must no longer be used, because the block may have moved.
  auto* q = static_cast<char*>(HMemPointerOf(h));
  EXPECT_EQ(std::memcmp(q, "abcdefghij", 10), 0);
  for (int i = 10; i < 5000; ++i) ASSERT_EQ(q[i], 0);
  EXPECT_EQ(HMemHandleOf(q), h);
  HMemFree(q);
}

}  // namespace
