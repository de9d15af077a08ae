// The view of a form window zoomed and scrolled as a user does it: rulers
// shown, 200 %, scrolled down and right by the scroll bars' arrows, then
// 50 %. The boxes are drawn where the window's mapping puts them, the
// rulers' scales start at the page's edges, and nothing of the form is
// drawn over the mode buttons' strip.
#include "base/shell/tests/form_window_driver.h"

#include <string>

namespace {

class ViewZoomByHand : public FormWindowDriver {
 protected:
  // Dark pixels along a horizontal device line from x0 to x1 at y.
  int32_t DarkOnLine(int32_t x0, int32_t x1, int32_t y) { return DarkPixels(RECT{x0, y - 1, x1, y + 2}); }
};

TEST_F(ViewZoomByHand, ZoomedOutAfterScrollingTheFormAndRulersAgree) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(kModeForms);
  if (MenuText(1027).find("Show") != std::string::npos) {
    ASSERT_TRUE(Menu(1027));
  }
  ASSERT_TRUE(Zoom(6));
  ScrollLines(false, 3);
  ScrollLines(true, 2);
  FormWindowRecord scrolled = Record();
  ASSERT_GT(scrolled.scrollY, 0);
  ASSERT_TRUE(Zoom(3));
  KeepPicture("view_zoom_50_after_scroll");
  FormWindowRecord r = Record();
  // The scroll positions are those the bars show.
  EXPECT_EQ(GetScrollPos(window_->window, SB_VERT), r.scrollY);
  EXPECT_EQ(GetScrollPos(window_->window, SB_HORZ), r.scrollX);
  // The rulers' scales start at the page's origin (virtual 0, 0).
  POINT origin = Device(0, 0);
  POINT rulerOrigin = Device(r.rulers.horizontalVirtual.left, r.rulers.verticalVirtual.top);
  EXPECT_NEAR(rulerOrigin.x, origin.x, 2) << "the horizontal scale starts at the page's left edge";
  EXPECT_NEAR(rulerOrigin.y, origin.y, 2) << "the vertical scale starts at the page's top edge";
  // Every box's top edge is drawn where the mapping puts it, when in view.
  int32_t boxes = Objects(kObjBox);
  ASSERT_GE(boxes, 1);
  RECT work = r.workRect;
  int32_t stripBottom = r.modeButtonRect.bottom;
  for (int32_t i = 0; i < boxes; ++i) {
    RECT d = DeviceRect(Coords(kObjBox, i));
    if (d.top <= stripBottom + 25 || d.top >= work.bottom - 20) continue;
    int32_t left = std::max<int32_t>(d.left, r.toolPaletteRect.right + 30);
    int32_t right = std::min<int32_t>(d.right, work.right - 30);
    if (right - left < 20) continue;
    EXPECT_GT(DarkOnLine(left, right, d.top), (right - left) / 2) << "box " << i << " drawn at its place";
  }
  // Nothing of the form over the strip right of the mode buttons.
  RECT strip{r.modeButtonRect.right + 4, r.modeButtonRect.top + 2, work.right - 30, r.modeButtonRect.bottom - 2};
  EXPECT_EQ(DarkPixels(strip), 0) << "the strip of the mode buttons stays clear";
}

}  // namespace
