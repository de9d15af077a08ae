// Picking objects with the Select tool in the drawing program: Alt-clicks
// step through stacked rectangles, a click on a ring atom picks the atom,
// with Ctrl the whole molecule.
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003;

class PickingProgram : public CanvasProgramTest {
 protected:
  // The selected top-level items and, inside groups, the selected members.
  std::vector<int32_t> SelectedTop() {
    std::vector<int32_t> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec && (d->sketch->items[i].flags & kItemSelected)) out.push_back(i);
    });
    return out;
  }
  int32_t SelectedMembers() {
    int32_t n = 0;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t g = 0; g < d->sketch->itemCount; ++g)
        if (Sketch* c = GetObjChildSketch(d->sketch, g))
          for (int32_t i = 0; i < c->itemCount; ++i) n += (c->items[i].flags & kItemSelected) ? 1 : 0;
    });
    return n;
  }
};

// Two rectangles drawn one on the other: a click on their common edge
// picks the upper one, Alt-clicks the lower one and round again.
TEST_F(PickingProgram, AltClicksStepThroughStackedRectangles) {
  ClearWindow();
  GetDrawProgramSettings()->general.resetMode = 0;
  Tool(kRectangleTool);
  Drag(At(-120, -60), At(-20, 20));
  VokaAgentAdvanceClock(2000);
  Drag(At(-120, -60), At(-20, 20));  // the same box again, on top
  Tool(kSelectTool);
  POINT edge = At(-100, -60);  // on the top edge, clear of the handles
  Click(edge);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{1}) << "the upper one first";
  Click(edge, VK_MENU);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0}) << "Alt: the one below";
  Click(edge, VK_MENU);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{1}) << "and round again";
}

TEST_F(PickingProgram, AClickPicksTheAtomCtrlClickTheMolecule) {
  POINT atom{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
      if (c->items[i].type == kObjAtom) {
        const SkAtom* a = SkRec<SkAtom>(c, i);
        SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
        atom = POINT{p.x, p.y};
        break;
      }
  });
  Tool(kSelectTool);
  Click(atom);
  EXPECT_TRUE(SelectedTop().empty());
  EXPECT_EQ(SelectedMembers(), 1);
  Click(At(-300, 200));  // empty space: nothing selected
  Click(atom, VK_CONTROL);
  EXPECT_EQ(SelectedTop(), std::vector<int32_t>{0});
  EXPECT_EQ(SelectedMembers(), 0);
}

}  // namespace
