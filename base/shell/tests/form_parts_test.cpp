// What the program tells a checker in another process of the parts it
// draws itself: a click at the middle of a mode button it names switches
// the mode, a click at the middle of a box it names makes that box the
// current one, and a table's columns lie where the table lays them out.
#include "base/forms/form_record.h"
#include "base/shell/tests/form_window_driver.h"
#include "platform/test_agent.h"

#include <string>
#include <vector>

namespace {

class FormPartsTest : public FormWindowDriver {
 protected:
  std::vector<VokaDrawnPart> Parts(const std::string& kind) {
    std::vector<VokaDrawnPart> out;
    for (const VokaDrawnPart& p : VokaAgentDrawnParts(window_->window))
      if (p.kind == kind) out.push_back(p);
    return out;
  }
  // A click at the middle of a part, in the window's client pixels.
  void ClickPart(const VokaDrawnPart& p) {
    POINT at{(p.rect.left + p.rect.right) / 2, (p.rect.top + p.rect.bottom) / 2};
    ScreenToClient(window_->window, &at);
    VokaAgentAdvanceClock(2000);
    VokaAgentClick(window_->window, at.x, at.y, VOKA_BUTTON_LEFT);
    Pump();
  }
};

TEST_F(FormPartsTest, AClickWhereAModeButtonIsSaidToBeSwitchesTheMode) {
  ASSERT_NE(OpenSample(), nullptr);
  for (int32_t mode : {0, 2, 1, 3, 0}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const VokaDrawnPart* button = nullptr;
    std::vector<VokaDrawnPart> buttons = Parts("button");
    for (const VokaDrawnPart& b : buttons)
      if (b.id == 100 + mode) button = &b;
    ASSERT_NE(button, nullptr);
    ClickPart(*button);
    EXPECT_EQ(Record().mode, mode);
    // The button of the mode shows pressed.
    for (const VokaDrawnPart& b : Parts("button")) {
      if (b.id >= 100 && b.id <= 103) {
        EXPECT_EQ(b.state, b.id == 100 + mode ? 1 : 0) << b.id;
      }
    }
  }
}

TEST_F(FormPartsTest, AClickWhereABoxIsSaidToBeSelectsThatBoxInFormsMode) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(0);
  std::vector<VokaDrawnPart> boxes = Parts("box");
  ASSERT_EQ(boxes.size(), 2u);  // MOL and SOURCE
  EXPECT_EQ(boxes[0].text, "MOL");
  EXPECT_EQ(boxes[1].text, "SOURCE");
  ClickPart(boxes[1]);
  std::vector<VokaDrawnPart> after = Parts("box");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].state, 0);
  EXPECT_EQ(after[1].state, 1) << "the box clicked is selected";
}

}  // namespace
