// The status window's lines and the dialogs of the status reports, run in
// the program and answered by the test agent.
#include "base/database/status_callback.h"
#include "base/database/status_dialogs.h"
#include "base/database/tests/keep_picture.h"
#include "base/shell/tests/base_program.h"
#include "core/framework/tests/window_pixels.h"
#include "platform/clock.h"
#include "platform/test_agent.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/session_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class StatusReportDialogsTest : public BaseProgramTest {
 protected:
  std::string Line(int32_t id) {
    char text[512] = {};
    QELWindowRecord* window = StatusDialogForTest();
    if (window != nullptr) GetDlgItemTextA(window->window, id, text, sizeof text);
    return text;
  }
  // Presses the buttons in order in the next dialog of that title.
  void Press(const char* title, std::vector<int> buttons, bool* enabled25 = nullptr) {
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", title, [buttons, enabled25](HWND dialog) {
      if (enabled25 != nullptr) *enabled25 = IsWindowEnabled(GetDlgItem(dialog, 25)) != 0;
      for (int id : buttons) SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
    });
  }
};

TEST_F(StatusReportDialogsTest, LongHviewNameIsCutToTheLine) {
  ASSERT_TRUE(Start());
  SetStatusText(std::string(300, 'h'));
  EXPECT_EQ(DSStatusCallback(2, 0, 0), 1);
  SetStatusText("");
  ASSERT_NE(StatusDialogForTest(), nullptr);
  std::string line = Line(7);
  EXPECT_LE(line.size(), 120u);
  EXPECT_EQ(line.substr(line.size() - 3), "...");
  EXPECT_EQ(line.rfind("Opening ", 0), 0u) << line;
  // Cancel cannot close the status window; code 32 does.
  SendMessageA(StatusDialogForTest()->window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_NE(StatusDialogForTest(), nullptr);
  EXPECT_EQ(DSStatusCallback(32, 0, 0), 0);
  EXPECT_EQ(StatusDialogForTest(), nullptr);
}

TEST_F(StatusReportDialogsTest, PercentageOnlyOnMultiplesOfTen) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(DSStatusCallback(31, 200, 0), 0);
  EXPECT_EQ(DSStatusCallback(33, 40, 0), 0);
  EXPECT_EQ(Line(7), "Upgrading 20% completed.");
  EXPECT_EQ(DSStatusCallback(33, 45, 0), 0);
  EXPECT_EQ(Line(7), "Upgrading 20% completed.");
  CloseStatusDialog();
}

TEST_F(StatusReportDialogsTest, ExportProgressLines) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(DSStatusCallback(36, 0, 0), 0);
  EXPECT_EQ(Line(100), "Local Database Export Status:");
  DSStatusCallback(38, 0, 0);
  DSStatusCallback(39, 20, 0);
  EXPECT_EQ(DSStatusCallback(34, 3, 0), 1);
  EXPECT_EQ(Line(101), "Root record 3 of 20");
  DSStatusCallback(38, 2, 0);
  DSStatusCallback(39, 0, 0);
  DSStatusCallback(34, 4, 0);
  EXPECT_EQ(Line(102), "sublevel 2 record 4 of UNKNOWN");
  DSStatusCallback(38, 0, 0);
  DSStatusCallback(39, 0, 0);
  EXPECT_EQ(DSStatusCallback(37, 0, 0), 0);
  EXPECT_EQ(StatusDialogForTest(), nullptr);
}

TEST_F(StatusReportDialogsTest, DuplicateIdChoiceAndDefault) {
  ASSERT_TRUE(Start());
  bool enabled25 = false;
  Press("Duplicate ID", {21, IDOK}, &enabled25);
  EXPECT_EQ(RunDuplicateRecordDialog(QELMasterWindow(), "ABC", nullptr), 6);
  EXPECT_TRUE(enabled25);  // a local database may replace all data
  Press("Duplicate ID", {IDOK});
  EXPECT_EQ(RunDuplicateRecordDialog(QELMasterWindow(), "ABC", nullptr), 1);  // Skip by default
}

// A wait for another program's lock: short waits pass unseen; a long one
// asks once, and Yes waits on until the lock is free (the interrupt key
// still ends it), not asking again; a new wait asks anew and No ends it.
TEST_F(StatusReportDialogsTest, ALockWaitAsksOnceAndYesWaitsOn) {
  ASSERT_TRUE(Start());
  VokaClockSet(100000);
  const int32_t kBusy = 30, kLockWait = 1;  // answer 0: go on waiting
  EXPECT_EQ(DSStatusCallback(kBusy, 0, kLockWait), 0);
  VokaClockAdvance(1000);
  EXPECT_EQ(DSStatusCallback(kBusy, 1, kLockWait), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  std::string said, again;
  AnswerBox(IDYES, &said);
  VokaClockAdvance(600);
  EXPECT_EQ(DSStatusCallback(kBusy, 2, kLockWait), 0);
  EXPECT_NE(said.find("Another user"), std::string::npos) << said;
  AnswerBox(IDNO, &again);  // taken only if it asks again
  for (int32_t attempt = 3; attempt < 20; ++attempt) {
    VokaClockAdvance(5000);
    EXPECT_EQ(DSStatusCallback(kBusy, attempt, kLockWait), 0) << "attempt " << attempt;
  }
  EXPECT_EQ(again, "") << "asked again after Yes";
  // The next wait asks anew; No stops it.
  EXPECT_EQ(DSStatusCallback(kBusy, 0, kLockWait), 0);
  VokaClockAdvance(2000);
  EXPECT_EQ(DSStatusCallback(kBusy, 1, kLockWait), 1);
  EXPECT_NE(again.find("Another user"), std::string::npos) << again;
  VokaClockUseReal();
}

// The structure in question is drawn in the picture frame and stays there
// after the dialog is painted again.
TEST_F(StatusReportDialogsTest, DuplicateStructureShowsTheStructure) {
  ASSERT_TRUE(Start());
  const char* molfile =
      "ethane\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "   -0.7500    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    0.7500   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0\nM  END\n";
  FILE* f = fmemopen(const_cast<char*>(molfile), std::strlen(molfile), "r");
  ASSERT_NE(f, nullptr);
  Sketch* sketch = ReadMolfileStream(f, 0);
  std::fclose(f);
  ASSERT_NE(sketch, nullptr);
  int dark = -1;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Duplicate Structure", [&dark](HWND dialog) {
    KeepPicture(dialog, "duplicate-structure");
    // As a person sees it: the dialog with its controls over it.
    RedrawWindow(dialog, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT outer{}, r{};
    GetWindowRect(dialog, &outer);
    GetWindowRect(GetDlgItem(dialog, 41), &r);
    OffsetRect(&r, -outer.left, -outer.top);
    InflateRect(&r, -4, -4);  // inside the frame
    WindowPixels seen = ReadWindowPixels(dialog);
    ASSERT_GT(seen.width, 0);
    dark = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        COLORREF c = seen.At(x, y);
        dark += c != CLR_INVALID && GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
      }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDuplicateRecordDialog(QELMasterWindow(), nullptr, sketch), 1);
  EXPECT_GT(dark, 10) << "the bond is drawn in the frame";
  DisposeSketch(sketch);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(StatusReportDialogsTest, HostRequestTitlesAndAnswer) {
  EXPECT_EQ(HostRequestTitleId("a duplicate and invalid value"), 5767);
  EXPECT_EQ(HostRequestTitleId("an invalid value"), 5768);
  EXPECT_EQ(HostRequestTitleId("the proposed value"), 5769);
  EXPECT_EQ(HostRequestTitleId("anything"), 0);
  ASSERT_TRUE(Start());
  EXPECT_EQ(HostRequestTitleId("a duplicate and invalid value"), 5767);
  ClearUserResponse();
  Press(nullptr, {IDCANCEL});
  EXPECT_EQ(RunHostRequestDialog(QELMasterWindow(), 4530, "Give a name", nullptr), 0);
  EXPECT_FALSE(UserResponseGiven());
  Press(nullptr, {IDOK});
  EXPECT_EQ(RunHostRequestDialog(QELMasterWindow(), 4578, "Give a name", "R-17"), 1);
  EXPECT_TRUE(UserResponseGiven());
  EXPECT_EQ(UserResponse(), "R-17");
}

TEST_F(StatusReportDialogsTest, UpgradeQuestion) {
  ASSERT_TRUE(Start());
  Press("Upgrade Database", {21});
  EXPECT_EQ(RunUpgradeDatabaseDialog(QELMasterWindow(), "old.db"), 1);
  Press("Upgrade Database", {IDCANCEL});
  EXPECT_EQ(RunUpgradeDatabaseDialog(QELMasterWindow(), "old.db"), 0);
}

// Status code 53 (a private object with a public one's name) through the
// program's status callback, its three dialogs answered by their buttons:
// Rename refuses a reserved and a taken name and renames with a free one;
// Delete's "Yes to all" answers every later conflict of the opening
// without a dialog until code 54 ends it; Cancel refuses the opening.
TEST_F(StatusReportDialogsTest, PrivateObjectConflictsAreRenamedOrDeletedAsAnswered) {
  ASSERT_TRUE(Start(Database("raf.db")));
  ASSERT_GE(DSPutObj(-3, "Mine", 0, "form", 4, nullptr), 0);
  ASSERT_GE(DSPutObj(-3, "Taken", 0, "form", 4, nullptr), 0);
  int32_t mine = DSGetObjNumberFromName(-3, "Mine");
  ASSERT_GE(mine, 0);
  VokaTestAgentEnable(true);
  std::vector<std::string> titles, said;
  std::string conflictText, oldName;
  auto answerBoxes = [&said](HWND owner) {
    VokaAgentWhenWindow("#32770", nullptr, [owner, &said](HWND box) {
      if (box == owner) return;
      char text[256] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said.push_back(text);
      SendMessageA(box, WM_COMMAND, IDOK, 0);
    });
  };
  VokaAgentWhenWindow("#32770", "Copying objects from public RAF", [&](HWND conflict) {
    char text[256] = "";
    GetDlgItemTextA(conflict, 24, text, sizeof text);
    conflictText = text;
    VokaAgentWhenWindow("#32770", "Rename Form", [&](HWND rename) {
      char old[64] = "";
      GetDlgItemTextA(rename, 21, old, sizeof old);
      oldName = old;
      SetDlgItemTextA(rename, 22, "_mine");
      answerBoxes(rename);
      PostMessageA(rename, WM_COMMAND, IDOK, 0);
      VokaAgentAddStep([&, rename] {
        SetDlgItemTextA(rename, 22, "Taken");
        answerBoxes(rename);
        PostMessageA(rename, WM_COMMAND, IDOK, 0);
        VokaAgentAddStep([rename] {
          SetDlgItemTextA(rename, 22, "Renamed");
          SendMessageA(rename, WM_COMMAND, IDOK, 0);
        });
      });
    });
    PostMessageA(conflict, WM_COMMAND, 22, 0);  // Rename
  });
  EXPECT_EQ(DSStatusCallback(53, mine, 0), 1);
  EXPECT_EQ(conflictText, "delete or rename the Form object Mine :");
  EXPECT_EQ(oldName, "Mine");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("Invalid name specified.", 0), 0u) << said[0];
  EXPECT_EQ(said[1].rfind("Object already exists.", 0), 0u) << said[1];
  EXPECT_EQ(DSGetObjNumberFromName(-3, "Mine"), -1);
  EXPECT_GE(DSGetObjNumberFromName(-3, "Renamed"), 0);

  // Delete, Yes to all: this conflict and the next are answered 1.
  VokaAgentWhenWindow("#32770", "Copying objects from public RAF", [&](HWND conflict) {
    VokaAgentWhenWindow("#32770", "Delete Form Taken", [&](HWND d) {
      titles.push_back("Delete Form Taken");
      SendMessageA(d, WM_COMMAND, 21, 0);  // Yes to all
    });
    PostMessageA(conflict, WM_COMMAND, 21, 0);  // Delete
  });
  EXPECT_EQ(DSStatusCallback(53, DSGetObjNumberFromName(-3, "Taken"), 0), 1);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_EQ(DSStatusCallback(53, DSGetObjNumberFromName(-3, "Renamed"), 0), 1);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  // Code 54 ends the opening: the next conflict asks again, and Cancel
  // refuses it.
  DSStatusCallback(54, 0, 0);
  VokaAgentWhenWindow("#32770", "Copying objects from public RAF",
                      [](HWND conflict) { PostMessageA(conflict, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(DSStatusCallback(53, DSGetObjNumberFromName(-3, "Renamed"), 0), 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
