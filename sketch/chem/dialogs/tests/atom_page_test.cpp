// The Atom page through the dialog engine's tab pages, and the mass-number
// field's stepping over the nominal mass.
#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/dialogs/tests/page_host_fixture.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(IsotopeField, StepsOverTheNominalMass) {
  // Carbon: nominal mass 12, limits 1 to 24.
  struct Case {
    const char* typed;
    int32_t previous;
    bool stepping;
    int32_t msdif;
    const char* shown;
    bool steppingAfter;
  } cases[] = {
      {"13", 0, false, -19, "12", false},  // one above a plain carbon: the nominal mass given explicitly
      {"13", -19, false, 1, "", false},
      {"11", -19, false, 0, "Off", false},
      {"14", 0, false, 2, "", false},
      {"12", 1, false, -19, "12", true},  // stepped down onto the nominal mass
      {"13", -19, true, 1, "", false},     // a difference, not the number itself
      {"12", 0, false, 0, "Off", false},
      {"10", 0, false, -1, "", false},     // two below counts as one below
      {"10", 0, true, -1, "11", false},
      {"Off", 3, false, 0, "Off", false},
      {"", 3, false, 0, "", false},
      {"99", 0, false, 12, "", false},
      {"0", 0, false, -11, "", false},
  };
  for (const Case& c : cases) {
    IsotopeStep s = StepIsotope(c.typed, 12, 1, 24, c.previous, c.stepping);
    EXPECT_EQ(s.msdif, c.msdif) << c.typed << " after " << c.previous;
    EXPECT_EQ(s.shown, c.shown) << c.typed << " after " << c.previous;
    EXPECT_EQ(s.stepping, c.steppingAfter) << c.typed << " after " << c.previous;
  }
  EXPECT_EQ(FormatIsotopeText(-19, 12, false), "12");
  EXPECT_EQ(FormatIsotopeText(0, 12, false), "Off");
  EXPECT_EQ(FormatIsotopeText(2, 12, false), "14");
  EXPECT_EQ(FormatIsotopeText(2, 0, true), "2");
  EXPECT_EQ(FormatValenceText(0), "Off");
  EXPECT_EQ(FormatValenceText(15), "0");
  EXPECT_EQ(FormatValenceText(4), "4");
}

constexpr int32_t kHost = 59052;

class AtomPage : public AgentPageHostTest {
 protected:
  void SetUp() override {
    AgentPageHostTest::SetUp();
    s_ = NewSketch(16);
    c_ = AddChain(s_, 3);
    window_ = std::make_unique<TestSketchWindow>(s_);
  }
  void TearDown() override {
    AgentPageHostTest::TearDown();
    window_.reset();
  }
  void Open(const std::vector<int32_t>& selected) {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    for (int32_t i : selected) s_->items[i].flags |= kItemSelected;
    OpenHost(kHost, SinglePageHost<kAtomPageTemplate, AtomPageProc>);
  }
  void Spin(int32_t id, const char* text) {
    SetDlgItemTextA(record_->window, id, text);
    Command(id, 768);
  }
  SkAtom* A(int32_t i) { return SkAtomItem(s_, i); }

  Sketch* s_ = nullptr;
  std::vector<int32_t> c_;
  std::unique_ptr<TestSketchWindow> window_;
};

TEST_F(AtomPage, MixedElementsShowNoSymbolAndNoIsotopeAndOxygenMakesBoth) {
  A(c_[0])->element = 7;
  Open({c_[0], c_[1]});
  EXPECT_EQ(Text(20736), "");
  EXPECT_FALSE(Enabled(21248));
  EXPECT_EQ(Text(21248), "");
  Choose(20736, 5);  // O
  EXPECT_TRUE(Enabled(21248));
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->element, 8);
  EXPECT_EQ(A(c_[1])->element, 8);
  EXPECT_EQ(A(c_[2])->element, 6);
}

TEST_F(AtomPage, AMassNumberOnAPlainCarbon) {
  Open({c_[1]});
  EXPECT_EQ(Text(21248), "Off");
  Spin(21248, "13");
  EXPECT_EQ(Text(21248), "12");
  EXPECT_EQ(GetAtomPageRecord()->msdif, -19);
  Spin(21248, "13");
  EXPECT_EQ(GetAtomPageRecord()->msdif, 1);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[1])->msdif, 1);
}

TEST_F(AtomPage, AtomNumbersAboveThirtyThousandAreRefused) {
  Open({c_[0]});
  for (const char* bad : {"30001", "12a"}) {
    SetDlgItemTextA(record_->window, 1514, bad);
    Command(1514, 0x300);
    AnswerMessages(1);
    EXPECT_FALSE(Leave()) << bad;
  }
  ASSERT_EQ(AgentMessages().size(), 2u);
  EXPECT_EQ(AgentMessages()[0], "The atom number should be a value from 0 to 30000.  Re-enter a value within this range.");
  SetDlgItemTextA(record_->window, 1514, "0");
  Command(1514, 0x300);
  EXPECT_TRUE(Leave());
  SetDlgItemTextA(record_->window, 1514, "42");
  Command(1514, 0x300);
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->number, 42);
}

TEST_F(AtomPage, ValenceTwentyIsValenceZeroAndOffIsNone) {
  Open({c_[0]});
  Spin(21504, "20");
  EXPECT_EQ(GetAtomPageRecord()->valence, 15);
  Spin(21504, "Off");
  EXPECT_EQ(GetAtomPageRecord()->valence, 0);
  EXPECT_EQ(Text(21504), "Off");
  Spin(21504, "3");
  EXPECT_TRUE(Leave());
  Ok();
  EXPECT_EQ(A(c_[0])->valence, 3);
}

}  // namespace
