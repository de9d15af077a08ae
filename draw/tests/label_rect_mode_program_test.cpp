// While a peer makes the ungrouped form the window's tool (the test agent's
// tool query), atoms answer for their label: an atom that shows a label
// gives its label rectangle as its geometry, and a change of an atom
// repaints its label's margins about its position with its bounds.
#include "draw/tests/canvas_program.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kUngroupedForm = 1101, kSelectTool = 1000;

bool Same(const SkRect& a, const SkRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class LabelRectModeProgram : public CanvasProgramTest {
 protected:
  // The first ring atom gets a long alias anchored on its first letter and
  // an attachment point: its label margins then reach past its bounds.
  void MakeAttachedAlias() {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      ASSERT_NE(ring, nullptr);
      atom_ = FindNextObjOfType(ring, kObjAtom, 0);
      ASSERT_GE(atom_, 0);
      BeginSketchDrawing();
      MarkObjChanged(ring, atom_);
      SkSetAtomAlias(ring, atom_, "CO2CH2CH3");
      SkAtomSetField(&SkAtomItem(ring, atom_)->flags, kAtomShiftRGroupAtch, 3, 1);
      FinishSketchEdit();
      EndSketchDrawing();
    });
    UpdateWindow(window_->window);
  }
  // The atom's geometry, bounding box and label rectangle.
  void Measure(SkRect* geometry, SkRect* box, SkRect* label) {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      Sketch* ring = GetObjChildSketch(d->sketch, 0);
      GetObjBounds(ring, atom_, geometry);
      GetObjBoundingBox(ring, atom_, box);
      GetAtomRect(ring, atom_, label);
    });
  }
  // What the window shows now is what a full repaint shows.
  void ExpectShownAsRepainted(const char* step) {
    SCOPED_TRACE(step);
    UpdateWindow(window_->window);
    std::vector<COLORREF> shown = ClientPixels(window_->window);
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<COLORREF> repainted = ClientPixels(window_->window);
    size_t differ = 0;
    for (size_t k = 0; k < shown.size(); ++k) differ += shown[k] != repainted[k];
    EXPECT_EQ(differ, 0u);
  }
  void Key(UINT vk) {
    SetFocus(window_->window);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    Pump();
  }

  int32_t atom_ = -1;
};

TEST_F(LabelRectModeProgram, AnAtomsGeometryIsItsLabelRectangleUnderTheUngroupedForm) {
  MakeAttachedAlias();
  SkRect geometry{}, box{}, label{};
  Measure(&geometry, &box, &label);
  ASSERT_FALSE(Same(box, label)) << "the fixture's label rectangle differs from its bounds";
  EXPECT_TRUE(Same(geometry, box)) << "with the Select tool: the bounding box";
  Tool(kUngroupedForm);
  Measure(&geometry, &box, &label);
  EXPECT_TRUE(Same(geometry, label));
  // An atom without a label keeps its bounding box.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    int32_t plain = FindNextObjOfType(ring, kObjAtom, atom_ + 1);
    ASSERT_GE(plain, 0);
    SkRect g{}, b{};
    GetObjBounds(ring, plain, &g);
    GetObjBoundingBox(ring, plain, &b);
    EXPECT_TRUE(Same(g, b));
  });
  Tool(kSelectTool);
  Measure(&geometry, &box, &label);
  EXPECT_TRUE(Same(geometry, box));
}

// The selection mark of such an atom (selected as a program selects it)
// spans its label margins, past its bounds on the left; each move repaints
// the whole mark where it was.
TEST_F(LabelRectModeProgram, AChangedAtomRepaintsItsLabelMargins) {
  MakeAttachedAlias();
  Tool(kUngroupedForm);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    BeginSketchDrawing();
    EXPECT_EQ(SelectSketchObject(ring, atom_), 1);
    EndSketchDrawing();
  });
  ExpectShownAsRepainted("selected");
  for (int k = 0; k < 6; ++k) Key(VK_RIGHT);
  ExpectShownAsRepainted("moved right");
  for (int k = 0; k < 6; ++k) Key(VK_DOWN);
  ExpectShownAsRepainted("moved down");
}

}  // namespace
