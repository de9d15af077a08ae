// The window intrinsics through the dispatch, on a dialog that is the active
// window: control text, visibility, geometry, the default button, the
// window's title and place (centring a window wider than the screen), and
// the answers for a control that is not there.
#include "addins/vokaaim/vokaaim_app.h"
#include "addins/vokaaim/window_intrinsics.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vokaaim {
namespace {

INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

void NoHost(XILArgs*, int32_t) {}

class WindowIntrinsicsTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    // The login dialog of the library: static 105, edits 103 and 104, OK
    // and Cancel.
    dialog_ = CreateDialogParamA(TheApp().Module(), MAKEINTRESOURCE(9040), 0, Quiet, 0);
    ASSERT_NE(dialog_, 0u);
    ShowWindow(dialog_, SW_SHOW);
    SetActiveWindow(dialog_);
    ASSERT_EQ(GetActiveWindow(), dialog_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    ScratchHome::TearDown();
  }
  // Runs intrinsic 12000 + index with the arguments given as pointers.
  template <typename... P>
  void Run(uint16_t index, void* result, P*... args) {
    XILArgs a{};
    void* list[] = {static_cast<void*>(args)..., nullptr};
    for (size_t i = 0; i < sizeof...(P); ++i) a.args[i] = list[i];
    a.result = result;
    TheApp().Dispatch(index, &a, NoHost);
  }
  HWND dialog_ = 0;
};

TEST_F(WindowIntrinsicsTest, ControlsOfTheActiveWindow) {
  int32_t edit = 103, missing = 999;
  char text[] = "guest";
  Run(61, nullptr, &edit, text);
  char result[256] = "x";
  Run(60, result, &edit);
  EXPECT_STREQ(result, "guest");
  std::strcpy(result, "x");
  Run(60, result, &missing);
  EXPECT_STREQ(result, "");

  int32_t password = 104;
  int32_t visible = 0;
  Run(62, nullptr, &password, &visible);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, 104)));

  int32_t l = 5, t = 6, r = 105, b = 26, got[4] = {0, 0, 0, 0};
  uint8_t ok = 0;
  Run(92, &ok, &edit, &l, &t, &r, &b);
  EXPECT_EQ(ok, 1);
  Run(91, &ok, &edit, &got[0], &got[1], &got[2], &got[3]);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(got[1], 6);
  EXPECT_EQ(got[2], 105);
  EXPECT_EQ(got[3], 26);
  ok = 7;
  Run(91, &ok, &missing, &got[0], &got[1], &got[2], &got[3]);
  EXPECT_EQ(ok, 0);
  Run(92, &ok, &missing, &l, &t, &r, &b);
  EXPECT_EQ(ok, 0);
}

TEST_F(WindowIntrinsicsTest, TheDefaultButtonMoves) {
  int32_t cancel = IDCANCEL;
  Run(59, nullptr, &cancel);
  EXPECT_EQ(LOWORD(SendMessageA(dialog_, DM_GETDEFID, 0, 0)), IDCANCEL);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog_, IDCANCEL), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog_, IDOK), GWL_STYLE) & 0xF, BS_PUSHBUTTON);
}

TEST_F(WindowIntrinsicsTest, TitlePlaceAndCentring) {
  char title[] = "Choose";
  Run(96, nullptr, title);
  char now[64] = "";
  GetWindowTextA(dialog_, now, sizeof now);
  EXPECT_STREQ(now, "Choose");

  int32_t width = 0, height = 0;
  Run(76, nullptr, &width, &height);
  EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));

  // Wider than the screen: centring puts it at x 0; its height centres.
  int32_t l = 10, t = 10, r = 10 + width + 100, b = 210;
  uint8_t ok = 0;
  Run(75, &ok, &l, &t, &r, &b);
  EXPECT_EQ(ok, 1);
  Run(90, nullptr);
  int32_t got[4] = {0, 0, 0, 0};
  Run(74, nullptr, &got[0], &got[1], &got[2], &got[3]);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[2] - got[0], width + 100);
  EXPECT_EQ(got[1], height / 2 - 100);
}

TEST_F(WindowIntrinsicsTest, TitlesAreSearchedAcrossTheirJoins) {
  SetWindowTextA(dialog_, "Alpha Beta");
  EXPECT_TRUE(IsWindowTitleOpen("pha be"));
  EXPECT_TRUE(IsWindowTitleOpen(" alpha"));  // each title follows a blank
  EXPECT_FALSE(IsWindowTitleOpen("Gamma"));
}

TEST_F(WindowIntrinsicsTest, HostMenusByNumber) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 513, "&New\tCtrl+N");
  AppendMenuA(file, MF_STRING, 514, "&Open...");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 769, "&Undo");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit), "&Edit");
  SetMenu(dialog_, bar);
  EXPECT_EQ(GetHostMenuItemCount(true, 512), 2);
  EXPECT_EQ(GetHostMenuItemCount(true, 768), 1);
  EXPECT_EQ(GetHostMenuItemCount(true, 1792), -1);  // not a drawing program menu
  EXPECT_EQ(GetHostMenuItemCount(true, 1024), -1);  // no such submenu
  EXPECT_EQ(GetHostMenuItemText(true, 512, 1), "&New\tCtrl+N");
  EXPECT_EQ(GetHostMenuItemText(true, 512, 3), "");
  // A system menu before "&File" moves every position by one.
  ModifyMenuA(bar, 0, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(file), "-");
  EXPECT_EQ(GetHostMenuItemCount(true, 512), 1);
  SetMenu(dialog_, 0);
  DestroyMenu(bar);
}

// Every menu number against a bar of ten menus, menu i holding i + 1
// items named after it: each host's count and text columns.
TEST_F(WindowIntrinsicsTest, EachMenuNumberFindsItsPositionInEachHost) {
  HMENU bar = CreateMenu();
  for (int position = 0; position < 10; ++position) {
    HMENU menu = CreatePopupMenu();
    for (int item = 1; item <= position + 1; ++item)
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(1000 + 10 * position + item),
                  ("M" + std::to_string(position) + "." + std::to_string(item)).c_str());
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(menu), position == 0 ? "&File" : "Menu");
  }
  SetMenu(dialog_, bar);
  const struct {
    int32_t number;
    int draw, base, drawText, baseText;
  } rows[] = {{256, 8, 9, 8, 8},  {512, 0, 0, 0, 0},    {768, 1, 1, 1, 1},    {1024, 2, 2, 2, 2},
              {1280, 3, 3, 3, 3}, {1536, 4, 4, 4, 4},   {1792, -1, 5, -1, 5}, {2048, -1, 6, -1, 6},
              {2304, 6, 7, 6, -1}, {2560, -1, -1, -1, -1}, {0, -1, -1, -1, -1}};
  for (const auto& r : rows) {
    for (bool draw : {true, false}) {
      const int count = draw ? r.draw : r.base, text = draw ? r.drawText : r.baseText;
      EXPECT_EQ(GetHostMenuItemCount(draw, r.number), count < 0 ? -1 : count + 1) << r.number << " " << draw;
      EXPECT_EQ(GetHostMenuItemText(draw, r.number, 1), text < 0 ? "" : "M" + std::to_string(text) + ".1")
          << r.number << " " << draw;
    }
  }
  SetMenu(dialog_, 0);
  DestroyMenu(bar);
}

}  // namespace
}  // namespace vokaaim
