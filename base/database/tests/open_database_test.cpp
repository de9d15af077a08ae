// Opening databases through the program: missing files, embedded PL too
// old to run, the object-name revup, and status answers that ask the user.
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/database/status_dialogs.h"
#include "base/browse/status_line.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/query/query_record.h"
#include "base/query/query_save.h"
#include "base/query/tests/old_query_bytes.h"
#include "base/settings/settings_records.h"
#include "base/shell/form_window_hooks.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "base/settings/settings_store.h"
#include "base/shell/tests/base_program.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/remote/host_errors.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

class OpenDatabaseProgramTest : public BaseProgramTest {
 protected:
  // Stores objects into a database that is not open in the program.
  void PutObject(const std::string& path, int32_t type, const std::string& name, const std::string& bytes) {
    bool own = !started_;
    if (own) DSInit(10, nullptr);
    int32_t id = DSOpen(path.c_str());
    ASSERT_GE(id, 0);
    DSPushDB(id);
    EXPECT_GE(DSPutObj(type, name.c_str(), 0, bytes.data(), static_cast<int32_t>(bytes.size()), ""), 0);
    DSPopDB();
    DSClose(id);
    if (own) DSEnd();
  }
  std::string ObjectName(int32_t type, const std::string& name) {
    return DSGetObjNumberFromName(type, name.c_str()) >= 0 ? name : "";
  }
};

TEST_F(OpenDatabaseProgramTest, MissingFileSaysSoAndOpensNothing) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(OpenDatabaseFile(Doc("absent.db").c_str(), 1), 0);
  EXPECT_NE(Messages().find("File not found:"), std::string::npos);
  EXPECT_TRUE(Windows().empty());
}

// The layer's report of a file written by a newer version reaches the
// program's "incompatible" message with the file's name.
TEST_F(OpenDatabaseProgramTest, AFileOfANewerVersionIsNamedAsIncompatible) {
  std::string path = Database("newer.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(Start());
  EXPECT_EQ(OpenDatabaseFile(path.c_str(), 1), 0);
  std::string shown = Messages();
  EXPECT_NE(shown.find("is incompatible and cannot be opened"), std::string::npos) << shown;
  EXPECT_NE(shown.find("newer.db"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("must be upgraded"), std::string::npos) << shown;
  EXPECT_TRUE(Windows().empty());
}

// A database of the earlier version: the layer asks (Upgrade Database),
// upgrades it while it opens, and the program offers its form of the old
// pack for revup (Form Upgrade), stores it again and drops "PREF"; a query
// stored in the old raw layout is stored again in the current one.
TEST_F(OpenDatabaseProgramTest, AnOlderDatabaseIsUpgradedAndItsFormsAreOfferedForRevup) {
  std::string path = Database("older.db");
  PutObject(path, 999, "PREF", "old preferences");
  std::string queryText = "SOURCE = \"bench\" ";
  std::string value = "bench";
  oldquery::Bytes old = oldquery::Record(&queryText, 2, 2, {oldquery::Box("SOURCE", 2, &value)});
  PutObject(path, kQueryObjectType, "oldq", std::string(old.begin(), old.end()));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto formVersion = [&]() {
    sqlite3_stmt* read = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "SELECT data FROM objects WHERE type=-3 AND name='Sample'", -1, &read, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW && sqlite3_column_bytes(read, 0) > 3)
      version = static_cast<const unsigned char*>(sqlite3_column_blob(read, 0))[3];
    sqlite3_finalize(read);
    return version;
  };
  ASSERT_EQ(formVersion(), 3);  // the pack's version byte, after its record's code and length
  // The form as the first pack version stored it, and the file's marks.
  EXPECT_EQ(sqlite3_exec(db,
                         "UPDATE objects SET data = substr(data, 1, 3) || x'01' || substr(data, 5) "
                         "WHERE type=-3 AND name='Sample'; UPDATE meta SET value='1' WHERE key='schema'; "
                         "PRAGMA user_version=1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(formVersion(), 1);
  ASSERT_TRUE(Start());
  VokaTestAgentEnable(true);
  bool asked = false, offered = false;
  VokaAgentWhenWindow("#32770", "Upgrade Database", [&](HWND d) {
    asked = true;
    SendMessageA(d, WM_COMMAND, 21, 0);
  });
  VokaAgentWhenWindow("#32770", "Form Upgrade", [&](HWND d) {
    offered = true;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(OpenDatabaseFile(path.c_str(), 1), 1) << Messages();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(offered);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(formVersion(), 3);
  int32_t size = 0;
  QELGlobalHandle stored = DSGetObjHandle(DSGetObjNumberFromName(kQueryObjectType, "oldq"), &size);
  ASSERT_NE(stored, 0u);
  QueryRecord* query = UnpackQueryRecord(QELGlobalLock(stored), size, 0);
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
  ASSERT_NE(query, nullptr) << "the old query is stored in the current layout";
  EXPECT_EQ(query->searchType, 1);  // By Form
  ASSERT_EQ(query->count, 1);
  ASSERT_NE(query->items[0].box, nullptr);
  EXPECT_STREQ(query->items[0].box->path, "SOURCE");
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(query->text)), queryText.c_str());
  QELGlobalUnlock(query->text);
  FreeQueryRecord(query);
  sqlite3_stmt* pref = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM objects WHERE type=999", -1, &pref, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(pref), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(pref, 0), 0);
  sqlite3_finalize(pref);
  sqlite3_close(db);
}

TEST_F(OpenDatabaseProgramTest, OpensWithItsDefaultFormAndRewritesTheName) {
  std::string path = Database("sample.db");
  ASSERT_TRUE(Start());
  char name[kDatabasePathMax + 1] = {};
  snprintf(name, sizeof name, "%s", path.c_str());
  QELWindowRecord* window = OpenDatabase(name, 1);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(name, "sample.db");
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window, &record));
  EXPECT_STREQ(record.formName, "Sample");
  EXPECT_EQ(record.mode, kModeQuery);
  EXPECT_EQ(Windows().size(), 1u);
}

int32_t RefuseForm(const char*, QELGlobalHandle*) { return 0; }
int32_t RefuseDatabase(const char*) { return 0; }

TEST_F(OpenDatabaseProgramTest, RefusedDefaultFormGivesAnUntitledForm) {
  std::string path = Database("refused.db");
  ASSERT_TRUE(Start());
  FormWindowHooks hooks{};
  hooks.openFormTrigger = RefuseForm;
  InstallFormWindowHooks(&hooks);
  QELWindowRecord* window = nullptr;
  char name[kDatabasePathMax + 1] = {};
  snprintf(name, sizeof name, "%s", path.c_str());
  window = OpenDatabase(name, 1);
  InstallFormWindowHooks(nullptr);
  ASSERT_NE(window, nullptr);
  FormWindowRecord record{};
  ASSERT_TRUE(Read(window, &record));
  EXPECT_STREQ(record.formName, "");
  EXPECT_EQ(record.mode, kModeForms);
  char title[260] = {};
  QELGetWindowTitle(window, title, sizeof title);
  EXPECT_STREQ(title, "refused.db/Untitled");
}

TEST_F(OpenDatabaseProgramTest, RefusedDatabaseOpensNothingAndSaysNothing) {
  std::string path = Database("nodb.db");
  ASSERT_TRUE(Start());
  FormWindowHooks hooks{};
  hooks.openDBTrigger = RefuseDatabase;
  InstallFormWindowHooks(&hooks);
  EXPECT_EQ(OpenDatabaseFile(path.c_str(), 1), 0);
  InstallFormWindowHooks(nullptr);
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(DSAlreadyOpen(path.c_str()), -1);
}

TEST_F(OpenDatabaseProgramTest, EmbeddedPLOfVersionOneIsRefusedUnlessUnchecked) {
  std::string path = Database("old.db");
  PutObject(path, 99, "EmbedEPL0", std::string("PLEX1000") + std::string(24, '\0'));
  ASSERT_TRUE(Start());
  EXPECT_EQ(OpenDatabaseFile(path.c_str(), 1), 0);
  EXPECT_NE(Messages().find("embedded PL too old to execute"), std::string::npos);
  EXPECT_TRUE(Windows().empty());
  // The refused database was closed again: the unchecked open is the
  // only one.
  EXPECT_EQ(OpenDatabaseFile(path.c_str(), 0), 1);
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(OpenDatabaseProgramTest, ReservedNamesGetExclamationTildeOrStay) {
  std::string path = Database("names.db");
  PutObject(path, -2, "_a", "1");
  PutObject(path, -2, "_b", "1");
  PutObject(path, -2, "!b", "1");
  PutObject(path, -2, "_c", "1");
  PutObject(path, -2, "!c", "1");
  PutObject(path, -2, "~c", "1");
  PutObject(path, -4, "_a", "1");  // another type: its own names
  DSInit(10, nullptr);
  int32_t id = DSOpen(path.c_str());
  ASSERT_GE(id, 0);
  DSPushDB(id);
  EXPECT_EQ(RenameReservedObjects(), 3);
  EXPECT_EQ(DSGetObjNumberFromName(-2, "_a"), -1);
  EXPECT_GE(DSGetObjNumberFromName(-2, "!a"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "~b"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "!b"), 0);
  // Both replacements taken: the object keeps its name, none is lost.
  EXPECT_GE(DSGetObjNumberFromName(-2, "_c"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "!c"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-2, "~c"), 0);
  EXPECT_GE(DSGetObjNumberFromName(-4, "!a"), 0);
  DSPopDB();
  DSClose(id);
  DSEnd();
}

TEST_F(OpenDatabaseProgramTest, RAFRenameCountsObjectZeroAsExisting) {
  std::string path = Database("raf.db");
  PutObject(path, -3, "Other", "1");
  DSInit(10, nullptr);
  int32_t id = DSOpen(path.c_str());
  ASSERT_GE(id, 0);
  DSPushDB(id);
  ASSERT_EQ(DSGetObjNumberFromName(-3, "Sample"), 0);
  int32_t other = DSGetObjNumberFromName(-3, "Other");
  ASSERT_GT(other, 0);
  EXPECT_EQ(RenameRAFObject(other, "Sample"), 5793);
  EXPECT_EQ(DSGetObjNumberFromName(-3, "Other"), other);
  EXPECT_EQ(RenameRAFObject(other, "Renamed"), 1);
  EXPECT_EQ(DSGetObjNumberFromName(-3, "Renamed"), other);
  DSPopDB();
  DSClose(id);
  DSEnd();
}

TEST_F(OpenDatabaseProgramTest, FullDatabaseAsksWithThePercentage) {
  ASSERT_TRUE(Start());
  for (int32_t value : {-95, -1095}) {
    std::string said;
    AnswerBox(IDYES, &said);
    EXPECT_EQ(DSStatusCallback(13, value, 0), 1) << value;
    EXPECT_NE(said.find("95% full. Continue update?"), std::string::npos) << said;
  }
  std::string said;
  AnswerBox(IDOK, &said);
  EXPECT_EQ(DSStatusCallback(13, 100, 0), 0);
  EXPECT_NE(said.find("Database or disk is full"), std::string::npos) << said;
}

// Progress reports write the record counts of the window's status line;
// while the layer has asked for quiet they only poll and draw nothing.
TEST_F(OpenDatabaseProgramTest, ProgressCountsAreWrittenUnlessQuiet) {
  ASSERT_TRUE(Start(Database("progress.db")));
  ASSERT_EQ(Windows().size(), 1u);
  FormWindowRecord* record = PushFormWindow(Windows()[0]);
  ASSERT_NE(record, nullptr);
  PushStatusLine(&record->statusLine);
  std::string before = record->statusLine.fields[kStatusTotal].text;
  EXPECT_EQ(DSStatusCallback(46, 1, 0), 0);
  EXPECT_EQ(DSStatusCallback(4, 77, 0), 1);
  EXPECT_EQ(std::string(record->statusLine.fields[kStatusTotal].text), before);
  EXPECT_EQ(DSStatusCallback(46, 0, 0), 0);
  EXPECT_EQ(DSStatusCallback(4, 77, 0), 1);
  EXPECT_EQ(std::string(record->statusLine.fields[kStatusTotal].text), "77");
  PopStatusLine();
  PopFormWindow(record);
}

// Outside Configure Database every password request asks; inside it the
// password typed once answers every later request without a prompt.
TEST_F(OpenDatabaseProgramTest, APasswordIsReusedOnlyWhileConfigureDatabaseAsks) {
  ASSERT_TRUE(Start());
  int asked = 0;
  auto answer = [&asked](const char* password) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Enter", [&asked, password](HWND prompt) {
      ++asked;
      SetDlgItemTextA(prompt, 102, password);
      SendMessageA(prompt, WM_COMMAND, IDOK, 0);
    });
  };
  for (int reuse : {0, 1}) {
    SetPasswordReuse(reuse);
    asked = 0;
    answer("first");
    ClearUserResponse();
    EXPECT_EQ(DSStatusCallback(11, 0, 0), 1);
    EXPECT_EQ(UserResponse(), "first");
    if (!reuse) answer("second");
    ClearUserResponse();
    EXPECT_EQ(DSStatusCallback(11, 0, 0), 1);
    EXPECT_EQ(UserResponse(), reuse ? "first" : "second") << reuse;
    EXPECT_EQ(asked, reuse ? 1 : 2) << reuse;
  }
  SetPasswordReuse(0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(OpenDatabaseProgramTest, HostRequestsAnswerThemselvesWithoutPromptRegister) {
  ASSERT_TRUE(Start());
  ProgramSettings* settings = GetSessionSettings();
  ASSERT_NE(settings, nullptr);
  settings->promptRegister = 0;
  ClearUserResponse();
  SetStatusText("This is a duplicate registry number");
  EXPECT_EQ(DSStatusCallback(47, 0, 0), 1);
  EXPECT_TRUE(UserResponseGiven());
  EXPECT_EQ(UserResponse(), "");
  SetStatusText("");
  // The host's proposed answer (a handle of its text, the third value)
  // is the answer when the prompt is not about a duplicate, and the text
  // the Host Request dialog offers when the user is asked.
  QELGlobalHandle proposed = qelGlobalAlloc(5);
  std::memcpy(QELGlobalLock(proposed), "R-42", 5);
  QELGlobalUnlock(proposed);
  SetStatusText("The proposed registry number");
  EXPECT_EQ(DSReportStatus(47, 0, static_cast<int32_t>(proposed)), 1);
  EXPECT_TRUE(UserResponseGiven());
  EXPECT_EQ(UserResponse(), "R-42");
  settings->promptRegister = 1;
  std::string offered = "-";
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Auto Generated Extreg", [&offered](HWND d) {
    char text[128] = "";
    GetDlgItemTextA(d, 21, text, sizeof text);
    offered = text;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DSReportStatus(47, 0, static_cast<int32_t>(proposed)), 1);
  EXPECT_EQ(offered, "R-42");
  EXPECT_EQ(UserResponse(), "R-42");
  EXPECT_EQ(VokaAgentFailures(), 0);
  qelGlobalFree(proposed);
  settings->promptRegister = 0;
  SetStatusText("");
  // A cancelled text prompt hands the layer nothing.
  ClearUserResponse();
  EXPECT_EQ(DSStatusCallback(21, 0, 0), 0);
  EXPECT_FALSE(UserResponseGiven());
}

// The host's errors reach the Host Errors dialog when the layer reports
// them: a text of three lines is three entries before its number, type,
// severity and detail, and the host's list is empty afterwards.
TEST_F(OpenDatabaseProgramTest, HostErrorsListEachLineOfATextThenItsNumber) {
  ASSERT_TRUE(Start());
  ProgramSettings* settings = GetSessionSettings();
  ASSERT_NE(settings, nullptr);
  settings->showHostErrors = 1;
  DSFlushHostErrors();
  AddHostMessage({"ERROR", "23505", "first line\nsecond line\nthird line", "Key (id)=(7) exists."});
  std::vector<std::string> entries;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Host Errors", [&entries](HWND d) {
    HWND list = GetDlgItem(d, 20);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DSReportStatus(17, 0, 0);
  ASSERT_GE(entries.size(), 8u);
  EXPECT_EQ(entries[0], "first line");
  EXPECT_EQ(entries[1], "second line");
  EXPECT_EQ(entries[2], "third line");
  EXPECT_EQ(entries[3].rfind("  Num: ", 0), 0u) << entries[3];
  EXPECT_EQ(entries[5], "  Severity: 2");
  EXPECT_EQ(entries[6], "  Key (id)=(7) exists.");
  EXPECT_EQ(entries[7], "  ");
  EXPECT_EQ(DSGetHostErrorCount(), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A host prompt naming both a duplicate and an invalid number is titled
// by the first word searched for: "duplicate".
TEST_F(OpenDatabaseProgramTest, AHostRequestAboutADuplicateAndAnInvalidNumberIsADuplicate) {
  ASSERT_TRUE(Start());
  std::string shown;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Duplicate Extreg", [&shown](HWND d) {
    char text[256] = "";
    GetDlgItemTextA(d, 20, text, sizeof text);
    shown = text;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  SetStatusText("The invalid number R-1 is a duplicate");
  EXPECT_EQ(DSReportStatus(12, 0, 0), 0);
  SetStatusText("");
  EXPECT_EQ(shown, "The invalid number R-1 is a duplicate");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
