// The Text menu on a text typed with the Text tool and picked with the
// Select tool in the drawing program: Bold toggles its bit and its check
// mark; Superscript and Subscript exclude each other; Font... shows the
// text's size and style, applies what OK takes and nothing on Cancel.
#include "core/fontdialog/font_dialog.h"
#include "core/menus/menu_table.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/font_attributes.h"

#include <string>

namespace {

constexpr int32_t kTextTool = 1010, kSelectTool = 1000;
constexpr int32_t kFont = 1537, kBold = 1540, kSuperscript = 1543, kSubscript = 1544;

class TextMenuProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ClearWindow();
    RECT c;
    GetClientRect(window_->window, &c);
    at_ = POINT{c.right / 2 - 100, c.bottom / 2};
    Tool(kTextTool);
    VokaAgentMouseDown(window_->window, at_.x, at_.y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(window_->window, at_.x, at_.y, VOKA_BUTTON_LEFT);
    Pump();
    VokaAgentTypeText("abc");
    Pump();
    Tool(kSelectTool);
    Menu(776);  // the text alone is selected
  }
  FontSpec Font() {
    FontSpec f{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjText && d->sketch->items[i].rec) GetObjFontSpec(d->sketch, i, &f);
    });
    return f;
  }
  int32_t Style() {
    int32_t style = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjText && d->sketch->items[i].rec) {
          FontSpec f{};
          if (GetObjFontSpec(d->sketch, i, &f)) style = f.fontStyle;
        }
    });
    return style;
  }
  POINT at_{};
};

TEST_F(TextMenuProgram, BoldTogglesWithItsCheckMark) {
  ASSERT_EQ(Style() & 1, 0);
  Menu(kBold);
  EXPECT_EQ(Style() & 1, 1);
  EXPECT_TRUE(QELIsMenuItemChecked(kBold));
  Menu(kBold);
  EXPECT_EQ(Style() & 1, 0);
  EXPECT_FALSE(QELIsMenuItemChecked(kBold));
}

TEST_F(TextMenuProgram, SuperscriptAndSubscriptExcludeEachOther) {
  Menu(kSuperscript);
  EXPECT_EQ(Style() & 0x38, 0x08);
  Menu(kSubscript);
  EXPECT_EQ(Style() & 0x38, 0x10);
  EXPECT_TRUE(QELIsMenuItemChecked(kSubscript));
  EXPECT_FALSE(QELIsMenuItemChecked(kSuperscript));
}


TEST_F(TextMenuProgram, FontShowsTheTextsSizeAndAppliesWhatOkTakes) {
  FontSpec before = Font();
  ASSERT_GT(before.fontSize, 0);
  std::string shown;
  int bold = -1;
  // Cancel first: nothing changes.
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    char t[32] = {};
    GetDlgItemTextA(d, kQELFontSize, t, sizeof t);
    shown = t;
    bold = static_cast<int>(SendDlgItemMessageA(d, kQELFontBold, BM_GETCHECK, 0, 0));
    SetDlgItemTextA(d, kQELFontSize, "30");
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kFont);
  EXPECT_EQ(shown, std::to_string(before.fontSize / 10)) << "the size in points";
  EXPECT_EQ(bold, BST_UNCHECKED);
  EXPECT_EQ(Font().fontSize, before.fontSize) << "Cancel";
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    SetDlgItemTextA(d, kQELFontSize, "30");
    SendDlgItemMessageA(d, kQELFontBold, BM_CLICK, 0, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kFont);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(Font().fontSize, 300) << "30 pt in tenths";
  EXPECT_EQ(Style() & 1, 1) << "bold";
  EXPECT_TRUE(QELIsMenuItemChecked(kBold));
}

}  // namespace

// A Text menu item chosen from the menu bar, as a user opens it, while a
// text is being typed: the typed selection takes the style and the typing
// goes on (opening the menu once ended the edit and dropped the command).
TEST_F(TextMenuProgram, TheTextMenuFromItsBarStylesTheSelectionBeingTyped) {
  Tool(kTextTool);
  VokaAgentMouseDown(window_->window, at_.x + 2, at_.y, VOKA_BUTTON_LEFT);
  VokaAgentMouseUp(window_->window, at_.x + 2, at_.y, VOKA_BUTTON_LEFT);
  Pump();
  ASSERT_TRUE(QELEditTextActive());
  VokaAgentKey(VK_END, true);
  VokaAgentKey(VK_END, false);
  VokaAgentKey(VK_SHIFT, true);
  VokaAgentKey(VK_HOME, true);
  VokaAgentKey(VK_HOME, false);
  VokaAgentKey(VK_SHIFT, false);
  Pump();
  TypeMenuKeys({"t", "b"});  // Text > Bold
  Pump();
  EXPECT_TRUE(QELEditTextActive());
  VokaAgentKey(VK_END, true);
  VokaAgentKey(VK_END, false);
  VokaAgentTypeText("d");
  Pump();
  Tool(kSelectTool);
  std::string text;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].type != kObjText || !d->sketch->items[i].rec) continue;
      char chars[32] = {0};
      QELEditTextToStr(GetTextObjText(d->sketch, i), chars, sizeof chars);
      text = chars;
    }
  });
  EXPECT_EQ(text, "abcd");  // the typing went on after the menu
  EXPECT_EQ(Style() & 1, 1);
}
