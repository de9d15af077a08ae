/*
 * Checks the folders derived from VOKA_HOME, the naming of temporary files, and the version and
 * drive answers given to Win32 callers. The fixture points VOKA_HOME at "home" inside a new
 * scratch folder before each of its tests, so the expected paths are built from that root. The
 * version and drive tests need no settings root and run without the fixture.
 */
#include "platform/files.h"
#include "platform/voka_home.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SystemPaths : public ScratchHome {};

// Keeps only the permission bits. A path that cannot be read gives 0, so comparing with 0 also
// tells whether a folder exists.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST_F(SystemPaths, FoldersUnderTheSettingsRoot) {
  const std::string root = Scratch("home");
  EXPECT_EQ(VokaHomeDir(), root);
  EXPECT_EQ(VokaWindowsDir(), root + "/windows");
  EXPECT_EQ(VokaSystemDir(), root + "/windows/system");
  EXPECT_EQ(VokaTempDir(), root + "/temp");
  EXPECT_EQ(VokaPrintDir(), root + "/print");
  EXPECT_EQ(VokaRuntimeDir(), root + "/run");
  EXPECT_EQ(VokaWinIniPath(), root + "/windows/win.ini");
  EXPECT_EQ(ModeOf(root + "/temp"), 0700u);
  EXPECT_EQ(ModeOf(root + "/run"), 0700u);
  EXPECT_NE(ModeOf(root + "/print"), 0u);

  // A runtime folder others can enter is made private again.
  ASSERT_EQ(chmod((root + "/run").c_str(), 0777), 0);
  // The call itself repairs the mode, so it has to come before the mode is read.
  EXPECT_EQ(VokaRuntimeDir(), root + "/run");
  EXPECT_EQ(ModeOf(root + "/run"), 0700u);

  char buffer[512];
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), (root + "/windows").size());
  EXPECT_EQ(std::string(buffer), root + "/windows");
  // With too little room the result is the size needed, terminator included; with enough room, as
  // above, it is the length without it.
  EXPECT_EQ(GetSystemDirectory(buffer, 4), (root + "/windows/system").size() + 1);
  EXPECT_EQ(GetTempPath(sizeof buffer, buffer), (root + "/temp/").size());
  EXPECT_EQ(std::string(buffer), root + "/temp/");
}

TEST_F(SystemPaths, TemporaryNamesAreNewFiles) {
  char first[MAX_PATH];
  char second[MAX_PATH];
  // The number 0 asks for a free one and creates the file, so the second call cannot get the first
  // name again.
  UINT a = GetTempFileName(Scratch().c_str(), "voka", 0, first);
  UINT b = GetTempFileName(Scratch().c_str(), "voka", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(access(first, F_OK), 0);
  EXPECT_EQ(access(second, F_OK), 0);
  char expected[64];
  // The prefix is cut to three letters and the number written in upper-case hex: 0x1AB would give
  // "/vok1AB.TMP".
  snprintf(expected, sizeof expected, "/vok%X.TMP", a);
  EXPECT_EQ(std::string(first), Scratch() + expected);

  char named[MAX_PATH];
  EXPECT_EQ(GetTempFileName(Scratch().c_str(), "x", 0x1AB, named), 0x1ABu);
  EXPECT_EQ(std::string(named), Scratch() + "/x1AB.TMP");
  EXPECT_NE(access(named, F_OK), 0) << "a given number makes no file";
  EXPECT_EQ(GetTempFileName(Scratch("none").c_str(), "x", 0, named), 0u);
}

TEST(OperatingSystem, ReportsWindowsNt4) {
  OSVERSIONINFO info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 1381u);
  // The low byte is major version 4, the next byte minor version 0, and the high word 0x0565 is
  // build 1381.
  EXPECT_EQ(GetVersion(), 0x05650004u);
  // A size too small for the structure is refused.
  info.dwOSVersionInfoSize = 8;
  EXPECT_FALSE(GetVersionEx(&info));
}

TEST(Drives, TheRootIsAFixedDrive) {
  EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType("/no/such/folder/"), DRIVE_NO_ROOT_DIR);
  DWORD sectors = 0, bytes = 0, free_clusters = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpace("c:\\", &sectors, &bytes, &free_clusters, &total));
  // Together they give the cluster size, the unit of the two counts below.
  EXPECT_EQ(sectors * bytes, 4096u);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free_clusters, total);
}
