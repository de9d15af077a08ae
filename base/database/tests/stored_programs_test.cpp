// PL programs stored in the database: what the Object Manager shows of
// them (whether one runs when the database opens), what its Modify and
// Delete change, and the opening that loads the marked ones.
#include "base/database/open_database.h"
#include "base/plbuiltins/tests/builtin_program.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/form_window_driver.h"
#include "base/triggers/database_pl.h"
#include "pl/core/program_table.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kObjectManager = 1538;
constexpr int kPLPrograms = 27, kObjectList = 15, kDescription = 16, kDelete = 20, kModify = 21;
constexpr int kLockText = 30, kStateText = 31;

std::string Text(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void Select(HWND dialog, const char* name) {
  SendDlgItemMessageA(dialog, kObjectList, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kObjectList, LBN_SELCHANGE),
               static_cast<LPARAM>(GetDlgItem(dialog, kObjectList)));
}

void PressButton(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

struct Details {
  std::string description, date, time, lock, state;
  bool modify = false, remove = false;
};

Details DetailsOf(HWND dialog) {
  return Details{Text(dialog, kDescription), Text(dialog, 28), Text(dialog, 29), Text(dialog, kLockText),
                 Text(dialog, kStateText),
                 IsWindowEnabled(GetDlgItem(dialog, kModify)) != 0,
                 IsWindowEnabled(GetDlgItem(dialog, kDelete)) != 0};
}

class StoredPrograms : public FormWindowDriver {
 protected:
  // The sample database open in its window, where a PL program stores
  // (ImportPLObject) the program "auto" to run when the database opens and
  // "manual" to run on demand.
  void OpenWithPrograms() {
    ASSERT_NE(OpenSample("own.db"), nullptr);
    std::string program = builtin_test::Quote(Program("p.epl", "ANSWER", 7));
    std::string text = "stack 1024\nproc MAIN 0 0\n  ret 0\nproc STORE 1 1 result int 4\n  pushi 0\n  storei 0 -19\n";
    for (const char* row : {" \"auto\"\n  pushs \"runs at opening\"\n  pushb 1\n",
                            " \"manual\"\n  pushs \"runs when asked\"\n  pushb 0\n"})
      text += "  pushs " + program + "\n  pushs" + row + "  xcall ImportPLObj\n";
    text += "  ret 0\n";
    std::string path = Doc("store.epl"), error;
    ASSERT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
    ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
    int32_t result = -1;
    ASSERT_EQ(pl::CallPLIntFunctionByName("STORE", &result), 0);
    pl::UnloadPLProgram("store");
    ASSERT_GE(DSGetObjNumberFromName(kStoredPLType, "auto"), 0);
    ASSERT_GE(DSGetObjNumberFromName(kStoredPLType, "manual"), 0);
  }
  // The Object Manager from the Database menu with its PL programs shown.
  void WithManager(const std::function<void(HWND)>& step) {
    VokaAgentWhenWindow("#32770", "Object Manager", [step](HWND d) {
      PressButton(d, kPLPrograms);
      step(d);
      PressButton(d, IDOK);
    });
    ASSERT_TRUE(Menu(kObjectManager));
  }
  // Closes the window and opens the database again as File > Open does.
  void Reopen() {
    ASSERT_EQ(CloseFormWindow(window_), 1);
    ASSERT_EQ(OpenDatabaseFile(Doc("own.db").c_str(), 1), 1) << Messages();
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
  }
  static int32_t Flags(const char* name) {
    int32_t flags = 0;
    DSGetObjInfo(DSGetObjNumberFromName(kStoredPLType, name), &flags, nullptr, nullptr, 0);
    return flags;
  }
};

TEST_F(StoredPrograms, TheStateLineSaysWhichProgramRunsWhenTheDatabaseOpens) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPrograms());
  Details automatic, manual;
  std::vector<std::string> names;
  WithManager([&](HWND d) {
    for (int i = 0; i < SendDlgItemMessageA(d, kObjectList, LB_GETCOUNT, 0, 0); ++i) {
      char name[32] = "";
      SendDlgItemMessageA(d, kObjectList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      names.push_back(name);
    }
    Select(d, "auto");
    automatic = DetailsOf(d);
    Select(d, "manual");
    manual = DetailsOf(d);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"manual", "auto"}));
  EXPECT_EQ(automatic.description, "runs at opening");
  EXPECT_EQ(automatic.state, "Executed on startup");
  // Stored just now: today's date and a time.
  EXPECT_FALSE(automatic.date.empty());
  EXPECT_FALSE(automatic.time.empty());
  EXPECT_EQ(automatic.lock, "Read-Write");
  EXPECT_TRUE(automatic.modify && automatic.remove);
  EXPECT_EQ(manual.state, "Not executed on startup");
}

// Renaming the program that runs at opening and making it read-only keeps
// its mark: the next opening loads it under its new name, without asking
// whether to trust programs this program changed itself.
TEST_F(StoredPrograms, ARenamedReadOnlyStartupProgramStillRunsWhenTheDatabaseOpens) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPrograms());
  Reopen();
  ASSERT_GE(pl::FindPLProgram("own>auto"), 0) << "loaded when the database opened";
  EXPECT_LT(pl::FindPLProgram("own>manual"), 0);
  bool permanentShown = true;
  Details renamed;
  WithManager([&](HWND d) {
    Select(d, "auto");
    VokaAgentWhenWindow("#32770", "Modify Object", [&](HWND name) {
      permanentShown = IsWindowVisible(GetDlgItem(name, 22)) != 0;
      SetDlgItemTextA(name, 20, "boot");
      PressButton(name, 21);
      PressButton(name, IDOK);
    });
    PressButton(d, kModify);
    renamed = DetailsOf(d);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(permanentShown);
  EXPECT_EQ(renamed.state, "Executed on startup");
  EXPECT_EQ(renamed.lock, "Read-Only");
  EXPECT_FALSE(renamed.remove);
  EXPECT_LT(DSGetObjNumberFromName(kStoredPLType, "auto"), 0);
  EXPECT_EQ(Flags("boot") & kPLAutoLoadFlag, kPLAutoLoadFlag);
  EXPECT_EQ(DSGetObjLock(DSGetObjNumberFromName(kStoredPLType, "boot")), 1);

  std::string asked;
  AnswerBox(IDNO, &asked);
  Reopen();
  EXPECT_GE(pl::FindPLProgram("own>boot"), 0) << asked;
  EXPECT_LT(pl::FindPLProgram("own>manual"), 0);
  EXPECT_TRUE(asked.empty()) << asked;
  VokaAgentReset();
}

// Deleting asks by the object's type; the program that ran at opening is
// gone from the next opening.
TEST_F(StoredPrograms, ADeletedStartupProgramNoLongerRunsAtOpening) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPrograms());
  std::string question;
  WithManager([&](HWND d) {
    Select(d, "auto");
    AnswerBox(IDYES, &question);
    PressButton(d, kDelete);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(question, "Delete PL Program: auto?");
  EXPECT_LT(DSGetObjNumberFromName(kStoredPLType, "auto"), 0);
  std::string asked;
  AnswerBox(IDNO, &asked);
  Reopen();
  EXPECT_LT(pl::FindPLProgram("own>auto"), 0);
  EXPECT_TRUE(asked.empty()) << asked;
  VokaAgentReset();
}

}  // namespace
