/*
 * Fills a dialog that carries many kinds of control, writes its window as a PNG under the scratch
 * home and checks that the file is a PNG of more than 1000 bytes. How the picture looks is left to
 * a person, who can have the same bytes copied to a path given in an environment variable.
 */
#include "dialog_test_support.h"
#include "scratch_home.h"

#include "platform/voka_home.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class DialogPicture : public ScratchHome {
 protected:
  void TearDown() override {
    VokaWindowsShutdown();
    ScratchHome::TearDown();
  }
};

TEST_F(DialogPicture, EveryControlKindAndAMenuBar) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, nullptr, 0);
  ASSERT_NE(dlg, 0u);
  HMENU bar = GetMenu(dlg);
  ASSERT_NE(bar, 0u);  // from the template's MENU statement
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  SetDlgItemTextA(dlg, IDC_NAME, "Benzene");
  CheckRadioButton(dlg, IDC_RED, IDC_BLUE, IDC_GREEN);
  CheckDlgButton(dlg, IDC_BOLD, BST_CHECKED);
  CheckDlgButton(dlg, IDC_THREE, BST_INDETERMINATE);
  for (const char* s : {"Carbon", "Hydrogen", "Oxygen", "Nitrogen"}) {
    SendDlgItemMessageA(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageA(dlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // Both indices count from 0: the second list entry and the third combo entry get selected.
  SendDlgItemMessageA(dlg, IDC_LIST, LB_SETCURSEL, 1, 0);
  SendDlgItemMessageA(dlg, IDC_COMBO, CB_SETCURSEL, 2, 0);
  // With SB_CTL the handle must be that of the scroll bar control itself, not of the dialog.
  HWND sb = GetDlgItem(dlg, IDC_SCROLL);
  SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
  SetScrollPos(sb, SB_CTL, 30, TRUE);
  SetDlgItemTextA(dlg, IDC_SPIN, "12");
  ShowWindow(dlg, SW_SHOW);
  std::string path = VokaHomeDir() + "/every_control.png";
  ASSERT_TRUE(VokaWriteWindowPng(dlg, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 1000u);
  // A PNG begins with the byte 0x89 and then these three letters, so the comparison starts at
  // offset 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // People look at the picture where the setting says.
  if (const char* out = getenv("VOKA_DIALOG_PNG")) {
    std::ofstream copy(out, std::ios::binary);
    copy << bytes;
  }
  DestroyWindow(dlg);
}

}  // namespace
