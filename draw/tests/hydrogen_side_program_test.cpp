// The side on which a label writes its hydrogens follows the bonds: the
// hydroxyl of aspirin, its carbon on the right, writes HO, and OH once the
// molecule is flipped with the Object menu.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {

constexpr int32_t kSelectAll = 776, kFlipHorizontal = 25601;

class HydrogenSideProgram : public CanvasProgramTest {
 protected:
  // The hydroxyl oxygen's hydrogen side as its label was last laid out.
  struct Seen {
    int32_t side = -1;
  };
  static bool Find(Sketch* s, Seen* out, bool showHydrogens = false) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom) {
        SkAtom* a = SkRec<SkAtom>(s, i);
        if (a->element != 8 || GetImplicitHydrogens(a) != 1) continue;
        if (showHydrogens) {
          // Hetero atoms write their hydrogens.
          SkAtomSetField(&a->flags, kAtomShiftHShow, 3, 1);
          MarkObjChanged(s, i);
        }
        out->side = static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftHSide, 0xF));
        return true;
      }
      if (Find(GetObjChildSketch(s, i), out, showHydrogens)) return true;
    }
    return false;
  }
  Seen Hydroxyl() {
    Seen seen;
    WithSketchWindow(window_, [&](SketchWindowData* d) { EXPECT_TRUE(Find(d->sketch, &seen)); });
    return seen;
  }
};

TEST_F(HydrogenSideProgram, FlippingTheMoleculeMovesTheHydrogenToTheOtherSide) {
  window_ = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 34);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  UpdateWindow(window_->window);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Seen ignored;
    ASSERT_TRUE(Find(d->sketch, &ignored, true));
    BeginSketchDrawing();
    FinishSketchEdit();
    EndSketchDrawing();
  });
  Seen before = Hydroxyl();
  // Its carbon lies to its right: HO.
  EXPECT_EQ(before.side, kHydrogenLeft);
  Menu(kSelectAll);
  Menu(kFlipHorizontal);
  UpdateWindow(window_->window);
  Seen after = Hydroxyl();
  EXPECT_EQ(after.side, kHydrogenRight);
}

}  // namespace
