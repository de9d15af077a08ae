// What a sketch window's paint leaves around the drawing: the palette
// column and the button bar in the button face colour down to and across
// to the window's edges, however large the window is made.
#include "draw/tests/draw_program.h"
#include "platform/windows.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

namespace {

class SketchPaintProgram : public BenzeneWindowTest {};

TEST_F(SketchPaintProgram, TheButtonAreasReachTheWindowsEdges) {
  RECT frame{};
  GetClientRect(GetParent(window_->window), &frame);
  MoveWindow(window_->window, 0, 0, frame.right, frame.bottom, TRUE);
  Pump();
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  RECT client{}, column{}, bar{};
  GetClientRect(window_->window, &client);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    column = d->paletteRect;
    bar = d->topBarRect;
  });
  // Below the column's last button and right of the bar's last button.
  ASSERT_GT(client.bottom, column.bottom + 20);
  ASSERT_GT(client.right, bar.right + 20);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HDC dc = GetDC(window_->window);
  struct Spot {
    const char* where;
    int x, y;
  } spots[] = {
      {"the column's foot", column.right / 2, client.bottom - 3},
      {"the bar's end", client.right - 3, bar.bottom / 2},
  };
  for (const Spot& s : spots) EXPECT_EQ(GetPixel(dc, s.x, s.y), face) << s.where;
  ReleaseDC(window_->window, dc);
}

}  // namespace
