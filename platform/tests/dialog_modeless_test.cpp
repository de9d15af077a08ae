#include "dialog_test_support.h"

#include <cctype>
#include <vector>

using namespace dlgtest;

namespace {

std::vector<int>& Commands() {
  static std::vector<int> c;
  return c;
}

INT_PTR CALLBACK NavProc(HWND, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    Commands().push_back(LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

class DialogModeless : public DialogTest {
 protected:
  // Runs the queue through IsDialogMessage, as a program's main loop does.
  void PumpDialog(HWND dlg) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageA(dlg, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  void Key(HWND dlg, UINT vk, bool shift = false) {
    if (shift) VokaAgentKey(VK_SHIFT, true);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    if (shift) VokaAgentKey(VK_SHIFT, false);
    PumpDialog(dlg);
  }
};

// An ownerless dialog whose template stands at 0, 0 opens with its caption
// on the screen, where the user can take hold of it.
TEST_F(DialogModeless, AnOwnerlessDialogAtTheCornerKeepsItsCaptionOnTheScreen) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_NAV), 0, NavProc, 0);
  ASSERT_NE(dlg, 0u);
  RECT window{}, client{};
  GetWindowRect(dlg, &window);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);
  POINT origin = {0, 0};
  ClientToScreen(dlg, &origin);
  GetClientRect(dlg, &client);
  EXPECT_GT(origin.y, 0) << "the caption is above the client area";
  DestroyWindow(dlg);
}

TEST_F(DialogModeless, TabOrderSkipsNonStopsAndDisabledControls) {
  Commands().clear();
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_NAV), 0, NavProc, 0);
  ASSERT_NE(dlg, 0u);
  EXPECT_TRUE(IsWindowVisible(dlg));
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    Key(dlg, VK_TAB);
    order.push_back(GetDlgCtrlID(GetFocus()));
  }
  // Static text is no tab stop, the disabled Cancel is skipped, and the
  // order wraps around.
  EXPECT_EQ(order, (std::vector<int>{IDC_BOLD, IDC_COUNT, IDOK, IDC_NAME, IDC_BOLD}));
  Key(dlg, VK_TAB, true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_NAME);
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDC_NAME), TRUE), GetDlgItem(dlg, IDOK));
  DestroyWindow(dlg);
}

TEST_F(DialogModeless, EnterPressesTheDefaultButtonOrTheFocusedOne) {
  Commands().clear();
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_NAV), 0, NavProc, 0);
  ASSERT_NE(dlg, 0u);
  PumpDialog(dlg);
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  Key(dlg, VK_RETURN);  // focus in the edit field: the default button
  SetFocus(GetDlgItem(dlg, IDC_COUNT));
  Key(dlg, VK_RETURN);  // focus on a push button: that one
  SendMessageA(dlg, DM_SETDEFID, IDC_COUNT, 0);
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_COUNT, DC_HASDEFID));
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDC_COUNT), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  Key(dlg, VK_RETURN);
  Key(dlg, VK_ESCAPE);  // IDCANCEL even while its button is disabled
  EXPECT_EQ(Commands(), (std::vector<int>{IDOK, IDC_COUNT, IDC_COUNT, IDCANCEL}));
  // Typing reached the edit field, the Enter and Escape characters did not.
  char buf[32];
  GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  DestroyWindow(dlg);
}

// Escape (or Enter) while a combo box's list is dropped closes only the
// list; the next Escape is the dialog's.
TEST_F(DialogModeless, EscapeOnADroppedListClosesOnlyTheList) {
  for (UINT vk : {VK_ESCAPE, VK_RETURN}) {
    Commands().clear();
    HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, NavProc, 0);
    ASSERT_NE(dlg, 0u);
    HWND combo = GetDlgItem(dlg, IDC_COMBO);
    for (const char* item : {"Molfiles", "Sketches", "All files"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    PumpDialog(dlg);
    SetFocus(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(dlg, vk);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << vk;
    EXPECT_TRUE(Commands().empty()) << vk;
    Key(dlg, VK_ESCAPE);
    EXPECT_EQ(Commands(), (std::vector<int>{IDCANCEL})) << vk;
    DestroyWindow(dlg);
  }
}

// The same with the focus in the field of an editable combo box (the Font
// dialog's face and size boxes): the field asks its combo box.
TEST_F(DialogModeless, EscapeInTheFieldOfADroppedComboClosesOnlyTheList) {
  for (UINT vk : {VK_ESCAPE, VK_RETURN}) {
    Commands().clear();
    HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, NavProc, 0);
    ASSERT_NE(dlg, 0u);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 150,
                                 120, 60, 80, dlg, static_cast<HMENU>(300), 0, nullptr);
    ASSERT_NE(combo, 0u);
    for (const char* item : {"10", "12", "14"})
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    PumpDialog(dlg);
    HWND field = GetDlgItem(combo, 1001);
    ASSERT_NE(field, 0u);
    SetFocus(field);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(dlg, vk);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << vk;
    EXPECT_TRUE(Commands().empty()) << vk;
    Key(dlg, VK_ESCAPE);
    EXPECT_EQ(Commands(), (std::vector<int>{IDCANCEL})) << vk;
    DestroyWindow(dlg);
  }
}

TEST_F(DialogModeless, ArrowsMoveWithinARadioGroupAndCheckIt) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, NavProc, 0);
  ASSERT_NE(dlg, 0u);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(GetDlgItem(dlg, IDC_RED));
  Key(dlg, VK_DOWN);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_GREEN);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_GREEN), static_cast<UINT>(BST_CHECKED));
  Key(dlg, VK_DOWN);
  Key(dlg, VK_DOWN);  // wraps inside the group, never into the next one
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_RED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RED), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_GREEN), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_BLUE), 0u);
  DestroyWindow(dlg);
}

}  // namespace

namespace {

TEST_F(DialogModeless, MnemonicsPressAndFocus) {
  Commands().clear();
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, NavProc, 0);
  ASSERT_NE(dlg, 0u);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(GetDlgItem(dlg, IDOK));
  auto alt = [&](char c) {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(static_cast<UINT>(toupper(c)), true);
    VokaAgentKey(static_cast<UINT>(toupper(c)), false);
    VokaAgentKey(VK_MENU, false);
    PumpDialog(dlg);
  };
  alt('b');  // "&Bold": focused and checked
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_BOLD);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_BOLD), static_cast<UINT>(BST_CHECKED));
  alt('n');  // the label "&Name:" hands the focus to the field after it
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_NAME);
  SetFocus(GetDlgItem(dlg, IDOK));
  Key(dlg, 'B');  // a button takes no characters: the letter alone will do
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_BOLD), 0u);
  DestroyWindow(dlg);
}

}  // namespace
