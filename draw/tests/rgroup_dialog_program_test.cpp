// Chemistry > R-Query > Rgroup... on a selected molecule: the selection
// marks the molecule showed go with the dialog, so after a click on empty
// space the drawing shows none.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kSelectAll = 776, kRQueryRgroup = 6145, kSelectTool = 1000;

class RgroupDialogProgram : public CanvasProgramTest {};

TEST_F(RgroupDialogProgram, TheMoleculesSelectionMarksGoWithTheDialog) {
  Tool(kSelectTool);
  Menu(kSelectAll);
  SkRect box{};
  WithSketchWindow(window_, [&](SketchWindowData* d) { box = SkHeader(d->sketch, 0)->bounds; });
  // The handles at the corners of the molecule's box (the identifier
  // stands left of the molecule, half way down).
  std::vector<POINT> corners = {DevicePoint(box.right, box.top), DevicePoint(box.right, box.bottom)};
  auto inkAt = [&](POINT p) { return InkIn(window_->window, RECT{p.x - 3, p.y - 3, p.x + 4, p.y + 4}); };
  for (POINT p : corners) ASSERT_GT(inkAt(p), 0) << "a handle shows while the molecule is selected";
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) { VokaAgentCommand(d, IDOK); });
  Menu(kRQueryRgroup);
  EXPECT_EQ(VokaAgentFailures(), 0);
  // Nothing inside the new definition is selected: a Clear now would
  // take part of it.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      Sketch* c = GetObjChildSketch(d->sketch, i);
      for (int32_t k = 0; c != nullptr && k < c->itemCount; ++k) {
        EXPECT_EQ(c->items[k].flags & kItemSelected, 0u) << k;
      }
    }
  });
  Click(At(-300, 200));
  for (POINT p : corners) EXPECT_EQ(inkAt(p), 0) << "no mark is left at " << p.x << "," << p.y;
}

}  // namespace
