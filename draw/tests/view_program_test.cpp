// The sketch window's page, zoom and scrolling as the user works them in
// the drawing program: Options > Zoom, the scroll bars, a drag that leaves
// the visible area, and a zoom change that is no edit.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <functional>

namespace {

constexpr int32_t kZoom100 = 6913, kZoom200 = 6918, kViewPage = 6919;

class ViewProgram : public CanvasProgramTest {
 protected:
  template <typename F>
  auto Data(F f) {
    decltype(f(static_cast<SketchWindowData*>(nullptr))) out{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { out = f(d); });
    return out;
  }
  int32_t OriginY() {
    return Data([](SketchWindowData* d) { return d->originY; });
  }
  void Scroll(UINT bar, int code) {
    SendMessageA(window_->window, bar, MAKEWPARAM(code, 0), 0);
    Pump();
  }
  int32_t ChangedItems() {
    return Data([](SketchWindowData* d) {
      int32_t n = 0;
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) n += (d->sketch->items[i].flags & kItemChanged) ? 1 : 0;
      return n;
    });
  }
};

// At 200 % a line down scrolls 0.1 inch, rounded to whole pixels, and the
// view page zoom shows the whole page: the scroll bars go and the
// position returns to the top.
TEST_F(ViewProgram, ZoomAndScrollBars) {
  Menu(kZoom200);
  EXPECT_EQ(Data([](SketchWindowData* d) { return d->zoomIndex; }), 6);
  ASSERT_EQ(OriginY(), 0);
  Scroll(WM_VSCROLL, SB_LINEDOWN);
  int32_t line = OriginY();
  EXPECT_NEAR(line, 72, 4);
  // A whole number of pixels: 200 % of 96 pixels an inch is 0.2667 pixel
  // per virtual unit.
  double pixels = line * 96.0 * 2 / 720;
  EXPECT_NEAR(pixels, std::round(pixels), 0.14);  // within half a virtual unit
  Scroll(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_NEAR(OriginY(), 2 * line, 4);
  Scroll(WM_VSCROLL, SB_LINEUP);
  EXPECT_NEAR(OriginY(), line, 4);
  Menu(kViewPage);
  EXPECT_EQ(OriginY(), 0);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(window_->window, SB_VERT, &info);
  EXPECT_EQ(info.nMax, 0) << "the whole page is shown";
}

// A zoom change alone leaves no item marked changed.
TEST_F(ViewProgram, AZoomChangeIsNoEdit) {
  Menu(kZoom100);
  Pump();
  UpdateWindow(window_->window);
  ASSERT_EQ(ChangedItems(), 0);
  Menu(kZoom200);
  EXPECT_EQ(ChangedItems(), 0);
}

// A rectangle dragged past the bottom of the window scrolls the view.
TEST_F(ViewProgram, ADragBelowTheWindowScrollsDown) {
  Menu(kZoom200);
  Tool(1003);
  RECT c;
  GetClientRect(window_->window, &c);
  HWND w = window_->window;
  POINT from{c.right / 2, c.bottom - 60};
  ASSERT_TRUE(VokaAgentMouseDown(w, from.x, from.y, VOKA_BUTTON_LEFT));
  for (int k = 1; k <= 6; ++k) VokaAgentMouseMove(w, from.x + 10 * k, c.bottom + 20);
  ASSERT_TRUE(VokaAgentMouseUp(w, from.x + 60, c.bottom + 20, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_GT(OriginY(), 0);
}

}  // namespace
