// Writes styled_text_demo.png into the build folder for a person to look
// at: a styled text in several faces and sizes with sub- and superscripts,
// laid out in a box, and a selection shown inverted.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_layout.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Draws straight into a window and saves its picture, using the machine's fonts and not a fixed
// table. The checks are therefore loose, and how the text looks is left to the person who opens
// the file.
TEST(StyledTextDemo, WritesAPicture) {
  TempHome home;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "StyledTextDemo";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClassA(&wc);
  HWND wnd = CreateWindowA("StyledTextDemo", "Styled text", WS_POPUP | WS_VISIBLE, 0, 0, 480,
                           260, 0, 0, 0, nullptr);
  ASSERT_NE(wnd, HWND(0));
  // Painting the background now keeps a pending paint from erasing the text drawn below.
  UpdateWindow(wnd);
  HDC dc = GetDC(wnd);
  QELInitDeviceInfo(dc);
  QELSetTargetDC(dc);
  QELBuildFontList();
  // The styles are shared by the whole program and QELEditTextStyle changes them, so they are
  // saved here and put back at the end.
  EditTextFont saved_default = qelEditTextDefaultStyle();
  EditTextFont saved_current = qelEditTextCurrentStyle();

  QELEditTextStyle("Arial", 180, 0);
  RECT r;
  EditTextHandle h = QELEditTextFromStr(
      "Styled text: (NH4)2SO4 and x2 + y2 in Times, a Courier run and a heading\nsecond "
      "paragraph with a wide word Pneumonoultramicroscopicsilicovolcanoconiosis",
      &r, 0, 0);
  ASSERT_NE(h, 0u);
  QELEditTextSetFlags(h, 0);
  // The ranges are counted on the string above with the end excluded: "(NH4)2SO4" is 13 to 22 and
  // the 2 of "x2" is 28 to 29. Restyling comes before the reformatting, since inserted breaks
  // would move the later indices.
  QELEditTextRestyleRange(h, 13, 22, "Times New Roman", 240, kEditTextFormula,
                          kEditTextFormula);
  QELEditTextRestyleRange(h, 28, 29, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  QELEditTextRestyleRange(h, 33, 34, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  QELEditTextRestyleRange(h, 38, 43, "Times New Roman", 200, kEditTextItalic, kEditTextItalic);
  QELEditTextRestyleRange(h, 47, 54, "Courier New", 160, 0, 0);
  QELEditTextRestyleRange(h, 65, 72, "", 280, kEditTextBold | kEditTextUnderline,
                          kEditTextBold | kEditTextUnderline);
  RECT box{10, 10, 469, 249};
  QELEditTextReformat(h, &box);
  QELDrawFormattedText(h, &box);

  // The selection of the formula, inverted as the edit window shows it.
  EditTextContext* c = OpenEditTextContext(h, 0, &box, 0, 1);
  POINT from{}, to{};
  // Indices 13 and 22 still fit after the layout because wrap points replace blanks one for one.
  // The points are relative to the box, so its corner is added below.
  EditTextPointOfIndex(c, &from, 13);
  EditTextPointOfIndex(c, &to, 22);
  int32_t height = 0;
  EditTextLineTop(c, 0, 13, &height);
  CloseEditTextContext(c);
  RECT selection{box.left + from.x + 1, box.top + from.y + 1, box.left + to.x + 1,
                 box.top + from.y + height + 1};
  InvertRect(dc, &selection);

  char plain[256];
  QELEditTextToStr(h, plain, sizeof plain);
  // The first line feed must be the one right before "second". A wrap point given out as a line
  // feed would be found earlier.
  EXPECT_EQ(std::string(plain).find('\n'), std::string(plain).find("second") - 1);
  QELEditTextDelete(h);
  qelEditTextDefaultStyle() = saved_default;
  qelEditTextCurrentStyle() = saved_current;
  QELClearTarget();
  ReleaseDC(wnd, dc);
  ASSERT_TRUE(VokaWriteWindowPng(wnd, "styled_text_demo.png"));
  struct stat st;
  // More than 1000 bytes shows merely that a picture was written.
  EXPECT_TRUE(stat("styled_text_demo.png", &st) == 0 && st.st_size > 1000);
  DestroyWindow(wnd);
  QELFreeFontCache();
  QELFreeFontLists();
}

}  // namespace
