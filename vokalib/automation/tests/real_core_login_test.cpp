// The database control's login dialog against the real core and a
// throwaway PostgreSQL server: the user creates a remote access file for an
// Hview on the server, types the connection with "Save as connection
// defaults" checked, and the control opens the new database and finds its
// record; the file keeps the connection and the Hview, never the password.
#include "controls/qeldb/db_dialogs.h"
#include "controls/qeldb/db_events.h"
#include "controls/qeldb/preference_key.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "vokalib/automation/tests/real_core_form.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr const char* kRole = "login_user";
constexpr const char* kRolePassword = "login-secret";
constexpr const char* kHview = "login_samples";

// The test's own layer logs in as the role: a password prompt gets its
// password.
int32_t AnswerPassword(int32_t code, int32_t, int32_t) {
  if (code != 10 && code != 11) return 1;
  DSSetUserResponse(kRolePassword);
  return 1;
}

class RealCoreLogin : public RealCoreForm {
 protected:
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    RealCoreForm::TearDown();
  }

  // The role, and the Hview with one record (ID 7), made on the server
  // through the layer of the test's own.
  void MakeHview(const ThrowawayServer& server) {
    {
      PostgresParams params = ThrowawayServerParams(server, "postgres");
      std::unique_ptr<StoreConnection> connection;
      std::string error;
      bool needed = false;
      ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
      connection->Execute(std::string("DROP SCHEMA IF EXISTS ") + kHview + " CASCADE");
      connection->Execute(std::string("DROP OWNED BY ") + kRole);
      connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
      ASSERT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                    kRolePassword + "'"),
                kStoreOk)
          << connection->ErrorText();
    }
    DSInit(10, AnswerPassword);
    std::string seed = Scratch("seed.db");
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block, 3, server.folder.c_str(), "postgres", kRole, &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server.port).c_str());
    int32_t h = WSCreateOpen(seed.c_str(), nullptr);
    ASSERT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateRemoteDB(h, kHview, block), 1);
    ASSERT_EQ(WSCreateClose(h), 1);
    DSFreeConnBlock(block);
    std::string port = std::to_string(server.port);
    int32_t db = DSOpenWithFullInfo(seed.c_str(), 3, server.folder.c_str(), kRole, kRolePassword, "postgres", "",
                                    port.c_str());
    ASSERT_GE(db, 1);
    const int32_t id = 7;
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
    ASSERT_EQ(DSPutField(2, "toluene", -1), 1);
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    DSClose(db);
    DSEnd();
  }
};

TEST_F(RealCoreLogin, TheDialogCreatesARemoteDatabaseSavesItsDefaultsAndTheControlOpensIt) {
  VOKA_NEED_POSTGRES(server);
  MakeHview(*server);
  PlaceDatabaseControl("");
  std::string raf = Scratch("created.db");
  std::string port = std::to_string(server->port);
  VokaTestAgentEnable(true);
  bool filled = false;
  VokaAgentWhenWindow("#32770", "Open Database", [&](HWND d) {
    // Create RAF...: the file is chosen in the save dialog, answered by
    // the next step while this one waits.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0);
    SetWindowTextA(GetDlgItem(d, 1040), server->folder.c_str());  // host
    SetWindowTextA(GetDlgItem(d, 1044), "postgres");              // service
    SetWindowTextA(GetDlgItem(d, 1038), kHview);                  // HView
    SetWindowTextA(GetDlgItem(d, 1039), port.c_str());            // port
    SetDlgItemTextA(d, 1007, kRole);
    SetDlgItemTextA(d, 1008, kRolePassword);
    SendMessageA(GetDlgItem(d, 1037), BM_SETCHECK, BST_CHECKED, 0);  // save as connection defaults
    filled = true;
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  VokaAgentWhenWindow("#32770", "Save As", [&](HWND save) {
    SetDlgItemTextA(save, edt1, raf.c_str());
    SendMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  control_->ShowLoginDialog();
  EXPECT_TRUE(filled);
  EXPECT_EQ(VokaAgentFailures(), 0);
  ASSERT_TRUE(std::filesystem::exists(raf));
  // The control opened the new database on the server and finds its record.
  EXPECT_GE(control_->state().dbId, 1);
  control_->state().queryString = "ID = 7";
  EXPECT_TRUE(control_->Search());
  ASSERT_TRUE(control_->client()->PushDb(control_->state().dbId));
  EXPECT_EQ(control_->client()->GetCursorMaxIndex(), 1);
  control_->client()->PopDb();
  // The file keeps the connection defaults and the Hview, not the password.
  DSInit(10, nullptr);
  char hview[64] = "";
  EXPECT_EQ(DSGetHviewNameFromRAF(raf.c_str(), hview, sizeof hview), 1);
  EXPECT_STREQ(hview, kHview);
  DSConnBlock block = DSAllocConnBlock();
  char text[1000] = "", node[64] = "", service[64] = "", user[64] = "";
  ASSERT_EQ(DSGetRemoteConfig(raf.c_str(), text, block), 1);
  DSGetConnBlock(block, node, service, user, 0);
  DSFreeConnBlock(block);
  DSEnd();
  EXPECT_STREQ(node, server->folder.c_str());
  EXPECT_STREQ(service, "postgres");
  EXPECT_STREQ(user, kRole);
  std::ifstream in(raf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find(kRolePassword), std::string::npos);
  // The user name is remembered for the next login.
  CPreferenceKey remembered("LoginDialog\\User", false);
  std::string last;
  ASSERT_TRUE(remembered.IsOpen());
  EXPECT_TRUE(remembered.ReadDefaultValue(&last));
  EXPECT_EQ(last, kRole);
}

// A remote open through the control with the real core: the connection's
// first step shows the control's progress window; the core asks for the
// password (the control's login dialog answers it), and a container that
// sets DBID meanwhile closes the window at once, so the later steps find
// none. The database opens all the same.
TEST_F(RealCoreLogin, SettingDbidDuringARemoteOpenClosesItsProgressWindow) {
  VOKA_NEED_POSTGRES(server);
  MakeHview(*server);
  PlaceDatabaseControl(Scratch("seed.db"));
  // As a loaded control does: the core's events reach it.
  control_->client()->EnableServerEvents(1);
  VokaTestAgentEnable(true);
  bool shownWhileAsked = false, closedBySettingDbid = false;
  std::string stage;
  // The progress window is a dialog too: the login dialog is the one after it.
  auto answerLogin = [&](HWND d) {
    CRemoteOpenProgressDlg* progress = control_->eventHandlerForTest()->progress();
    shownWhileAsked = progress != nullptr;
    if (progress != nullptr) {
      char text[128] = "";
      GetDlgItemTextA(progress->window(), CRemoteOpenProgressDlg::kTextId, text, sizeof text);
      stage = text;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = -1;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXPECT_EQ(control_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
    closedBySettingDbid = control_->eventHandlerForTest()->progress() == nullptr;
    SetDlgItemTextA(d, 1008, kRolePassword);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  VokaAgentWhenWindow("#32770", "Remote Access File Open Progress",
                      [&](HWND) { VokaAgentWhenWindow("#32770", nullptr, answerLogin); });
  control_->state().queryString = "ID = 7";
  EXPECT_TRUE(control_->Search());
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(shownWhileAsked);
  EXPECT_EQ(stage, "Connecting to VOKA/Host server");
  EXPECT_TRUE(closedBySettingDbid);
  EXPECT_EQ(control_->eventHandlerForTest()->progress(), nullptr) << "the later steps found no window";
  EXPECT_GE(control_->state().dbId, 1);
  ASSERT_TRUE(control_->client()->PushDb(control_->state().dbId));
  EXPECT_EQ(control_->client()->GetCursorMaxIndex(), 1);
  control_->client()->PopDb();
}

}  // namespace
