// Writes a picture of a window with text in three faces and sizes, sub-
// and superscripts and a smoothed curve (fonts_demo.png), and the same on
// two printed pages (fonts_demo.pdf), into the build folder for a person
// to look at.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/geometry/splines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Text with a run lowered or raised by a third of the font size, in a
// font two thirds as large.
int32_t Scripted(int32_t x, int32_t baseline, const char* face, int32_t size, const char* base,
                 const char* script, bool sub) {
  HFONT big = QELLoadFontName(face, size, 0);
  // For size 200 the script font is 133 and the shift below is 66, both cut to whole units.
  HFONT small = QELLoadFontName(face, size * 2 / 3, 0);
  QELTextAlign(TA_BASELINE | TA_LEFT);
  QELSetFont(big);
  QELDrawText(x, baseline, base, 1);
  // Measured while the big font is still current; after the switch the width would be that of the
  // small one.
  x += QELStringWidth(base);
  QELSetFont(small);
  // y grows downwards in both mappings, so adding lowers the script and subtracting raises it.
  QELDrawText(x, baseline + (sub ? size / 3 : -size / 3), script, 1);
  x += QELStringWidth(script);
  // Neither loaded font may be the current one when it is deleted.
  QELSetFont(QELSystemFont());
  QELDeleteFont(big);
  QELDeleteFont(small);
  return x;
}

// The picture in virtual units (1/720 inch), 4500 x 3000.
void DrawPicture(int page) {
  // Sizes are in tenths of a point, so 240 is the 24 point its text names.
  struct Line {
    const char* face;
    int32_t size;
    const char* text;
  } lines[] = {{"Arial", 240, "Arial 24 point"},
               {"Times New Roman", 180, "Times New Roman 18 point"},
               {"Courier New", 120, "Courier New 12 point"}};
  int32_t y = 400;
  for (const Line& l : lines) {
    HFONT f = QELLoadFontName(l.face, l.size, 0);
    QELSetFont(f);
    QELTextAlign(TA_BASELINE | TA_LEFT);
    QELDrawText(200, y, l.text, 1);
    QELSetFont(QELSystemFont());
    QELDeleteFont(f);
    // One and a half times the size per line puts the baselines at 400, 760 and 1030, well above
    // the formulas at 1500.
    y += l.size * 3 / 2;
  }
  int32_t x = Scripted(200, 1500, "Times New Roman", 200, "CH", "3", true);
  // Each formula starts where the one before ended, plus a gap.
  x = Scripted(x + 100, 1500, "Times New Roman", 200, "COO", "-", false);
  Scripted(x + 200, 1500, "Arial", 200, "x", "2", false);
  // Only the second printed page gets this line; the window is drawn as page 1.
  if (page == 2) {
    HFONT f = QELLoadFontName("Arial", 140, kQELItalic);
    QELSetFont(f);
    QELDrawText(200, 1900, "Page 2", 1);
    QELSetFont(QELSystemFont());
    QELDeleteFont(f);
  }
  POINT curve[] = {{300, 2700}, {900, 2000}, {1600, 2800}, {2400, 2100}, {3200, 2750}, {4200, 2000}};
  QELPenSize(20);
  DrawSpline(curve, 6, 0);
  POINT ring[] = {{3400, 600}, {4000, 900}, {3800, 1500}, {3100, 1400}};
  QELPenSize(0);
  DrawSpline(ring, 4, 1);
}

// A missing file fails as well as one of 1000 bytes or less, which would be too small for a real
// picture.
bool NonEmpty(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && st.st_size > 1000;
}

TEST(FontsDemo, WritesAPictureAndTwoPrintedPages) {
  TempHome home;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FontsDemo";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClassA(&wc);
  HWND wnd = CreateWindowA("FontsDemo", "Fonts", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, nullptr);
  ASSERT_NE(wnd, HWND(0));
  // Has the window paint its background now; a later paint would erase the picture drawn over it.
  UpdateWindow(wnd);
  HDC dc = GetDC(wnd);
  QELInitDeviceInfo(dc);
  QELSetTargetDC(dc);
  QELBuildFontList();
  // The corners are inclusive: 600 x 400 pixels cover 4500 x 3000 units, 7.5 units a pixel, which
  // is 1/720 inch at 96 pixels an inch.
  RECT local = {0, 0, 599, 399}, virt = {0, 0, 4499, 2999};
  QELSetMapping(&local, &virt);
  DrawPicture(1);
  QELResetMapping();
  // The target is cleared before its DC is released, so that no later drawing call can reach a
  // dead DC.
  QELClearTarget();
  ReleaseDC(wnd, dc);
  ASSERT_TRUE(VokaWriteWindowPng(wnd, "fonts_demo.png"));
  EXPECT_TRUE(NonEmpty("fonts_demo.png"));
  DestroyWindow(wnd);

  HDC printer = CreateDCA("pdf", "VOKA PDF", nullptr, nullptr);
  ASSERT_NE(printer, HDC(0));
  DOCINFOA di = {sizeof(DOCINFOA), "Fonts demo", "fonts_demo.pdf", nullptr, 0};
  ASSERT_GT(StartDocA(printer, &di), 0);
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(StartPage(printer), 0);
    QELSetTargetDC(printer);
    // The picture keeps its 3 to 2 shape in 3750 x 2500 dots, set in by 300; that is true size at
    // 600 dots an inch.
    RECT plocal = {300, 300, 300 + 3750 - 1, 300 + 2500 - 1};
    QELSetMapping(&plocal, &virt);
    DrawPicture(page);
    QELResetMapping();
    QELClearTarget();
    ASSERT_GT(EndPage(printer), 0);
  }
  // The document has to be ended before the size of its file is checked.
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
  EXPECT_TRUE(NonEmpty("fonts_demo.pdf"));
  QELFreeFontCache();
  QELFreeFontLists();
}

}  // namespace
