// Options > Apply Settings repaints the rulers too when they are shown.
#include "draw/tests/canvas_program.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"

namespace {

constexpr int32_t kShowRuler = 1028, kApplySettings = 1038;

class ApplySettingsRulers : public CanvasProgramTest {};

TEST_F(ApplySettingsRulers, TheShownRulersAreRepainted) {
  Menu(kShowRuler);
  RECT ruler{};
  WithSketchWindow(window_, [&](SketchWindowData*) { GetHorizontalRulerRect(&ruler); });
  ASSERT_GT(ruler.right - ruler.left, 40);
  // A stain over the ruler that only a repaint of the ruler takes away.
  const POINT p{ruler.left + 63, (ruler.top + ruler.bottom) / 2};
  HDC dc = GetDC(window_->window);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT stain{p.x - 2, p.y - 2, p.x + 3, p.y + 3};
  FillRect(dc, &stain, red);
  DeleteObject(red);
  ASSERT_EQ(GetPixel(dc, p.x, p.y), RGB(255, 0, 0));
  ReleaseDC(window_->window, dc);
  Menu(kApplySettings);
  dc = GetDC(window_->window);
  EXPECT_NE(GetPixel(dc, p.x, p.y), RGB(255, 0, 0));
  ReleaseDC(window_->window, dc);
}

}  // namespace
