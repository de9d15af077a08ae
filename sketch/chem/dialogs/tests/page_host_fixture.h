// A dialog page shown under a one-tab host dialog, as the Edit Objects
// dialog shows its pages: opening it, leaving the page (the engine marks a
// refused change in the fifth word of the tab control's data record),
// reading texts and making choices.
#pragma once

#include "core/dialogs/dialog_engine.h"
#include "core/controls/toggle_buttons.h"
#include "core/dialogs/tab_pages.h"
#include "core/menus/popup_control.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"

#include <gtest/gtest.h>

#include <string>

// The program registers the toggle-button and popup-menu classes at
// start-up; pages and dialogs with those controls need them. A test
// registers what is missing and gives it back at its end
// (UnregisterToggles), so that a later test's program start-up registers
// the classes itself instead of failing on them.
inline bool& TogglesRegistered(int which) {
  static bool registered[2] = {false, false};
  return registered[which];
}

inline void RegisterToggles() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA known{};
  if (!GetClassInfoA(instance, "POPUP", &known)) {
    WNDCLASSA popup{};
    popup.style = CS_DBLCLKS | CS_SAVEBITS;
    popup.lpfnWndProc = QELPopupMenuProc;
    popup.cbWndExtra = 24;
    popup.hInstance = instance;
    popup.lpszClassName = "POPUP";
    TogglesRegistered(0) = RegisterClassA(&popup) != 0;
  }
  if (!GetClassInfoA(instance, "QELToggleButton", &known)) {
    ASSERT_NE(QELRegisterToggleButtonClass(instance), 0);
    TogglesRegistered(1) = true;
  }
}

inline void UnregisterToggles() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (TogglesRegistered(0)) UnregisterClassA("POPUP", instance);
  if (TogglesRegistered(1)) UnregisterClassA("QELToggleButton", instance);
  TogglesRegistered(0) = TogglesRegistered(1) = false;
}

// Dark pixels inside a frame control, as the screen shows it (the frame
// lies over the page), its border left out.
inline int32_t DarkPixelsIn(HWND frame) {
  RECT r{};
  GetClientRect(frame, &r);
  HDC dc = GetDC(frame);
  int32_t n = 0;
  for (int y = r.top + 3; y < r.bottom - 3; ++y)
    for (int x = r.left + 3; x < r.right - 3; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      n += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    }
  ReleaseDC(frame, dc);
  return n;
}

class PageHostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (record_) QELEndModelessDialog(record_);
    record_ = nullptr;
    UnregisterToggles();
  }
  void OpenHost(int32_t host, QELEventProc proc) {
    RegisterToggles();
    record_ = QELModelessDialogBox(nullptr, host, proc);
    ASSERT_NE(record_, nullptr);
    Tab(2);
  }
  LRESULT Tab(int code) {
    HWND tabs = GetDlgItem(record_->window, kQELTabControl);
    return SendMessageA(record_->window, WM_COMMAND, MAKEWPARAM(kQELTabControl, code), static_cast<LPARAM>(tabs));
  }
  // True when the page let the engine leave it.
  bool Leave() {
    HWND tabs = GetDlgItem(record_->window, kQELTabControl);
    auto* words = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(tabs, 0));
    if (!words) return false;
    words[4] &= ~0x1000u;
    Tab(3);
    return (words[4] & 0x1000u) == 0;
  }
  std::string Text(int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(record_->window, id, t, sizeof t);
    return t;
  }
  bool Enabled(int32_t id) { return IsWindowEnabled(GetDlgItem(record_->window, id)) != 0; }
  void Command(int32_t id, int32_t code, LPARAM lparam = 0) {
    SendMessageA(record_->window, WM_COMMAND, MAKEWPARAM(id, code), lparam);
  }
  // Entry (1-based) of a combo, chosen as the user does.
  void Choose(int32_t combo, int32_t entry) {
    SendDlgItemMessageA(record_->window, combo, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
    Command(combo, 9);
  }
  void Ok() { SendMessageA(record_->window, WM_COMMAND, IDOK, 0); }

  QELWindowRecord* record_ = nullptr;
};

// A page test whose messages the test agent answers.
class AgentPageHostTest : public PageHostTest {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    AgentMessages().clear();
  }
  void TearDown() override {
    PageHostTest::TearDown();
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
};

// The host dialog's event function for one page: it shows the page as its
// only tab and passes the page its events.
template <int32_t Template, int32_t (*Proc)(QELEvent*)>
int32_t SinglePageHost(QELEvent* event) {
  static const int32_t pages[] = {Template};
  if (event->message == WM_INITDIALOG) QELInitTabs(event->record, 1, pages, 0);
  int32_t result = Proc(event);
  if (event->message == WM_DESTROY) QELCleanUpTabs(event->record);
  return result;
}
