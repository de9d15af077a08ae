// Every test of this binary ends with all twelve temporary flag bits free.
// A bit left taken (a blink never ended, a valence mark never cleared) is
// met by whichever test runs next, so the fault is named at the test that
// left it, in any order the tests run.
#include "sketch/model/obj_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kTempBits = 12;

class TempBitsGuard : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::vector<uint32_t> free;
    for (uint32_t bit; (bit = AllocTempFlagBit()) != 0;) free.push_back(bit);
    for (uint32_t bit : free) FreeTempFlagBit(bit);
    EXPECT_EQ(free.size(), kTempBits) << "the test left a temporary flag bit taken";
  }
};

const bool g_installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TempBitsGuard);
  return true;
}();

}  // namespace
