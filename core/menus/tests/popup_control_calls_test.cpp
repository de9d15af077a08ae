// The popup-menu control reached through its wrapper calls, menu and
// bitmap popups, and popup controls made at run time.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "core/menus/tests/test_menu_resource.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives popup controls through their wrapper calls, by mouse and by scripted input, and compares
// what they send and what they paint. The fixture opens one modeless dialog with three controls:
// an empty list, a menu popup and a bitmap list. Choices are read back from the recorded
// WM_COMMAND events, and looks are compared as pixel lists of the text area. Two tests also make
// controls at run time and must remove their definitions themselves. The test agent plays queued
// steps and reacts to menus that open, so its steps have to be set up before the click that needs
// them.
constexpr uint16_t kPopups = 731;

// The template is a member, so it exists before SetUp opens the dialog from it. TearDown closes
// the dialog first, then drops leftover agent steps so that none carries over into the next test.
class PopupCallsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    record_ = QELModelessDialogBox(nullptr, kPopups, RecordingCallback);
    ASSERT_NE(record_, nullptr);
    empty_ = GetDlgItem(record_->window, 0x7900);
    uses_ = GetDlgItem(record_->window, 0x1C00);
    pictures_ = GetDlgItem(record_->window, 0x3700);
    ASSERT_NE(empty_, 0u);
    ASSERT_NE(uses_, 0u);
    ASSERT_NE(pictures_, 0u);
  }
  void TearDown() override {
    QELEndModelessDialog(record_);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  // Counts the choices announced for one item number. The test on lparam keeps out WM_COMMAND
  // messages that are not popup notifications.
  int Choices(WPARAM wparam) {
    int n = 0;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == WM_COMMAND && e.wparam == wparam && e.lparam == QELM_POPUPNOTIFY) ++n;
    }
    return n;
  }
  // Invalidating and then updating paints the control at once, so the pixels read are those of a
  // fresh repaint.
  std::vector<COLORREF> TextArea(HWND control) {
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    return ShownTextArea(control);
  }
  // What the text area shows now, without a repaint.
  std::vector<COLORREF> ShownTextArea(HWND control) {
    RECT c{};
    GetClientRect(control, &c);
    HDC dc = GetDC(control);
    std::vector<COLORREF> pixels;
    for (int y = c.top + 3; y < c.bottom - 3; ++y) {
      // Three pixels are left off at the edges and the drop button is left out, so a comparison
      // sees the text or picture but not the frame.
      for (int x = c.left + 3; x < c.right - qelPopupButtonWidth() - 3; ++x) {
        pixels.push_back(GetPixel(dc, x, y));
      }
    }
    ReleaseDC(control, dc);
    return pixels;
  }
  TestDialogResource template_{kPopups,
                               "Popups",
                               {{"POPUP", "", 0x7900, WS_TABSTOP, 4, 4, 80, 12},
                                {"POPUP", "", 0x1C00, WS_TABSTOP, 4, 20, 80, 12},
                                {"POPUP", "", 0x3700, WS_TABSTOP, 4, 36, 80, 16}}};
  QELWindowRecord* record_ = nullptr;
  HWND empty_ = 0;
  HWND uses_ = 0;
  HWND pictures_ = 0;
};

TEST_F(PopupCallsTest, WrappersReachTheControlByIdOrByItself) {
  QELPopupAppendItem(empty_, "alpha");
  QELPopupAppendItem(record_, 0x7900, "beta");
  QELPopupAppendItem(record_, 0x7900, "gamma");
  EXPECT_EQ(SendMessageA(empty_, QELM_POPUPCOUNT, 0, 0), 3);
  // For this list the current item is a plain 1-based index, unlike the menu popup, which answers
  // with a full command number.
  EXPECT_EQ(QELPopupSetCurrent(record_, 0x7900, 2), 1);
  EXPECT_EQ(QELPopupGetCurrent(record_, 0x7900), 2);
  EXPECT_EQ(QELPopupSetCurrent(empty_, 3), 1);
  EXPECT_EQ(QELPopupGetCurrent(empty_), 3);
  QELPopupSetVisibleString(record_, 0x7900, 0, "Shown");
  QELPopupDef* d = qelPopupDef(QELPopupFindDef(0x7900));
  EXPECT_STREQ(d->visible, "Shown");
  EXPECT_EQ(d->visible_flag, 1);
  // 0x7901 is item 1 of control 0x7900. Deleting "alpha" moves "beta" up to index 1.
  QELPopupDeleteItem(record_, 0x7901);
  EXPECT_EQ(SendMessageA(empty_, QELM_POPUPCOUNT, 0, 0), 2);
  char text[kQELPopupTextMax + 1];
  SendMessageA(empty_, QELM_POPUPGETSTR, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "beta");
  // An unknown control answers 0.
  EXPECT_EQ(QELPopupGetCurrent(record_, 0x7F00), 0);
  EXPECT_EQ(QELPopupSetCurrent(record_, 0x7F00, 1), 0);
  EXPECT_EQ(QELPopupGetCurrent(HWND(0)), 0);
}

TEST_F(PopupCallsTest, AMenuPopupDropsOnTheLeftButtonOnly) {
  // 0x1C00 is 7168, so 7169 is the first item.
  EXPECT_EQ(QELPopupGetCurrent(record_, 0x1C00), 7169);
  int tracked = 0;
  // "#32768" is the system's window class for popup menus. The handler counts each menu that opens
  // and picks 7170 in it, so the click does not wait for a user.
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    ++tracked;
    VokaMenuChoose(t, 7170);
  });
  SendMessageA(uses_, WM_RBUTTONDOWN, 0, MAKELPARAM(3, 3));
  // Pumping before the check gives a menu that opens late the chance to be counted.
  PumpMessages();
  EXPECT_EQ(tracked, 0);
  SendMessageA(uses_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  PumpMessages();
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(Choices(7170), 1);
  // The owner sets the current item; the choice alone does not.
  EXPECT_EQ(QELPopupGetCurrent(record_, 0x1C00), 7169);
  // Setting takes the 1-based index 2, while reading gives the command number 7168 + 2 = 7170.
  QELPopupSetCurrent(record_, 0x1C00, 2);
  EXPECT_EQ(QELPopupGetCurrent(record_, 0x1C00), 7170);
}

TEST_F(PopupCallsTest, ABitmapListShowsItsCurrentPicture) {
  EXPECT_EQ(QELPopupGetCurrent(pictures_), 0x3701);
  std::vector<COLORREF> first = TextArea(pictures_);
  // A black pixel in the text area is the proof that a picture was drawn at all.
  bool dark = false;
  for (COLORREF c : first) dark = dark || c == RGB(0, 0, 0);
  EXPECT_TRUE(dark);
  QELPopupSetCurrent(pictures_, 2);
  EXPECT_NE(TextArea(pictures_), first);
  // A current item outside the list shows the first picture.
  SetWindowLongA(pictures_, 20, 0x3709);
  // The value was written straight into the window's extra bytes, past the setter, so the repaint
  // in TextArea is what makes the control act on it.
  EXPECT_EQ(TextArea(pictures_), first);
}

TEST_F(PopupCallsTest, ADisabledControlIsGrayedOver) {
  // The gray pattern ORed over the text lightens the text's pixels.
  SetFocus(pictures_);
  // Focus sits on another control, so the two pictures differ by the enabled state and not by a
  // focus look.
  std::vector<COLORREF> enabled = TextArea(uses_);
  EnableWindow(uses_, FALSE);
  std::vector<COLORREF> disabled = TextArea(uses_);
  EXPECT_NE(enabled, disabled);
  // Sums how far each pixel's red level is from white: white adds 0 and black adds 255, so
  // lightened text gives a smaller sum.
  auto ink = [](const std::vector<COLORREF>& pixels) {
    long sum = 0;
    for (COLORREF c : pixels) sum += 255 - GetRValue(c);
    return sum;
  };
  EXPECT_GT(ink(enabled), ink(disabled));
  EnableWindow(uses_, TRUE);
  EXPECT_EQ(TextArea(uses_), enabled);
}

TEST_F(PopupCallsTest, AVisibleStringIsShownInTheLookAskedForUntilRepainted) {
  SetFocus(pictures_);
  // Any paint still pending is done now; otherwise it could come later and wipe out the string
  // about to be shown.
  UpdateWindow(empty_);
  QELPopupSetVisibleString(empty_, 0, "Shown");
  // Read without a repaint, because a repaint would replace the look under test with the plain
  // one.
  std::vector<COLORREF> plain = ShownTextArea(empty_);
  QELPopupSetVisibleString(empty_, 1, "Shown");
  std::vector<COLORREF> focused = ShownTextArea(empty_);
  EXPECT_NE(plain, focused);
  // A repaint draws the unfocused control plainly again.
  EXPECT_EQ(TextArea(empty_), plain);
}

// Messages that reach a stand-in tool tip window.
std::vector<std::pair<UINT, WPARAM>>& TipLog() {
  // Built on first use and kept for the whole run, so a test must clear it before it compares.
  static std::vector<std::pair<UINT, WPARAM>> log;
  return log;
}
HWND g_relayed_from = 0;

// In the Win32 common controls WM_USER + 1 is TTM_ACTIVATE and WM_USER + 7 is TTM_RELAYEVENT. The
// MSG behind lparam belongs to the sender, so its window handle is copied out during the call.
LRESULT CALLBACK TipProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 1 || message == WM_USER + 7) {
    TipLog().push_back({message, wparam});
    if (message == WM_USER + 7) g_relayed_from = reinterpret_cast<const MSG*>(lparam)->hwnd;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

TEST_F(PopupCallsTest, RunTimeControlsNeedAnIdAndTheStyleBit) {
  TestMenuResource menu(0x7A00, {{0x7A01, "First"}, {0x7A02, "Second"}});
  POINT at{10, 60};
  // Each call lacks one requirement, first the style bit and then the id. Both must fail without
  // leaving a definition behind.
  EXPECT_EQ(QELCreatePopupControl(record_, 0x7A00, 0, at, 80, 14), 0u);
  EXPECT_EQ(QELCreatePopupControl(record_, 0, kQELPopupControlStyle, at, 80, 14), 0u);
  EXPECT_EQ(QELPopupFindDef(0x7A00), -1);
  HWND control = QELCreatePopupControl(record_, 0x7A00, kQELPopupControlStyle, at, 80, 14);
  ASSERT_NE(control, 0u);
  EXPECT_EQ(GetDlgItem(record_->window, 0x7A00), control);
  EXPECT_TRUE(IsWindowVisible(control));
  int32_t def = QELPopupFindDef(0x7A00);
  ASSERT_GE(def, 0);
  EXPECT_EQ(qelPopupDef(def)->kind, kQELPopupMenu);
  EXPECT_EQ(QELPopupGetCurrent(control), 0x7A01);
  char text[kQELPopupTextMax + 1];
  SendMessageA(control, QELM_POPUPGETSTR, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Second");
  HWND again = QELCreatePopupControl(record_, 0x7A00, kQELPopupControlStyle, POINT{10, 80}, 80,
                                     14);
  ASSERT_NE(again, 0u);
  // A second control with the same id shares the existing definition and raises its use count
  // instead of adding another.
  EXPECT_EQ(qelPopupDef(def)->use_count, 2);
  DestroyWindow(again);
  DestroyWindow(control);
  // Two controls were made from the definition, so it is removed twice before it is expected to be
  // gone.
  QELPopupRemoveMenuDef(0x7A00);
  QELPopupRemoveMenuDef(0x7A00);
  EXPECT_EQ(QELPopupFindDef(0x7A00), -1);
}

TEST_F(PopupCallsTest, RunTimeControlsFeedTheToolTips) {
  TestMenuResource menu(0x7A00, {{0x7A01, "First"}});
  WNDCLASSA wc{};
  wc.lpfnWndProc = TipProc;
  wc.lpszClassName = "StandInTip";
  RegisterClassA(&wc);
  HWND tip = CreateWindowA("StandInTip", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  QELWindowRecord* active = QELGetActiveWindow();
  ASSERT_NE(active, nullptr);
  HWND saved_tip = active->tooltip;
  active->tooltip = tip;
  // Cleared before the control is made, so messages sent during its creation would count too.
  TipLog().clear();
  HWND control = QELCreatePopupControl(record_, 0x7A00, kQELPopupControlStyle, POINT{10, 60},
                                       80, 14);
  ASSERT_NE(control, 0u);
  SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageA(control, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  PumpMessages();
  active->tooltip = saved_tip;
  // The expected order is switched on, one mouse message relayed, switched off again by the click.
  std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_USER + 1, 1}, {WM_USER + 7, 0}, {WM_USER + 1, 0}};
  EXPECT_EQ(TipLog(), expected);
  EXPECT_EQ(g_relayed_from, control);
  DestroyWindow(control);
  DestroyWindow(tip);
  QELPopupRemoveMenuDef(0x7A00);
}

}  // namespace

namespace {

// Set VOKA_PNG_DIR to keep the picture of the intended-use popup with one
// of its submenus open.
TEST_F(PopupCallsTest, PictureOfAMenuPopupWithASubmenuOpen) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  // Without the variable the picture goes to the test's home directory. The null check matters
  // because a std::string cannot be built from a null pointer.
  std::string path = std::string(keep != nullptr ? keep : home_.path()) + "/popup_menu_open.png";
  bool written = false;
  auto key = [](UINT vk) {
    // The step runs after this lambda has returned, so vk is captured by value.
    VokaAgentAddStep([vk] {
      VokaAgentKey(vk, true);
      VokaAgentKey(vk, false);
    });
  };
  key(VK_DOWN);   // Local Database
  key(VK_DOWN);   // Host Database
  key(VK_RIGHT);  // opens it with its first item lit
  key(VK_DOWN);   // Molecule Registration
  // The picture is taken before Return, while the menu is still open. Capturing by reference works
  // because the steps run before the test function ends.
  VokaAgentAddStep([&] {
    written = VokaWriteWindowPng(0, path.c_str()) != 0;
    VokaAgentKey(VK_RETURN, true);
    VokaAgentKey(VK_RETURN, false);
  });
  // All steps are queued by now, since the menu opened by this click needs them to move and to
  // close.
  SendMessageA(uses_, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
  PumpMessages();
  EXPECT_TRUE(written);
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  // 7174 is 0x1C00 + 6, the item that the four arrow keys and Return reach.
  EXPECT_EQ(Choices(7174), 1);
}

}  // namespace
