// Processor and memory facts, from the machine or from a test.
#include "platform/system_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, TheMachinesFactsAreSaneAndATestsReplaceThem) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_EQ(info.dwProcessorType, PROCESSOR_INTEL_PENTIUM);
  EXPECT_GT(info.dwPageSize, 0u);
  MEMORYSTATUS m{};
  GlobalMemoryStatus(&m);
  EXPECT_EQ(m.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_GT(m.dwTotalPhys, 0u);
  EXPECT_LE(m.dwAvailPhys, m.dwTotalPhys);
  // On a machine with more than 4 GB the total must still fit in 32 bits.
  EXPECT_LE(m.dwTotalPhys, 0xFFFFFFFFu);
  EXPECT_LE(m.dwMemoryLoad, 100u);

  SYSTEM_INFO fake{};
  fake.dwNumberOfProcessors = 2;
  fake.dwProcessorType = PROCESSOR_INTEL_486;
  VokaSetSystemInfoForTesting(&fake);
  MEMORYSTATUS fakeMemory{};
  fakeMemory.dwTotalPhys = 1234567;
  VokaSetMemoryStatusForTesting(&fakeMemory);
  GetSystemInfo(&info);
  GlobalMemoryStatus(&m);
  // The answers are already in info and m, so the fakes are withdrawn before the checks and do not
  // reach later tests.
  VokaSetSystemInfoForTesting(nullptr);
  VokaSetMemoryStatusForTesting(nullptr);
  EXPECT_EQ(info.dwNumberOfProcessors, 2u);
  EXPECT_EQ(info.dwProcessorType, PROCESSOR_INTEL_486);
  EXPECT_EQ(m.dwTotalPhys, 1234567u);
  // The fake left dwLength at zero, so the call must fill in the size itself and not copy the fake
  // as it stands.
  EXPECT_EQ(m.dwLength, sizeof(MEMORYSTATUS));
}

}  // namespace
