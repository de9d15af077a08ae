// The tool dispatch as the user meets it in the drawing program: new
// shapes and the highlight setting, a line drawn on from the end of
// another, and the right button, which selects whatever tool is current.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/geometry/control_points.h"

#include <vector>

namespace {

constexpr int32_t kRectangleTool = 1003, kLineTool = 1005, kEllipseTool = 1007;
constexpr int32_t kZoom100 = 6913, kZoom200 = 6918;

class ToolDispatchProgram : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ClearWindow();
  }
  struct Item {
    int32_t type;
    bool selected;
  };
  std::vector<Item> Items() {
    std::vector<Item> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted))
          out.push_back({d->sketch->items[i].type, (d->sketch->items[i].flags & kItemSelected) != 0});
    });
    return out;
  }
};

// With "Highlight last drawn" off a new rectangle ends unselected and a new
// ellipse selected; with it on both end selected.
TEST_F(ToolDispatchProgram, NewShapesAndTheHighlightSetting) {
  for (int32_t highlight : {0, 1}) {
    SCOPED_TRACE(highlight);
    ClearWindow();
    GetDrawProgramSettings()->general.highlightLast = highlight;
    Tool(kRectangleTool);
    Drag(At(-150, -60), At(-80, -10));
    std::vector<Item> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type, kObjRect);
    EXPECT_EQ(items[0].selected, highlight == 1);
    // The next press with a drawing tool deselects everything first.
    Tool(kEllipseTool);
    Drag(At(20, -60), At(90, -10));
    items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].selected);
    EXPECT_EQ(items[1].type, kObjEllipse);
    EXPECT_TRUE(items[1].selected);
  }
}

// A Straight Line drawn on from the free end of another becomes one item
// with it.
TEST_F(ToolDispatchProgram, ALineDrawnOnFromAnEndMergesWithIt) {
  Tool(kLineTool);
  Drag(At(-150, 40), At(-60, 40));
  ASSERT_EQ(Items().size(), 1u);
  // The first line wears its own pen: the merged line takes it over.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    SkObjHeader* h = SkHeader(d->sketch, 0);
    h->penColor = RGB(200, 0, 0);
    h->penWidth = 3;
  });
  Drag(At(-60, 40), At(10, 90));
  std::vector<Item> items = Items();
  ASSERT_EQ(items.size(), 1u) << "merged and compacted";
  EXPECT_EQ(items[0].type, kObjSpline);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_EQ(GetObjPointCount(d->sketch, 0), 3);
    EXPECT_EQ(SkHeader(d->sketch, 0)->penColor, RGB(200, 0, 0));
    EXPECT_EQ(SkHeader(d->sketch, 0)->penWidth, 3);
  });
}

// A line drawn from the middle of another touches no end of it: the two
// stay apart.
TEST_F(ToolDispatchProgram, ALineFromTheMiddleOfAnotherStaysApart) {
  Tool(kLineTool);
  Drag(At(-150, 40), At(-30, 40));
  Drag(At(-90, 40), At(-90, 110));
  std::vector<Item> items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].type, kObjLine);
  EXPECT_EQ(items[1].type, kObjLine);
}

// The right button with the Rectangle tool current selects the object
// under it instead of drawing, and the tool stays.
TEST_F(ToolDispatchProgram, TheRightButtonSelectsWhateverToolIsCurrent) {
  GetDrawProgramSettings()->general.highlightLast = 0;
  GetDrawProgramSettings()->general.resetMode = 0;
  Tool(kRectangleTool);
  POINT a = At(-150, -60), b = At(-80, -10);
  Drag(a, b);
  ASSERT_FALSE(Items()[0].selected);
  HWND w = window_->window;
  VokaAgentWhenWindow(nullptr, nullptr, [](HWND popup) { SendMessageA(popup, WM_CANCELMODE, 0, 0); });
  VokaAgentMouseDown(w, a.x, (a.y + b.y) / 2, VOKA_BUTTON_RIGHT);
  VokaAgentMouseUp(w, a.x, (a.y + b.y) / 2, VOKA_BUTTON_RIGHT);
  Pump();
  VokaAgentReset();
  std::vector<Item> items = Items();
  ASSERT_EQ(items.size(), 1u) << "nothing drawn";
  EXPECT_TRUE(items[0].selected);
  WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_EQ(d->toolId, kRectangleTool); });
}

// A click makes no shape; a flat drag makes a line but no rectangle or
// ellipse; with Shift a rectangle dragged to (+50, -20) is the square to
// (+20, -20). At 100 % and 200 %, the view scrolled.
TEST_F(ToolDispatchProgram, ClicksFlatDragsAndShiftSquares) {
  for (int32_t zoom : {kZoom100, kZoom200}) {
    SCOPED_TRACE(zoom);
    ClearWindow();
    Menu(zoom);
    SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(window_->window, WM_HSCROLL, SB_LINERIGHT, 0);
    Pump();
    POINT a = At(-150, 0);
    for (int32_t tool : {kRectangleTool, kEllipseTool, kLineTool}) {
      SCOPED_TRACE(tool);
      Tool(tool);
      Click(a);
      EXPECT_TRUE(Items().empty()) << "a click";
      Drag(a, POINT{a.x + 60, a.y});
      EXPECT_EQ(Items().size(), tool == kLineTool ? 1u : 0u) << "a flat drag";
      ClearWindow();
    }
    Tool(kRectangleTool);
    VokaAgentKey(VK_SHIFT, true);
    Pump();
    Drag(a, POINT{a.x + 50, a.y - 20});
    VokaAgentKey(VK_SHIFT, false);
    Pump();
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBounds(d->sketch, 0, &r); });
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(r.right - r.left, r.bottom - r.top) << "a square";
    POINT tl = DevicePoint(r.left, r.top), br = DevicePoint(r.right, r.bottom);
    EXPECT_NEAR(br.x - tl.x, 20, 1);
    EXPECT_NEAR(tl.x, a.x, 1) << "from the press";
    EXPECT_NEAR(br.y, a.y, 1);
  }
}

}  // namespace
