// The arrow tools in the drawing program: a click without a drag makes a
// horizontal arrow of the default length pointing right; clicks on the
// arrow's shaft cycle its heads finish, both, start; Edit Objects' Arrow
// page refuses a head length out of range and applies the heads chosen.
#include "draw/draw_settings.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/tools/edit_objects_pages.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_page.h"
#include "sketch/view/window_stack.h"

#include <string>


namespace {

constexpr int32_t kFirstArrowTool = 1300;

class ArrowToolProgram : public EmptyCanvasProgramTest {
 protected:
  // The one line of the window: its ends and its head position.
  bool Arrow(SkRect* ends, int32_t* position) {
    bool found = false;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec && !(d->sketch->items[i].flags & kItemDeleted)) {
          GetObjBounds(d->sketch, i, ends);
          *position = GetObjArrowDir(d->sketch, i);
          found = true;
        }
    });
    return found;
  }
};

TEST_F(ArrowToolProgram, AClickMakesADefaultArrowAndClicksOnItCycleItsHeads) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  SkRect ends{};
  int32_t position = 0;
  ASSERT_TRUE(Arrow(&ends, &position));
  EXPECT_EQ(ends.top, ends.bottom) << "horizontal";
  EXPECT_GT(ends.right, ends.left) << "pointing right";
  EXPECT_NEAR(ends.right - ends.left, GetDefaultArrowLength(), 2);
  ASSERT_EQ(position, 1) << "a head at the finish";
  // On the middle of the shaft, in device pixels.
  SkPoint mid = SkPoint{(ends.left + ends.right) / 2, ends.top};
  POINT at{};
  WithSketchWindow(window_, [&](SketchWindowData*) {
    SkPoint p = VirtualToDevicePoint(mid);
    at = POINT{p.x, p.y};
  });
  const int32_t cycle[] = {3, 2, 1};
  for (int32_t want : cycle) {
    Click(at);
    ASSERT_TRUE(Arrow(&ends, &position));
    EXPECT_EQ(position, want);
  }
}


// The Arrow page on the default arrow: Finish checked, Start not; a head
// length beyond the field's range is refused with its message and keeps
// the page; Start checked and a good length give heads at both ends of
// that length.
TEST_F(ArrowToolProgram, TheArrowPageRefusesALengthOutOfRangeAndAppliesTheHeads) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  Tool(1000);
  Menu(776);
  std::string said;
  int finish = -1, start = -1;
  bool stayed = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageArrow));
    finish = static_cast<int>(SendDlgItemMessageA(d, kArrowFinishBox, BM_GETCHECK, 0, 0));
    start = static_cast<int>(SendDlgItemMessageA(d, kArrowStartBox, BM_GETCHECK, 0, 0));
    TypeIntoItem(d, kArrowLengthField, "99999");
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, d](HWND box) {
      char t[200] = {};
      GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
      said = t;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      stayed = IsWindow(d) && QELGetCurrentTabPage(qelRecordOfWindow(d)) == kPageArrow;
      TypeIntoItem(d, kArrowLengthField, "50");
      SendMessageA(GetDlgItem(d, kArrowStartBox), BM_CLICK, 0, 0);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(1281);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(finish, BST_CHECKED);
  EXPECT_EQ(start, BST_UNCHECKED);
  EXPECT_EQ(said.rfind("Arrowhead length is invalid. Enter values between ", 0), 0u) << said;
  EXPECT_TRUE(stayed) << "the page is kept";
  SkRect ends{};
  int32_t position = 0;
  ASSERT_TRUE(Arrow(&ends, &position));
  EXPECT_EQ(position, 3) << "both ends";
  int32_t length = 0, width = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) GetObjArrowSize(d->sketch, i, &length, &width);
  });
  EXPECT_GT(length, 0);
  EXPECT_NE(length, 75) << "the length typed, in the field's unit";
}

}  // namespace
