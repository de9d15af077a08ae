// Network drives over the platform's connection table: the first free
// letter, the codes passed on, the search by remote name and the prompt.
#include "addins/vokaaim/network_drives.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"

namespace vokaaim {
namespace {

// The drive table outlives a single test, so each test starts from an emptied table with one known
// share, and the table is emptied again afterwards.
class NetworkDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaResetDrivesForTesting();
    VokaDeclareNetworkShareForTesting("\\\\server\\tools");
  }
  void TearDown() override { VokaResetDrivesForTesting(); }
};

TEST_F(NetworkDrives, ConnectTakesTheFirstFreeLetterAndFindFindsIt) {
  std::string device;
  // The size counts the terminator: "G:" needs 3, so 1 is refused before any search result
  // matters.
  EXPECT_EQ(FindNetworkDrive("\\\\server\\tools", 1, &device), kNetBufferTooSmall);
  EXPECT_EQ(FindNetworkDrive("\\\\server\\tools", 3, &device), kNetNoDrive);
  // With D, E and F occupied the first free letter is G. The refused call below must not use it
  // up, or the next one would get H.
  for (char letter : {'D', 'E', 'F'}) VokaSetDriveForTesting(letter, DRIVE_FIXED);
  EXPECT_EQ(ConnectNetworkDrive("\\\\server\\tools", "", "secret", 1, &device, nullptr), kNetBufferTooSmall);
  ASSERT_EQ(ConnectNetworkDrive("\\\\server\\tools", "", "secret", 3, &device, nullptr), 0);
  EXPECT_EQ(device, "G:");
  EXPECT_EQ(FindNetworkDrive("\\\\SERVER\\TOOLS", 3, &device), 0);
  EXPECT_EQ(device, "G:");
  EXPECT_TRUE(IsNetworkServiceConnected("\\\\server\\tools"));
  // The device still holds "G:" from the search before, so this also shows that a failed search
  // empties it.
  EXPECT_EQ(FindNetworkDrive("\\\\server\\other", 3, &device), kNetNoDrive);
  EXPECT_EQ(device, "");

  // The device is input as well as output: a letter in it asks for that drive, an empty string for
  // the first free one.
  device = "G:";  // in use now
  EXPECT_EQ(ConnectNetworkDrive("\\\\server\\tools", "", "", 3, &device, nullptr), 85);
  EXPECT_EQ(device, "");
  device = "";
  EXPECT_EQ(ConnectNetworkDrive("\\\\nobody\\share", "", "", 3, &device, nullptr), 67);

  EXPECT_EQ(DisconnectNetworkDrive(""), kNetBufferTooSmall);
  EXPECT_EQ(DisconnectNetworkDrive("G:"), 0);
  EXPECT_EQ(DisconnectNetworkDrive("G:"), 2250);
  EXPECT_FALSE(IsNetworkServiceConnected("\\\\server\\tools"));
}

// An install directory on a network share is reached through the drive
// connected to it; without one the rest of the path alone is left.
TEST_F(NetworkDrives, ANetworkPathGoesThroughItsConnectedDrive) {
  std::string local;
  EXPECT_TRUE(NetworkPathThroughDrive("/home/user/addins/", &local));
  EXPECT_EQ(local, "/home/user/addins/");
  // Even when the result is false the output is written, with server and share cut off.
  EXPECT_FALSE(NetworkPathThroughDrive("\\\\server\\tools\\addins\\", &local));
  EXPECT_EQ(local, "\\addins\\");
  std::string device;
  ASSERT_EQ(ConnectNetworkDrive("\\\\server\\tools", "", "", 3, &device, nullptr), 0);
  EXPECT_TRUE(NetworkPathThroughDrive("\\\\server\\tools\\addins\\", &local));
  EXPECT_EQ(local, device + "\\addins\\");
  // A bare share becomes the root of its drive, "D:\" here, not "D:".
  EXPECT_TRUE(NetworkPathThroughDrive("\\\\server\\tools", &local));
  EXPECT_EQ(local, device + "\\");
}

TEST_F(NetworkDrives, PromptFieldsStartEmptyAndACancelConnectsNothing) {
  std::string seenUser = "unset", seenPassword = "unset";
  auto cancel = [&](const std::string&, std::string* user, std::string* password) {
    seenUser = *user;
    seenPassword = *password;
    return false;
  };
  std::string device;
  // The user field alone brings up the prompt here; in the last call the password field alone
  // does.
  EXPECT_EQ(ConnectNetworkDrive("\\\\server\\tools", "<PROMPT>", "<prompt>", 3, &device, cancel), kNetCancelled);
  EXPECT_EQ(seenUser, "");
  EXPECT_EQ(seenPassword, "<prompt>");  // only the exact text starts empty
  // D: is the letter a connection would have taken, as the last call shows.
  EXPECT_EQ(GetDriveType("D:\\"), DRIVE_NO_ROOT_DIR);
  auto answer = [](const std::string&, std::string* user, std::string* password) {
    *user = "me";
    *password = "pw";
    return true;
  };
  ASSERT_EQ(ConnectNetworkDrive("\\\\server\\tools", "x", "<PROMPT>", 3, &device, answer), 0);
  EXPECT_EQ(device, "D:");
}

}  // namespace
}  // namespace vokaaim
