// The program's additions to the Open and Save dialogs and the checks
// before a molfile export.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test registers a callback for a window title, then makes the call that opens the dialog;
// the callback works the controls while that call is still running and ends the file dialog with
// IDCANCEL. Locals captured by reference carry what the callback saw back to the test body. The
// use-settings flag outlives a dialog, so TearDown sets it to 0 again.
class FileDialogHooks : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    SetUseSettingsFlag(0);
    DrawProgramTest::TearDown();
  }
  // The control of the program's template inside the common dialog.
  static HWND Control(HWND dialog, int32_t id) {
    // Searches depth first, testing a window before its children, because a template's controls
    // may sit in a child window of the dialog. The first match wins; 0 means no window has the id.
    HWND found = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(dialog)) {
      if (w.id == id) return w.hwnd;
      if ((found = Control(w.hwnd, id)) != 0) return found;
    }
    return 0;
  }
  static void Click(HWND control) {
    // The notification goes to the control's direct parent. SendMessageA returns after the handler
    // has run, so the caller can read the new state at once.
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                 static_cast<LPARAM>(control));
  }
};

TEST_F(FileDialogHooks, TheSettingsBoxServesSketchFilesOnlyAndKeepsItsState) {
  struct Case {
    int32_t type;
    bool enabled;
  } cases[] = {{kFileTypeSketch, true}, {kFileTypeMolfile, false}};
  for (const Case& c : cases) {
    bool seen = false, enabled = false, checkedAfter = false;
    VokaAgentWhenWindow(nullptr, "Save As", [&](HWND dialog) {
      HWND box = Control(dialog, 1003);
      ASSERT_NE(box, 0u);
      seen = true;
      enabled = IsWindowEnabled(box) != 0;
      if (enabled) Click(box);
      checkedAfter = IsDlgButtonChecked(GetParent(box), 1003) == BST_CHECKED;
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    char name[kFileNameMax + 8] = {};
    EXPECT_EQ(ShowSaveFileDialog(Windows()[0], c.type, name, 0), 0);
    // Both other flags start false, so without this check the molfile case would pass even if no
    // dialog appeared.
    EXPECT_TRUE(seen) << c.type;
    EXPECT_EQ(enabled, c.enabled) << c.type;
    EXPECT_EQ(checkedAfter, c.enabled) << "a click turns the setting on";
    // The order of the cases matters: the sketch case's click sets the flag to 1 and cancelling
    // keeps it, then the molfile case, with its box disabled and unchecked, must leave that 1
    // alone.
    EXPECT_EQ(GetUseSettingsFlag(), 1);
    VokaAgentReset();
  }
}

TEST_F(FileDialogHooks, SaveNameAndCommentsFillTheMolfileHeaderLines) {
  SetMolfileName("");
  VokaAgentWhenWindow(nullptr, "Save As", [](HWND dialog) {
    // Registered before the click on 1004, since that click brings up the second dialog.
    VokaAgentWhenWindow(nullptr, "Save Name/Comments", [](HWND names) {
      SetDlgItemTextA(names, 1000, "ethanol");
      SetDlgItemTextA(names, 1001, std::string(100, 'c').c_str());
      SendMessageA(names, WM_COMMAND, IDOK, 0);
    });
    Click(Control(dialog, 1004));
    // The file dialog is cancelled, yet the name and comment confirmed with OK must remain.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  char name[kFileNameMax + 8] = {};
  ShowSaveFileDialog(Windows()[0], kFileTypeMolfile, name, 0);
  EXPECT_STREQ(GetMolfileName(), "ethanol");
  EXPECT_EQ(std::string(GetMolfileComment()).size(), 80u) << "cut to 80 characters";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(FileDialogHooks, AnRQueryWithoutItsRootIsNotExported) {
  // An R-group query: a root with R1, and R1 with one member.
  std::ofstream(Doc("query.mol"))
      << "$QEL  REV  1 0101261200\n$MOL\n$HDR\nquery\n  -VOKA-  0101261200\n\n$END HDR\n$CTAB\n"
         "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 R#  0  0\n  1  2  1  0\n"
         "M  RGP  1   2   1\nM  END\n$END CTAB\n$RGP\n   1\n$CTAB\n"
         "  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 O   0  0\nM  END\n"
         "$END CTAB\n$END RGP\n$END MOL\n";
  QELWindowRecord* window = OpenFileInWindow(Doc("query.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(IsRGroupQueryWithoutRoot(d->sketch), 0);
  // Take the root away.
  for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
    // The first molecule group that is not a chain is taken as the root. The loop stops there, as
    // the deletion may change the items it walks.
    if (d->sketch->items[i].rec != nullptr && d->sketch->items[i].type == kObjMolGroup &&
        GetMolType(d->sketch, i) != kMolTypeChain) {
      DeleteObj(d->sketch, i);
      break;
    }
  }
  EXPECT_EQ(IsRGroupQueryWithoutRoot(d->sketch), 1);
  UnlockSketchWindowData();
  bool asked = false;
  VokaAgentWhenWindow(nullptr, "Export", [&asked](HWND dialog) {
    asked = true;
    // Cancels the dialog should it appear, so a failure shows in asked instead of leaving the test
    // waiting.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  DoMenuCommand(kMenuExport, 1);
  PopSketchWindow();
  EXPECT_FALSE(asked) << "no file is asked for";
  EXPECT_NE(Messages().find("Cannot export an R-Query with no root structure."), std::string::npos) << Messages();
  VokaAgentReset();
}

}  // namespace
