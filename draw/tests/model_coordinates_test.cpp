// A molfile with 3D coordinates opened in the drawing program is a model:
// an edit that breaks its original coordinates asks "Lost Original
// Coordinates"; OK keeps the edit and drops the model, Undo takes the edit
// back and the model stays.
#include "core/drawing/drawing_layer.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/model_state.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <string>

namespace {

constexpr int32_t kDoubleBondTool = 1015;
constexpr UINT kSelectToolQuery = kQueryFirst + 0;

class ModelCoordinates : public AgentProgramTest {
 protected:
  void Open() {
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/ethanol_3d_obabel.mol",
                               Doc("ethanol.mol"));
    window_ = OpenFileInWindow(Doc("ethanol.mol").c_str(), kFileTypeMolfile);
    ASSERT_NE(window_, nullptr) << Messages();
  }
  // The molecule's sketch of the window, its model state and bond count.
  void Molecule(int32_t* state, int32_t* bonds) {
    *bonds = ForEachInMolecules(window_, kObjBond, [](Sketch*, int32_t) {});
    WithSketchWindow(window_, [&](SketchWindowData* d) { *state = GetObjChildSketch(d->sketch, 0)->modelState; });
  }
  // The first carbon of the drawing, in device pixels.
  POINT FirstAtom() {
    SkRealPoint at{};
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* s, int32_t i) {
      if (at.x == 0 && at.y == 0) at = SkGetAtomXY(s, i);
    });
    PushSketchWindow(window_);
    POINT c{static_cast<LONG>(at.x), static_cast<LONG>(at.y)};
    BeginSketchDrawing();
    QELVirtualToLocalPoint(&c);
    EndSketchDrawing();
    PopSketchWindow();
    return c;
  }
  // A double bond sprouted from the first atom with the double-bond tool,
  // the question answered with the button.
  void SproutDoubleBond(int button) {
    SendMessageA(window_->window, kSelectToolQuery, static_cast<WPARAM>(kDoubleBondTool), -1);
    Pump();
    POINT c = FirstAtom();
    asked_ = 0;
    VokaAgentWhenWindow(nullptr, "Lost Original Coordinates", [this, button](HWND dialog) {
      ++asked_;
      SendMessageA(dialog, WM_COMMAND, button, 0);
    });
    HWND w = window_->window;
    ASSERT_TRUE(VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT));
    ASSERT_TRUE(VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT));
    Pump();
    VokaAgentReset();
  }
  QELWindowRecord* window_ = nullptr;
  int asked_ = 0;
};

TEST_F(ModelCoordinates, OkKeepsTheBondAndDropsTheModel) {
  Open();
  int32_t state = 0, bonds = 0;
  Molecule(&state, &bonds);
  ASSERT_EQ(state, kModel);
  ASSERT_EQ(bonds, 2);
  SproutDoubleBond(1);
  EXPECT_EQ(asked_, 1);
  Molecule(&state, &bonds);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(bonds, 3);
}

TEST_F(ModelCoordinates, UndoTakesTheBondBackAndKeepsTheModel) {
  Open();
  SproutDoubleBond(2);
  EXPECT_EQ(asked_, 1);
  int32_t state = 0, bonds = 0;
  Molecule(&state, &bonds);
  EXPECT_EQ(state, kModel);
  EXPECT_EQ(bonds, 2);
}

}  // namespace
