// The program as a user meets it: started minimised without a splash (or
// normally, with one), its icon animation while minimised, its menus, the About box, a program added
// through the "ProgDef" dialog, and the window's close ending it.
#include "converter/troval32/program_shell.h"

#include <functional>
#include <string>
#include <vector>

#include "converter/formats/format_table.h"
#include "converter/store/about_box.h"
#include "converter/store/messages.h"
#include "converter/troval32/program_defs.h"
#include "troval_test_env.h"

namespace {

std::string MenuText(HWND main, UINT id) {
  char text[64] = {0};
  GetMenuStringA(GetMenu(main), id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

BOOL CALLBACK CollectText(HWND child, LPARAM out) {
  char text[128] = {0};
  GetWindowTextA(child, text, sizeof text);
  *reinterpret_cast<std::string*>(out) += std::string(text) + "|";
  return TRUE;
}

class ShellTest : public TrovalTest {
 protected:
  // Each run registers the program's window class, as a new process would.
  void TearDown() override {
    UnregisterClassA("QZMain", GetModuleHandleA(nullptr));
    TrovalTest::TearDown();
  }
};

TEST_F(ShellTest, StartsMinimisedAndAnswersItsMenus) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  bool iconic = false, splash = true;
  std::string pause_before, pause_after, about;
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("QZMain", nullptr);
    iconic = IsIconic(main);
    splash = FySplashWindowForTest() != 0;
    pause_before = MenuText(main, kQzCmdPause);
    // Minimised, a repaint steps the icon animation.
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
    SendMessageA(main, WM_PAINTICON, 0, 0);
    VokaAgentCommand(main, kQzCmdPause);
  }, "start");
  VokaAgentAddStep([&] {
    pause_after = MenuText(main, kQzCmdPause);
    UpdateWindow(main);
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND box) {
      EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&about));
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      VokaAgentAddStep([&] { PostMessageA(main, WM_CLOSE, 0, 0); }, "close");
    });
    VokaAgentCommand(main, kQzCmdAbout);
  }, "about");
  EXPECT_EQ(QzWinMain(GetModuleHandleA(nullptr), SW_SHOWMINNOACTIVE), 1);
  EXPECT_TRUE(iconic);
  EXPECT_FALSE(splash) << "a minimised start shows no splash";
  EXPECT_EQ(pause_before, "&Pause");
  EXPECT_EQ(pause_after, "Resume");
  EXPECT_NE(about.find("Trovaline|"), std::string::npos) << about;
  EXPECT_NE(about.find("Version 3.1|"), std::string::npos) << about;
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(VokaAgentFindWindow("QZMain", nullptr), static_cast<HWND>(0));
}

TEST_F(ShellTest, ProgramAddedThroughTheDialogJoinsTheMenuAndTheFile) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  bool splash = false;
  std::string caption, menu_item;
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("QZMain", nullptr);
    splash = FySplashWindowForTest() != 0;
    VokaAgentWhenWindow("#32770", "Define Program Format", [&](HWND dialog) {
      char text[64] = {0};
      GetWindowTextA(dialog, text, sizeof text);
      caption = text;
      SetDlgItemTextA(dialog, 103, "ChemWriter");
      SendMessageA(GetDlgItem(dialog, 209), BM_CLICK, 0, 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      VokaAgentAddStep([&] {
        menu_item = MenuText(main, kQzFirstProgramId);
        PostMessageA(main, WM_CLOSE, 0, 0);
      }, "menu and close");
    });
    VokaAgentCommand(main, kQzAddProgramId);
  }, "add");
  EXPECT_EQ(QzWinMain(GetModuleHandleA(nullptr), SW_SHOWNORMAL), 1);
  EXPECT_TRUE(splash) << "a normal start shows the About box as a splash";
  EXPECT_EQ(caption, "Define Program Format");
  EXPECT_EQ(menu_item, "Chemwriter");
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  // The definition was saved: loading the file gives it back.
  QzLoadPrograms();
  ProgramDef* d = QzFindProgramByTitle("CHEMWRITER");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->format, FY_CDT);
  EXPECT_EQ(d->kind, kQzKindClipboard);
}

bool Checked(HWND main, int id) { return (GetMenuState(GetMenu(main), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// The Options items toggle their settings, check their items and save the
// settings at once; a clean option clears the other two. Exit asks first:
// No keeps the program, Yes ends it.
TEST_F(ShellTest, OptionsToggleAndExitAsksFirst) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  std::vector<std::vector<bool>> marks;
  std::string paused_status;
  int questions = 0;
  auto record = [&] {
    marks.push_back({Checked(main, kQzCmdKeepH), Checked(main, kQzCmdClean3D), Checked(main, kQzCmdCleanAll)});
  };
  // Menu commands are posted: each step reads what the one before did.
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("QZMain", nullptr);
    record();
    VokaAgentCommand(main, kQzCmdKeepH);
    VokaAgentCommand(main, kQzCmdCleanAll);
  }, "keep H, clean all");
  VokaAgentAddStep([&] {
    record();
    VokaAgentCommand(main, kQzCmdClean3D);
  }, "clean 3-D");
  VokaAgentAddStep([&] {
    record();
    VokaAgentCommand(main, kQzCmdPause);
  }, "pause");
  VokaAgentAddStep([&] {
    paused_status = FyStatusText();
    VokaAgentWhenWindow("#32770", "Question", [&](HWND box) {
      ++questions;
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
      VokaAgentAddStep([&] {
        VokaAgentWhenWindow("#32770", "Question", [&](HWND again) {
          ++questions;
          SendMessageA(again, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        });
        VokaAgentCommand(main, kQzCmdExit);
      }, "exit, yes");
    });
    VokaAgentCommand(main, kQzCmdExit);
  }, "exit, no");
  EXPECT_EQ(QzWinMain(GetModuleHandleA(nullptr), SW_SHOWMINNOACTIVE), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(questions, 2);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(marks[1], (std::vector<bool>{true, false, true}));
  EXPECT_EQ(marks[2], (std::vector<bool>{true, true, false}));
  EXPECT_EQ(paused_status, "Conversions paused.");
  // Saved as they changed.
  FyConfigResetForTest();
  HConfigCloseAll();
  FyConfigOpen("QZ.CFG");
  EXPECT_EQ(FyConfigGetInt("KEEPH"), 1);
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), 1);
  EXPECT_EQ(FyConfigGetInt("CLEANALL"), 0);
}

// "File" without a clip file is refused with its message and stores
// nothing; a defined program chosen from the Programs menu shows its
// definition, and Delete with Yes to the question takes it off the menu
// and out of the file.
TEST_F(ShellTest, ProgramRefusedWithoutClipFileAndDeletedThroughTheDialog) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  std::string error, shown_title, question, item_after_add, item_after_delete;
  bool delete_enabled = false;
  // A step runs whenever the queue is empty, inside a modal loop too: each
  // step is queued by the one before, once its box or dialog is answered.
  std::function<void()> add, remove;
  remove = [&] {
    item_after_add = MenuText(main, kQzFirstProgramId);
    VokaAgentWhenWindow("#32770", "Define Program Format", [&](HWND dialog) {
      char text[64] = {0};
      GetDlgItemTextA(dialog, 103, text, sizeof text);
      shown_title = text;
      delete_enabled = IsWindowEnabled(GetDlgItem(dialog, 3));
      VokaAgentWhenWindow("#32770", "Question", [&](HWND box) {
        char q[128] = {0};
        GetDlgItemTextA(box, 0xFFFF, q, sizeof q);
        question = q;
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        VokaAgentAddStep([&] {
          item_after_delete = MenuText(main, kQzFirstProgramId);
          PostMessageA(main, WM_CLOSE, 0, 0);
        }, "close");
      });
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
    });
    VokaAgentCommand(main, kQzFirstProgramId);
  };
  add = [&] {
    VokaAgentWhenWindow("#32770", "Define Program Format", [&](HWND dialog) {
      SetDlgItemTextA(dialog, 103, "ChemWriter");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      VokaAgentAddStep(remove, "delete");
    });
    VokaAgentCommand(main, kQzAddProgramId);
  };
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("QZMain", nullptr);
    VokaAgentWhenWindow("#32770", "Define Program Format", [&](HWND dialog) {
      SetDlgItemTextA(dialog, 103, "ChemWriter");
      SendMessageA(GetDlgItem(dialog, 102), BM_CLICK, 0, 0);  // File, no clip file
      VokaAgentWhenWindow("#32770", "Error", [&](HWND box) {
        char text[128] = {0};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        error = text;
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        VokaAgentAddStep(add, "add");
      });
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    VokaAgentCommand(main, kQzAddProgramId);
  }, "add with file");
  EXPECT_EQ(QzWinMain(GetModuleHandleA(nullptr), SW_SHOWMINNOACTIVE), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(error, "When File is chosen a clip file must be entered");
  EXPECT_EQ(item_after_add, "Chemwriter");
  EXPECT_EQ(shown_title, "CHEMWRITER");
  EXPECT_TRUE(delete_enabled);
  EXPECT_EQ(question, "Delete program CHEMWRITER from the list?");
  EXPECT_EQ(item_after_delete, "");
  QzLoadPrograms();
  EXPECT_EQ(QzFindProgramByTitle("CHEMWRITER"), nullptr);
}

}  // namespace
