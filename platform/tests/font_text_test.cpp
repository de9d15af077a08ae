// Fonts and text: faces and their replacements, metrics against the font
// files themselves, widths and drawing, enumeration and the TrueType test.
#include "gdi_test_support.h"

#include "platform/platform.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using gditest::Surface;

namespace {

// Exercises text output by selecting a font into a device context, then measuring, drawing or
// enumerating, and checking the returned numbers or the pixels left on a surface. Font builds the
// test fonts, and CairoWidth gives a width measured outside the layer, so that extents are not
// judged only against themselves. Drawing is mostly checked through ink bounds and single pixels
// with a little slack, because exact glyph shapes depend on the installed fonts. A font that was
// selected is replaced in its DC by the previous or the stock font before it is deleted.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// The advance of a text in the font file fontconfig names for a family,
// measured by cairo at a pixel size: what the layer must agree with.
double CairoWidth(const char* family, double ppem, const char* text) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, ppem);
  cairo_font_options_t* fo = cairo_font_options_create();
  // With metrics hinting off the advances stay fractional, so the result is the unrounded width
  // that pixel-rounded advances are compared with.
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  // The advance is the pen movement, which is what a text extent means; the width field would
  // cover only the ink. The struct is a plain value and outlives the context.
  return e.x_advance;
}

TEST(FontText, ExtentsAgreeWithTheFontFilesWithinAPixel) {
  // Pairs the face asked of GDI with the family whose file must supply the glyphs. The last row
  // has an unknown face and expects the fallback.
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"},
               {"NoSuchFace", "DejaVu Sans"}};
  Surface s(10, 10);
  for (const Case& c : cases) {
    // A negative height sizes the em and not the cell, so -20 corresponds to the 20 pixels given
    // to cairo.
    HFONT f = Font(c.face, -20);
    HGDIOBJ old = SelectObject(s.dc(), f);
    const char* text = "Hydrogen chloride";
    SIZE sz;
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc(), text, int(strlen(text)), &sz));
    double expect = CairoWidth(c.family, 20, text);
    // Each character's advance is rounded to a pixel.
    EXPECT_NEAR(sz.cx, expect, 0.5 * strlen(text)) << c.face;
    // For the 17 characters the bound above allows 8.5 pixels. This one is tighter, since
    // roundings up and down partly cancel over a run.
    EXPECT_NEAR(sz.cx, expect, 4) << c.face;
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(s.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // Internal leading is the part of the cell beyond the em, so taking it off must give back the
    // requested 20 exactly.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20) << c.face;
    EXPECT_EQ(sz.cy, tm.tmHeight);
    SelectObject(s.dc(), old);
    DeleteObject(f);
  }
}

TEST(FontText, ArialMetricsMatchTheClassicFace) {
  Surface s(10, 10);
  HFONT f = Font("Arial", -16);
  SelectObject(s.dc(), f);
  TEXTMETRICA tm;
  GetTextMetricsA(s.dc(), &tm);
  // Arial at 16 pixels: 15 above the baseline, 3 or 4 below.
  EXPECT_NEAR(tm.tmAscent, 15, 1);
  EXPECT_NEAR(tm.tmDescent, 3, 1);
  char face[LF_FACESIZE];
  GetTextFaceA(s.dc(), sizeof face, face);
  // The DC reports the face that was asked for, although the glyphs come from a replacement
  // family.
  EXPECT_STREQ(face, "Arial");
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  int widths[3];
  // The range is inclusive, so 'i' to 'k' fills three entries. Their sum equals the extent only if
  // a run is the plain sum of its rounded advances, without kerning.
  ASSERT_TRUE(GetCharWidthA(s.dc(), 'i', 'k', widths));
  SIZE sz;
  GetTextExtentPoint32A(s.dc(), "ijk", 3, &sz);
  EXPECT_EQ(widths[0] + widths[1] + widths[2], sz.cx);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, PositiveHeightIsTheCellHeight) {
  Surface s(10, 10);
  HFONT f = Font("Times New Roman", 30);
  SelectObject(s.dc(), f);
  TEXTMETRICA tm;
  GetTextMetricsA(s.dc(), &tm);
  // A positive 30 covers ascent plus descent together; -30 would size the em and give a taller
  // cell.
  EXPECT_NEAR(tm.tmHeight, 30, 1);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, MappedHeightsScaleWithTheMapping) {
  Surface s(10, 10);
  SetMapMode(s.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(s.dc(), 720, 720, nullptr);
  // 720 units on 96 pixels make 7.5 units a pixel, so the font's 120 units become a 16 pixel em.
  // The slack of 8 units below is about one pixel.
  SetViewportExtEx(s.dc(), 96, 96, nullptr);
  HFONT f = Font("Arial", -120);  // 12 points in 1/720 inch
  SelectObject(s.dc(), f);
  TEXTMETRICA tm;
  GetTextMetricsA(s.dc(), &tm);
  // 16 pixels of em, reported back in 1/720 inch.
  EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 120, 8);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, TextDrawsInTheTextColourWithinItsExtent) {
  Surface s(120, 40);
  HFONT f = Font("Arial", -20);
  SelectObject(s.dc(), f);
  SetTextColor(s.dc(), RGB(0, 0, 0));
  // With no background filled, the ink bounds are those of the letters and not of the cell.
  SetBkMode(s.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(s.dc(), 10, 5, "HHH", 3));
  SIZE sz;
  GetTextExtentPoint32A(s.dc(), "HHH", 3, &sz);
  RECT ink = s.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + sz.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + sz.cy);
  // Guards against letters piled on one spot, which would pass the four bounds above.
  EXPECT_GT(ink.right - ink.left, sz.cx / 2);
  // Antialiased edges on a colour surface; some pixel fully black.
  bool black = false;
  for (COLORREF c : s.Pixels()) black |= c == RGB(0, 0, 0);
  EXPECT_TRUE(black);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, AlignmentMovesTheReferencePoint) {
  struct Case {
    UINT align;
    int dx_from_right;  // ink right relative to x: <= 0 for right alignment
  };
  HFONT f = Font("Arial", -20);
  // Both surfaces get the same letter at the same point. Surface a keeps the default left and top
  // alignment, so differences in the ink come from the alignment alone.
  Surface a(200, 60), b(200, 60);
  for (Surface* s : {&a, &b}) {
    SelectObject(s->dc(), f);
    SetBkMode(s->dc(), TRANSPARENT);
  }
  TextOutA(a.dc(), 100, 30, "W", 1);
  SetTextAlign(b.dc(), TA_RIGHT | TA_BASELINE);
  TextOutA(b.dc(), 100, 30, "W", 1);
  RECT ia = a.Ink(), ib = b.Ink();
  EXPECT_GE(ia.left, 99);
  EXPECT_LE(ib.right, 101);
  EXPECT_LE(ib.bottom, 31);  // baseline at y = 30
  // The top-aligned letter hangs below y = 30 while the other stands on it, so the first one's ink
  // begins lower.
  EXPECT_GT(ia.top, ib.top);
  for (Surface* s : {&a, &b}) SelectObject(s->dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, OpaqueModeFillsTheCellWithTheBackground) {
  Surface s(100, 40);
  HFONT f = Font("Arial", -16);
  SelectObject(s.dc(), f);
  SetBkMode(s.dc(), OPAQUE);
  SetBkColor(s.dc(), RGB(0, 0, 255));
  TextOutA(s.dc(), 0, 0, "ab", 2);
  SIZE sz;
  GetTextExtentPoint32A(s.dc(), "ab", 2, &sz);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  // The extent is exclusive: the last cell pixel is at cx - 1, cy - 1, and column cx stays white.
  EXPECT_EQ(s.At(sz.cx - 1, sz.cy - 1), RGB(0, 0, 255));
  EXPECT_EQ(s.At(sz.cx, 0), RGB(255, 255, 255));
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, MonochromeBitmapsGetPureBlackText) {
  HDC dc = CreateCompatibleDC(0);
  // One bit a pixel leaves no room for grey, so glyph coverage has to end up as black or white.
  HBITMAP bm = CreateBitmap(60, 30, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  PatBlt(dc, 0, 0, 60, 30, WHITENESS);
  HFONT f = Font("Arial", -20);
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 2, 2, "AB", 2);
  int black = 0, other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(0, 0, 0)) ++black;
      else if (c != RGB(255, 255, 255)) ++other;
    }
  // Rules out an empty drawing, which would also leave the count of other colours at zero.
  EXPECT_GT(black, 20);
  EXPECT_EQ(other, 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, old);
  DeleteObject(f);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(FontText, ExtTextOutUsesTheGivenAdvances) {
  Surface s(200, 40);
  HFONT f = Font("Courier New", -16);
  SelectObject(s.dc(), f);
  SetBkMode(s.dc(), TRANSPARENT);
  // These replace the font's own advances: the letters start at 0, 50 and 100, so the ink spans at
  // least two advances.
  INT dx[3] = {50, 50, 50};
  ExtTextOutA(s.dc(), 0, 0, 0, nullptr, "III", 3, dx);
  RECT ink = s.Ink();
  EXPECT_GE(ink.right - ink.left, 100);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, ClippedTextStaysInItsRectangle) {
  Surface s(100, 40);
  HFONT f = Font("Arial", -24);
  SelectObject(s.dc(), f);
  // A single W at this size is wider than 12 pixels, so only the clip can keep the ink inside.
  RECT r = {0, 0, 12, 40};
  ExtTextOutA(s.dc(), 0, 0, ETO_CLIPPED, &r, "WWWW", 4, nullptr);
  EXPECT_LE(s.Ink().right, 12);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontText, DrawTextCentresASingleLine) {
  Surface s(200, 50);
  HFONT f = Font("Arial", -14);
  SelectObject(s.dc(), f);
  SetBkMode(s.dc(), TRANSPARENT);
  RECT r = {0, 0, 200, 50};
  // The length -1 means the text runs to its terminating null. DT_VCENTER takes effect only
  // together with DT_SINGLELINE.
  int h = DrawTextA(s.dc(), "&OK", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_GT(h, 0);
  RECT ink = s.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 25, 4);
  // The mnemonic is underlined just below the baseline; "&&" is one "&".
  Surface plain(200, 50), marked(200, 50);
  for (Surface* m : {&plain, &marked}) {
    SelectObject(m->dc(), f);
    SetBkMode(m->dc(), TRANSPARENT);
  }
  RECT box = {0, 0, 200, 50};
  DrawTextA(plain.dc(), "Save", -1, &box, DT_SINGLELINE);
  DrawTextA(marked.dc(), "&Save", -1, &box, DT_SINGLELINE);
  // "Save" has no descender, so lower ink can only be the underline. The equal left edge below
  // shows that the prefix character takes no room.
  EXPECT_GT(marked.Ink().bottom, plain.Ink().bottom);
  EXPECT_EQ(marked.Ink().left, plain.Ink().left);
  Surface amp(200, 50), amp2(200, 50);
  SelectObject(amp.dc(), f);
  SelectObject(amp2.dc(), f);
  DrawTextA(amp.dc(), "A&&B", -1, &box, DT_SINGLELINE);
  DrawTextA(amp2.dc(), "A&B", -1, &box, DT_SINGLELINE | DT_NOPREFIX);
  // DT_NOPREFIX makes the single ampersand literal, so both calls must produce A&B pixel for
  // pixel.
  EXPECT_EQ(amp.Pixels(), amp2.Pixels());
  for (Surface* m : {&plain, &marked, &amp, &amp2}) SelectObject(m->dc(), GetStockObject(SYSTEM_FONT));
  RECT calc = {0, 0, 0, 0};
  DrawTextA(s.dc(), "OK", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  SIZE sz;
  GetTextExtentPoint32A(s.dc(), "OK", 2, &sz);
  EXPECT_EQ(calc.right, sz.cx);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// CR, LF and CR LF each end a line: texts joined with a bare carriage
// return (the add-ins' explanations) show one reason a line.
TEST(FontText, DrawTextBreaksLinesAtCarriageReturnsAndLineFeeds) {
  Surface s(10, 10);
  // The line count is the number of breaks plus one, so a break at the end still opens an empty
  // line: "one\r" is 2. "\r\n" is one break, but "\n\r" is two.
  struct Case {
    const char* text;
    int lines;
  };
  const Case cases[] = {{"one", 1}, {"one\rtwo", 2}, {"one\ntwo", 2}, {"one\r\ntwo", 2},
                        {"one\r\rtwo", 3}, {"one\n\rtwo", 3}, {"one\r", 2}};
  RECT line = {0, 0, 0, 0};
  DrawTextA(s.dc(), "one", -1, &line, DT_CALCRECT);
  // Heights below are multiples of this one, which keeps font metrics out of the table. Were it
  // zero, any line count would pass.
  ASSERT_GT(line.bottom, 0);
  for (const Case& c : cases) {
    RECT r = {0, 0, 0, 0};
    DrawTextA(s.dc(), c.text, -1, &r, DT_CALCRECT);
    EXPECT_EQ(r.bottom, c.lines * line.bottom) << c.lines;
    RECT single = {0, 0, 0, 0};
    // DT_SINGLELINE does not break at CR or LF, so the height stays that of one line for each
    // text.
    DrawTextA(s.dc(), c.text, -1, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.bottom, line.bottom);
  }
}

TEST(FontText, GetFontDataTellsTrueTypeFromRaster) {
  Surface s(10, 10);
  HFONT f = Font("Arial", -12);
  SelectObject(s.dc(), f);
  // Table 0 with no buffer asks for the size of the whole font file, which a raster font such as
  // the system font cannot answer.
  EXPECT_NE(GetFontData(s.dc(), 0, 0, nullptr, 0), GDI_ERROR);
  // Table tags hold their first letter in the lowest byte: 0x68, 0x65, 0x61, 0x64 spell "head".
  BYTE head[4];
  // 'head' table, version 1.0.
  EXPECT_EQ(GetFontData(s.dc(), 0x64616568u, 0, head, 4), 4u);
  // The version is stored with the high byte first, as 00 01 00 00, so the 1 is in the second
  // byte.
  EXPECT_EQ(head[1], 1);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetFontData(s.dc(), 0, 0, nullptr, 0), GDI_ERROR);
  DeleteObject(f);
}

// Both vectors grow by one entry in each callback, so equal indexes describe the same face.
struct Seen {
  std::vector<std::string> faces;
  std::vector<DWORD> types;
};

// The result object travels as an LPARAM and must outlive the enumeration. Returning 1 continues;
// 0 would stop after the first face.
int CALLBACK Collect(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  seen->faces.push_back(lf->lfFaceName);
  seen->types.push_back(type);
  return 1;
}

TEST(FontText, EnumerationListsTheFixedSet) {
  Seen seen;
  HDC dc = GetDC(0);
  EnumFontFamiliesA(dc, nullptr, &Collect, reinterpret_cast<LPARAM>(&seen));
  std::vector<std::string> want = {"Arial",       "Courier New",      "Times New Roman",
                                   "Symbol",      "DejaVu Sans",      "DejaVu Sans Mono",
                                   "DejaVu Serif", "System"};
  // The comparison includes the order, and the checks of the first and last type rely on it.
  EXPECT_EQ(seen.faces, want);
  EXPECT_EQ(seen.types.back(), DWORD(RASTER_FONTTYPE));
  EXPECT_EQ(seen.types.front(), DWORD(TRUETYPE_FONTTYPE));
  Seen arial;
  // A named family lists its styles instead of the families, and the lower case name still finds
  // Arial.
  EnumFontFamiliesA(dc, "arial", &Collect, reinterpret_cast<LPARAM>(&arial));
  EXPECT_EQ(arial.faces.size(), 4u);  // regular, italic, bold, bold italic
  ReleaseDC(0, dc);
}

TEST(FontText, FontObjectsReadBackAndDelete) {
  HFONT f = Font("Times New Roman", -30, FW_BOLD, true);
  LOGFONTA lf;
  ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -30);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(GetObjectType(f), DWORD(OBJ_FONT));
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_FALSE(DeleteObject(f));
  // Stock fonts are never deleted.
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));
  // No font is selected here: a new DC starts with the system font, whose weight is checked below.
  Surface s(10, 10);
  TEXTMETRICA tm;
  EXPECT_TRUE(GetTextMetricsA(s.dc(), &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);  // the system font
}

TEST(FontText, BadInputFailsCleanly) {
  Surface s(10, 10);
  SIZE sz;
  // Unlike in DrawTextA, -1 does not ask for the length to be counted; it is an error.
  EXPECT_FALSE(GetTextExtentPoint32A(s.dc(), "x", -1, &sz));
  EXPECT_FALSE(GetTextExtentPoint32A(0, "x", 1, &sz));
  EXPECT_FALSE(TextOutA(s.dc(), 0, 0, "x", -5));
  int w[2];
  // 300 is no single-byte character. The call must fail rather than write 291 widths into two
  // entries.
  EXPECT_FALSE(GetCharWidthA(s.dc(), 10, 300, w));
  // A font of absurd size measures and draws without a giant mask.
  HFONT huge = Font("Arial", -2000000000);
  SelectObject(s.dc(), huge);
  EXPECT_TRUE(TextOutA(s.dc(), 0, 0, "Wide", 4));
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(huge);
  EXPECT_EQ(AddFontResourceA("/no/such/file.fon"), 0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), HFONT(0));
}

TEST(FontText, CaretInvertsItsBlockAndHidesAgain) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FontCaretTest";
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  RegisterClassA(&wc);
  HWND w = CreateWindowA("FontCaretTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(w, HWND(0));
  UpdateWindow(w);
  HDC dc = GetDC(w);
  COLORREF before = GetPixel(dc, 5, 5);
  // Without a bitmap the caret is a solid block, 2 wide and 10 high. Placed at (4, 0) it covers
  // columns 4 and 5, so the sampled pixel (5, 5) lies inside.
  ASSERT_TRUE(CreateCaret(w, 0, 2, 10));
  SetCaretPos(4, 0);
  ShowCaret(w);
  EXPECT_NE(GetPixel(dc, 5, 5), before);
  // A repaint of the window keeps the caret on screen.
  InvalidateRect(w, nullptr, TRUE);
  // UpdateWindow delivers the pending paint before it returns, so the next read sees the window
  // after its background was erased.
  UpdateWindow(w);
  EXPECT_NE(GetPixel(dc, 5, 5), before);
  HideCaret(w);
  // Inverting a second time restores the pixel, even with a repaint in between.
  EXPECT_EQ(GetPixel(dc, 5, 5), before);
  DestroyCaret();
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

}  // namespace
