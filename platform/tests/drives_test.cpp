// Drive letters, free bytes set by tests and network connections.
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drive settings are shared by the whole process, so they are reset on both sides of a test: no
// test starts from another's drives or leaves its own behind.
class DriveLetters : public ::testing::Test {
 protected:
  void SetUp() override { VokaResetDrivesForTesting(); }
  void TearDown() override { VokaResetDrivesForTesting(); }
};

TEST_F(DriveLetters, CIsTheRootAndOtherLettersAreAbsentUntilATestAddsThem) {
  // A root may be written in either case, with either slash or with none. Unix paths are taken as
  // well: "/" is the fixed drive, and a folder that does not exist has no root.
  struct Case {
    const char* root;
    UINT type;
  } cases[] = {{"C:\\", DRIVE_FIXED}, {"c:", DRIVE_FIXED},         {"C:/", DRIVE_FIXED},
               {"D:\\", DRIVE_NO_ROOT_DIR}, {"A:", DRIVE_NO_ROOT_DIR}, {"/", DRIVE_FIXED},
               {"/no/such/folder/", DRIVE_NO_ROOT_DIR}};
  for (const Case& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
  VokaSetDriveForTesting('a', DRIVE_REMOVABLE);
  VokaSetDriveForTesting('D', DRIVE_CDROM);
  EXPECT_EQ(GetDriveType("A:\\"), DRIVE_REMOVABLE);
  EXPECT_EQ(GetDriveType("d:\\"), DRIVE_CDROM);
  // Setting this type takes the letter away again.
  VokaSetDriveForTesting('D', DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType("D:\\"), DRIVE_NO_ROOT_DIR);
  // "C:\x" is a path, not a root: a missing folder has no root directory.
  EXPECT_EQ(VokaDriveLetterOf("C:\\x"), 0);
}

TEST_F(DriveLetters, FreeBytesSetByATestAreReportedToTheByte) {
  DWORD spc = 0, bps = 0, free = 0, total = 0;
  VokaSetDiskFreeBytesForTesting('C', 1048);
  ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &free, &total));
  // The first factor is widened so that the product cannot wrap at 32 bits. 1048 is not a multiple
  // of 512, so sectors of that usual size could not report it exactly.
  EXPECT_EQ(static_cast<unsigned long long>(spc) * bps * free, 1048u);
  // A path that is no root lies on C:.
  ASSERT_TRUE(GetDiskFreeSpace("/tmp", &spc, &bps, &free, &total));
  EXPECT_EQ(static_cast<unsigned long long>(spc) * bps * free, 1048u);
  // A count of -1 withdraws the figure set above; a cluster, sectors times bytes per sector, is
  // then 4096 bytes.
  VokaSetDiskFreeBytesForTesting('c', -1);
  ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &free, &total));
  EXPECT_EQ(spc * bps, 4096u);
  // An absent letter and a drive without a count report no space.
  EXPECT_FALSE(GetDiskFreeSpace("E:\\", &spc, &bps, &free, &total));
  VokaSetDriveForTesting('E', DRIVE_CDROM);
  EXPECT_FALSE(GetDiskFreeSpace("E:\\", &spc, &bps, &free, &total));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  VokaSetDiskFreeBytesForTesting('E', 1234567890);
  ASSERT_TRUE(GetDiskFreeSpace("E:", &spc, &bps, &free, &total));
  // The byte count set by the test comes back unchanged as the number of free clusters.
  EXPECT_EQ(free, 1234567890u);
}

TEST_F(DriveLetters, ConnectionsReachOnlyDeclaredSharesAndMakeRemoteDrives) {
  EXPECT_EQ(WNetAddConnection("\\\\server\\share", "secret", "G:"), static_cast<DWORD>(ERROR_BAD_NET_NAME));
  // Declared in other letter case than the calls below use, since share names match without regard
  // to case.
  VokaDeclareNetworkShareForTesting("\\\\Server\\Share");
  // C: is already a drive, and "G" without its colon is no device name; neither attempt may use up
  // the share.
  EXPECT_EQ(WNetAddConnection("\\\\server\\share", "secret", "C:"), static_cast<DWORD>(ERROR_ALREADY_ASSIGNED));
  EXPECT_EQ(WNetAddConnection("\\\\server\\share", "secret", "G"), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_EQ(WNetAddConnection("\\\\server\\share", "secret", "g:"), 0u);
  EXPECT_EQ(GetDriveType("G:\\"), DRIVE_REMOTE);
  EXPECT_EQ(WNetAddConnection("\\\\server\\share", "", "G:"), static_cast<DWORD>(ERROR_ALREADY_ASSIGNED));

  char name[64];
  // Too small on purpose: the call then stores the size it needs, 15, which is the 14 characters
  // of the name and the terminating null.
  DWORD size = 4;
  EXPECT_EQ(WNetGetConnection("G:", name, &size), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 15u);
  size = sizeof name;
  ASSERT_EQ(WNetGetConnection("G:", name, &size), 0u);
  // The name has the spelling used when connecting, not the one it was declared with.
  EXPECT_STREQ(name, "\\\\server\\share");
  EXPECT_EQ(WNetGetConnection("H:", name, &size), static_cast<DWORD>(ERROR_NOT_CONNECTED));

  // Cancelling by share name, in any case, also removes the drive letter, so cancelling G:
  // afterwards finds no connection.
  EXPECT_EQ(WNetCancelConnection("\\\\SERVER\\share", FALSE), 0u);
  EXPECT_EQ(GetDriveType("G:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(WNetCancelConnection("G:", FALSE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
  ASSERT_EQ(WNetAddConnection("\\\\server\\share", nullptr, "H:"), 0u);
  EXPECT_EQ(WNetCancelConnection("h:", TRUE), 0u);
}

}  // namespace
