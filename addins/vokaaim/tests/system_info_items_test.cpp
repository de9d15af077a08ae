// The items of the system-information report over facts set by the test:
// drives, free space, processor and memory, grouped numbers.
#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/system_info_items.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"
#include "platform/system_info.h"
#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

class SystemInfoItems : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    VokaResetDrivesForTesting();
  }
  void TearDown() override {
    VokaResetDrivesForTesting();
    VokaSetSystemInfoForTesting(nullptr);
    VokaSetMemoryStatusForTesting(nullptr);
    ScratchHome::TearDown();
  }
};

TEST(GroupDigits, CommasBetweenGroupsOfThree) {
  struct Case {
    unsigned long long n;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {1234567890, "1,234,567,890"}};
  for (const Case& c : cases) EXPECT_EQ(GroupDigits(c.n), c.text);
}

TEST_F(SystemInfoItems, DrivesListTheirTypesAndFreeSpaceAndLeaveOutWhatDoesNotFit) {
  VokaSetDriveForTesting('A', DRIVE_REMOVABLE);
  VokaSetDriveForTesting('D', DRIVE_CDROM);
  VokaSetDiskFreeBytesForTesting('C', 1234567890);
  const std::string all = "A:   Removable\nC:   Fixed 1,234,567,890 bytes available\nD:   CD-ROM\n";
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "\n"), all);
  // Room for A and D but not C: C is left out, D still comes.
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 30, "\n"), "A:   Removable\nD:   CD-ROM\n");
  VokaSetDiskFreeBytesForTesting('C', 0);
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "; "), "A:   Removable; C:   Fixed; D:   CD-ROM; ");
  EXPECT_EQ(GetDiskFreeBytes(""), -1);
  VokaSetDiskFreeBytesForTesting('C', 5000000000LL);
  EXPECT_EQ(GetDiskFreeBytes("C:\\addins\\"), 2147483647L);
  EXPECT_EQ(GetDiskFreeBytes("/home/x"), 2147483647L);
  EXPECT_EQ(GetDiskFreeBytes("Q"), -1);
}

TEST_F(SystemInfoItems, SystemProcessorMemoryAndDirectories) {
  EXPECT_EQ(GetSystemInfoItem(kInfoOperatingSystem, 256, "\n"), "Windows NT: 4.0.1381");
  SYSTEM_INFO info{};
  info.dwProcessorType = PROCESSOR_INTEL_486;
  VokaSetSystemInfoForTesting(&info);
  EXPECT_EQ(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "80486");
  info.dwProcessorType = 8664;
  VokaSetSystemInfoForTesting(&info);
  EXPECT_EQ(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "");
  MEMORYSTATUS m{};
  m.dwTotalPhys = 999;
  m.dwAvailPhys = 0;
  VokaSetMemoryStatusForTesting(&m);
  EXPECT_EQ(GetSystemInfoItem(kInfoPhysicalMemory, 256, "\n"), "999 bytes installed");
  EXPECT_EQ(GetSystemInfoItem(kInfoAvailableMemory, 256, "\n"), "");
  EXPECT_EQ(GetSystemInfoItem(kInfoPhysicalMemory, 4, "\n"), "999");
  char dir[256] = {};
  GetWindowsDirectory(dir, sizeof dir);
  EXPECT_EQ(GetSystemInfoItem(kInfoWindowsDirectory, 256, "\n"), dir);
  for (int code : {5, 11, 12, 13, 99}) EXPECT_EQ(GetSystemInfoItem(code, 256, "\n"), "") << code;
  EXPECT_NE(GetSystemInfoItem(kInfoDisplay, 256, "\n").find(" X "), std::string::npos);
}

}  // namespace
}  // namespace vokaaim
