// Toggle-button controls in a dialog.
#include "core/controls/toggle_buttons.h"
#include "core/controls/tests/button_lists_test_bitmaps.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"

#include <algorithm>

namespace {

constexpr uint16_t kToggles = 760;

class ToggleButtonTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The id equals that of the second control in the template, because a toggle loads the bitmap
    // named by its own control id when it is created. Registering comes before the dialog for that
    // reason.
    bitmaps_.AddSolid(7501, 10, 10, RGB(255, 0, 0));
    bitmaps_.Register();
    ASSERT_EQ(Start(), kQELInitOk);
    record_ = QELModelessDialogBox(nullptr, kToggles, RecordingCallback);
    ASSERT_NE(record_, nullptr);
    button_ = GetDlgItem(record_->window, 401);
    ASSERT_NE(button_, 0u);
  }
  void TearDown() override {
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  // The state flips while the button is drawn selected, not in the mouse messages. Without the
  // UpdateWindow between down and up, the button could be released before any selected drawing
  // took place, and the press would leave no trace.
  void Press() {
    SendMessageA(button_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    UpdateWindow(button_);  // drawn selected while held
    SendMessageA(button_, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    UpdateWindow(button_);
  }
  TestDialogResource template_{
      kToggles,
      "Toggles",
      {{"QELToggleButton", "", 401, BS_OWNERDRAW, 4, 4, 30, 20},
       // As the program's dialog resources declare them: no button style.
       {"QELToggleButton", "", 7501, 0, 40, 4, 30, 20}},
      80,
      40};
  COLORREF At(int x, int y) {
    HDC dc = GetDC(button_);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(button_, dc);
    return c;
  }
  // UpdateWindow paints before it returns, so pixels read afterwards belong to the new drawing.
  void Redraw() {
    InvalidateRect(button_, nullptr, FALSE);
    UpdateWindow(button_);
  }
  TestBitmapResources bitmaps_;
  QELWindowRecord* record_ = nullptr;
  HWND button_ = 0;
};

TEST_F(ToggleButtonTest, EachPressFlipsTheState) {
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 1);
  EXPECT_EQ(SendMessageA(button_, QELM_ISTOGGLED, 0, 0), 1);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
}

TEST_F(ToggleButtonTest, OwnerSetsTheStateAndPushButtonsStayPlain) {
  QELSetToggleButton(record_, 401, 1, 1);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 1);
  // The plain state overwrites the pressed one. A press then draws the button sunken while it is
  // held but stores nothing, so the answer stays 0.
  QELMakePushButton(record_, 401);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 999), 0);
}

// A text button writes its text in its own font, the dialog's: the text
// drawn is as wide as that font makes it.
TEST_F(ToggleButtonTest, TextIsWrittenInTheButtonsFont) {
  // Made large enough for the whole word, since clipped text would measure too narrow.
  SetWindowPos(button_, 0, 0, 0, 120, 30, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowTextA(button_, "Standard");
  Redraw();
  RECT r{};
  GetClientRect(button_, &r);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Starting values that cross: if no ink is found, right stays -1 and the assertion after the
  // loops fails instead of measuring nothing.
  int left = r.right, right = -1;
  // The four outermost pixels on each side are skipped, so the dark rings of the border are not
  // taken for ink.
  for (int y = 4; y < r.bottom - 4; ++y) {
    for (int x = 4; x < r.right - 4; ++x) {
      COLORREF c = At(x, y);
      // Ink: darker than the face (the glyphs' edges are blended).
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) + 120 >
          GetRValue(face) + GetGValue(face) + GetBValue(face))
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(right, left);
  HDC dc = GetDC(button_);
  // A DC from GetDC starts with the default font, so the button's font has to be selected before
  // the extent is measured.
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(button_, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32A(dc, "Standard", 8, &text);
  SelectObject(dc, old);
  ReleaseDC(button_, dc);
  // The extent includes the blank space beside the first and last glyph and the ink does not,
  // hence the tolerance of three pixels.
  EXPECT_NEAR(right - left + 1, text.cx, 3);
}

TEST_F(ToggleButtonTest, RingsShowTheStateRaisedOrSunken) {
  RECT r{};
  GetClientRect(button_, &r);
  const int mid = r.bottom / 2;
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  struct Case {
    int pressed;
    // Released looks raised, with light at the upper left and shadow at the lower right; pressed
    // swaps the two.
    COLORREF upper_left, lower_right;
  } cases[] = {{0, highlight, shadow}, {1, shadow, highlight}};
  for (const Case& c : cases) {
    QELSetToggleButton(record_, 401, c.pressed, 1);
    // The outermost ring is black in both states; the two rings inside it carry the light and
    // shadow.
    EXPECT_EQ(At(0, mid), RGB(0, 0, 0));
    EXPECT_EQ(At(r.right - 1, mid), RGB(0, 0, 0));
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(At(i, mid), c.upper_left) << c.pressed << " ring " << i;
      EXPECT_EQ(At(mid, i), c.upper_left) << c.pressed << " ring " << i;
      EXPECT_EQ(At(r.right - 1 - i, mid), c.lower_right) << c.pressed << " ring " << i;
      EXPECT_EQ(At(mid, r.bottom - 1 - i), c.lower_right) << c.pressed << " ring " << i;
    }
  }
}

TEST_F(ToggleButtonTest, BitmapIsCentredAndCheckeredWhenDisabled) {
  EXPECT_EQ(QELSetToggleBitmap(record_, 401, 7501), 1);
  // The new bitmap is loaded before the old one is dropped, so this failed call leaves 7501 in
  // place for the pixel checks below.
  EXPECT_EQ(QELSetToggleBitmap(record_, 401, 9999), 0);
  EXPECT_EQ(QELSetToggleBitmap(record_, 999, 7501), 0);
  Redraw();
  RECT r{};
  GetClientRect(button_, &r);
  // The same centring as the drawing code uses, for the 10 by 10 bitmap.
  const int left = (r.right - 10) / 2, top = (r.bottom - 10) / 2;
  EXPECT_EQ(At(left + 4, top + 4), RGB(255, 0, 0));
  EXPECT_EQ(At(left + 5, top + 4), RGB(255, 0, 0));
  EnableWindow(button_, FALSE);
  Redraw();
  // Both pixels were red while the button was enabled. The disabled pattern covers one of two
  // neighbours, so now they differ.
  EXPECT_NE(At(left + 4, top + 4), At(left + 5, top + 4));
  int white = 0;
  // Four pixels in a row, left + 3 to left + 6, of which the alternating pattern turns two white.
  for (int x = left + 3; x < left + 7; ++x) white += At(x, top + 4) == RGB(255, 255, 255) ? 1 : 0;
  EXPECT_EQ(white, 2);
  QELReleaseToggleButton(record_, 401);
  EXPECT_EQ(SendMessageA(button_, QELM_ISTOGGLED, 0, 0), 0);
}

TEST_F(ToggleButtonTest, AToggleDeclaredWithoutAStyleShowsItsPictureAndToggles) {
  HWND plain = GetDlgItem(record_->window, 7501);
  ASSERT_NE(plain, 0u);
  // The template gave style 0; the control's window procedure put the owner-draw type in while
  // handling WM_CREATE.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(plain, GWL_STYLE)) & BS_TYPEMASK,
            static_cast<DWORD>(BS_OWNERDRAW));
  InvalidateRect(plain, nullptr, FALSE);
  UpdateWindow(plain);
  RECT r{};
  GetClientRect(plain, &r);
  HDC dc = GetDC(plain);
  // The bitmap named by the control id, centred.
  EXPECT_EQ(GetPixel(dc, r.right / 2, r.bottom / 2), RGB(255, 0, 0));
  ReleaseDC(plain, dc);
  SendMessageA(plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  // Painted while held, as in Press, because this drawing is what flips the state.
  UpdateWindow(plain);
  SendMessageA(plain, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  UpdateWindow(plain);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 7501), 1);
}

}  // namespace
