// The arrow keys nudge the selection one device pixel in the drawing
// program, at 100 % and at 200 % (half the sketch units then); Undo takes
// a nudge back.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

namespace {

constexpr int32_t kRectangleTool = 1003, kSelectTool = 1000;
constexpr int32_t kZoom100 = 6913, kZoom200 = 6918, kUndo = 769;

class NudgeProgram : public CanvasProgramTest {
 protected:
  SkRect Box() {
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec) GetObjBounds(d->sketch, i, &r);
    });
    return r;
  }
  void Key(UINT vk) {
    SetFocus(window_->window);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    Pump();
  }
};

TEST_F(NudgeProgram, ArrowKeysMoveTheSelectionOnePixel) {
  GetDrawProgramSettings()->general.resetMode = 0;
  ClearWindow();
  Tool(kRectangleTool);
  Drag(At(-100, -40), At(-10, 20));
  Tool(kSelectTool);
  Menu(776);
  struct Case {
    int32_t zoom;
    int32_t pixel;  // one device pixel in sketch units at 96 dots an inch
  } cases[] = {{kZoom100, 8}, {kZoom200, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    Menu(c.zoom);
    SkRect a = Box();
    Key(VK_RIGHT);
    SkRect b = Box();
    EXPECT_NEAR(b.left - a.left, c.pixel, 1);
    EXPECT_EQ(b.top, a.top);
    Key(VK_UP);
    SkRect u = Box();
    EXPECT_NEAR(u.top - b.top, -c.pixel, 1);
    Menu(kUndo);
    EXPECT_EQ(Box().top, b.top) << "Undo takes the last nudge back";
  }
  Menu(kZoom100);
}

}  // namespace
