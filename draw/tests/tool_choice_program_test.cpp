// Choosing tools in the drawing program as the palette chooses them: the
// tools that stand for another with a flag, a tool that cannot start
// without a sequence, and Draw Previous Template before any pick.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <string>

namespace {

// Picks tools by number and checks the tool and flags that each pick leaves in the window. Now
// copies these values out of the window data, so the tests compare plain numbers once the pick is
// done. Some numbers are not kept as the current tool: 1128 ends as 1000 and 1129 as 1001, told
// apart by the flags.
constexpr int32_t kSelectTool = 1000;
constexpr int32_t kRotateTool = 1001;
constexpr int32_t kTextTool = 1010;
constexpr int32_t kSingleBondTool = 1014;
constexpr int32_t kPreviousTemplate = 1026;
constexpr int32_t kSequenceTool = 1110;
constexpr int32_t kSequenceShapeTool = 1113;
constexpr int32_t kLassoSelect = 1128;
constexpr int32_t k3DRotate = 1129;
constexpr int32_t kSequenceButton = 25;

class ToolChoiceProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    CanvasProgramTest::TearDown();
  }
  struct State {
    int32_t tool, lasso, rotate3D;
  };
  State Now() {
    State s{};
    WithSketchWindow(window_, [&](SketchWindowData* d) { s = State{d->toolId, d->lassoMode, d->rotate3D}; });
    return s;
  }
};

TEST_F(ToolChoiceProgram, LassoAndTextSetTheLassoFlag3DRotateItsOwn) {
  // The rows run in order in one window, so each starts from the flags the row before left. After
  // 1129 sets rotate3D to 1, picking 1001 must bring it back to 0 while lasso stays 1; the last
  // row then clears lasso.
  struct Case {
    int32_t chosen, tool, lasso, rotate3D;
  } cases[] = {
      {kLassoSelect, kSelectTool, 1, 0}, {kSelectTool, kSelectTool, 0, 0}, {kTextTool, kTextTool, 1, 0},
      {k3DRotate, kRotateTool, 1, 1},    {kRotateTool, kRotateTool, 1, 0}, {kSelectTool, kSelectTool, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Tool(c.chosen);
    State s = Now();
    EXPECT_EQ(s.tool, c.tool);
    EXPECT_EQ(s.lasso, c.lasso);
    EXPECT_EQ(s.rotate3D, c.rotate3D);
  }
}

TEST_F(ToolChoiceProgram, SequenceShapeWithoutASequenceSaysSoAndTakesTheSequenceTool) {
  Tool(kSingleBondTool);
  std::string said;
  // Set up before the pick, because the message box waits for its answer while Tool is still
  // running.
  VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&](HWND box) {
    char text[200] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  Tool(kSequenceShapeTool);
  EXPECT_EQ(said, "You must first enter a sequence with the sequence input tool.");
  EXPECT_EQ(Now().tool, kSequenceTool);
  WithSketchWindow(window_, [](SketchWindowData* d) {
    EXPECT_EQ(d->pressedButton, GetPaletteButtonWindow(kSequenceButton)) << "shown on its own button";
  });
}

TEST_F(ToolChoiceProgram, DrawPreviousTemplateBeforeAnyPickKeepsTheTool) {
  // Starting from a tool other than Select makes a fallback to Select show up as a failure.
  Tool(kSingleBondTool);
  Tool(kPreviousTemplate);
  EXPECT_EQ(Now().tool, kSingleBondTool);
  EXPECT_TRUE(Messages().empty()) << Messages();
}

}  // namespace
