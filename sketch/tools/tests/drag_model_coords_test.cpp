// Moves, nudges and resizes that spoil the original coordinates of a 3D
// model ask the "Lost Original Coordinates" question once per gesture: OK
// keeps the edit (a stretched model loses its model state), Undo asks the
// window to take the edit back. Moving or uniformly scaling a whole model
// keeps its shape and asks nothing.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/drag_selection.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace {

enum class Model { kNone, kGroupA, kRoot };

class ModelCoordsEdit : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A: a three-atom chain along y = 1000; B: one bond further up-left.
    int32_t a0 = -1, b0 = -1;
    a_ = NewMoleculeWithAtom(sketch(), {1000, 1000}, &a0);
    a1_ = AddAtomObj(a_, {1200, 1000});
    int32_t a2 = AddAtomObj(a_, {1400, 1100});
    AddBondObj(a_, 1, a0, a1_);
    AddBondObj(a_, 1, a1_, a2);
    a0_ = a0;
    b_ = NewMoleculeWithAtom(sketch(), {100, 500}, &b0);
    AddBondObj(b_, 1, b0, AddAtomObj(b_, {300, 500}));
    {
      ScopedVirtualDrawing drawing;
      RecalcChangedBounds(sketch());
    }
    DeselectAll(sketch());
    ScriptLostCoordsAnswer(1);
    SetPendingUndoRequest(0);
    asked_ = LostCoordsQuestionsAsked();
  }
  void TearDown() override {
    ScriptLostCoordsAnswer(-1);
    SetPendingUndoRequest(0);
    CanvasTest::TearDown();
  }
  Sketch* ModelSketch(Model m) { return m == Model::kGroupA ? a_ : m == Model::kRoot ? sketch() : nullptr; }
  void MakeModel(Model m) {
    if (Sketch* s = ModelSketch(m)) s->modelState = kModel;
  }
  void SelectAll(Sketch* child) {
    for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags |= kItemSelected;
  }
  void SelectGroup(Sketch* child) {
    sketch()->items[GetParentSlotIndex(child)].flags |= kItemSelected;
    DeselectAll(child);
  }
  int32_t Asked() const { return LostCoordsQuestionsAsked() - asked_; }
  SkRealPoint AtomA0() { return SkGetAtomXY(a_, a0_); }
  Sketch* a_ = nullptr;
  Sketch* b_ = nullptr;
  int32_t a0_ = -1, a1_ = -1;
  int32_t asked_ = 0;
};

// Moves by the select tool's drag and by the arrow keys.
enum class Picked { kOneAtom, kWholeA, kEverything };
enum class Gesture { kDrag, kNudge };
struct MoveRow {
  Gesture gesture;
  Model model;
  Picked picked;
  int answer;  // 1 OK, 0 Undo
  int asks;
};

void PrintTo(const MoveRow& r, std::ostream* os) {
  *os << (r.gesture == Gesture::kDrag ? "drag" : "nudge") << ", model " << static_cast<int>(r.model) << ", picked "
      << static_cast<int>(r.picked) << ", answer " << r.answer;
}

class ModelCoordsMove : public ModelCoordsEdit, public testing::WithParamInterface<MoveRow> {};

TEST_P(ModelCoordsMove, AsksOnlyWhenPartOfAModelMoved) {
  const MoveRow r = GetParam();
  MakeModel(r.model);
  if (r.picked == Picked::kOneAtom) SelectSketchObject(a_, a0_);
  if (r.picked != Picked::kOneAtom) SelectAll(a_);
  if (r.picked == Picked::kEverything) SelectAll(b_);
  ScriptLostCoordsAnswer(r.answer);
  SkRealPoint before = AtomA0();
  if (r.gesture == Gesture::kDrag) {
    window.data()->toolId = 1000;
    window.data()->lassoMode = 0;
    mouse.PressAndDrag({1000, 1000}, {{1000, 1200}, {1000, 1400}, {1000, 1600}});
    DoToolAction(sketch(), 1000, 1000, 0, 0, 0, 0);
  } else {
    NudgeSelection(sketch(), VK_DOWN);
  }
  EXPECT_EQ(Asked(), r.asks);
  // The edit stays either way: an Undo answer only leaves the request for
  // the window, which takes the edit back once the gesture has finished.
  EXPECT_GT(AtomA0().y, before.y);
  EXPECT_EQ(GetPendingUndoRequest(), r.asks && !r.answer ? 1 : 0);
  if (Sketch* m = ModelSketch(r.model)) {
    EXPECT_EQ(m->modelState, kModel);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ModelCoordsMove,
    testing::Values(MoveRow{Gesture::kDrag, Model::kNone, Picked::kOneAtom, 0, 0},
                    MoveRow{Gesture::kDrag, Model::kGroupA, Picked::kWholeA, 0, 0},
                    MoveRow{Gesture::kDrag, Model::kGroupA, Picked::kOneAtom, 1, 1},
                    MoveRow{Gesture::kDrag, Model::kGroupA, Picked::kOneAtom, 0, 1},
                    // A model holding both structures, one of them moved.
                    MoveRow{Gesture::kDrag, Model::kRoot, Picked::kWholeA, 0, 1},
                    MoveRow{Gesture::kDrag, Model::kRoot, Picked::kEverything, 0, 0},
                    MoveRow{Gesture::kNudge, Model::kNone, Picked::kOneAtom, 0, 0},
                    MoveRow{Gesture::kNudge, Model::kGroupA, Picked::kWholeA, 0, 0},
                    MoveRow{Gesture::kNudge, Model::kGroupA, Picked::kOneAtom, 1, 1},
                    MoveRow{Gesture::kNudge, Model::kGroupA, Picked::kOneAtom, 0, 1},
                    MoveRow{Gesture::kNudge, Model::kRoot, Picked::kWholeA, 1, 1}));

// A selected group moved as a graphic: the group takes all its atoms.
TEST_F(ModelCoordsEdit, MovingASelectedGroupAsksOnlyWhenItSharesAModel) {
  for (Model m : {Model::kGroupA, Model::kRoot}) {
    SCOPED_TRACE(static_cast<int>(m));
    a_->modelState = 0;
    sketch()->modelState = 0;
    MakeModel(m);
    SelectGroup(a_);
    int32_t before = Asked();
    mouse.Drag({{1000, 1200}, {1000, 1400}});
    EXPECT_EQ(MoveGraphicsSelection(sketch(), {1000, 1000}), 1);
    EXPECT_EQ(Asked() - before, m == Model::kRoot ? 1 : 0);
  }
}

// Resizes of the selected groups by an edge, a corner, or a corner with
// Shift (which stretches as an edge does).
enum class Handle { kEdge, kCorner, kFreeCorner };
struct ResizeRow {
  Model model;
  bool bothSelected;
  Handle handle;
  int answer;
  int asks;
  int stateAfter;  // the model's state after the resize
};

void PrintTo(const ResizeRow& r, std::ostream* os) {
  *os << "model " << static_cast<int>(r.model) << (r.bothSelected ? ", both" : ", A") << ", handle "
      << static_cast<int>(r.handle) << ", answer " << r.answer;
}

class ModelCoordsResize : public ModelCoordsEdit, public testing::WithParamInterface<ResizeRow> {};

TEST_P(ModelCoordsResize, StretchAlwaysSpoilsUniformScaleOnlyWhenOthersStay) {
  const ResizeRow r = GetParam();
  MakeModel(r.model);
  SelectGroup(a_);
  if (r.bothSelected) SelectGroup(b_);
  ScriptLostCoordsAnswer(r.answer);
  int32_t handle = r.handle == Handle::kEdge ? kHandleRight : kHandleRight | kHandleBottom;
  uint32_t keys = r.handle == Handle::kFreeCorner ? kDragShift : 0;
  SkRealPoint before = AtomA0();
  mouse.Drag({{1800, 1400}, {2200, 1800}}, {keys, keys});
  EXPECT_EQ(ResizeSelectionDrag(sketch(), GetParentSlotIndex(a_), handle), 1);
  EXPECT_EQ(Asked(), r.asks);
  EXPECT_EQ(GetPendingUndoRequest(), r.asks && !r.answer ? 1 : 0);
  EXPECT_FALSE(AtomA0().x == before.x && AtomA0().y == before.y) << "the resize changed nothing";
  if (Sketch* m = ModelSketch(r.model)) {
    EXPECT_EQ(m->modelState, r.stateAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Resizes, ModelCoordsResize,
                         testing::Values(ResizeRow{Model::kNone, false, Handle::kEdge, 1, 0, 0},
                                         ResizeRow{Model::kGroupA, false, Handle::kEdge, 1, 1, 0},
                                         ResizeRow{Model::kGroupA, false, Handle::kEdge, 0, 1, kModel},
                                         ResizeRow{Model::kGroupA, false, Handle::kCorner, 1, 0, kModel},
                                         ResizeRow{Model::kGroupA, false, Handle::kFreeCorner, 1, 1, 0},
                                         // B keeps its coordinates while A is scaled.
                                         ResizeRow{Model::kRoot, false, Handle::kCorner, 1, 1, kModel},
                                         ResizeRow{Model::kRoot, false, Handle::kCorner, 0, 1, kModel},
                                         ResizeRow{Model::kRoot, true, Handle::kCorner, 1, 0, kModel},
                                         ResizeRow{Model::kRoot, true, Handle::kEdge, 1, 1, 0}));

}  // namespace
