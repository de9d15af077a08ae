#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A fresh cache and font list with a 300 x 100 bitmap as the target.
class FontCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(300, 100, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    PatBlt(dc_, 0, 0, 300, 100, WHITENESS);
    QELSetTargetDC(dc_);
    QELBuildFontList();
  }
  void TearDown() override {
    QELSetFontPrinterIC(0);
    QELSetPrinterMetrics(0);
    QELResetMapping();
    QELFreeFontCache();
    QELFreeFontLists();
    QELClearTarget();
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  int32_t RefCount(HFONT f) {
    int32_t i = -1;
    for (int32_t k = 0; k < qelFontCacheCount(); ++k)
      if (qelFontCacheEntryAt(k)->font == f && f != 0) i = k;
    return i < 0 ? -1 : qelFontCacheEntryAt(i)->ref_count;
  }
  void MapVirtual() {
    RECT local = {0, 0, 299, 99}, virt = {0, 0, 2249, 749};  // 96 dpi, 1/720 inch
    QELSetMapping(&local, &virt);
  }
  TempHome home_;
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(FontCache, EqualRequestsShareOneFontUntilTheLastDelete) {
  HFONT a = QELLoadFontName("Arial", 20, kQELBold);
  HFONT b = QELLoadFontName("arial", 20, kQELBold);
  ASSERT_NE(a, HFONT(0));
  EXPECT_EQ(a, b);
  EXPECT_EQ(RefCount(a), 2);
  QELDeleteFont(a);
  EXPECT_EQ(GetObjectType(a), DWORD(OBJ_FONT));
  QELDeleteFont(b);
  EXPECT_EQ(GetObjectType(a), 0u);
  int32_t index = -1;
  // The entry keeps its name: the same request revives it with a new font.
  ASSERT_EQ(QELFindFontCacheEntry("Arial", 20, kQELBold, &index), 1);
  HFONT c = QELLoadFontName("Arial", 20, kQELBold);
  EXPECT_NE(c, HFONT(0));
  EXPECT_EQ(QELFontCacheFont(index), c);
  EXPECT_EQ(RefCount(c), 1);
  QELDeleteFont(c);
  // A font given back too often changes nothing.
  QELDeleteFont(c);
  EXPECT_EQ(qelFontCacheEntryAt(index)->ref_count, 0);
}

// A face name longer than an entry holds is found again as it was kept,
// not added anew on every request.
TEST_F(FontCache, ALongFaceNameIsFoundAgain) {
  std::string face = "Arial" + std::string(40, 'x');
  HFONT a = QELLoadFontName(face.c_str(), 20, 0);
  int32_t entries = qelFontCacheCount();
  HFONT b = QELLoadFontName(face.c_str(), 20, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(qelFontCacheCount(), entries);
  EXPECT_EQ(RefCount(a), 2);
  int32_t index = -1;
  EXPECT_EQ(QELFindFontCacheEntry(face.c_str(), 20, 0, &index), 1);
  // A name that only starts like the kept one is another face.
  EXPECT_EQ(QELFindFontCacheEntry(face.substr(0, 20).c_str(), 20, 0, &index), 0);
  QELDeleteFont(a);
  QELDeleteFont(b);
}

// A request made before the font list exists leaves an entry without a
// font; the next request makes the font and must measure it too, or text
// in it is laid out with no ascent (its baseline on the top edge).
TEST_F(FontCache, AnEntryWhoseFontCameLaterIsMeasured) {
  QELFreeFontLists();
  EXPECT_EQ(QELLoadFontName("Arial", 20, 0), HFONT(0));
  QELBuildFontList();
  HFONT f = QELLoadFontName("Arial", 20, 0);
  ASSERT_NE(f, HFONT(0));
  int16_t ascent = 0, descent = 0, overhang = 0;
  ASSERT_EQ(QELGetCachedFontMetrics(f, &ascent, &descent, &overhang, nullptr), 1);
  EXPECT_GT(ascent, 10);
  EXPECT_GT(descent, 0);
  QELDeleteFont(f);
}

TEST_F(FontCache, StylesSizesAndMappingMakeSeparateEntries) {
  HFONT plain = QELLoadFontName("Arial", 20, 0);
  HFONT italic = QELLoadFontName("Arial", 20, kQELItalic);
  HFONT bigger = QELLoadFontName("Arial", 22, 0);
  MapVirtual();
  HFONT mapped = QELLoadFontName("Arial", 20, 0);
  std::vector<HFONT> all = {plain, italic, bigger, mapped};
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]);
  for (HFONT f : all) QELDeleteFont(f);
}

TEST_F(FontCache, TheKeepMarkIsNotAReference) {
  HFONT f = QELLoadFontName("Times New Roman", 16, 0);
  QELKeepFont(f, 1);
  EXPECT_EQ(RefCount(f), 0x8001);
  QELKeepFont(f, 0);
  EXPECT_EQ(GetObjectType(f), DWORD(OBJ_FONT));  // still referenced once
  QELKeepFont(f, 1);
  QELDeleteFont(f);  // clears the mark and gives the reference back
  EXPECT_EQ(GetObjectType(f), 0u);
}

TEST_F(FontCache, UnreferencedEntriesAreReusedRatherThanGrown) {
  for (int i = 0; i < 60; ++i) QELDeleteFont(QELLoadFontName("Arial", 8 + i, 0));
  EXPECT_LE(qelFontCacheCount(), 21);
}

TEST_F(FontCache, CurrentFontMetricsAndWidths) {
  HFONT f = QELLoadFontName("Arial", 16, 0);
  QELSetFont(f);
  TEXTMETRICA tm;
  GetTextMetricsA(dc_, &tm);
  EXPECT_EQ(QELAscent(), tm.tmAscent);
  EXPECT_EQ(QELDescent(), tm.tmDescent);
  EXPECT_EQ(QELYSize(2), 2 * tm.tmHeight);
  SIZE sz;
  GetTextExtentPoint32A(dc_, "Benzene", 7, &sz);
  EXPECT_EQ(QELStringWidth("Benzene"), sz.cx);
  EXPECT_EQ(QELTextWidth("Benzene", 1, 3), QELStringWidth("en"));
  int32_t w[3];
  QELCharWidths('a', 'c', w);
  EXPECT_EQ(w[0] + w[1] + w[2], QELStringWidth("abc"));
  const QELFontCacheEntry* e = QELFindFontEntry(f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->screen_ascent, tm.tmAscent);
  EXPECT_EQ(e->screen_widths['W' - 32], QELStringWidth("W"));
  EXPECT_EQ(QELFontDataValue(), 150);  // TrueType
  QELDeleteFont(f);
  EXPECT_EQ(QELGetFont(), HFONT(0));
  QELSetFont(QELSystemFont());
  EXPECT_EQ(QELFontDataValue(), 45);  // the raster system face
}

TEST_F(FontCache, PrinterMetricsSumThePrinterWidths) {
  MapVirtual();
  QELSetFontPrinterIC(CreateICA("pdf", "VOKA PDF", nullptr, nullptr));
  QELSetPrinterMetrics(1);
  HFONT f = QELLoadFontName("Arial", 120, 0);
  QELSetFont(f);
  int32_t w[256];
  QELCharWidths(0, 255, w);
  EXPECT_EQ(QELStringWidth("ab"), w['a'] + w['b'] - QELOverhang());
  EXPECT_GT(w[255], 0);
  // In virtual units: a 12-point "M" is about 0.8 of 120.
  EXPECT_NEAR(w['M'], 100, 5);
  // n characters overlap n - 1 times by the overhang (a synthesized bold
  // or italic face has one).
  QELFontCacheEntry* e = QELFindFontEntry(f);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->printer_valid);
  e->printer_overhang = 3;
  QELRefreshFontMetrics();
  EXPECT_EQ(QELOverhang(), 3);
  EXPECT_EQ(QELStringWidth("abc"), w['a'] + w['b'] + w['c'] - 2 * 3);
  EXPECT_EQ(QELStringWidth("a"), w['a']);
  e->printer_overhang = 0;
  QELRefreshFontMetrics();
  // The screen measures the same text in whole pixels, rounded apart.
  QELSetPrinterMetrics(0);
  QELRefreshFontMetrics();
  EXPECT_NEAR(QELStringWidth("ab"), w['a'] + w['b'], 16);
  QELDeleteFont(f);
}

TEST_F(FontCache, ConvertedSizesRoundToWholePoints) {
  EXPECT_EQ(qelRoundConvertedSize(114), 110);
  EXPECT_EQ(qelRoundConvertedSize(115), 120);
  QELFreeFontCache();
  WriteProfileString("VOKA", "RoundConvertedFont", "nO");
  QELInitFontCache();
  EXPECT_EQ(qelRoundConvertedSize(114), 114);
  // A 12-point cell loses its internal leading.
  int32_t h = QELSubtractInternalLeading("Arial", 120, 0);
  EXPECT_GT(h, 90);
  EXPECT_LT(h, 120);
}

TEST_F(FontCache, ConvertingByThePrinterMeasuresOnThePrinter) {
  // Character heights without internal leading, in 1/720 inch, measured
  // directly on a DC mapped like the conversion maps it.
  auto measured = [](HDC dc, int32_t size) {
    HFONT f = QELCreateFont("Arial", -size, 0);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(f);
    return tm.tmHeight - tm.tmInternalLeading;
  };
  HDC printer = CreateICA("pdf", "VOKA PDF", nullptr, nullptr);
  ASSERT_NE(printer, 0u);
  QELMapTo720(printer);
  HDC screen = GetDC(0);
  SaveDC(screen);
  QELMapTo720(screen);
  // A size whose screen pixels round it differently from the printer's dots.
  int32_t size = 0;
  for (int32_t s = 95; s <= 145 && size == 0; ++s)
    if (measured(screen, s) != measured(printer, s)) size = s;
  ASSERT_NE(size, 0);
  const int32_t on_screen = measured(screen, size), on_printer = measured(printer, size);
  RestoreDC(screen, -1);
  ReleaseDC(0, screen);
  DeleteDC(printer);

  QELFreeFontCache();
  WriteProfileString("VOKA", "RoundConvertedFont", "NO");
  QELInitFontCache();
  QELSetFontPrinterIC(CreateICA("pdf", "VOKA PDF", nullptr, nullptr));
  EXPECT_EQ(QELSubtractInternalLeading("Arial", size, 0), on_screen);  // setting missing: off
  QELFreeFontCache();
  WriteProfileString("VOKA", "FontConvertByPrinter", "yEs");
  QELInitFontCache();
  QELSetFontPrinterIC(CreateICA("pdf", "VOKA PDF", nullptr, nullptr));
  EXPECT_EQ(QELSubtractInternalLeading("Arial", size, 0), on_printer);
  QELFreeFontCache();
  WriteProfileString("VOKA", "FontConvertByPrinter", "YESS");  // read as "YESS": off
  QELInitFontCache();
  QELSetFontPrinterIC(CreateICA("pdf", "VOKA PDF", nullptr, nullptr));
  EXPECT_EQ(QELSubtractInternalLeading("Arial", size, 0), on_screen);
}

TEST_F(FontCache, TransparentTextLeavesTheBackgroundAndRestoresTheMode) {
  HFONT f = QELLoadFontName("Arial", 20, 0);
  QELSetFont(f);
  QELSetOpaque(1);
  QELDrawText(10, 10, "X", 1);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(255, 255, 255));
  QELDrawText(10, 40, "Xylene", 0);
  QELDeleteFont(f);
}

TEST_F(FontCache, SymbolStringsInTheAnsiCodePage) {
  EXPECT_STREQ(QELAngstromString(), "\xC5");
  EXPECT_STREQ(QELDegreeString(), "\xB0");
  EXPECT_STREQ(QELMiddleDotString(), "\xB7");
}

TEST_F(FontCache, TheFaceListSkipsSystemAndSortsByName) {
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  ASSERT_NE(list, HGLOBAL(0));
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    char name[40];
    QELGetFontListName(list, i, name, sizeof name);
    names.push_back(name);
    EXPECT_NE(strcasecmp(name, "system"), 0);
  }
  ASSERT_GE(names.size(), 7u);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0);
  QELFontListEntry e;
  EXPECT_EQ(QELFindFont("times new roman", &e), 1);
  EXPECT_STREQ(e.face, "Times New Roman");
  EXPECT_EQ(QELIsTrueTypeFont("Arial"), 1);
  EXPECT_EQ(QELIsDeviceFont("Arial"), 0);
  EXPECT_EQ(QELFindFont("System", &e), 0);
  char def[16];
  QELDefaultFontName(def);
  EXPECT_STREQ(def, "system");
}

TEST_F(FontCache, TrueTypeFacesOfferTheNineStandardSizes) {
  int32_t sizes[4];
  int32_t total = QELGetFontSizes("Arial", sizes, 4);
  EXPECT_EQ(total, 9);
  EXPECT_EQ(sizes[0], 60);
  EXPECT_EQ(sizes[3], 120);
  int32_t all[9];
  QELGetFontSizes("Courier New", all, 9);
  EXPECT_EQ(all[8], 480);
}

TEST_F(FontCache, RasterSizesKeepOneStyleClassInOrder) {
  QELGetFontSizes("nothing", nullptr, 0);
  QELAddFontSize(4, 16);
  QELAddFontSize(4, 13);
  QELAddFontSize(4, 16);
  int32_t total = QELGetFontSizes("System", nullptr, 0);
  EXPECT_EQ(total, 1);  // the raster System face has one size
}

// One enumerated style of a raster face after another, as the
// enumeration reports them: each row's style picks the class from the
// list's class so far; a new class empties the list, the same class adds
// the size in order and once.
TEST_F(FontCache, RasterStylesSwitchTheSizeListsClass) {
  struct Row {
    bool italic;
    LONG weight;
    LONG pixels;  // character height without internal leading
    int32_t style_class;
    std::vector<int32_t> sizes;  // decipoints at 96 pixels an inch
  };
  const Row rows[] = {
      {true, FW_BOLD, 16, 1, {120}},          // nothing upright or light: the last class
      {true, FW_NORMAL, 13, 2, {98}},         // light italic under class 3: a new class, the list emptied
      {false, FW_BOLD, 20, 3, {150}},         // upright under class 4
      {false, FW_BOLD, 16, 3, {120, 150}},    // same class: in order
      {false, FW_SEMIBOLD, 16, 3, {120, 150}},  // the same size once
      {true, FW_NORMAL, 10, 1, {75}},         // light italic at class 3 falls to class 1
      {false, 550, 16, 4, {120}},             // upright below 551: class 4 whatever came before
      {false, 551, 20, 1, {150}},             // upright bold at class 4: class 1
  };
  QELGetFontSizes("nothing", nullptr, 0);
  int32_t style_class = -1;
  ASSERT_EQ(QELFontSizeListForTest(nullptr, 0, &style_class), 0);
  EXPECT_EQ(style_class, 0);
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(n++);
    TEXTMETRICA tm = {};
    tm.tmItalic = row.italic ? 1 : 0;
    tm.tmWeight = row.weight;
    tm.tmInternalLeading = 3;
    tm.tmHeight = row.pixels + tm.tmInternalLeading;
    EXPECT_EQ(QELFontSizes(nullptr, &tm, RASTER_FONTTYPE, 0), 1);
    int32_t sizes[8] = {};
    int32_t count = QELFontSizeListForTest(sizes, 8, &style_class);
    EXPECT_EQ(style_class, row.style_class);
    EXPECT_EQ(std::vector<int32_t>(sizes, sizes + count), row.sizes);
  }
  // A scalable face replaces whatever a raster face left and ends its
  // enumeration.
  TEXTMETRICA tm = {};
  EXPECT_EQ(QELFontSizes(nullptr, &tm, TRUETYPE_FONTTYPE, 0), 0);
  EXPECT_EQ(QELFontSizeListForTest(nullptr, 0, nullptr), 9);
}

// Each face the enumeration reports is listed once per name (compared
// case-sensitively) and pitch; the System face is never listed.
TEST_F(FontCache, AFaceIsListedOncePerNameAndPitch) {
  QELFreeFontLists();
  struct Row {
    const char* face;
    BYTE pitch_family;
    DWORD type;
    int32_t count_after;
  } rows[] = {
      {"Arial", 0x22, TRUETYPE_FONTTYPE, 1},
      {"Arial", 0x22, DEVICE_FONTTYPE, 1},    // the same face from the printer
      {"arial", 0x22, TRUETYPE_FONTTYPE, 2},  // another spelling
      {"Arial", 0x12, DEVICE_FONTTYPE, 3},    // another pitch
      {"SYSTEM", 0x22, RASTER_FONTTYPE, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.face);
    LOGFONTA lf = {};
    std::strncpy(lf.lfFaceName, row.face, LF_FACESIZE - 1);
    lf.lfPitchAndFamily = row.pitch_family;
    EXPECT_EQ(QELFontNames(&lf, nullptr, row.type, 0), 1);
    int32_t count = 0;
    QELGetFontList(&count);
    EXPECT_EQ(count, row.count_after);
  }
  QELFontListEntry entry = {};
  ASSERT_EQ(QELFindFont("ARIAL", &entry), 1);
  EXPECT_EQ(entry.font_type, static_cast<int32_t>(TRUETYPE_FONTTYPE));  // the first listed
  EXPECT_EQ(QELIsDeviceFont("Arial"), 0);
}

// The default printer is named by device, driver and port; a value that
// lacks one of them names no printer.
TEST_F(FontCache, ThePrinterInformationContextNeedsAllThreeNames) {
  struct Row {
    const char* device;
    bool context;
  } rows[] = {{"", false},
              {"VOKA PDF", false},
              {"VOKA PDF,pdf", false},
              {"VOKA PDF,pdf,", false},
              {",pdf,print", false},
              {"VOKA PDF,,print", false},
              {"VOKA PDF,pdf,print", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.device);
    WriteProfileString("windows", "device", row.device);
    HDC ic = QELCreateDefaultPrinterIC();
    EXPECT_EQ(ic != 0, row.context);
    if (ic != 0) DeleteDC(ic);
  }
  WriteProfileString("windows", "device", "");
}

TEST_F(FontCache, AFaceListedByDisplayAndPrinterOnce) {
  WriteProfileString("windows", "device", "VOKA PDF,pdf,print");
  QELBuildFontList();
  int32_t with_printer = 0;
  QELGetFontList(&with_printer);
  int32_t count = 0;
  QELFreeFontLists();
  WriteProfileString("windows", "device", "");
  QELBuildFontList();
  QELGetFontList(&count);
  EXPECT_EQ(with_printer, count);
  EXPECT_EQ(QELCreateDefaultPrinterIC(), HDC(0));
}

}  // namespace
