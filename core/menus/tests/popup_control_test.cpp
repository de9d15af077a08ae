// The popup-menu control in a dialog.
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_defs.h"

#include <algorithm>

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

// The drop button is as wide as the system's combo-box arrow and six
// pixels more; the text area ends one pixel before it.
TEST_F(PopupControlTest, TheDropButtonIsTheArrowAndSixPixelsWide) {
  HBITMAP arrow = LoadBitmapA(0, MAKEINTRESOURCE(OBM_COMBO));
  ASSERT_NE(arrow, HBITMAP(0));
  BITMAP info{};
  GetObjectA(arrow, sizeof info, &info);
  DeleteObject(arrow);
  EXPECT_EQ(qelPopupButtonWidth(), info.bmWidth + 6);
}

}  // namespace

namespace {

// The open list of a control, as the control lays it out on the screen.
RECT OpenListRect(HWND control, int32_t count, int32_t* row) {
  *row = QELSysYSize(1) > 0 ? QELSysYSize(1) : 16;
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

// The mouse on a string list: a click opens it and leaves it open, a click
// on a row chooses it, a drag from the control onto a row chooses where the
// button comes up, and a click outside the list chooses nothing.
TEST_F(PopupControlTest, TheMouseChoosesTheRowWhereTheButtonComesUp) {
  struct Case {
    const char* what;
    int target;  // row (0-based), -1 for the control itself
    bool drag;
    int chosen;  // item number sent, 0 for none
  } cases[] = {
      {"click, then click on row 3", 2, false, 3},
      {"drag onto row 2", 1, true, 2},
      {"click, then click outside the list", -1, false, 0},
  };
  int32_t row = 0;
  RECT list = OpenListRect(strings_, 3, &row);
  for (const Case& c : cases) {
    RecordedEvents().clear();
    POINT at{list.left + 10, list.top + c.target * row + row / 2 + 2};
    if (c.target < 0) at = POINT{3, 3};
    else ScreenToClient(strings_, &at);
    VokaTestAgentEnable(true);
    VokaAgentMouseDown(strings_, 3, 3, VOKA_BUTTON_LEFT);
    if (c.drag) {
      VokaAgentAddStep([&] { VokaAgentMouseMove(strings_, at.x, at.y); });
    } else {
      VokaAgentAddStep([&] { VokaAgentMouseUp(strings_, 3, 3, VOKA_BUTTON_LEFT); });
      VokaAgentAddStep([&] { VokaAgentMouseDown(strings_, at.x, at.y, VOKA_BUTTON_LEFT); });
    }
    VokaAgentAddStep([&] { VokaAgentMouseUp(strings_, at.x, at.y, VOKA_BUTTON_LEFT); });
    PumpMessages();
    EXPECT_EQ(VokaAgentPendingSteps(), 0u) << c.what;
    VokaAgentReset();
    VokaTestAgentEnable(false);
    int sent = 0;
    for (int n = 1; n <= 3; ++n) sent += Choices(0x6100 | n) * n;
    EXPECT_EQ(sent, c.chosen) << c.what;
  }
}

// The ink of a band of screen rows: the leftmost column that is not the
// window colour and the darkest red level met (text is smoothed, so only
// its darkest pixels show the colour it was drawn in).
struct RowInk {
  int leftmost = -1;
  int darkest = 256;
};

RowInk InkOfRows(int x0, int x1, int y0, int y1) {
  RowInk ink;
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      COLORREF c = GetPixel(display, x, y);
      if (c == GetSysColor(COLOR_WINDOW)) continue;
      if (ink.leftmost < 0) ink.leftmost = x;
      ink.darkest = std::min<int>(ink.darkest, GetRValue(c));
    }
  }
  DeleteDC(display);
  return ink;
}

TEST_F(PopupControlTest, DisabledRowsAreDarkGrayAndTextClearsTheCheckMark) {
  int32_t def = QELPopupFindDef(0x6100);
  QELPopupCheckItem(def, 1, 1);
  QELPopupDisableItem(def, 3);
  HBITMAP check = LoadBitmapA(0, MAKEINTRESOURCE(OBM_CHECK));
  BITMAP mark{};
  ASSERT_NE(GetObjectA(check, sizeof mark, &mark), 0);
  DeleteObject(check);
  VokaTestAgentEnable(true);
  int32_t row = 0;
  RECT list = OpenListRect(strings_, 3, &row);
  // The first row is lit (the current item); the second and third are
  // plain, the third disabled.
  RowInk plain;
  RowInk disabled;
  VokaAgentAddStep([&] {
    // Bands kept clear of the rows' edges (the list may sit 2 pixels lower
    // with three-dimensional controls).
    plain = InkOfRows(list.left + 1, list.right - 1, list.top + row + 3, list.top + 2 * row);
    disabled = InkOfRows(list.left + 1, list.right - 1, list.top + 2 * row + 3, list.top + 3 * row);
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
  });
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  VokaAgentReset();
  VokaTestAgentEnable(false);
  // With a marked row in the list, every row's text starts after the mark.
  ASSERT_GE(plain.leftmost, 0);
  EXPECT_GT(plain.leftmost, list.left + mark.bmWidth);
  ASSERT_GE(disabled.leftmost, 0);
  EXPECT_GT(disabled.leftmost, list.left + mark.bmWidth);
  // Dark gray (64), neither the gray-text colour nor black; smoothing
  // leaves the darkest pixels a few levels lighter than the ink.
  EXPECT_GE(disabled.darkest, 60);
  EXPECT_LE(disabled.darkest, 80);
  EXPECT_LT(disabled.darkest, GetRValue(GetSysColor(COLOR_GRAYTEXT)) - 30);
  EXPECT_LE(plain.darkest, 20);
}

TEST_F(PopupControlTest, OpenListRowsAreOneSystemCharacterHigh) {
  // Down from the current row lights the second row, whose band lies one
  // system character height below the first.
  VokaTestAgentEnable(true);
  int32_t row = 0;
  RECT list = OpenListRect(strings_, 3, &row);
  ASSERT_EQ(row, QELSysYSize(1));
  int lit = 0;
  int first_lit = -1;
  VokaAgentAddStep([] {
    VokaAgentKey(VK_DOWN, true);
    VokaAgentKey(VK_DOWN, false);
  });
  VokaAgentAddStep([&] {
    int x = list.right - 4;
    for (int y = list.top; y < list.top + 3 * row + 4; ++y) {
      if (ScreenPixel(x, y) != GetSysColor(COLOR_HIGHLIGHT)) continue;
      if (first_lit < 0) first_lit = y;
      ++lit;
    }
    VokaAgentKey(VK_ESCAPE, true);
    VokaAgentKey(VK_ESCAPE, false);
  });
  SendMessageA(strings_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(lit, row);
  EXPECT_GE(first_lit, list.top + row);
  EXPECT_LE(first_lit, list.top + row + 3);
}

}  // namespace
