// New and Configure Database for remote databases in the running program,
// against the test program's own PostgreSQL server, the agent answering
// the dialogs and the password prompts.
#include "base/database/connection_dialogs.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/database/tests/keep_picture.h"
#include "base/search/import_export.h"
#include "base/shell/tests/base_program.h"

#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <sys/stat.h>
#include <memory>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kNewDatabaseCommand = 513;
constexpr UINT kConfigureCommand = 516;
// The program keeps passwords of at most 15 characters: the tests log in
// as a role of their own.
constexpr const char* kRole = "dbadmin_user";
constexpr const char* kRolePassword = "short-secret";

HWND Descendant(HWND root, int id) {
  struct Find {
    int id;
    HWND found;
  } find{id, 0};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        if (GetDlgCtrlID(child) != f->id) return TRUE;
        f->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

void Command(HWND dialog, int id, int code = 0) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string Text(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Answers every password prompt with the role's password, counting them.
void AnswerPasswords(int* asked) {
  VokaAgentWhenWindow("#32770", "Enter", [asked](HWND prompt) {
    ++*asked;
    SetDlgItemTextA(prompt, 102, kRolePassword);
    AnswerPasswords(asked);
    SendMessageA(prompt, WM_COMMAND, IDOK, 0);
  });
}


class RemoteAdmin : public BaseProgramTest {
 protected:
  void MakeRole(const ThrowawayServer& server) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    connection->Execute(std::string("DROP OWNED BY ") + kRole);
    connection->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
    ASSERT_EQ(connection->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" +
                                  kRolePassword + "'"),
              kStoreOk)
        << connection->ErrorText();
  }
  // A remote database file made by the creation calls, its Hview made on
  // the server (the password prompts are the caller's to answer).
  void MakeRemoteFile(const ThrowawayServer& server, const std::string& path, const char* hview) {
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block, 3, server.folder.c_str(), "postgres", kRole, &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server.port).c_str());
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateRemoteDB(h, hview, block), 1);
    EXPECT_EQ(WSCreateClose(h), 1);
    DSFreeConnBlock(block);
  }
  // The connection fields as the user types them; the port stands for the
  // network configuration, which has no dialog here.
  void FillConnection(HWND dialog, const ThrowawayServer& server, const char* hview) {
    SetDlgItemTextA(dialog, 20, "postgres");
    SetDlgItemTextA(dialog, 21, server.folder.c_str());
    SetDlgItemTextA(dialog, 22, kRole);
    SetDlgItemTextA(dialog, 27, hview);
    DSSetConnBlockTCPPort(GetCurrentConnBlock(), std::to_string(server.port).c_str());
  }
};

// The Network Connection dialog the layer asks for (status code 19): the
// TCP/IP parameters of the block survive a switch of the popup to DECnet
// and back; DECnet disables the configuration button; an empty user name
// keeps the dialog open on OK.
TEST_F(RemoteAdmin, NetworkPopupKeepsTheTcpipParametersAcrossASwitch) {
  ASSERT_EQ(Start(Database("net.db")), 1);
  VokaTestAgentEnable(true);
  // The layer hands the block over in a movable block of its bytes.
  QELGlobalHandle handle = qelGlobalAlloc(260);
  ASSERT_NE(handle, 0u);
  DSConnBlock block = QELGlobalLock(handle);
  DSInitConnBlock(block);
  int32_t status = 0;
  DSSetConnBlock(block, 3, "node", "service", "", &status);
  DSSetConnBlockTCPIPAddress(block, "10.0.0.7");
  DSSetConnBlockTCPPort(block, "5433");
  QELGlobalUnlock(handle);
  bool decnetButtonOff = false, tcpButtonOn = false, stayedWithoutUser = false;
  VokaAgentWhenWindow("#32770", "Network Connection", [&](HWND d) {
    Command(d, 8960 + 1);  // DECnet
    decnetButtonOff = !IsWindowEnabled(GetDlgItem(d, 23));
    Command(d, 8960 + 2);  // TCP/IP again
    tcpButtonOn = IsWindowEnabled(GetDlgItem(d, 23)) != 0;
    Command(d, IDOK);  // no user name yet
    stayedWithoutUser = IsWindow(d) && IsWindowVisible(d);
    SetDlgItemTextA(d, 22, "someone");
    Command(d, IDOK);
  });
  EXPECT_EQ(DSStatusCallback(19, static_cast<int32_t>(handle), 0), 1);
  block = QELGlobalLock(handle);
  EXPECT_TRUE(decnetButtonOff);
  EXPECT_TRUE(tcpButtonOn);
  EXPECT_TRUE(stayedWithoutUser);
  char address[64] = "", port[64] = "", node[64] = "", service[64] = "", user[64] = "";
  DSGetConnBlockTCPIPAddress(block, address);
  DSGetConnBlockTCPPort(block, port);
  EXPECT_EQ(DSGetConnBlock(block, node, service, user, 0), 3);
  EXPECT_STREQ(address, "10.0.0.7");
  EXPECT_STREQ(port, "5433");
  EXPECT_STREQ(user, "someone");
  EXPECT_EQ(VokaAgentFailures(), 0);
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
}

// A remote database whose file does not name the host: the layer asks for
// the connection, the Network Connection dialog edits the layer's own
// block while it runs, and the host the user types opens the database.
TEST_F(RemoteAdmin, ADatabaseWithoutAHostAsksForTheConnectionAndOpens) {
  VOKA_NEED_POSTGRES(server);
  MakeRole(*server);
  ASSERT_EQ(Start(Database("first.db")), 1);
  size_t before = Windows().size();
  std::string path = Doc("nohost.db");
  {
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    ASSERT_EQ(DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", kRole, &status), 1);
    DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
    int asked = 0;
    VokaTestAgentEnable(true);
    AnswerPasswords(&asked);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateRemoteDB(h, "made_without_host", block), 1);
    ASSERT_EQ(WSCreateClose(h), 1);
    VokaAgentReset();
    ASSERT_EQ(DSSetConnBlock(block, 3, "", "postgres", kRole, &status), 1);
    ASSERT_EQ(DSSetRemoteConfig(path.c_str(), "made_without_host", block), 1);
    DSFreeConnBlock(block);
  }

  int asked = 0;
  std::string shown = "-";
  bool layersBlock = false;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Network Connection", [&](HWND d) {
    shown = Text(d, 21);
    char node[33] = "-", service[33] = "", user[33] = "";
    DSConnBlock current = GetCurrentConnBlock();
    layersBlock = current != nullptr && DSGetConnBlock(current, node, service, user, 0) != 0 && node[0] == '\0' &&
                  std::string(user) == kRole;
    SetDlgItemTextA(d, 21, server->folder.c_str());
    AnswerPasswords(&asked);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_NE(OpenDatabaseFile(path.c_str(), 1), 0) << Messages();
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(layersBlock) << "the dialog edits the block the layer asked about";
  EXPECT_EQ(GetCurrentConnBlock(), nullptr) << "the block before is current again";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Windows().size(), before + 1);
  EXPECT_EQ(VokaAgentFailures(), 0);

  // The Object Manager offers no Modify for a remote database's lists; a
  // temporary list can still be deleted. (The password answer waiting
  // for a prompt that never comes is dropped.)
  VokaAgentReset();
  ASSERT_EQ(DSFindAll(), 1);
  ASSERT_EQ(DSWriteCurrentListToDB("hits", "all of them", 0), 1);
  bool listed = false, modify = true, remove = false;
  VokaAgentWhenWindow("#32770", "Object Manager", [&](HWND d) {
    Command(d, 23);
    listed = SendDlgItemMessageA(d, 15, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>("hits")) >= 0;
    modify = IsWindowEnabled(GetDlgItem(d, 21)) != 0;
    remove = IsWindowEnabled(GetDlgItem(d, 20)) != 0;
    Command(d, IDOK);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 1538, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(listed);
  EXPECT_FALSE(modify);
  EXPECT_TRUE(remove);
}

TEST_F(RemoteAdmin, NewRemoteDatabaseOpensAndConfigureKeepsItsSettings) {
  VOKA_NEED_POSTGRES(server);
  MakeRole(*server);
  ASSERT_EQ(Start(Database("first.db")), 1);
  size_t before = Windows().size();
  HWND frame = QELGetFrameHandle();

  // A remote database made by the creation calls: its Hview is on the
  // server for the new one to show, and its file is configured below.
  int asked = 0;
  VokaTestAgentEnable(true);
  AnswerPasswords(&asked);
  std::string other = Doc("other.db");
  MakeRemoteFile(*server, other, "made_for_configure");
  VokaAgentReset();

  // New Database, Remote: TCP/IP and 512 bytes until the user says else.
  LRESULT entry = 0;
  std::string button, packet, title, network;
  asked = 0;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "New Database", [&](HWND d) {
    SetDlgItemTextA(d, 1152, "remote.db");
    HWND remote = Descendant(d, 18);
    ASSERT_NE(remote, static_cast<HWND>(0));
    SendMessageA(GetParent(remote), WM_COMMAND, 18, 0);
    VokaAgentWhenWindow("#32770", "New Remote Database", [&](HWND r) {
      entry = SendDlgItemMessageA(r, 8960, QELM_POPUPGETCUR, 0, 0);
      char shown[kQELPopupTextMax + 1] = "";
      QELPopupGetItemText(QELPopupFindDef(8960), static_cast<int32_t>(entry), shown);
      network = shown;
      button = Text(r, 23);
      KeepPicture(r, "new-remote-database");
      VokaAgentWhenWindow("#32770", "Connection Options", [&](HWND o) {
        packet = Text(o, 21);
        KeepPicture(o, "connection-options");
        Command(o, IDCANCEL);
      });
      Command(r, 35);
      FillConnection(r, *server, "made_for_configure");
      AnswerPasswords(&asked);
      Command(r, IDOK);
    });
    Command(d, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kNewDatabaseCommand, 0);
  Pump();
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(network, "TCP/IP") << "the network popup names network types, not units";
  EXPECT_EQ(button, "TCP/IP Config...");
  EXPECT_EQ(packet, "512");
  ASSERT_EQ(Windows().size(), before + 1) << Messages();
  EXPECT_EQ(DSRemote(), 1);
  EXPECT_GE(asked, 1);
  std::string path = Doc("remote.db");

  // On a remote database a list file is a list on the host: its name is
  // asked (5143), no file dialog opens, and a name the host does not know
  // is reported (5263).
  VokaAgentReset();
  VokaTestAgentEnable(true);
  std::string prompt, unread;
  VokaAgentWhenWindow("#32770", "Enter", [&](HWND p) {
    prompt = Text(p, 101);
    SetDlgItemTextA(p, 102, "no_such_list");
    AnswerBox(IDOK, &unread);
    Command(p, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kImportMenuGroup * 256 + 8, 0);
  Pump();
  EXPECT_EQ(prompt, "Host file name:");
  EXPECT_EQ(unread.rfind("Unable to read the list no_such_list.", 0), 0u) << unread;

  // Export List writes the hit list to the host under the name given, and
  // Import List of that name reads it back.
  ASSERT_NE(DSKeyField(nullptr), 0);
  ASSERT_EQ(DSFindAll(), 1);
  int32_t hits = DSGetCursorTot(1);
  prompt.clear();
  std::string anything;
  VokaAgentWhenWindow("#32770", "Enter", [&](HWND p) {
    prompt = Text(p, 101);
    SetDlgItemTextA(p, 102, "kept_hits");
    AnswerBox(IDOK, &anything);
    Command(p, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kExportMenuGroup * 256 + 8, 0);
  Pump();
  EXPECT_EQ(prompt, "Host file name:");
  EXPECT_EQ(anything, "");  // written without a complaint
  VokaAgentReset();
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Enter", [&](HWND p) {
    SetDlgItemTextA(p, 102, "kept_hits");
    Command(p, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kImportMenuGroup * 256 + 8, 0);
  Pump();
  EXPECT_EQ(DSGetCursorTot(1), hits);
  VokaAgentReset();
  VokaTestAgentEnable(true);

  // The open database cannot be configured.
  std::string said;
  VokaAgentReset();
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    SetDlgItemTextA(d, 1152, "remote.db");
    AnswerBox(IDOK, &said);
    Command(d, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kConfigureCommand, 0);
  Pump();
  EXPECT_EQ(said, "An open database cannot be configured.");

  // A second remote database, closed: Connection Options refuses 100 bytes
  // and stores nothing; the logging flag the user sets is kept; the
  // password is asked at most once.
  int32_t loggingBefore = DSGetDBLogging(other.c_str());
  ASSERT_GE(loggingBefore, 0);
  VokaAgentReset();
  VokaTestAgentEnable(true);
  asked = 0;
  std::string refused, buffer, hview, listed, chosenHview;
  int hviews = 0;
  int32_t force = -1;
  bool logBoxShown = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    SetDlgItemTextA(d, 1152, "other.db");
    VokaAgentWhenWindow("#32770", "Configure Remote Database", [&](HWND r) {
      title = "Configure Remote Database";
      hview = Text(r, 27);
      logBoxShown = GetDlgItem(r, 33) != 0 && IsDlgButtonChecked(r, 33) == (loggingBefore ? 1u : 0u);
      KeepPicture(r, "configure-remote-database");
      VokaAgentWhenWindow("#32770", "Connection Options", [&](HWND o) {
        SetDlgItemTextA(o, 21, "100");
        SetDlgItemTextA(o, 22, "50");
        Command(o, 25);
        AnswerBox(IDOK, &refused);
        Command(o, IDOK);
        char text[32] = "";
        DSGetConnBlockRecBuffSize(GetCurrentConnBlock(), text);
        buffer = text;
        force = DSGetConnBlockForceCnt(GetCurrentConnBlock());
        Command(o, IDCANCEL);
      });
      Command(r, 35);
      Command(r, 33);
      // The Hviews of the host: the entry's name alone goes into the text.
      SetDlgItemTextA(r, 27, "");
      AnswerPasswords(&asked);
      VokaAgentWhenWindow("#32770", "Hview List", [&](HWND list) {
        hviews = static_cast<int>(SendDlgItemMessageA(list, 20, LB_GETCOUNT, 0, 0));
        SendDlgItemMessageA(list, 20, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("made_for_configure"));
        char entry[100] = "";
        int at = static_cast<int>(SendDlgItemMessageA(list, 20, LB_GETCURSEL, 0, 0));
        SendDlgItemMessageA(list, 20, LB_GETTEXT, at, reinterpret_cast<LPARAM>(entry));
        listed = entry;
        Command(list, IDOK);
      });
      Command(r, 28);
      chosenHview = Text(r, 27);
      Command(r, IDOK);
    });
    Command(d, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kConfigureCommand, 0);
  Pump();
  EXPECT_EQ(title, "Configure Remote Database");
  EXPECT_EQ(hview, "made_for_configure");
  EXPECT_TRUE(logBoxShown);
  EXPECT_EQ(refused, "Invalid Packet Size, 100;  Valid sizes 512 To 4096.  Resetting to closest valid value.");
  EXPECT_NE(buffer, "50");
  EXPECT_EQ(force, 0);
  EXPECT_EQ(DSGetDBLogging(other.c_str()), loggingBefore ? 0 : 1);
  EXPECT_LE(asked, 1);
  EXPECT_GE(hviews, 1);
  EXPECT_EQ(listed.rfind("made_for_configure", 0), 0u) << listed;
  EXPECT_EQ(chosenHview, "made_for_configure");

  // A remote definition cancelled leaves no file behind.
  VokaAgentReset();
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "New Database", [&](HWND d) {
    SetDlgItemTextA(d, 1152, "cancelled.db");
    SendMessageA(GetParent(Descendant(d, 18)), WM_COMMAND, 18, 0);
    VokaAgentWhenWindow("#32770", "New Remote Database", [](HWND r) { Command(r, IDCANCEL); });
    Command(d, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kNewDatabaseCommand, 0);
  Pump();
  struct stat info {};
  EXPECT_NE(stat(Doc("cancelled.db").c_str(), &info), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
}

// Configure Database with the SQL choice: a statement without an access
// name stores neither an SQL statement nor an Hview; with an access name
// both are stored.
TEST_F(RemoteAdmin, ConfigureStoresAnSqlStatementOnlyWithItsAccessName) {
  VOKA_NEED_POSTGRES(server);
  MakeRole(*server);
  ASSERT_EQ(Start(Database("first.db")), 1);
  HWND frame = QELGetFrameHandle();
  std::string other = Doc("other.db");
  int asked = 0;
  VokaTestAgentEnable(true);
  AnswerPasswords(&asked);
  MakeRemoteFile(*server, other, "some_hview");
  // The dialog is titled by the text it opens with: none makes it "New".
  auto configure = [&](const char* title, const char* access) {
    VokaAgentReset();
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", nullptr, [title, access](HWND d) {
      SetDlgItemTextA(d, 1152, "other.db");
      VokaAgentWhenWindow("#32770", title, [access](HWND r) {
        Command(r, 30);
        SetDlgItemTextA(r, 27, "select id from t");
        SetDlgItemTextA(r, 25, access);
        Command(r, IDOK);
      });
      Command(d, IDOK);
    });
    SendMessageA(frame, WM_COMMAND, kConfigureCommand, 0);
    Pump();
  };
  auto stored = [&other](std::string* sql, std::string* access) {
    char text[1001] = "", name[81] = "";
    DSConnBlock block = DSAllocConnBlock();
    bool read = DSGetRemoteConfig(other.c_str(), text, block) && DSGetRemoteSQL(other.c_str(), text, name, block);
    DSFreeConnBlock(block);
    *sql = text;
    *access = name;
    return read;
  };
  std::string sql, access;
  configure("Configure Remote Database", "");
  ASSERT_TRUE(stored(&sql, &access));
  EXPECT_EQ(sql, "");
  EXPECT_EQ(access, "");
  configure("New Remote Database", "reports");
  ASSERT_TRUE(stored(&sql, &access));
  EXPECT_EQ(sql, "select id from t");
  EXPECT_EQ(access, "reports");
  EXPECT_EQ(VokaAgentFailures(), 0);

  // A file that is not there is named by the file dialog, which stays
  // open for another name.
  VokaAgentReset();
  VokaTestAgentEnable(true);
  std::string said;
  VokaAgentWhenWindow("#32770", nullptr, [&said](HWND d) {
    SetDlgItemTextA(d, 1152, "gone.db");
    VokaAgentWhenWindow("#32770", nullptr, [d, &said](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      Command(box, IDOK);
      VokaAgentAddStep([d] { Command(d, IDCANCEL); });
    });
    Command(d, IDOK);
  });
  SendMessageA(frame, WM_COMMAND, kConfigureCommand, 0);
  Pump();
  EXPECT_NE(said.find("gone.db"), std::string::npos) << said;
  EXPECT_NE(said.find("File not found."), std::string::npos) << said;
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
}

}  // namespace
