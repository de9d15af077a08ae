// Text line rectangles, drawing label pieces and the label piece list.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/printing/printing.h"
#include "platform/draw_recorder.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/geometry/text_line_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A 300 x 100 white bitmap as the drawing target, Arial 20 current.
class TextLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(0);
    bm_ = CreateBitmap(300, 100, 1, 32, nullptr);
    old_ = SelectObject(dc_, bm_);
    PatBlt(dc_, 0, 0, 300, 100, WHITENESS);
    QELSetTargetDC(dc_);
    QELBuildFontList();
    font_ = QELLoadFontName("Arial", 20, 0);
    QELSetFont(font_);
    ClearLabelPieces();
    SetLabelPieceXor(0);
    SetLabelPieceOpaque(0);
  }
  void TearDown() override {
    ClearLabelPieces();
    // Later tests draw labels in the program's plain mode.
    SetLabelPieceXor(0);
    SetLabelPieceOpaque(0);
    QELDeleteFont(font_);
    QELFreeFontCache();
    QELFreeFontLists();
    QELClearTarget();
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  int DarkPixels(const SkRect& r) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (GetPixel(dc_, x, y) != RGB(255, 255, 255)) ++n;
    return n;
  }
  TempHome home_;
  HDC dc_ = 0;
  HBITMAP bm_ = 0;
  HGDIOBJ old_ = 0;
  HFONT font_ = 0;
};

// Each alignment the program's labels use, against the rule: horizontally
// centred, right-aligned or else left at x; vertically top at y, centred
// on y (half of the height above the descent), bottom at y, or else top.
TEST_F(TextLines, EachAlignmentPlacesTheLineByItsFlags) {
  const int32_t width = QELStringWidth("Xylene");
  const int32_t descent = QELDescent();
  const int32_t height = QELAscent() + descent - QELInternalLeading();
  const int32_t x = 100, y = 50;
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t left, top;
  } cases[] = {
      {"left, top by default", 0, x, y},
      {"top", kTextAlignTop, x, y},
      // The link-node label "(L1 - n)" passes 0x11: its low bit must
      // not read as centred or right-aligned.
      {"link-node label", 0x11, x, y},
      // A value text after an atom symbol: left at x, centred on y.
      {"middle", kTextAlignMiddle, x, y - (height - descent) / 2},
      {"centre and middle", kTextAlignCentre | kTextAlignMiddle, x - width / 2, y - (height - descent) / 2},
      {"centre and top", kTextAlignCentre | kTextAlignTop, x - width / 2, y},
      {"right and baseline", kTextAlignRight | kTextAlignBaseline, x - width, y - height},
      {"right and middle", kTextAlignRight | kTextAlignMiddle, x - width, y - (height - descent) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkRect r;
    GetTextRectAt(x, y, "Xylene", c.flags, 0, &r);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
  }
}

// A line is drawn on an opaque background unless its flags ask for a
// transparent one: on black paper an opaque line leaves white around its
// letters, a transparent one none.
TEST_F(TextLines, ALineIsOpaqueUnlessTheTransparentFlagIsSet) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool opaque;
  } cases[] = {
      {"link-node label", 0x11, true},
      {"bracket label", kTextAlignTop | kTextTransparent, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatBlt(dc_, 0, 0, 300, 100, BLACKNESS);
    SetBkColor(dc_, RGB(255, 255, 255));
    SetTextColor(dc_, RGB(0, 0, 0));
    SkRect r;
    GetTextRectAt(20, 20, "(L1 - 2)", c.flags, 0, &r);
    DrawTextLineAt(20, 20, "(L1 - 2)", c.flags, 0);
    const int area = (r.right - r.left + 1) * (r.bottom - r.top + 1);
    if (c.opaque)
      EXPECT_LT(DarkPixels(r), area / 2);
    else
      EXPECT_EQ(DarkPixels(r), area);
  }
}

TEST_F(TextLines, CentringOnACharacterPutsTheAnchorOnItsMiddle) {
  SkRect r;
  GetTextLineRect("OH", &r, 0, 1);
  int32_t o = QELTextWidth("OH", 0, 1);
  EXPECT_EQ(r.left, -(o / 2));
  GetTextLineRect("OH", &r, 0, 2);
  EXPECT_EQ(r.left, -((o + QELStringWidth("OH")) / 2));
}

TEST_F(TextLines, LabelPieceDrawsFromTheLeftEdgeOfItsRectangle) {
  SkRect r;
  GetTextRectAt(40, 20, "N", kTextAlignTop, 0, &r);
  EXPECT_EQ(DrawLabelPiece(r, "N", 0), nullptr);
  EXPECT_GT(DarkPixels(r), 0);
  SkRect left = {0, 0, r.left - 3, 99};
  SkRect right = {r.right + 3, 0, 299, 99};
  EXPECT_EQ(DarkPixels(left), 0);
  EXPECT_EQ(DarkPixels(right), 0);
  // Drawn again in XOR the piece disappears.
  SetLabelPieceXor(1);
  DrawLabelPiece(r, "N", 0);
  EXPECT_EQ(DarkPixels(r), 0);
}

// While printing in virtual coordinates a label piece's text stands 5
// units higher than on the screen; printing without them, or the screen
// in them, keeps it on the piece's baseline.
TEST_F(TextLines, PrintedLabelsInVirtualCoordinatesStandFiveHigher) {
  SkRect r;
  GetTextRectAt(40, 20, "N", kTextAlignTop, 0, &r);
  const int32_t baseline = r.bottom - QELDescent();
  struct Case {
    bool printing, virtualOn;
    int32_t lift;
  } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 5}};
  const RECT page{0, 0, 300, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "printing " << c.printing << " virtual " << c.virtualOn);
    if (c.printing) {
      QELDisableOpenPrintDialog(1);
      ASSERT_EQ(QELOpenPrinter(), 1);
    }
    if (c.virtualOn) QELSetMapping(&page, &page);
    QELSetFont(font_);
    VokaDrawRecorderStart(0);
    DrawLabelPiece(r, "N", 0);
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    QELResetMapping();
    if (c.printing) {
      QELClosePrinter();
      QELResetPrinter();
      QELSetTargetDC(dc_);
    }
    int32_t y = INT32_MIN;
    for (const VokaDrawRecord& d : log)
      if (d.kind == VOKA_DRAW_TEXT && d.text == "N" && !d.logical.empty()) y = d.logical[0].y;
    ASSERT_NE(y, INT32_MIN);
    EXPECT_EQ(baseline - y, c.lift);
  }
}

TEST_F(TextLines, LabelPiecesAreRecordedPastEighty) {
  constexpr int32_t kPieces = 100;
  for (int32_t k = 0; k < kPieces; ++k) {
    SkRect r = {k, 0, k + 10, 10};
    SkRect* stored = DrawLabelPiece(r, "C", 1);
    ASSERT_NE(stored, nullptr) << k;
    EXPECT_EQ(stored->bottom, 10 + QELDescent());
  }
  EXPECT_EQ(GetLabelPieceCount(), kPieces);
  SkRect last;
  ASSERT_TRUE(GetLabelPiece(&last, kPieces - 1));
  EXPECT_EQ(last.left, kPieces - 1);
  SkRect u;
  ASSERT_TRUE(GetLabelBounds(&u));
  EXPECT_EQ(u.right, kPieces - 1 + 10);
  EXPECT_EQ(DrawLabelPiece({0, 0, 5, 5}, "C", 2), nullptr);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, kMin, kMax)); }

// A damaged file can put a label anchor at the edge of the int32 range: the
// rectangle stops at the limits, and text is still drawn without overflow.
TEST_F(TextLines, RectanglesAtTheEdgeOfTheRangeStopAtItsLimits) {
  struct Case {
    int32_t x, y;
    uint32_t flags;
  };
  const Case cases[] = {
      {100, 200, kTextAlignRight | kTextAlignBaseline},
      {kMax, kMax, kTextAlignTop},
      {kMax - 3, kMax - 3, kTextAlignCentre | kTextAlignMiddle},
      {kMin, kMin, kTextAlignRight | kTextAlignBaseline},
      {kMin + 3, kMin + 3, kTextAlignCentre | kTextAlignMiddle},
      {kMax, kMin, kTextAlignRight | kTextAlignTop},
      {kMin, kMax, kTextAlignBaseline},
  };
  SkRect rel;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " flags " << c.flags);
    GetTextLineRect("Xylene", &rel, c.flags, 0);
    SkRect r;
    GetTextRectAt(c.x, c.y, "Xylene", c.flags, 0, &r);
    EXPECT_EQ(r.left, Held(int64_t{rel.left} + c.x));
    EXPECT_EQ(r.right, Held(int64_t{rel.right} + c.x));
    EXPECT_EQ(r.top, Held(int64_t{rel.top} + c.y));
    EXPECT_EQ(r.bottom, Held(int64_t{rel.bottom} + c.y));
    DrawTextLineAt(c.x, c.y, "Xylene", c.flags, 0);
    EXPECT_EQ(DrawLabelPiece(r, "Xylene", 0), nullptr);
  }
}

// The recorded piece reaches down by the descent, but no further than the
// range allows.
TEST_F(TextLines, RecordedPiecesAtTheEdgeOfTheRangeStopAtItsLimits) {
  struct Case {
    SkRect rect;
    int32_t descent;
    int32_t bottom;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, 4, 14},
      {{kMax - 10, kMax - 10, kMax, kMax}, 4, kMax},
      {{0, kMax - 10, 10, kMax - 2}, 4, kMax},
      {{0, kMax - 10, 10, kMax - 4}, 4, kMax},
      {{kMin, kMin, kMin + 10, kMin}, -4, kMin},
      {{0, kMin, 10, kMin + 2}, -4, kMin},
      {{0, kMin, 10, kMin}, kMax, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.bottom << " + " << c.descent);
    ClearLabelPieces();
    SkRect* stored = AddLabelPiece(c.rect, c.descent);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->bottom, c.bottom);
    EXPECT_EQ(stored->left, c.rect.left);
    EXPECT_EQ(stored->right, c.rect.right);
    EXPECT_EQ(stored->top, c.rect.top);
  }
}

}  // namespace
