// Hit lists grow in the platform's global memory; a refused growth keeps
// the list and warns.
#include "reaction/rxtype32/hit_list.h"

#include "platform/memory.h"

#include <gtest/gtest.h>

#include <string>

using namespace rxtype;

namespace {

// Keeps what the warning hook receives, for the test to compare afterwards.
std::string g_warning;
void recordWarning(const char* title, const char* text) { g_warning = std::string(title) + "|" + text; }

TEST(HitList, GrowsByAThousandEntriesKeepingThem) {
  RxHitList list;
  ASSERT_TRUE(createHitList(list));
  EXPECT_EQ(list.capacity, 2000);
  // Index 1999 is the last of the first 2000 slots, so a growth that copied too little would lose
  // this value.
  list.entries[1999] = 77;
  list.count = 2000;
  EXPECT_EQ(growHitList(list), 0);
  EXPECT_EQ(list.capacity, 3000);
  EXPECT_EQ(list.entries[1999], 77);
  EXPECT_EQ(list.entries[2999], 0);
  freeHitList(list);
}

TEST(HitList, RefusedGrowthWarnsAndKeepsTheList) {
  setHitListWarningForTest(recordWarning);
  RxHitList list;
  ASSERT_TRUE(createHitList(list));
  list.entries[5] = 5;
  list.count = 1234;
  // Armed only after createHitList, so the refusal falls on the growth and not on the first
  // allocation.
  VokaFailNextAllocation(1);
  EXPECT_EQ(growHitList(list), 1);
  VokaFailNextAllocation(0);
  EXPECT_EQ(list.capacity, 2000);
  EXPECT_EQ(list.entries[5], 5);
  // The number is the list's count of 1234, not its capacity.
  EXPECT_EQ(g_warning, " Hitlist Reallocation Error|Search stopped at Hit #1234");
  freeHitList(list);
  setHitListWarningForTest(nullptr);
}

}  // namespace
