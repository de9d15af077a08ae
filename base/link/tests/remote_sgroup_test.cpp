// The "SGROUPDATAFIELDS" item of a remote database: the S-group data field
// text the drawing program asks for comes whole, even when it is longer
// than the first buffer (1500 bytes here against 1024).
#include "base/link/box_items.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/postgres_connection.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The status callback takes only three integers, so the test leaves the server's password here for
// it. It has to be filled before any call that may ask for it.
std::string g_password;

// A password request is answered in two parts: the text goes through DSSetUserResponse, and the
// return value 1 says that an answer was given. Codes not handled here get 0.
int32_t AnswerTheServer(int32_t code, int32_t, int32_t) {
  if (code == kStatusOpeningHview) return 1;
  if (code != kStatusHostPassword) return 0;
  DSSetUserResponse(g_password.c_str());
  return 1;
}

TEST(RemoteSgroupItem, TheTextComesWholePastTheFirstBuffer) {
  VOKA_NEED_POSTGRES(server);
  g_password = server->password;
  char pattern[] = "/tmp/voka_sgroup_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  DSInit(10, AnswerTheServer);
  DSConnBlock block = DSAllocConnBlock();
  ASSERT_NE(block, nullptr);
  int32_t status = 0;
  ASSERT_EQ(DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status), 1);
  DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
  {
    // A direct connection drops the schema an earlier run may have left on the server, so the
    // remote database is created from nothing. The block closes this connection before that
    // starts.
    PostgresParams params = ThrowawayServerParams(*server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    ASSERT_EQ(connection->Execute("DROP SCHEMA IF EXISTS link_sgroups CASCADE"), kStoreOk);
  }
  const std::string path = folder + "/remote.db";
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
  ASSERT_EQ(WSCreateRemoteDB(h, "link_sgroups", block), 1);
  ASSERT_EQ(WSCreateClose(h), 1);
  // Records of five lines; 30 of 50 bytes make 1500.
  std::string expected, rows;
  for (int i = 1; i <= 30; ++i) {
    // 32 characters, the longest a line keeps.
    std::string name = "FIELD_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_ABCDEFGHIJKLMNOPQRSTUVW";
    // With the newline after each field, a record takes 33 + 2 + 5 + 2 + 8 = 50 bytes. The SQL row
    // below repeats these values as literals, so change both together.
    std::string fields[5] = {name, "T", "unit", "x", "fmtfmtf"};
    rows += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + ", '" + name + "', 'T', 'unit', 'x', 'fmtfmtf')";
    for (const std::string& f : fields) expected += f + "\n";
  }
  ASSERT_EQ(expected.size(), 1500u);
  {
    PostgresParams params = ThrowawayServerParams(*server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    // The table must already exist, so this insert can only follow the creation of the remote
    // database.
    ASSERT_EQ(connection->Execute("INSERT INTO link_sgroups.sgroup_fields VALUES " + rows), kStoreOk)
        << connection->ErrorText();
  }
  // GetSgroupDataFieldsForDDE is given no database id, so the database has to be open before the
  // call.
  int32_t id = DSOpen(path.c_str());
  ASSERT_GT(id, 0);
  int32_t size = 0;
  QELGlobalHandle text = GetSgroupDataFieldsForDDE(&size);
  ASSERT_NE(text, 0u);
  // The size counts the terminating zero: 1500 + 1.
  EXPECT_EQ(size, 1501);
  // The string is built up to the first zero byte, so text cut short would fail here even if the
  // size were right.
  EXPECT_EQ(std::string(static_cast<const char*>(QELGlobalLock(text))), expected);
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  DSClose(id);
  DSFreeConnBlock(block);
  DSEnd();
  std::filesystem::remove_all(folder);
}

}  // namespace
