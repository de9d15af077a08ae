// Writes text_edit_demo.png into the build folder for a person to look at:
// an in-place edit over its owner holding a styled text in several faces
// and sizes, with sub- and superscripts, a selection made with the mouse
// and the caret at its end.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/in_place_edit.h"
#include "core/textedit/text_edit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(TextEditDemo, WritesAPicture) {
  TempHome home;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TextEditDemo";
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  RegisterTextEditClass(0);
  HWND owner = CreateWindowA("TextEditDemo", "Text edit", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200,
                             0, 0, 0, nullptr);
  ASSERT_NE(owner, HWND(0));
  HDC dc = GetDC(owner);
  QELInitDeviceInfo(dc);
  ReleaseDC(owner, dc);
  QELBuildFontList();
  EditTextFont saved_default = qelEditTextDefaultStyle();
  EditTextFont saved_current = qelEditTextCurrentStyle();

  QELEditTextStyle("Arial", 160, 0);
  RECT r;
  EditTextHandle h = QELEditTextFromStr(
      "Edit here: CH3COOH, (NH4)2SO4 and x2 + y2 in Times, a Courier run\nand a bold heading",
      &r, 0, 0);
  ASSERT_NE(h, 0u);
  QELEditTextSetFlags(h, 0);
  QELEditTextRestyleRange(h, 11, 29, "Times New Roman", 200, kEditTextFormula, kEditTextFormula);
  QELEditTextRestyleRange(h, 35, 36, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  QELEditTextRestyleRange(h, 40, 41, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  QELEditTextRestyleRange(h, 45, 50, "", -1, kEditTextItalic, kEditTextItalic);
  QELEditTextRestyleRange(h, 54, 61, "Courier New", 160, 0, 0);
  QELEditTextRestyleRange(h, 72, 84, "", 240, kEditTextBold | kEditTextUnderline,
                          kEditTextBold | kEditTextUnderline);

  QELWindowRecord record{};
  record.window = owner;
  RECT box{20, 20, 399, 179};
  HWND edit = CreateInPlaceTextEdit(&record, &box, h, 0, 0);
  ASSERT_NE(edit, HWND(0));
  // Every font was measured, also those loaded before the edit opened.
  EditTextContext* c = qelTextEditContext(edit);
  for (int32_t i = 0; i < c->header->font_count; ++i)
    EXPECT_GT(c->fonts[i].widths['a' - 32], 0) << i;
  // Drag across the first formula.
  SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(80, 10));
  SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 10));
  SendMessage(edit, WM_LBUTTONUP, 0, MAKELPARAM(250, 10));
  EXPECT_TRUE(QELEditTextSelection());
  UpdateWindow(owner);
  UpdateWindow(edit);
  ASSERT_TRUE(VokaWriteWindowPng(owner, "text_edit_demo.png"));
  struct stat st;
  EXPECT_TRUE(stat("text_edit_demo.png", &st) == 0 && st.st_size > 1000);

  EndInPlaceTextEdit();
  QELEditTextDelete(h);
  qelEditTextDefaultStyle() = saved_default;
  qelEditTextCurrentStyle() = saved_current;
  DestroyWindow(owner);
  QELFreeFontCache();
  QELFreeFontLists();
}

}  // namespace
