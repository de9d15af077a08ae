// Connecting through a connection block to the test program's own server,
// with the password asked for through the status callback.
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/remote/remote_connect.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Connects to a throwaway PostgreSQL server through RemoteConnect and checks how the password gets
// there. SetUp clears the shared g_asked record, registers Callback with DSInit and fills a
// connection block; a test then sets the answer or the cancel flag before it connects. Callback
// notes the status text of each password request in g_asked, so a test can tell how often the user
// was asked and with what text.
struct Asked {
  std::vector<std::string> users;
  std::string answer;
  bool cancel = false;
} g_asked;

int32_t Callback(int32_t code, int32_t, int32_t) {
  if (code != kStatusHostPassword) return 0;
  g_asked.users.push_back(DSStatusText());
  // The text is noted before this check, so a cancelled prompt still counts as asked.
  if (g_asked.cancel) return 0;
  DSSetUserResponse(g_asked.answer.c_str());
  return 1;
}

class RemoteConnecting : public ::testing::Test {
 protected:
  void SetUp() override {
    VOKA_NEED_POSTGRES(server);
    server_ = server;
    g_asked = Asked();
    DSInit(10, Callback);
    block_ = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block_, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status), 1);
    // The port is set by a call of its own, as text, after the block has been filled.
    DSSetConnBlockTCPPort(block_, std::to_string(server->port).c_str());
  }
  void TearDown() override {
    DSFreeConnBlock(block_);
    DSEnd();
  }
  const ThrowawayServer* server_ = nullptr;
  DSConnBlock block_ = nullptr;
};

TEST_F(RemoteConnecting, TheUserIsAskedOnceWithTheUserName) {
  g_asked.answer = server_->password;
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  ASSERT_EQ(RemoteConnect(block_, nullptr, &connection, &error), kStoreOk) << error;
  EXPECT_EQ(g_asked.users, std::vector<std::string>{server_->user});
  EXPECT_STREQ(DSStatusText(), "");
}

// The password goes in by pointer because the call empties the caller's string.
TEST_F(RemoteConnecting, AHandedPasswordIsUsedWithoutAskingAndWiped) {
  std::string password = server_->password;
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  ASSERT_EQ(RemoteConnect(block_, &password, &connection, &error), kStoreOk) << error;
  EXPECT_TRUE(g_asked.users.empty());
  EXPECT_TRUE(password.empty());
}

TEST_F(RemoteConnecting, AWrongPasswordGetsTheRefusalWithoutThePassword) {
  g_asked.answer = "Not-The-Password-93";
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  EXPECT_NE(RemoteConnect(block_, nullptr, &connection, &error), kStoreOk);
  EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
  // g_asked.answer still holds the wrong password, so both error texts can be searched for it.
  EXPECT_EQ(error.find(g_asked.answer), std::string::npos);
  char text[300];
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(std::string(text).find(g_asked.answer), std::string::npos);
}

TEST_F(RemoteConnecting, CancellingThePromptCancelsTheConnection) {
  g_asked.cancel = true;
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  EXPECT_NE(RemoteConnect(block_, nullptr, &connection, &error), kStoreOk);
  // One entry shows that the prompt was reached and was not repeated after the cancel.
  EXPECT_EQ(g_asked.users.size(), 1u);
  EXPECT_NE(error.find("cancelled"), std::string::npos);
}

}  // namespace
