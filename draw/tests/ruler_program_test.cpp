// The rulers of a sketch window as the program paints them: Options > Show
// Ruler, the numbered ticks one ruler unit apart on the screen at every
// zoom, and a repaint of a thin slice of either ruler that shows what a
// whole repaint shows (numbers cut by the slice are drawn whole).
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class RulerProgram : public BenzeneWindowTest {
 protected:
  // The device x of the full-length ticks of the horizontal ruler, as a
  // repaint of the whole window draws them.
  std::vector<int> NumberedTicks() {
    RECT ruler{};
    int32_t units = 0;
    WithSketchWindow(window_, [&](SketchWindowData*) {
      GetHorizontalRulerRect(&ruler);
      units = GetSketchRulerUnits();
    });
    units_ = units;
    VokaDrawRecorderStart(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<int> xs;
    int longest = 0;
    std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    for (const VokaDrawRecord& r : log) {
      if (r.kind != VOKA_DRAW_LINE || r.device.size() != 2 || r.device[0].x != r.device[1].x) continue;
      if (r.device[0].y < ruler.top || r.device[0].y > ruler.bottom) continue;
      longest = std::max(longest, static_cast<int>(std::abs(r.device[0].y - r.device[1].y)));
    }
    for (const VokaDrawRecord& r : log) {
      if (r.kind != VOKA_DRAW_LINE || r.device.size() != 2 || r.device[0].x != r.device[1].x) continue;
      if (r.device[0].y < ruler.top || r.device[0].y > ruler.bottom) continue;
      if (std::abs(r.device[0].y - r.device[1].y) == longest && r.device[0].x > ruler.left &&
          r.device[0].x < ruler.right)
        xs.push_back(r.device[0].x);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
  }
  // Every pixel of the client area, row by row.
  std::vector<COLORREF> AllPixels() {
    HDC dc = GetDC(window_->window);
    RECT c;
    GetClientRect(window_->window, &c);
    width_ = c.right;
    std::vector<COLORREF> out;
    for (int y = 0; y < c.bottom; ++y)
      for (int x = 0; x < c.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_->window, dc);
    return out;
  }
  int32_t units_ = 0;
  int width_ = 0;
};

TEST_F(RulerProgram, NumberedTicksStandOneUnitApartOnTheScreenAtEveryZoom) {
  Menu(1028);  // Options > Show Ruler
  struct Case {
    int32_t command;
    double zoom;
  } cases[] = {{6913, 1.0}, {6918, 2.0}};  // 100 % and 200 % Size
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    Menu(c.command);
    std::vector<int> xs = NumberedTicks();
    ASSERT_GE(xs.size(), 2u);
    // A centimetre or an inch on a 96-dot screen at the zoom.
    double unit = (units_ == 1 ? 96 / 2.54 : 96.0) * c.zoom;
    for (size_t k = 1; k < xs.size(); ++k) EXPECT_NEAR(xs[k] - xs[k - 1], unit, 1.5) << k;
  }
}

// With the rulers shown, the ruler's mark follows the mouse over the
// drawing area.
TEST_F(RulerProgram, TheRulerMarkFollowsTheMouse) {
  Menu(1028);  // Options > Show Ruler
  RulerState ruler{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { ruler = d->ruler; });
  ASSERT_NE(ruler.rulerShown, 0);
  RECT c;
  GetClientRect(window_->window, &c);
  for (int x : {c.right / 2, c.right / 2 + 40}) {
    SendMessageA(window_->window, WM_MOUSEMOVE, 0, MAKELPARAM(x, c.bottom / 2));
    WithSketchWindow(window_, [&](SketchWindowData* d) { ruler = d->ruler; });
    EXPECT_NE(ruler.mark1Shown, 0);
    EXPECT_EQ(ruler.mark1X, x);
  }
}


TEST_F(RulerProgram, ASliceOfARulerRepaintsAsTheWholeWindowDoes) {
  Menu(1028);  // Options > Show Ruler
  RECT horizontal{}, vertical{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    GetHorizontalRulerRect(&horizontal);
    GetVerticalRulerRect(&vertical);
  });
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  const std::vector<COLORREF> whole = ClientPixels(window_->window);
  RECT client{};
  GetClientRect(window_->window, &client);
  for (int x = horizontal.left + 5; x < std::min(horizontal.right, client.right); x += 13) {
    RECT slice{x, horizontal.top, x + 2, horizontal.bottom};
    InvalidateRect(window_->window, &slice, TRUE);
    UpdateWindow(window_->window);
  }
  for (int y = vertical.top + 5; y < std::min(vertical.bottom, client.bottom); y += 11) {
    RECT slice{vertical.left, y, vertical.right, y + 2};
    InvalidateRect(window_->window, &slice, TRUE);
    UpdateWindow(window_->window);
  }
  EXPECT_TRUE(ClientPixels(window_->window) == whole);
}

// Scrolling moves the rulers' pixels with the drawing and paints only the
// strips uncovered (numbers cut by them whole, the mark kept on its place
// in the drawing): the window then shows what a repaint of it shows.
TEST_F(RulerProgram, ScrolledRulersShowWhatARepaintShows) {
  Menu(1028);  // Options > Show Ruler
  Menu(6918);  // 200 % Size
  RECT c;
  GetClientRect(window_->window, &c);
  SendMessageA(window_->window, WM_MOUSEMOVE, 0, MAKELPARAM(c.right / 2, c.bottom / 2));
  Pump();
  int32_t before = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { before = d->originX; });
  for (int k = 0; k < 3; ++k) SendMessageA(window_->window, WM_HSCROLL, SB_LINEDOWN, 0);
  for (int k = 0; k < 2; ++k) SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  int32_t after = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) { after = d->originX; });
  ASSERT_GT(after, before) << "scrolled";
  std::vector<COLORREF> scrolled = AllPixels();
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  Pump();
  std::vector<COLORREF> repainted = AllPixels();
  ASSERT_EQ(scrolled.size(), repainted.size());
  // A tick or number may stand a pixel off: a scroll moves whole pixels,
  // while the page's mapping may not. What counts is a pixel whose colour
  // shows nowhere beside it in the other picture.
  const int w = width_, h = static_cast<int>(scrolled.size()) / width_;
  auto near = [&](const std::vector<COLORREF>& in, int x, int y, COLORREF c) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < w && v < h && in[static_cast<size_t>(v * w + u)] == c) return true;
      }
    return false;
  };
  size_t differ = 0;
  std::string where;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF a = scrolled[static_cast<size_t>(y * w + x)], b = repainted[static_cast<size_t>(y * w + x)];
      if (a == b || (near(repainted, x, y, a) && near(scrolled, x, y, b))) continue;
      ++differ;
      if (where.size() < 600) where += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  EXPECT_EQ(differ, 0u) << where;
}

// A drawing scrolled under a ruler is cut at the ruler's edge: the ruler
// shows what it shows over an empty sketch.
TEST_F(RulerProgram, TheDrawingScrolledUnderARulerIsCutAtItsEdge) {
  Menu(1028);  // Options > Show Ruler
  Menu(6918);  // 200 % Size
  RECT ruler{};
  WithSketchWindow(window_, [&](SketchWindowData*) { GetHorizontalRulerRect(&ruler); });
  // The ring's bonds cross the ruler's lower edge.
  auto crossing = [&] {
    int top = 1 << 30, bottom = -(1 << 30);
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* level, int32_t i) {
      SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(level, i));
      top = std::min<int>(top, p.y);
      bottom = std::max<int>(bottom, p.y);
    });
    return top < ruler.bottom - 2 && bottom > ruler.bottom + 2;
  };
  for (int k = 0; k < 400 && !crossing(); ++k) SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_TRUE(crossing());
  auto strip = [&] {
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    Pump();
    std::vector<COLORREF> all = AllPixels(), out;
    for (int y = ruler.top; y < ruler.bottom; ++y)
      for (int x = ruler.left; x < std::min<int>(ruler.right, width_); ++x)
        out.push_back(all[static_cast<size_t>(y * width_ + x)]);
    return out;
  };
  const std::vector<COLORREF> withRing = strip();
  Menu(776);  // Edit > Select All
  Menu(774);  // Edit > Clear
  ASSERT_EQ(ForEachInMolecules(window_, kObjAtom, [](Sketch*, int32_t) {}), 0);
  EXPECT_TRUE(strip() == withRing);
}

}  // namespace
