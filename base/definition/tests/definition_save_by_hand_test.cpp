// Saving a changed definition while another program holds the database's
// write lock: the program waits until the user presses Esc, says why the
// save failed, and keeps the dialog open with the changes, which a later
// Save writes once the lock is gone.
#include "base/shell/tests/form_window_driver.h"
#include "core/framework/window_table.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include "vokalib/store/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void PressButton(HWND d, int id) { SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// Runs then with the next message box: a dialog of the class that is
// neither the definition dialog nor its warning.
void WhenBox(std::function<void(HWND)> then, int tries = 50) {
  VokaAgentWhenWindow("#32770", nullptr, [=](HWND) {
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.cls != "#32770" || !w.visible || w.text == "Edit Database Definition" ||
          w.text == "Modifying the Database Definition")
        continue;
      then(w.hwnd);
      return;
    }
    if (tries > 0) WhenBox(then, tries - 1);
  });
}

// Answers the next message box; its text goes to *said.
void NextBox(int answer, std::string* said) {
  WhenBox([=](HWND box) {
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    if (said != nullptr) *said = text;
    PressButton(box, answer);
  });
}

// Another program holding the write lock of the database file.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
          sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~OtherProgram() { Release(); }
  void Release() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }
  bool ok_ = false;

 private:
  sqlite3* db_ = nullptr;
};

class DefinitionSaveByHand : public FormWindowDriver {
 protected:
  void TearDown() override {
    SqliteSetPageLimit(0);
    FormWindowDriver::TearDown();
  }
};

// One Save while the lock is held: Yes to the question, Continue in the
// warning, and Esc while the program waits; what the failure box said goes
// to *said, and *waited tells whether the program was still waiting when
// Esc came.
void SaveWhileLocked(HWND d, std::string* said, bool* waited) {
  auto failed = std::make_shared<bool>(false);
  NextBox(IDYES, nullptr);
  VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [=](HWND w) {
    PressButton(w, IDOK);
    VokaAgentAddStep([=] {
      *waited = !*failed;
      VokaAgentKey(VK_ESCAPE, true);
      VokaAgentKey(VK_ESCAPE, false);
    });
    WhenBox([=](HWND box) {
      *failed = true;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      *said = text;
      PressButton(box, IDOK);
    });
  });
  PressButton(d, IDOK);
}

TEST_F(DefinitionSaveByHand, ALockedDatabaseKeepsTheDialogAndItsChangesUntilTheLockIsGone) {
  ASSERT_NE(OpenSample("locked.db"), nullptr);
  Mode(kModeBrowse);
  OtherProgram other(Doc("locked.db"));
  ASSERT_TRUE(other.ok_);
  std::string said[2];
  bool waited[2] = {false, false};
  bool stayed = false, saveOn = false;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    // A new integer field LOT under the root.
    PressButton(d, 8192 + 3);
    SetDlgItemTextA(d, 17, "LOT");
    PressButton(d, 24);
    // Twice: each Save waits for the lock again.
    SaveWhileLocked(d, &said[0], &waited[0]);
    SaveWhileLocked(d, &said[1], &waited[1]);
    stayed = IsWindow(d) && IsWindowVisible(d);
    saveOn = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    // The other program ends; Save now writes the kept change.
    other.Release();
    NextBox(IDYES, nullptr);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [](HWND w) { PressButton(w, IDOK); });
    PressButton(d, IDOK);
  });
  ASSERT_TRUE(Menu(1540));
  EXPECT_EQ(VokaAgentFailures(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(said[i], "The definition cannot be changed: database is locked") << i;
    EXPECT_TRUE(waited[i]) << "save " << i << " waited for the lock until Esc";
  }
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(saveOn) << "the change still waits to be saved";
  EXPECT_GE(DSGetFieldNumber("LOT"), 0) << "the last Save wrote the field";
}

// A database file that cannot grow (a full disk): the Save fails once the
// batch has begun; the user hears why, the dialog keeps the change, Cancel
// leaves the definition and the records as they were.
TEST_F(DefinitionSaveByHand, AFullDiskKeepsTheDialogAndLeavesTheDatabaseAsItWas) {
  std::string path = Database("full.db");
  SqliteSetPageLimit(static_cast<int64_t>(std::filesystem::file_size(path) / 4096));
  ASSERT_EQ(Start(path), 1);
  SqliteSetPageLimit(0);
  window_ = Windows().at(0);
  VokaTestAgentEnable(true);
  Mode(kModeBrowse);
  int32_t fields = DSGetFieldTot();
  std::vector<std::string> said;
  bool stayed = false, saveOn = false;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    // A parent BATCH with a child LOT, each a table of its own.
    PressButton(d, 8192 + 10);
    SetDlgItemTextA(d, 17, "BATCH");
    PressButton(d, 24);
    PressButton(d, 8448 + 2);
    PressButton(d, 8192 + 3);
    SetDlgItemTextA(d, 17, "LOT");
    PressButton(d, 24);
    NextBox(IDYES, nullptr);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [&](HWND w) {
      PressButton(w, IDOK);
      // Every message the failure brings, answered in turn.
      for (int i = 0; i < 2; ++i) {
        WhenBox([&](HWND box) {
          char text[512] = "";
          GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
          said.push_back(text);
          PressButton(box, IDOK);
        });
      }
    });
    PressButton(d, IDOK);
    stayed = IsWindow(d) && IsWindowVisible(d);
    saveOn = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
    PressButton(d, IDCANCEL);
  });
  ASSERT_TRUE(Menu(1540));
  std::string all;
  for (const std::string& text : said) all += text + "|";
  EXPECT_NE(all.find("full"), std::string::npos) << all << Messages();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(saveOn) << "the changes still wait to be saved";
  EXPECT_LT(DSGetFieldNumber("BATCH"), 0);
  EXPECT_EQ(DSGetFieldTot(), fields);
  DSSetCursorContext(0);
  EXPECT_EQ(DSGetCursorTot(1), 3) << "the records are all there";
}

}  // namespace
