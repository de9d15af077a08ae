// The form revup: scale codes, the scaling of objects and the storing of
// forms again.
#include "base/database/form_revup.h"
#include "base/database/form_scaling.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/store/sqlite/sqlite_connection.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"

#include "platform/test_agent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(FormScalingTest, ScaleCodes) {
  EXPECT_EQ(FormScaleCode(0, 0), 1000);
  EXPECT_EQ(FormScaleCode(1, 0), 950);
  EXPECT_EQ(FormScaleCode(0, 1), 11000);
  EXPECT_EQ(FormScaleCode(1, 1), 10950);
}

class FormScalingProgramTest : public BaseProgramTest {};

TEST_F(FormScalingProgramTest, RectanglesScaleOnlyBelowAThousand) {
  ASSERT_TRUE(Start());
  QELGlobalHandle handle = NewEmptyForm(2);
  ASSERT_NE(handle, 0u);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  RECT coords{100, 200, 1100, 2200};
  int32_t index = -1;
  FormObject* line = AddFormObj(form, kObjLine, &coords, &index, 0);
  ASSERT_NE(line, nullptr);
  ScaleFormObject(line, 0, 1000);
  EXPECT_EQ(line->coords.left, 100);
  EXPECT_EQ(line->coords.bottom, 2200);
  ScaleFormObject(line, 0, 11000);  // fitting fonts moves nothing
  EXPECT_EQ(line->coords.right, 1100);
  ScaleFormObject(line, 0, 10950);
  EXPECT_EQ(line->coords.left, 95);
  EXPECT_EQ(line->coords.top, 190);
  EXPECT_EQ(line->coords.right, 1045);
  EXPECT_EQ(line->coords.bottom, 2090);
  QELGlobalUnlock(handle);
  FreeForm(handle);
}

TEST_F(FormScalingProgramTest, OnlyFormsOfPackVersionOneAreOffered) {
  ASSERT_TRUE(Start());
  QELWindowRecord* master = QELMasterWindow();
  QELGlobalHandle handle = NewEmptyForm(1);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  form->version = 3;
  QELGlobalUnlock(handle);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 0);
  form = static_cast<FormRecord*>(QELGlobalLock(handle));
  form->version = 1;
  QELGlobalUnlock(handle);
  AnswerBox(IDOK);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 1);
  AnswerBox(IDCANCEL);
  EXPECT_EQ(OfferFormUpgrade(master, handle), 0);
  FreeForm(handle);
}

TEST_F(FormScalingProgramTest, CurrentFormsAreStoredAgainWithoutTheDialog) {
  std::string path = Database("revup.db");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
  QELWindowRecord* window = Windows().at(0);
  // Nobody answers dialogs here: one offered would skip the form, and the
  // message would say so. Forms of the current pack are not offered.
  EXPECT_EQ(RestoreFormsInCurrentFormat(window), 1);
  EXPECT_EQ(Messages().find("Form Upgrade"), std::string::npos);
  FormWindowRecord* record = PushFormWindow(window);
  int32_t number = DSGetObjNumberFromName(kFormObjectType, "Sample");
  ASSERT_GE(number, 0);
  int32_t size = 0;
  QELGlobalHandle bytes = DSGetObjHandle(number, &size);
  ASSERT_NE(bytes, 0u);
  QELGlobalHandle form = UnpackFormFromBuffer(QELGlobalLock(bytes), size);
  QELGlobalUnlock(bytes);
  qelGlobalFree(bytes);
  EXPECT_NE(form, 0u);
  if (form != 0) FreeForm(form);
  PopFormWindow(record);
}

// A database that the open upgrades has its forms stored again with the
// master and form windows maximised, so the user sees each form whole.
TEST_F(FormScalingProgramTest, AnUpgradedDatabaseShowsItsFormsMaximised) {
  std::string path = Database("older.db");
  {
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error), kStoreOk) << error;
    // The MOL field's structures as the layer's version 2 left them.
    for (const char* sql : {"ALTER TABLE s1 DROP COLUMN fitform", "UPDATE meta SET value='2' WHERE key='schema'",
                            "PRAGMA user_version=2"})
      ASSERT_EQ(StoreExecute(connection.get(), sql), kStoreOk) << sql << ": " << connection->ErrorText();
  }
  ASSERT_EQ(Start(path), 1);  // the upgrade question takes its default, Yes
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_NE(IsZoomed(QELGetFrameHandle()), 0);
  EXPECT_NE(IsZoomed(Windows()[0]->window), 0);
  EXPECT_EQ(IsFormRevupInProgress(), 0);
  EXPECT_EQ(DSGetOriginalVersion(), 2);
}

// The pack version a stored form's bytes give when read back.
int32_t PackVersionOf(const std::vector<unsigned char>& bytes) {
  QELGlobalHandle form = UnpackFormFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (form == 0) return -1;
  int32_t version = static_cast<FormRecord*>(QELGlobalLock(form))->version;
  QELGlobalUnlock(form);
  FreeForm(form);
  return version;
}

std::vector<unsigned char> StoredForm(sqlite3* db, const char* name) {
  std::vector<unsigned char> bytes;
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT data FROM objects WHERE type=-3 AND name=?", -1, &read, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(read, 1, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(read) == SQLITE_ROW) {
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(read, 0));
      bytes.assign(data, data + sqlite3_column_bytes(read, 0));
    }
  }
  sqlite3_finalize(read);
  return bytes;
}

// A database of the earlier version holding two forms of the oldest pack
// ("Sample" and "Second", in that order) and the old preference object.
void MakeOlderDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::vector<unsigned char> bytes = StoredForm(db, "Sample");
  ASSERT_FALSE(bytes.empty());
  // The pack's version byte: the one whose change the reader sees.
  size_t at = 0;
  for (; at < 32 && at < bytes.size(); ++at) {
    if (bytes[at] != kFormPackVersion) continue;
    bytes[at] = 1;
    if (PackVersionOf(bytes) == 1) break;
    bytes[at] = kFormPackVersion;
  }
  ASSERT_LT(at, 32u);
  sqlite3_stmt* write = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE objects SET data=? WHERE type=-3 AND name='Sample'", -1, &write, nullptr),
            SQLITE_OK);
  sqlite3_bind_blob(write, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(write), SQLITE_DONE);
  sqlite3_finalize(write);
  for (const char* sql :
       {"INSERT INTO objects(type, name, descr, flags, date, time, data) SELECT type, 'Second', descr, flags, date, "
        "time, data FROM objects WHERE type=-3 AND name='Sample'",
        "INSERT INTO objects(type, name, descr, flags, date, time, data) VALUES(999, 'PREF', '', 0, 0, 0, x'00')",
        "ALTER TABLE s1 DROP COLUMN fitform", "UPDATE meta SET value='2' WHERE key='schema'", "PRAGMA user_version=2"})
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Scale All in the first Form Upgrade dialog scales the later forms
// without asking and all are stored in the current pack; Skip All ends the
// loop: the form on screen is stored again, the later one stays old. The
// old preference object goes either way.
TEST_F(FormScalingProgramTest, ScaleAllAndSkipAllAnswerForTheLaterForms) {
  ASSERT_TRUE(Start());
  for (int32_t button : {51, 50}) {
    std::string path = Database(button == 51 ? "scaled.db" : "skipped.db");
    MakeOlderDatabase(path);
    int offered = 0;
    VokaAgentReset();
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Upgrade Database", [](HWND question) { SendMessageA(question, WM_COMMAND, 21, 0); });
    VokaAgentWhenWindow("#32770", "Form Upgrade", [&offered, button](HWND d) {
      ++offered;
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    size_t before = Messages().size();
    ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1)) << Messages();
    EXPECT_EQ(offered, 1) << button;
    EXPECT_EQ(Messages().find("Form Upgrade", before), std::string::npos) << Messages().substr(before);
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_EQ(DSGetObjNumberFromName(999, "PREF"), -1) << button;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(PackVersionOf(StoredForm(db, "Sample")), kFormPackVersion) << button;
    EXPECT_EQ(PackVersionOf(StoredForm(db, "Second")), button == 51 ? kFormPackVersion : 1) << button;
    sqlite3_close(db);
  }
  VokaAgentReset();
}

}  // namespace
