// Object > Crop in the drawing program: the selected object gets a crop
// frame two pixels inside its box and the Select tool; dragging a corner
// of the frame moves its two edges, never past the box, and the screen
// then shows what a repaint shows.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>

namespace {

constexpr int32_t kSelectAll = 776;
constexpr int32_t kCrop = 1298;
constexpr int32_t kRectangleTool = 1003;
constexpr int32_t kSelectTool = 1000;

class CropProgram : public CanvasProgramTest {
 protected:
  SkRect Crop(uint32_t* flags = nullptr) {
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      GetObjCropRect(d->sketch, 0, &r);
      if (flags) *flags = d->sketch->items[0].flags;
    });
    return r;
  }
  SkRect Box() {
    SkRect r{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { GetObjBoundingBox(d->sketch, 0, &r); });
    return r;
  }
  POINT Device(int32_t x, int32_t y) {
    POINT out{};
    WithSketchWindow(window_, [&](SketchWindowData*) {
      SkPoint p = VirtualToDevicePoint(SkPoint{x, y});
      out = POINT{p.x, p.y};
    });
    return out;
  }
};

TEST_F(CropProgram, ACornerOfTheFrameCropsAndStopsAtTheBox) {
  Tool(kRectangleTool);
  Menu(kSelectAll);
  SkRect box = Box();
  Menu(kCrop);
  WithSketchWindow(window_, [](SketchWindowData* d) { EXPECT_EQ(d->toolId, kSelectTool); });
  uint32_t flags = 0;
  SkRect crop = Crop(&flags);
  EXPECT_TRUE(flags & kItemSelected);
  EXPECT_TRUE(flags & kItemCropMode);
  EXPECT_TRUE(flags & kItemHasCrop);
  // Two device pixels inside the box.
  POINT boxCorner = Device(box.right, box.bottom), corner = Device(crop.right, crop.bottom);
  EXPECT_NEAR(boxCorner.x - corner.x, 2, 1);
  EXPECT_NEAR(boxCorner.y - corner.y, 2, 1);
  POINT topLeft = Device(crop.left, crop.top);
  int32_t inkBefore = DarkPixelsOf(window_->window);

  Drag(corner, POINT{corner.x - 40, corner.y - 30});
  SkRect cropped = Crop(&flags);
  POINT moved = Device(cropped.right, cropped.bottom);
  EXPECT_NEAR(moved.x, corner.x - 40, 1);
  EXPECT_NEAR(moved.y, corner.y - 30, 1);
  POINT fixed = Device(cropped.left, cropped.top);
  EXPECT_EQ(fixed.x, topLeft.x) << "the other edges stay";
  EXPECT_EQ(fixed.y, topLeft.y);
  EXPECT_TRUE(flags & kItemSelected);
  EXPECT_LT(DarkPixelsOf(window_->window), inkBefore) << "what lies outside the frame is not shown";
  std::vector<COLORREF> shown = ClientPixels(window_->window);
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  EXPECT_EQ(ClientPixels(window_->window), shown) << "the screen is what a repaint shows";

  // Dragged out far beyond the object, the edges stop two pixels inside
  // its box.
  Drag(moved, POINT{moved.x + 200, moved.y + 200});
  POINT out = Device(Crop().right, Crop().bottom);
  EXPECT_EQ(out.x, corner.x);
  EXPECT_EQ(out.y, corner.y);
}

}  // namespace
