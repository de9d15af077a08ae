// The molecule font table: sharing of equal descriptions, the text-only
// style bits, the font cache per entry and the system-font entry.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"

#include "sketch/view/tests/font_description_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Leaves mask and alignment at 0, so the entries made here differ by face, size and style alone.
FontSpec Spec(const char* face, int32_t size, int32_t style) { return MakeFontSpec(face, size, style); }

// A bitmap drawing target mapped at 7.5 virtual units a pixel (96 dpi).
class FontTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(100, 100, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    QELSetTargetDC(dc_);
    QELCreateDefaultObjects();
    QELBuildFontList();
    // An inch is 720 virtual units and 96 pixels here, hence the 7.5. The device size test depends
    // on this ratio.
    RECT local{0, 0, 959, 959};
    RECT virt{0, 0, 7200, 7200};
    QELSetMapping(&local, &virt);
    InitMoleculeFontTable();
  }
  // Takes things down from the users to what they use: the table lets go of its fonts before the
  // font cache is freed, and the system font replaces the current one before the target is
  // cleared.
  void TearDown() override {
    ClearDefaultMoleculeFonts();
    QELFreeFontCache();
    QELFreeFontLists();
    QELResetMapping();
    QELSetFont(QELSystemFont());
    QELClearTarget();
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  TempHome home_;
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(FontTable, EqualDescriptionsShareOneEntry) {
  FontSpec a = Spec("ShareFace", 140, kFontBold);
  int32_t i = AddFontToTable(&a);
  // Index 0 belongs to the system font, so an added description must land above it.
  EXPECT_GT(i, 0);
  EXPECT_EQ(AddFontToTable(&a), i);
  // Superscript belongs to the text: bold superscript is the bold entry,
  // and the caller's record keeps its bits.
  FontSpec sup = Spec("ShareFace", 140, kFontBold | kFontSuperscript);
  EXPECT_EQ(AddFontToTable(&sup), i);
  EXPECT_EQ(sup.fontStyle, kFontBold | kFontSuperscript);
  FontSpec stored;
  ASSERT_EQ(GetTableFont(i, &stored), 1);
  EXPECT_EQ(stored.fontStyle, kFontBold);
  // The caller passed a mask of 0, but the table stores 63, the six lowest bits set. Code that
  // compares a stored record with its source must expect this difference.
  EXPECT_EQ(stored.fontStyleMask, 63);
  // Adding only records the description. The font itself is made when the entry is first selected.
  EXPECT_EQ(stored.fontNormal, HFONT(0));
  // The face compares case-sensitively; size and style tell entries apart.
  FontSpec lower = Spec("shareface", 140, kFontBold);
  FontSpec bigger = Spec("ShareFace", 160, kFontBold);
  FontSpec plain = Spec("ShareFace", 140, 0);
  int32_t others[] = {AddFontToTable(&lower), AddFontToTable(&bigger), AddFontToTable(&plain)};
  for (int32_t o : others) EXPECT_NE(o, i);
  EXPECT_NE(others[0], others[1]);
  EXPECT_NE(others[1], others[2]);
}

TEST_F(FontTable, EntryZeroIsTheSystemFontAndBadIndexesCopyNothing) {
  FontSpec f = Spec("untouched", 1, 0);
  ASSERT_EQ(GetTableFont(0, &f), 1);
  EXPECT_STREQ(f.faceName, "system");
  EXPECT_EQ(f.fontNormal, QELSystemFont());
  FontSpec keep = Spec("untouched", 1, 0);
  EXPECT_EQ(GetTableFont(-1, &keep), 0);
  // The count is one past the last valid index. The record is filled beforehand so that a stray
  // copy would change its face name.
  EXPECT_EQ(GetTableFont(GetMoleculeFontCountForTest(), &keep), 0);
  EXPECT_STREQ(keep.faceName, "untouched");
  EXPECT_EQ(AddFontToTable(nullptr), 0);
}

TEST_F(FontTable, SelectionCachesUntilTheCacheIsCleared) {
  FontSpec a = Spec("Arial", 130, 0);
  int32_t i = AddFontToTable(&a);
  ASSERT_EQ(SelectTableFont(i), 1);
  FontSpec e;
  GetTableFont(i, &e);
  ASSERT_NE(e.fontNormal, HFONT(0));
  EXPECT_EQ(QELGetFont(), e.fontNormal);
  HFONT first = e.fontNormal;
  // Selecting again must reuse the cached handle rather than make a second font.
  SelectTableFont(i);
  GetTableFont(i, &e);
  EXPECT_EQ(e.fontNormal, first);
  // Clearing drops the made fonts but keeps the descriptions and their indexes, so the same index
  // can be selected again below. Entry 0 keeps its system font throughout.
  ClearDefaultMoleculeFonts();
  GetTableFont(i, &e);
  EXPECT_EQ(e.fontNormal, HFONT(0));
  FontSpec zero;
  GetTableFont(0, &zero);
  EXPECT_EQ(zero.fontNormal, QELSystemFont());
  SelectTableFont(i);
  GetTableFont(i, &e);
  EXPECT_NE(e.fontNormal, HFONT(0));
  // The small font is two thirds of the size.
  ASSERT_EQ(SelectTableFontSmall(i), 1);
  GetTableFont(i, &e);
  QELFontCacheEntry* small = QELFindFontEntry(e.fontSmall);
  ASSERT_NE(small, nullptr);
  // Integer division: 260 / 3 gives 86.
  EXPECT_EQ(small->size, 130 * 2 / 3);
}

// Explicit sizes are given in points and cached in tenths, so 12 becomes 120 whatever size the
// entry has. An entry has a single slot for such a font, and the call with 14 replaces what the
// call with 12 left there.
TEST_F(FontTable, ExplicitSizeIsMadeAgainOnEveryCall) {
  FontSpec a = Spec("Arial", 100, kFontItalic);
  int32_t i = AddFontToTable(&a);
  ASSERT_EQ(SelectTableFontAtSize(i, 12), 1);
  FontSpec e;
  GetTableFont(i, &e);
  QELFontCacheEntry* c12 = QELFindFontEntry(e.fontExplicit);
  ASSERT_NE(c12, nullptr);
  EXPECT_EQ(c12->size, 120);
  SelectTableFontAtSize(i, 14);
  GetTableFont(i, &e);
  QELFontCacheEntry* c14 = QELFindFontEntry(e.fontExplicit);
  ASSERT_NE(c14, nullptr);
  EXPECT_EQ(c14->size, 140);
  EXPECT_EQ(QELGetFont(), e.fontExplicit);
}

// The system entry at an explicit size (the numbers of atoms whose labels
// use the system font, drawn at every paint) holds one reference of its
// font, not one more for each drawing; clearing the fonts gives it back.
TEST_F(FontTable, TheSystemEntryAtASizeHoldsOneReference) {
  HFONT font = 0;
  // Repeats the selection as successive paints would. A reference taken on each pass would leave
  // the count at 3.
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(SelectTableFontAtSize(0, 12), 1);
    font = QELGetFont();
  }
  QELFontCacheEntry* c = QELFindFontEntry(font);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->size, 120);
  EXPECT_EQ(c->ref_count, 1);
  // Moves the current font away first, so that the table's reference is the one being tested when
  // the fonts are cleared.
  QELSetFont(QELSystemFont());
  ClearDefaultMoleculeFonts();
  c = QELFindFontEntry(font);
  // The cache may drop an unused entry or keep it with no references, and both count as given
  // back.
  EXPECT_TRUE(c == nullptr || c->ref_count == 0);
}

TEST_F(FontTable, OutOfRangeSelectsTheSystemFont) {
  FontSpec a = Spec("Arial", 100, 0);
  // Selects a real font first, otherwise the system font might already be current and the checks
  // below would prove nothing.
  SelectTableFont(AddFontToTable(&a));
  ASSERT_NE(QELGetFont(), QELSystemFont());
  // A bad index still reports success, because a usable font has been selected. GetTableFont
  // differs: it returns 0 for the same index.
  EXPECT_EQ(SelectTableFont(-1), 1);
  EXPECT_EQ(QELGetFont(), QELSystemFont());
  SelectTableFont(AddFontToTable(&a));
  EXPECT_EQ(SelectTableFont(GetMoleculeFontCountForTest()), 1);
  EXPECT_EQ(QELGetFont(), QELSystemFont());
}

TEST_F(FontTable, NothingIsSelectedWithoutVirtualMapping) {
  FontSpec a = Spec("NoMapFace", 100, 0);
  int32_t i = AddFontToTable(&a);
  QELResetMapping();
  // Without a mapping each kind of selection reports 0, and the entry must stay without a font so
  // that a later selection can make it at the right scale.
  EXPECT_EQ(SelectTableFont(i), 0);
  EXPECT_EQ(SelectTableFontSmall(i), 0);
  EXPECT_EQ(SelectTableFontAtSize(i, 10), 0);
  FontSpec e;
  GetTableFont(i, &e);
  EXPECT_EQ(e.fontNormal, HFONT(0));
}

TEST_F(FontTable, SizeZeroComesFromTheDeviceSize) {
  FontSpec a = Spec("DeviceSizedFace", 0, 0);
  a.fontDeviceSize = 20;  // 150 virtual units at 7.5 a pixel
  int32_t i = AddFontToTable(&a);
  SelectTableFont(i);
  FontSpec e;
  GetTableFont(i, &e);
  // Selection writes the computed size back into the entry: 20 * 7.5 = 150.
  EXPECT_EQ(e.fontSize, 150);
}

TEST_F(FontTable, DefaultFontsComeFromTheDefaultTextFont) {
  FontSpec d;
  GetDefaultFontSpec(&d);
  EXPECT_STREQ(d.faceName, "Arial");
  EXPECT_EQ(d.fontSize, 120);
  EXPECT_EQ(d.fontAlign, 0x11);
  FontSpec e;
  GetTableFont(AddDefaultFont(), &e);
  EXPECT_STREQ(e.faceName, "Arial");
  EXPECT_EQ(e.fontSize, 120);
  GetTableFont(AddSmallDefaultFont(), &e);
  // The small default is three quarters of the default size, 120 * 3 / 4 = 90, unlike the two
  // thirds used for an entry's small font.
  EXPECT_EQ(e.fontSize, 90);
}

}  // namespace
