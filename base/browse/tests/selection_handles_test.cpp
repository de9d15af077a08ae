// Handle hit testing, alignment flags and the small formatters.
#include "base/browse/selection_handles.h"
#include "base/browse/zoom_box.h"
#include "base/forms/form_record.h"
#include "base/shell/menu_commands.h"

#include <gtest/gtest.h>

namespace {

// Checks pure geometry and formatting helpers by passing in rectangles, points and packed words
// and comparing the results. Handle size and pen settings are read back through their getters, so
// those checks follow the current values. The zoom box cases compute the box from an object's
// rectangle first, then probe it with points.
TEST(SelectionHandles, NarrowRectangleGivesLeftTopFirst) {
  // The left-top and top-middle squares overlap: left-top is tested first.
  RECT narrow{100, 100, 110, 400};
  EXPECT_EQ(HitTestSelHandle(POINT{105, 100}, &narrow), kHandleLeftTop);
  RECT wide{0, 0, 1000, 1000};
  // PtInRect would leave the point (1000, 1000) out of this rectangle, so the handle square has to
  // reach past the corner.
  EXPECT_EQ(HitTestSelHandle(POINT{1000, 1000}, &wide), kHandleRightBottom);
  EXPECT_EQ(HitTestSelHandle(POINT{500, 0}, &wide), kHandleTop);
  EXPECT_EQ(HitTestSelHandle(POINT{0, 500}, &wide), kHandleLeft);
  EXPECT_EQ(HitTestSelHandle(POINT{500, 500}, &wide), kHandleNone);
}

TEST(SelectionHandles, AlignmentWordsToTextFlags) {
  // Each valid word here gives itself shifted right by four: 0x0240 becomes 0x24, or 36. The last
  // row rules out a bare shift, which would turn 0x0770 into 119.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0110, 17},  // centre, vertical 1
      {0x0240, 36},  // right (index 4, past the old table), vertical 2
      {0x0120, 18},
      {0x0400, 64},
      {0x0000, 0},  // top: no bit in the text engine
      {0x0770, 0},  // indexes no word uses give nothing
  };
  for (const auto& c : cases) EXPECT_EQ(AlignToEditTextFlags(c.first), c.second) << std::hex << c.first;
}

TEST(SelectionHandles, FormattersAndFlags) {
  char text[16];
  FormatAutoInt(-1, text);
  EXPECT_STREQ(text, "Auto");
  // Zero is a real value and must not fall into the "Auto" case with -1.
  FormatAutoInt(0, text);
  EXPECT_STREQ(text, "0");
  FormatAutoInt(42, text);
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(GetLabelEditFlags(1), 0x110u);
  EXPECT_EQ(GetLabelEditFlags(0), 0x220u);
}

TEST(SelectionHandles, NewObjectsTakeThePenTheSubmenusChose) {
  int32_t width = -1;
  // Negative seeds expose an output that was never written.
  int32_t style = -1;
  COLORREF color = 1;
  GetDefaultPen(&width, &style, &color);
  EXPECT_EQ(width, GetDefaultPenWidth());
  EXPECT_GT(width, 0) << "a visible pen";
  EXPECT_EQ(style, GetDefaultPenStyle());
  EXPECT_EQ(color, GetDefaultPenColor());
  // Every output is optional; this passes simply by returning.
  GetDefaultPen(nullptr, nullptr, nullptr);
}

TEST(SelectionHandles, InsetsUseTheHalfSize) {
  int32_t h = GetSelHandleSize();
  // The sign decides the direction below. With h = -3, the first call grows the rectangle to
  // 97..203, while the second moves left inward to 109.
  ASSERT_LT(h, 0);
  RECT r{100, 100, 200, 200};
  InsetBySelHandle(&r);
  EXPECT_EQ(r.left, 100 + h);
  EXPECT_EQ(r.right, 200 - h);
  RECT s{100, 100, 400, 400};
  InsetByThreeHandles(&s);
  EXPECT_EQ(s.left, 100 - 3 * h);
}

TEST(ZoomBox, EndsOnePixelBeyondTheCorner) {
  RECT object{0, 0, 1000, 500};
  RECT zoom{};
  GetZoomBoxRect(&zoom, &object);
  EXPECT_GT(zoom.right, object.right);
  EXPECT_EQ(zoom.right - zoom.left, kZoomBoxSide);
  EXPECT_EQ(zoom.bottom - zoom.top, kZoomBoxSide);
}

TEST(ZoomBox, HitOnlyWithTheFlag) {
  FormObject box{};
  box.kind = kObjBox;
  box.id = 1;
  box.coords = RECT{0, 0, 1000, 500};
  RECT zoom{};
  GetZoomBoxRect(&zoom, &box.coords);
  // This point lies on the box's right and bottom edges, so the hit test must accept them.
  POINT beyond{zoom.right, zoom.bottom};  // past the corner, inside the zoom box
  EXPECT_EQ(ZoomBoxHit(&box, 0, beyond), 0);
  box.flags |= kObjOverflow;
  EXPECT_EQ(ZoomBoxHit(&box, 0, beyond), 1);
  // The flag is still set here, so position alone causes the miss.
  EXPECT_EQ(ZoomBoxHit(&box, 0, POINT{10, 10}), 0);
}

}  // namespace
