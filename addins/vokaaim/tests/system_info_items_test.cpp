// The items of the system-information report over facts set by the test:
// drives, free space, processor and memory, grouped numbers.
#include "addins/vokaaim/disk_space.h"
#include "addins/vokaaim/system_info_items.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"
#include "platform/modules.h"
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
    VokaSetMachineFactsForTesting(nullptr);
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

TEST_F(SystemInfoItems, DrivesListTheirTypesAndTheInstallFoldersFreeSpaceAndLeaveOutWhatDoesNotFit) {
  VokaSetDriveForTesting('A', DRIVE_REMOVABLE);
  VokaSetDriveForTesting('D', DRIVE_CDROM);
  VokaSetDiskFreeBytesForTesting('C', 1234567890);
  const std::string folder = Scratch("addins") + "/";
  const std::string all = "A:   Removable\n" + folder + "   Fixed 1,234,567,890 bytes available\nD:   CD-ROM\n";
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "\n", folder), all);
  // Without an install folder the root's disk is drive C.
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "\n"),
            "A:   Removable\nC:   Fixed 1,234,567,890 bytes available\nD:   CD-ROM\n");
  // Room for A and D but not the folder's disk: it is left out, D still comes.
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 30, "\n", folder), "A:   Removable\nD:   CD-ROM\n");
  VokaSetDiskFreeBytesForTesting('C', 0);
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "; ", folder), "A:   Removable; " + folder + "   Fixed; D:   CD-ROM; ");
  EXPECT_EQ(GetDiskFreeBytes(""), -1);
  // The display stops at 2^31 - 1; the uncapped figure is the disk's own.
  VokaSetDiskFreeBytesForTesting('C', 3000000000LL);
  EXPECT_EQ(GetDiskFreeBytes("C:\\addins\\"), 2147483647L);
  EXPECT_EQ(GetDiskFreeBytes("/home/x"), 2147483647L);
  EXPECT_EQ(GetDiskFreeBytesUncapped(folder), 3000000000LL);
  // The report says the disk's own figure.
  EXPECT_EQ(GetSystemInfoItem(kInfoDiskDrives, 8192, "\n", folder),
            "A:   Removable\n" + folder + "   Fixed 3,000,000,000 bytes available\nD:   CD-ROM\n");
  EXPECT_EQ(GetDiskFreeBytes("Q"), -1);
  // Without a set figure the folder's own file system answers, for a
  // folder not made yet that of its nearest parent.
  VokaResetDrivesForTesting();
  EXPECT_GT(GetDiskFreeBytesUncapped(folder), 0);
  EXPECT_GT(GetDiskFreeBytesUncapped(Scratch("not/made/yet/")), 0);
  EXPECT_EQ(GetDiskFreeBytesUncapped("relative/folder"), -1);
}

TEST_F(SystemInfoItems, TheMachinesOwnSystemProcessorAndMemory) {
  // What the programs are told is not what the report says.
  SYSTEM_INFO info{};
  info.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
  VokaSetSystemInfoForTesting(&info);
  MEMORYSTATUS capped{};
  capped.dwTotalPhys = 0xFFFFFFFFu;
  VokaSetMemoryStatusForTesting(&capped);
  VokaMachineFacts machine;
  machine.system = "Linux";
  machine.release = "6.1.0-18-amd64";
  machine.processor = "Intel(R) Xeon(R) CPU @ 2.20GHz";
  machine.totalPhys = 25000000000ull;
  machine.availPhys = 0;
  VokaSetMachineFactsForTesting(&machine);
  EXPECT_EQ(GetSystemInfoItem(kInfoOperatingSystem, 256, "\n"), "Linux: 6.1.0");
  EXPECT_EQ(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "Intel(R) Xeon(R) CPU @ 2.20GHz");
  EXPECT_EQ(GetSystemInfoItem(kInfoPhysicalMemory, 256, "\n"), "25,000,000,000 bytes installed");
  EXPECT_EQ(GetSystemInfoItem(kInfoAvailableMemory, 256, "\n"), "");
  EXPECT_EQ(GetSystemInfoItem(kInfoPhysicalMemory, 4, "\n"), "25,");
  machine.processor.clear();
  VokaSetMachineFactsForTesting(&machine);
  EXPECT_EQ(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "");
  // The machine itself: a named system and processor, memory above 0.
  VokaSetMachineFactsForTesting(nullptr);
  EXPECT_EQ(GetSystemInfoItem(kInfoOperatingSystem, 256, "\n").find("Windows"), std::string::npos);
  EXPECT_NE(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "");
  EXPECT_NE(GetSystemInfoItem(kInfoProcessor, 256, "\n"), "Pentium");
  EXPECT_NE(GetSystemInfoItem(kInfoPhysicalMemory, 256, "\n"), "4,294,967,295 bytes installed");
}

TEST_F(SystemInfoItems, DirectoriesDisplayAndCodesWithoutAnItem) {
  char dir[256] = {};
  GetWindowsDirectory(dir, sizeof dir);
  EXPECT_EQ(GetSystemInfoItem(kInfoWindowsDirectory, 256, "\n"), dir);
  for (int code : {5, 11, 12, 13, 99}) EXPECT_EQ(GetSystemInfoItem(code, 256, "\n"), "") << code;
  EXPECT_NE(GetSystemInfoItem(kInfoDisplay, 256, "\n").find(" X "), std::string::npos);
}

}  // namespace
}  // namespace vokaaim
