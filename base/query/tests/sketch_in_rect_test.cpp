// The structure picture of the dialogs: the structure fills the rectangle
// about its centre, leaves the rest of the window alone, and the caller's
// structure keeps its coordinates.
#include "base/forms/sketch_handles.h"
#include "base/query/sketch_in_rect.h"
#include "base/query/tests/query_sketches.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/memory/small_alloc.h"
#include "platform/platform.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <vector>

namespace {

class SketchInRectTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 299, 199};
    window_ = QELCreateWindow("picture", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
  }
  void TearDown() override {
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // The box around the dark pixels inside `area` (empty when none), and
  // the count of dark pixels outside it.
  RECT Ink(const RECT& area, int* outside) {
    HDC dc = GetDC(window_->window);
    RECT ink{area.right, area.bottom, area.left, area.top};
    *outside = 0;
    for (int y = 0; y < 190; ++y)
      for (int x = 0; x < 290; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384) continue;
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) {
          ++*outside;
          continue;
        }
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x);
        ink.bottom = std::max<LONG>(ink.bottom, y);
      }
    ReleaseDC(window_->window, dc);
    return ink;
  }
  QELWindowRecord* window_ = nullptr;
};

std::vector<uint8_t> Bytes(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(sketch, &length);
  std::vector<uint8_t> out(bytes, bytes + length);
  qelfree(bytes);
  UnlockSketch(sketch);
  return out;
}

TEST_F(SketchInRectTest, TheStructureFillsTheRectangleAboutItsCentre) {
  QELGlobalHandle sketch = CarbonChlorine();
  ASSERT_NE(sketch, 0u);
  std::vector<uint8_t> before = Bytes(sketch);
  const RECT area{40, 30, 240, 150};
  DrawSketchInRect(window_, &area, sketch);
  int outside = 0;
  RECT ink = Ink(area, &outside);
  ASSERT_LT(ink.left, ink.right) << "nothing drawn";
  EXPECT_EQ(outside, 0);
  // The bounding box holds the chlorine label's whole character cell, so
  // the ink itself sits only roughly about the centre.
  EXPECT_NEAR((ink.left + ink.right) / 2, (area.left + area.right) / 2, (area.right - area.left) / 10);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, (area.top + area.bottom) / 2, (area.bottom - area.top) / 8);
  // A C-Cl bond is wide, not tall: it spans most of the width.
  EXPECT_GT(ink.right - ink.left, (area.right - area.left) / 2);
  EXPECT_EQ(Bytes(sketch), before);
  DeleteSketchHandle(sketch);
}

TEST_F(SketchInRectTest, NoSketchDrawsNothing) {
  const RECT area{40, 30, 240, 150};
  DrawSketchInRect(window_, &area, 0);
  int outside = 0;
  RECT ink = Ink(area, &outside);
  EXPECT_GE(ink.left, ink.right);
}

}  // namespace
