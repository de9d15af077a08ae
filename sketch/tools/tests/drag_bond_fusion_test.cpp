// Dragging a selected ring by one of its bonds onto a bond of another
// structure: the ring is laid onto that bond and fused at the release;
// leaving the bond brings the ring back under the mouse; hitting the same
// bond a second time lays the ring the other way round.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/drag_bond_fusion.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace {

class BondFusionDragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The target: a bent chain whose first bond runs (100,500)-(300,500)
    // with its neighbour below.
    int32_t a = -1;
    Sketch* chain = chain_ = NewMoleculeWithAtom(sketch(), {100, 500}, &a);
    int32_t b = AddAtomObj(chain, {300, 500});
    int32_t c = AddAtomObj(chain, {400, 700});
    AddBondObj(chain, 1, a, b);
    AddBondObj(chain, 1, b, c);
    // The dragged ring: a square whose top bond runs (1000,1000)-(1200,1000).
    int32_t r[4] = {-1, -1, -1, -1};
    ring_ = NewMoleculeWithAtom(sketch(), {1000, 1000}, &r[0]);
    r[1] = AddAtomObj(ring_, {1200, 1000});
    r[2] = AddAtomObj(ring_, {1200, 1200});
    r[3] = AddAtomObj(ring_, {1000, 1200});
    for (int k = 0; k < 4; ++k) AddBondObj(ring_, 1, r[k], r[(k + 1) % 4]);
    {
      ScopedVirtualDrawing drawing;
      RecalcChangedBounds(sketch());
    }
    DeselectAll(sketch());
    for (int32_t i = 0; i < ring_->itemCount; ++i) SelectSketchObject(ring_, i);
  }
  void Drag(const std::vector<SkPoint>& track) {
    window.data()->toolId = 1000;
    window.data()->lassoMode = 0;
    // Off the bond's middle, so that a plain move lands beside the
    // target and only the preview lays the ring onto it.
    mouse.PressAndDrag({1070, 1000}, track);
    DoToolAction(sketch(), 1000, 1000, 0, 0, 0, 0);
  }
  // Atoms of the whole tree at the point (within one unit).
  int32_t AtomsAt(SkPoint p) { return AtomsNear(sketch(), p); }
  int32_t AtomsNear(Sketch* s, SkPoint p) {
    int32_t n = 0;
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (s->items[i].flags & kItemDeleted) continue;
      if (s->items[i].type == kObjAtom) {
        SkRealPoint q = SkGetAtomXY(s, i);
        n += std::fabs(q.x - p.x) <= 1 && std::fabs(q.y - p.y) <= 1;
      }
      n += AtomsNear(GetObjChildSketch(s, i), p);
    }
    return n;
  }
  void TearDown() override {
    ScriptLostCoordsAnswer(-1);
    SetPendingUndoRequest(0);
    CanvasTest::TearDown();
  }
  Sketch* chain_ = nullptr;
  Sketch* ring_ = nullptr;
};

TEST_F(BondFusionDragTest, RingDroppedOnABondIsFusedOnTheFarSide) {
  Drag({{900, 900}, {600, 700}, {200, 500}});
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), 5);
  EXPECT_EQ(CountBelow(sketch(), kObjBond), 5);
  EXPECT_EQ(AtomsAt({100, 500}), 1);
  EXPECT_EQ(AtomsAt({300, 500}), 1);
  // The chain's neighbour lies below the bond: the ring goes above.
  EXPECT_EQ(AtomsAt({100, 300}) + AtomsAt({300, 300}), 2);
  EXPECT_EQ(GetCurrentCursorKind(), kCursorHand);
  EXPECT_TRUE(HasUndoSnapshot());
}

TEST_F(BondFusionDragTest, ASecondHitOnTheSameBondLaysTheRingTheOtherWay) {
  Drag({{900, 900}, {200, 500}, {200, 900}, {200, 500}});
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), 5);
  EXPECT_EQ(AtomsAt({100, 700}) + AtomsAt({300, 700}), 2);
  EXPECT_EQ(AtomsAt({100, 300}) + AtomsAt({300, 300}), 0);
}

TEST_F(BondFusionDragTest, LeavingTheBondBringsTheRingBackUnderTheMouse) {
  Drag({{900, 900}, {200, 500}, {730, 1100}});
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), 7);
  // The dragged bond's middle follows the mouse: its ends at 630 and 830.
  EXPECT_EQ(AtomsAt({630, 1100}), 1);
  EXPECT_EQ(AtomsAt({830, 1100}), 1);
  EXPECT_EQ(AtomsAt({630, 1300}), 1);
  EXPECT_EQ(AtomsAt({100, 500}), 1);
}

// A structure with original 3D coordinates (the dragged ring, the target
// chain, or both as parts of one model) asks before the fusion: OK fuses
// and the models lose their state, Undo fuses nothing, leaves the ring
// where the drag began and asks the window to take the drag back.
enum class ModelAt { kNone, kRing, kTarget, kRoot };
struct ModelRow {
  ModelAt model;
  int answer;  // 1 OK, 0 Undo
};

void PrintTo(const ModelRow& r, std::ostream* os) {
  *os << "model at " << static_cast<int>(r.model) << ", answer " << (r.answer ? "OK" : "Undo");
}

class BondFusionModelTest : public BondFusionDragTest, public testing::WithParamInterface<ModelRow> {};

TEST_P(BondFusionModelTest, FusingA3DModelAsksFirst) {
  const ModelRow r = GetParam();
  Sketch* model = r.model == ModelAt::kRing     ? ring_
                  : r.model == ModelAt::kTarget ? chain_
                  : r.model == ModelAt::kRoot   ? sketch()
                                                : nullptr;
  if (model) model->modelState = kModel;
  ScriptLostCoordsAnswer(r.answer);
  int32_t asked = LostCoordsQuestionsAsked();
  Drag({{900, 900}, {600, 700}, {200, 500}});
  EXPECT_EQ(LostCoordsQuestionsAsked() - asked, model ? 1 : 0);
  bool fused = !model || r.answer == 1;
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), fused ? 5 : 7);
  EXPECT_EQ(GetPendingUndoRequest(), fused ? 0 : 1);
  EXPECT_EQ(GetCurrentCursorKind(), kCursorHand);
  if (fused) {
    EXPECT_EQ(AtomsAt({100, 300}) + AtomsAt({300, 300}), 2);
    EXPECT_EQ(IsModelState(sketch()->modelState), 0);
    for (int32_t i = 0; i < sketch()->itemCount; ++i) {
      Sketch* c = GetObjChildSketch(sketch(), i);
      if (c) {
        EXPECT_EQ(IsModelSketch(c), 0) << i;
      }
    }
    return;
  }
  // Refused: the ring lies where it was, the model keeps its state.
  for (SkPoint p : {SkPoint{1000, 1000}, SkPoint{1200, 1000}, SkPoint{1200, 1200}, SkPoint{1000, 1200}})
    EXPECT_EQ(AtomsAt(p), 1) << p.x << "," << p.y;
  EXPECT_EQ(AtomsAt({100, 500}), 1);
  EXPECT_EQ(model->modelState, kModel);
}

INSTANTIATE_TEST_SUITE_P(Models, BondFusionModelTest,
                         testing::Values(ModelRow{ModelAt::kNone, 0}, ModelRow{ModelAt::kRing, 1},
                                         ModelRow{ModelAt::kRing, 0}, ModelRow{ModelAt::kTarget, 1},
                                         ModelRow{ModelAt::kTarget, 0}, ModelRow{ModelAt::kRoot, 1},
                                         ModelRow{ModelAt::kRoot, 0}));

}  // namespace
