// Laying out and drawing a 10,000-character styled text in several faces,
// sizes and scripts into a bitmap.
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Gives the drawing layer a memory DC with an 800 x 600 bitmap of 32 bits per pixel, plus a font
// list. Each benchmark creates it before its text, so it is destroyed after that text has been
// deleted. The destructor detaches the drawing layer and frees the fonts while the DC still
// exists, then selects the old bitmap back, because GDI does not delete a bitmap that is selected
// into a DC.
struct Target {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(800, 600, 1, 32, nullptr);
  HGDIOBJ old;
  Target() {
    old = SelectObject(dc, bm);
    QELInitDeviceInfo(dc);
    QELSetTargetDC(dc);
    QELBuildFontList();
  }
  ~Target() {
    QELClearTarget();
    QELFreeFontCache();
    QELFreeFontLists();
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

// Returns a 10,000-character text with mixed styles; the caller owns the handle and must delete
// it. Sizes are decipoints, so 120 is 12 points.
EditTextHandle MakeText() {
  QELEditTextStyle("Arial", 120, 0);
  std::string s;
  const char* words[] = {"styled", "text", "(NH4)2SO4", "x2", "layout", "Pneumonoultramicroscopic"};
  // A line feed follows every 40th word. The loop may overshoot the length, and the resize below
  // cuts it to exactly 10,000.
  for (int i = 0; s.size() < 10000; ++i) {
    s += words[i % 6];
    s += (i % 40 == 39) ? "\n" : " ";
  }
  s.resize(10000);
  RECT r;
  EditTextHandle h = QELEditTextFromStr(s.c_str(), &r, 0, 0);
  // Clears kEditTextAutoSize among the others, since an auto-size text is not wrapped.
  QELEditTextSetFlags(h, 0);
  // The limit i + 50 keeps the furthest range end, i + 41, inside the text.
  for (int32_t i = 0; i + 50 < 10000; i += 97) {
    QELEditTextRestyleRange(h, i, i + 20, "Times New Roman", 140 + (i % 5) * 20, kEditTextItalic,
                            (i / 97) % 2 ? kEditTextItalic : 0);
    // The empty face and size -1 keep the font as it is; the mask limits the change to the
    // subscript bit.
    QELEditTextRestyleRange(h, i + 30, i + 31, "", -1, kEditTextSubscript, kEditTextSubscript);
    QELEditTextRestyleRange(h, i + 40, i + 41, "", -1, kEditTextSuperscript, kEditTextSuperscript);
  }
  return h;
}

void BM_LayOutStyledText(benchmark::State& state) {
  Target t;
  EditTextHandle h = MakeText();
  RECT narrow{0, 0, 499, 20000}, wide{0, 0, 799, 20000};
  int flip = 0;
  for (auto _ : state) {
    // Switching between the narrow and the wide box on each pass makes the lines break anew; with
    // one fixed width, later passes would find their breaks already in place.
    QELEditTextReformat(h, (flip ^= 1) ? &narrow : &wide);
  }
  QELEditTextDelete(h);
}
BENCHMARK(BM_LayOutStyledText);

void BM_DrawStyledText(benchmark::State& state) {
  Target t;
  EditTextHandle h = MakeText();
  RECT box{0, 0, 799, 20000};
  // Layout is done once before the timed loop, so that the loop measures drawing.
  QELEditTextReformat(h, &box);
  for (auto _ : state) benchmark::DoNotOptimize(QELDrawFormattedText(h, &box));
  QELEditTextDelete(h);
}
BENCHMARK(BM_DrawStyledText);

}  // namespace
