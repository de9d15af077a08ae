// An atom dragged onto another with the select tool, the fuse question on:
// Yes fuses the two, No leaves both, Cancel asks the window to take the
// move back.
#include "sketch/chem/records/atom_access.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/tool_action.h"
#include "sketch/view/object_bounds.h"
#include "platform/test_agent.h"

#include <string>

namespace {

// Builds a bonded pair and a lone selected atom, drags the lone atom onto the pair with simulated
// mouse input, and checks what each answer to the fuse question does to the drawing. SetUp
// prepares the drawing and turns the test agent on. Drop registers the answer before it runs the
// tool, since the question comes up while the tool is at work. Whether the move must be taken back
// is read from the pending undo request, which SetUp and TearDown both reset.
class FuseDrag : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    settings_ = *GetDrawSettings();
    settings_.fusePrompt = 1;
    settings_.aromAdjust = 0;
    SetFakeDrawSettings(&settings_);
    SetPendingUndoRequest(0);
    int32_t a = -1, o = -1;
    Sketch* chain = NewMoleculeWithAtom(sketch(), {100, 500}, &a);
    int32_t b = AddAtomObj(chain, {300, 500});
    AddBondObj(chain, 1, a, b);
    Sketch* lone = NewMoleculeWithAtom(sketch(), {1000, 1000}, &o);
    {
      ScopedVirtualDrawing drawing;
      RecalcChangedBounds(sketch());
    }
    DeselectAll(sketch());
    SelectSketchObject(lone, o);
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  // Drags the lone atom onto the chain's end and answers the question.
  void Drop(UINT answer, int32_t atoms, int undo) {
    // The callback holds references to these two locals, so it has to run before Drop returns.
    bool asked = false;
    std::string said;
    VokaAgentWhenWindow("#32770", nullptr, [&asked, &said, answer](HWND box) {
      asked = true;
      for (const VokaWindowInfo& w : VokaAgentListWindows(box)) said += w.text + "\n";
      VokaAgentCommand(box, answer);
    });
    window.data()->toolId = 1000;
    window.data()->lassoMode = 0;
    // The drag ends 5 units off the chain's end at {300, 500} in both x and y, so the overlap does
    // not need an exact hit.
    mouse.PressAndDrag({1000, 1000}, {{800, 900}, {500, 700}, {305, 505}});
    DoToolAction(sketch(), 1000, 1000, 0, 0, 0, 0);
    EXPECT_TRUE(asked);
    EXPECT_NE(said.find("This action causes some atoms to overlap. Do you wish to fuse overlapped atoms?"),
              std::string::npos)
        << said;
    // Three atoms go in, so a fuse leaves two. The lone atom has no bond, so the chain's one bond
    // is expected whatever the answer.
    EXPECT_EQ(CountBelow(sketch(), kObjAtom), atoms);
    EXPECT_EQ(CountBelow(sketch(), kObjBond), 1);
    EXPECT_EQ(GetPendingUndoRequest(), undo);
    EXPECT_EQ(VokaAgentFailures(), 0);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    SetPendingUndoRequest(0);
    CanvasTest::TearDown();
  }
};

TEST_F(FuseDrag, YesFusesTheDroppedAtom) { Drop(IDYES, 2, 0); }
TEST_F(FuseDrag, NoLeavesBothAtoms) { Drop(IDNO, 3, 0); }
TEST_F(FuseDrag, CancelAsksTheWindowToTakeTheMoveBack) { Drop(IDCANCEL, 3, 1); }

}  // namespace
