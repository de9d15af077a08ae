// What the program tells a checker in another process of the parts it
// draws itself: a click at the middle of a mode button it names switches
// the mode, a click at the middle of a box it names makes that box the
// current one, a table's columns lie where the table lays them out, and
// each box says what it shows of the record.
#include "base/forms/form_record.h"
#include "base/shell/tests/form_window_driver.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdlib>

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
  // What the box of a field is said to show.
  std::string Shown(const std::string& field) {
    int id = -1;
    for (const VokaDrawnPart& b : Parts("box"))
      if (b.text == field) id = b.id;
    for (const VokaDrawnPart& p : Parts("shown"))
      if (p.id == id) return p.text;
    return "(nothing said)";
  }
  // The field's value in the record the window is at, from the database.
  std::string Stored(const char* field) {
    FormWindowRecord* record = PushFormWindow(window_);
    QELGlobalHandle value = DSGetFormattedField(DSGetFieldNumber(field), nullptr, 0);
    std::string text = value != 0 ? static_cast<const char*>(QELGlobalLock(value)) : "(none)";
    if (value != 0) {
      QELGlobalUnlock(value);
      qelGlobalFree(value);
    }
    PopFormWindow(record);
    return text;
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

TEST_F(FormPartsTest, EachBoxSaysWhatItShowsOfTheRecordInTheDataModes) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(2);
  std::string first = Stored("SOURCE");
  EXPECT_EQ(Shown("SOURCE"), first);
  std::string mol = Shown("MOL");
  ASSERT_GT(mol.size(), 6u);
  EXPECT_EQ(mol.substr(mol.size() - 6), " atoms") << mol;
  EXPECT_GT(std::atoi(mol.c_str()), 0) << mol;
  ClickButton(154);  // the next record
  EXPECT_EQ(Shown("SOURCE"), Stored("SOURCE"));
  Mode(3);
  EXPECT_EQ(Shown("SOURCE"), Stored("SOURCE"));
  // The form itself shows no record.
  Mode(0);
  EXPECT_TRUE(Parts("shown").empty());
}

// The box the keys go to in Update mode is told (state bit 2), one box at a
// time, and Tab moves it on; a structure box is reached that way without a
// click that would hand it to the drawing program.
TEST_F(FormPartsTest, TheBoxTheKeysGoToIsToldAndTabMovesIt) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(3);
  auto current = [&]() {
    std::string name;
    int n = 0;
    for (const VokaDrawnPart& b : Parts("box"))
      if ((b.state & 2) != 0) {
        name = b.text;
        ++n;
      }
    return n == 1 ? name : std::to_string(n) + " boxes";
  };
  std::string first = current();
  ASSERT_TRUE(first == "MOL" || first == "SOURCE") << first;
  Key(VK_TAB);
  std::string second = current();
  EXPECT_TRUE(second == "MOL" || second == "SOURCE") << second;
  EXPECT_NE(second, first);
  Mode(0);
  for (const VokaDrawnPart& b : Parts("box")) EXPECT_EQ(b.state & 2, 0) << b.text << " in Forms mode";
}

}  // namespace
