// What a sketch holds, as the settings questions see it, and the settings
// following a scaled sketch only when the user says so.
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "core/dialogs/message_boxes.h"
#include "sketch/tools/select_state.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <functional>

namespace {

// Checks how a sketch's contents are classified and how the program's settings follow a scaled
// sketch. Helpers push a window, work on its sketch and pop it again, because the calls under test
// act on the pushed window. The scaling tests queue answers with the test agent before they start
// the action, since the question comes up while that action is still running. TearDown resets and
// disables the agent so that no queued answer reaches a later test.
class SettingsScaling : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    SetDefaultDrawSettings(GetDrawProgramSettings());
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Runs the action on the first window's sketch.
  void With(const std::function<void(Sketch*)>& action) {
    // The pop stands outside the lock check, so the window stack stays balanced even when the data
    // cannot be locked. In that case the action is silently skipped.
    PushSketchWindow(Windows()[0]);
    if (SketchWindowData* d = LockSketchWindowData()) {
      action(d->sketch);
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  int32_t Kinds() {
    PushSketchWindow(Windows()[0]);
    int32_t kinds = GetSketchContentKinds();
    PopSketchWindow();
    return kinds;
  }
};

TEST_F(SettingsScaling, ContentKindsTellMoleculesFromOtherDrawing) {
  EXPECT_EQ(Kinds(), 0) << "empty";
  With([](Sketch* s) { AddTextObj(s, SkRect{100, 100, 400, 200}, 0); });
  EXPECT_EQ(Kinds(), 0) << "text alone counts as nothing";
  With([](Sketch* s) { AddRectObj(s, SkRect{500, 500, 900, 800}); });
  EXPECT_EQ(Kinds(), 4) << "a rectangle is other drawing";
  ASSERT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
  ASSERT_EQ(Windows().size(), 2u);
  PushSketchWindow(Windows()[1]);
  EXPECT_EQ(GetSketchContentKinds(), 1) << "a molecule alone";
  PopSketchWindow();
  PushSketchWindow(Windows()[1]);
  if (SketchWindowData* d = LockSketchWindowData()) {
    AddRectObj(d->sketch, SkRect{5000, 500, 5400, 800});
    UnlockSketchWindowData();
  }
  // The kinds combine as bits: 1 for the molecule and 4 for the rectangle give 5.
  EXPECT_EQ(GetSketchContentKinds(), 5) << "a molecule and a rectangle";
  PopSketchWindow();
}

TEST_F(SettingsScaling, NoTwiceThenYesScalesTheSettingsByEveryFactor) {
  // An earlier program test may have left a No answer's factor pending.
  ResetPendingScaleFactorForTest();
  ASSERT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
  double before = GetDrawProgramSettings()->chem.stdBondLength.value;
  int32_t number = GetDrawProgramSettings()->chem.numberSize;
  VokaTestAgentEnable(true);
  // Factors refused with No pile up until a Yes: 2, then 2 * 3 = 6, then 6 * 1 = 6. The last step
  // adds no scaling of its own, so the settings must grow by exactly the 6 left pending, and a
  // number size of 6 would become 36.
  struct Step {
    double factor;
    int32_t button;
    int scaled;
  } steps[] = {{2, IDNO, 0}, {3, IDNO, 0}, {1, IDYES, 1}};
  for (const Step& step : steps) {
    int32_t button = step.button;
    VokaAgentWhenWindow(nullptr, " Change Settings to Match the Sketch?",
                        [button](HWND q) { SendMessageA(q, WM_COMMAND, static_cast<WPARAM>(button), 0); });
    // -1 is neither answer, so a step whose action never ran fails the comparison.
    int scaled = -1;
    With([&](Sketch* s) {
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
      scaled = ScaleDrawSettings(s, step.factor);
    });
    EXPECT_EQ(scaled, step.scaled) << step.factor;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_NEAR(GetDrawProgramSettings()->chem.stdBondLength.value, before * 6, 1e-6);
  EXPECT_EQ(GetDrawProgramSettings()->chem.numberSize, number * 6);
}

TEST_F(SettingsScaling, ScalePercentWithEveryMoleculeSelectedOffersTheSettingsTheFactor) {
  // The Object menu's scaling lives in the sketch code; the question and
  // the settings are the program's.
  ASSERT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
  double before = GetDrawProgramSettings()->chem.stdBondLength.value;
  VokaTestAgentEnable(true);
  // Two windows follow from the one command, first the percent prompt and then the question, so
  // both answers are queued beforehand. The 200 percent typed here reaches the settings as a
  // factor of 2.
  VokaAgentWhenWindow("#32770", "Enter", [](HWND prompt) {
    SetDlgItemTextA(prompt, kQELPromptEdit, "200");
    VokaAgentCommand(prompt, kQELPromptOk);
  });
  bool asked = false;
  VokaAgentWhenWindow(nullptr, " Change Settings to Match the Sketch?", [&asked](HWND q) {
    asked = true;
    SendMessageA(q, WM_COMMAND, IDYES, 0);
  });
  With([](Sketch* s) { SelectAllObjects(s); });
  PushSketchWindow(Windows()[0]);
  DoMenuCommand(kMenuScale, 3);
  PopSketchWindow();
  EXPECT_TRUE(asked);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_NEAR(GetDrawProgramSettings()->chem.stdBondLength.value, before * 2, 1e-6);
}

}  // namespace
