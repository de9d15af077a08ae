// The band of the bracket-rectangle tool as the user sees it while dragging:
// the two brackets of the shape the tool makes (not a plain frame), and
// each step of the drag takes the last band away without a trace.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"

#include <vector>

namespace {

constexpr int32_t kBracketRectTool = 1011;

// Every pixel of a part of the window's client area.
std::vector<COLORREF> PixelsIn(HWND w, RECT r) {
  HDC dc = GetDC(w);
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(w, dc);
  return out;
}

class BracketRectBand : public EmptyCanvasProgramTest {};

TEST_F(BracketRectBand, TheDragShowsTwoBracketsAndEachStepErasesTheLast) {
  HWND w = window_->window;
  Tool(kBracketRectTool);
  POINT a = At(-160, -90), b = At(160, 90), c = At(100, 40);
  // The hook in pixels at this zoom.
  int32_t hook = DevicePoint(90, 0).x - DevicePoint(0, 0).x;
  ASSERT_GE(hook, 10);
  ASSERT_LT(hook, (b.x - a.x) / 3);
  RECT area{a.x - 12, a.y - 12, b.x + 12, b.y + 12};
  // Pixels that differ from the blank window, in a part of the area.
  auto changed = [&](const std::vector<COLORREF>& now, const std::vector<COLORREF>& blank, RECT part) {
    int32_t n = 0, width = area.right - area.left;
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) {
        size_t k = static_cast<size_t>((y - area.top) * width + (x - area.left));
        n += now[k] != blank[k];
      }
    return n;
  };
  std::vector<COLORREF> blank = PixelsIn(w, area), atB, atC, atBAgain;
  VokaAgentAdvanceClock(2000);
  VokaAgentAddStep([&] { VokaAgentMouseMove(w, b.x, b.y); }, "to b");
  VokaAgentAddStep([&] {
    atB = PixelsIn(w, area);
    VokaAgentMouseMove(w, c.x, c.y);
  }, "to c");
  VokaAgentAddStep([&] {
    atC = PixelsIn(w, area);
    VokaAgentMouseMove(w, b.x, b.y);
  }, "back to b");
  // Released where it was pressed: too small to keep, the band goes.
  VokaAgentAddStep([&] {
    atBAgain = PixelsIn(w, area);
    VokaAgentMouseUp(w, a.x, a.y, VOKA_BUTTON_LEFT);
  }, "release");
  ASSERT_TRUE(VokaAgentMouseDown(w, a.x, a.y, VOKA_BUTTON_LEFT));
  Pump();
  ASSERT_EQ(VokaAgentPendingSteps(), 0u);
  VokaAgentReset();
  ASSERT_FALSE(atB.empty());

  int midX = (a.x + b.x) / 2, midY = (a.y + b.y) / 2;
  // Around the top and bottom edges' middles nothing is drawn: no frame.
  EXPECT_EQ(changed(atB, blank, RECT{midX - 40, a.y - 8, midX + 40, a.y + 8}), 0);
  EXPECT_EQ(changed(atB, blank, RECT{midX - 40, b.y - 8, midX + 40, b.y + 8}), 0);
  // The sides are drawn whole, and the hooks turn in along the top and bottom.
  EXPECT_GT(changed(atB, blank, RECT{a.x - 8, midY - 20, a.x + 8, midY + 20}), 20);
  EXPECT_GT(changed(atB, blank, RECT{b.x - 8, midY - 20, b.x + 8, midY + 20}), 20);
  for (RECT hookPart : {RECT{a.x + 4, a.y - 8, a.x + hook - 4, a.y + 8}, RECT{b.x - hook + 4, b.y - 8, b.x - 4, b.y + 8}})
    EXPECT_GE(changed(atB, blank, hookPart), hook - 8);
  // Nothing is drawn past the hooks.
  EXPECT_EQ(changed(atB, blank, RECT{a.x + hook + 6, a.y - 8, midX, a.y + 8}), 0);

  // The band drawn a second time over itself takes it away: going back to
  // b shows what b showed, and the release leaves the blank window.
  EXPECT_NE(atC, atB);
  EXPECT_EQ(atBAgain, atB);
  EXPECT_EQ(PixelsIn(w, area), blank);
}

}  // namespace
