// Object > Scale > Percent... in the drawing program: the prompt asks until
// a percentage from 10 to 1000 is typed, the selection is scaled about its
// centre, and with every molecule selected the drawing settings are
// offered the same scale; Cancel ends it quietly.
#include "core/dialogs/message_boxes.h"
#include "draw/draw_settings.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776;
constexpr int32_t kScalePercent = 26115;

class ScalePercentProgram : public CanvasProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    CanvasProgramTest::TearDown();
  }
  // The box of the ring's atom centres, in virtual units.
  SkRect RingBox() {
    SkRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    ForEachInMolecules(window_, kObjAtom, [&](Sketch* c, int32_t i) {
      const SkAtom* a = SkRec<SkAtom>(c, i);
      r = SkRect{std::min(r.left, a->xInt), std::min(r.top, a->yInt), std::max(r.right, a->xInt),
                 std::max(r.bottom, a->yInt)};
    });
    return r;
  }
  // Types each answer into the prompt in turn (nullptr presses Cancel);
  // the range message after a refused one is read and answered with OK,
  // the offer to scale the settings after the last one with Yes (a No
  // would be remembered for the next offer).
  void Answer(std::vector<const char*> answers, size_t i = 0) {
    VokaAgentWhenWindow("#32770", nullptr, [=, this](HWND d) {
      char prompt[80] = {};
      GetDlgItemTextA(d, kQELPromptStatic, prompt, sizeof prompt);
      prompts_.push_back(prompt);
      if (answers[i] == nullptr) {
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SetDlgItemTextA(d, kQELPromptEdit, answers[i]);
      if (i + 1 < answers.size()) {
        VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [=, this](HWND box) {
          char said[256] = {};
          GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
          said_ += std::string(said) + "\n";
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          Answer(answers, i + 1);
        });
      } else {
        VokaAgentWhenWindow("#32770", " Change Settings to Match the Sketch?", [this](HWND q) {
          ++offers_;
          SendMessageA(q, WM_COMMAND, IDYES, 0);
        });
      }
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  std::vector<std::string> prompts_;
  int offers_ = 0;
};

TEST_F(ScalePercentProgram, OutOfRangeAnswersAreRefusedUntilAGoodOneScales) {
  Menu(kSelectAll);
  SkRect before = RingBox();
  double bond = GetDrawProgramSettings()->chem.stdBondLength.value;
  Answer({"9", "abc", "1001", "200"});
  Menu(kScalePercent);
  ASSERT_EQ(prompts_.size(), 4u);
  EXPECT_EQ(prompts_[0], "Enter percent to scale drawing:");
  const std::string range =
      "The scaling percentage should be a value from 10 to 1000.  Re-enter a value within this range.\n";
  EXPECT_EQ(said_, range + range + range);
  SkRect after = RingBox();
  double w0 = before.right - before.left, w1 = after.right - after.left;
  EXPECT_NEAR(w1 / w0, 2.0, 0.02) << "scaled by 200 %";
  // About the centre of the selection.
  EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 3);
  EXPECT_NEAR((after.top + after.bottom) / 2.0, (before.top + before.bottom) / 2.0, 3);
  EXPECT_EQ(offers_, 1) << "every molecule was selected";
  EXPECT_NEAR(GetDrawProgramSettings()->chem.stdBondLength.value, 2 * bond, 1e-6) << "the settings follow";
}

TEST_F(ScalePercentProgram, TheBoundsAreTakenAndCancelEndsQuietly) {
  Menu(kSelectAll);
  SkRect before = RingBox();
  double bond = GetDrawProgramSettings()->chem.stdBondLength.value;
  Answer({"10"});
  Menu(kScalePercent);
  SkRect small = RingBox();
  EXPECT_NEAR((small.right - small.left) / double(before.right - before.left), 0.1, 0.02);
  Answer({"1000"});
  Menu(kScalePercent);
  SkRect big = RingBox();
  EXPECT_NEAR((big.right - big.left) / double(small.right - small.left), 10, 0.5);
  Answer({nullptr});
  Menu(kScalePercent);
  EXPECT_EQ(prompts_.size(), 3u);
  EXPECT_EQ(offers_, 2);
  EXPECT_NEAR(GetDrawProgramSettings()->chem.stdBondLength.value, bond, 1e-6) << "a tenth, then ten times";
  SkRect same = RingBox();
  EXPECT_EQ(same.left, big.left);
  EXPECT_EQ(same.right, big.right);
  EXPECT_TRUE(said_.empty()) << said_;
  EXPECT_TRUE(Messages().empty()) << Messages();
}

}  // namespace
