// An in-place edit over a plain owner window, for the tests of the rich
// text edit window.
#pragma once

#include "core/files/tests/temp_home.h"
#include "core/framework/window_table.h"
#include "core/styledtext/tests/styled_text_fixture.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit.h"

#include <cstring>
#include <string>

namespace styledtext_test {

// An in-place edit over a plain parent window, measured with the fixed
// table: characters 9 wide, lines 16 high, margins of one pixel.
class TextEditWindow : public StyledText {
 protected:
  void SetUp() override {
    StyledText::SetUp();
    RegisterTextEditClass(0);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TextEditOwner";
    RegisterClassA(&wc);
    owner_ = CreateWindowA("TextEditOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                           0, nullptr);
    record_.window = owner_;
    // No press of the framework counts as recent.
    qelFramework().last_click_tick = GetTickCount() - GetDoubleClickTime() - 1;
  }
  void TearDown() override {
    EndInPlaceTextEdit();
    DestroyWindow(owner_);
    StyledText::TearDown();
  }
  // Edits text (flags 0) in a box width pixels wide.
  EditTextContext* Edit(const char* text, int32_t width) {
    EditTextHandle h = Make(text);
    QELEditTextSetFlags(h, kEditTextNoBorder);
    RECT box{0, 0, width - 1, 99};
    HWND w = CreateInPlaceTextEdit(&record_, &box, h, 0, 0);
    EXPECT_NE(w, HWND(0));
    EXPECT_EQ(QELEditTextBuffer(), h);
    return qelTextEditContext(w);
  }
  static std::string Shown(const EditTextContext* c) {
    std::string s;
    for (int32_t i = 0; i < c->header->length; ++i) {
      uint8_t code = c->chars[2 * i], attr = c->chars[2 * i + 1];
      s.push_back(code != 10 ? char(code) : (attr & kEditTextInsertedBreak) ? '|' : '#');
    }
    return s;
  }
  void Put(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }
  TempHome home_;
  HWND owner_ = 0;
  QELWindowRecord record_{};
};

}  // namespace styledtext_test
