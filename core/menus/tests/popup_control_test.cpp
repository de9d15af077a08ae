// The popup-menu control in a dialog.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"

namespace {

constexpr uint16_t kPopups = 730;

class PopupControlTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    record_ = QELModelessDialogBox(nullptr, kPopups, RecordingCallback);
    ASSERT_NE(record_, nullptr);
    strings_ = GetDlgItem(record_->window, 0x6100);
    orphan_ = GetDlgItem(record_->window, 0x0F00);
    ASSERT_NE(strings_, 0u);
    ASSERT_NE(orphan_, 0u);
  }
  void TearDown() override {
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  int Choices(WPARAM wparam) {
    int n = 0;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == WM_COMMAND && e.wparam == wparam && e.lparam == QELM_POPUPNOTIFY) ++n;
    }
    return n;
  }
  TestDialogResource template_{kPopups,
                               "Popups",
                               {{"POPUP", "", 0x6100, WS_TABSTOP, 4, 4, 80, 12},
                                {"POPUP", "", 0x0F00, WS_TABSTOP, 4, 20, 80, 12}}};
  QELWindowRecord* record_ = nullptr;
  HWND strings_ = 0;
  HWND orphan_ = 0;
};

TEST_F(PopupControlTest, CurrentItemIsSetByTheOwnerOnly) {
  EXPECT_EQ(SendMessageA(strings_, QELM_POPUPGETCUR, 0, 0), 1);
  EXPECT_EQ(SendMessageA(strings_, QELM_POPUPCOUNT, 0, 0), 3);
  SendMessageA(strings_, QELM_POPUPSELECT, 2, 0);
  EXPECT_EQ(Choices(0x6102), 1);
  EXPECT_EQ(SendMessageA(strings_, QELM_POPUPGETCUR, 0, 0), 1);
  EXPECT_EQ(SendMessageA(strings_, QELM_POPUPSETCUR, 3, 0), 1);
  EXPECT_EQ(SendMessageA(strings_, QELM_POPUPGETCUR, 0, 0), 3);
  char text[kQELPopupTextMax + 1];
  SendMessageA(strings_, QELM_POPUPGETSTR, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Inversion");
  SendMessageA(strings_, QELM_POPUPSELECT, 0, 0);
  EXPECT_EQ(Choices(0x6100), 0);
}

TEST_F(PopupControlTest, AControlWithoutDefinitionIgnoresInput) {
  EXPECT_EQ(SendMessageA(orphan_, QELM_POPUPGETCUR, 0, 0), 0);
  EXPECT_EQ(SendMessageA(orphan_, QELM_POPUPSETCUR, 2, 0), 0);
  SendMessageA(orphan_, QELM_POPUPSELECT, 1, 0);
  SendMessageA(orphan_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  SendMessageA(orphan_, WM_KEYDOWN, VK_DOWN, 0);
  InvalidateRect(orphan_, nullptr, TRUE);
  UpdateWindow(orphan_);
  int commands = 0;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.message == WM_COMMAND) ++commands;
  }
  EXPECT_EQ(commands, 0);
}

TEST_F(PopupControlTest, KeysChooseInTheOpenList) {
  // The list's loop waits for these once the click has opened it.
  PostMessageA(strings_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(strings_, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(Choices(0x6102), 1);
  // Esc announces the current item again.
  PostMessageA(strings_, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(Choices(0x6101), 1);
}

TEST_F(PopupControlTest, ADisabledRowCannotBeChosen) {
  int32_t def = QELPopupFindDef(0x6100);
  QELPopupDisableItem(def, 2);
  PostMessageA(strings_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(strings_, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(Choices(0x6102), 0);
}

TEST(PopupDropRectTest, OpensUpwardsLowOnTheScreen) {
  RECT high = qelPopupDropRect(RECT{10, 100, 110, 120}, 5, 16, 768);
  EXPECT_EQ(high.top, 118);
  EXPECT_EQ(high.bottom, 200);
  RECT low = qelPopupDropRect(RECT{10, 700, 110, 720}, 5, 16, 768);
  EXPECT_EQ(low.top, 620);
  EXPECT_EQ(low.bottom, 702);
  EXPECT_EQ(low.left, 11);
  EXPECT_EQ(low.right, 109);
}

}  // namespace

namespace {

// The open list of a control, as the control lays it out on the screen.
RECT OpenListRect(HWND control, int32_t count, int32_t* row) {
  TEXTMETRICA tm{};
  HDC screen = GetDC(0);
  GetTextMetricsA(screen, &tm);
  ReleaseDC(0, screen);
  *row = tm.tmHeight > 0 ? tm.tmHeight : 16;
  RECT window{};
  GetWindowRect(control, &window);
  return qelPopupDropRect(window, count, *row, GetSystemMetrics(SM_CYSCREEN));
}

COLORREF ScreenPixel(int x, int y) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  COLORREF c = GetPixel(display, x, y);
  DeleteDC(display);
  return c;
}

TEST_F(PopupControlTest, TheOpenListLightsTheRowTheKeysReach) {
  VokaTestAgentEnable(true);
  int32_t row = 0;
  RECT list = OpenListRect(strings_, 3, &row);
  COLORREF first = 0;
  COLORREF second = 0;
  VokaAgentAddStep([] {
    VokaAgentKey(VK_DOWN, true);
    VokaAgentKey(VK_DOWN, false);
  });
  VokaAgentAddStep([&] {
    int x = list.right - 4;
    first = ScreenPixel(x, list.top + row / 2);
    second = ScreenPixel(x, list.top + row + row / 2);
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
  });
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(first, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(second, GetSysColor(COLOR_HIGHLIGHT));
  // Esc announced the current item again.
  EXPECT_EQ(Choices(0x6101), 1);
}

}  // namespace
