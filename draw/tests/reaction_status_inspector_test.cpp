// What the reaction analysis finds in a drawn scheme reaches the user in
// the chemistry inspector when the sketch is checked for registration as a
// reaction: one error line per kind of fault, none for a sound scheme, and
// a request to verify a scheme read with adjustments.
#include "core/framework/window_ops.h"
#include "draw/menu_commands.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/model/change_tracking.h"
#include "sketch/reactions/tests/reaction_fixtures.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRxnfileRegister = 7180;

const char* const kReactionLines[] = {
    "   Multistep or more than one reaction",   "   Non-query reaction missing reactants",
    "   Non-query reaction missing products",   "   Reaction interpretation unsuccessful",
    "   Reaction is missing a valid arrow",
};

struct SchemeCase {
  const char* name;
  std::function<void(Sketch*)> draw;
  const char* expected;  // the one reaction line shown, or null for none
};

class ReactionStatusInspector : public AgentProgramTest {
 protected:
  void TearDown() override {
    CloseInspector();
    AgentProgramTest::TearDown();
  }
  static void CloseInspector() {
    if (InspectorState* st = GetInspectorState(); st != nullptr && IsChemInspectorOpen(st)) CloseChemInspector(st);
  }
  // The scheme drawn alone in a window, checked for registering a
  // reaction; the inspector's result lines.
  std::vector<std::string> Inspect(const std::function<void(Sketch*)>& draw) {
    if (window_ == nullptr) {
      SendMessageA(QELGetFrameHandle(), WM_COMMAND, 513, 0);
      Pump();
      window_ = Windows().back();
      QELMakeWindowActive(window_);
      Pump();
    }
    QELWindowRecord* window = window_;
    // The last case's drawing goes: Select All, Clear.
    Command(window, 776);
    Command(window, 774);
    EXPECT_EQ(ItemsOf(window), 0);
    WithSketchWindow(window, [&](SketchWindowData* d) {
      draw(d->sketch);
      RecalcChangedBounds(d->sketch);
      rxntest::DeselectTree(d->sketch);
    });
    Command(window, kMenuChemistry + 16);
    InspectorState* st = GetInspectorState();
    if (st == nullptr || !IsChemInspectorOpen(st)) return {"(no inspector)"};
    HWND dialog = st->dialog->window;
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(kRxnfileRegister), kPopupChoiceCode);
    std::vector<std::string> items = GetInspectorResultItemsForTest();
    CloseInspector();
    return items;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(ReactionStatusInspector, EachFaultOfTheSchemeShowsItsLine) {
  using namespace rxntest;
  const SchemeCase cases[] = {
      {"Sound", [](Sketch* s) { AddSimpleScheme(s); }, nullptr},
      {"NoArrow", [](Sketch* s) { AddMolecule(s, 0, 0); }, "   Reaction is missing a valid arrow"},
      {"DoubleHeadedOnly",
       [](Sketch* s) {
         AddMolecule(s, 0, 0);
         AddArrow(s, 400, 0, 900, 0, 3);
         AddMolecule(s, 1100, 0);
       },
       "   Reaction is missing a valid arrow"},
      {"StrayArrow",
       [](Sketch* s) {
         AddSimpleScheme(s);
         AddArrow(s, 6000, 6000, 6500, 6000);
       },
       "   Reaction interpretation unsuccessful"},
      {"TwoSteps",
       [](Sketch* s) { AddTwoStepScheme(s); },
       "   Multistep or more than one reaction"},
      {"NothingBeforeTheArrow",
       [](Sketch* s) {
         AddArrow(s, 1000, 0, 1500, 0);
         AddMolecule(s, 1700, 0);
       },
       "   Non-query reaction missing reactants"},
      {"NothingAfterTheArrow",
       [](Sketch* s) {
         AddMolecule(s, 0, 0);
         AddArrow(s, 400, 0, 900, 0);
       },
       "   Non-query reaction missing products"},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> items = Inspect(c.draw);
    for (const char* line : kReactionLines) {
      bool shown = std::find(items.begin(), items.end(), line) != items.end();
      bool wanted = c.expected != nullptr && std::string(c.expected) == line;
      EXPECT_EQ(shown, wanted) << line << "\n" << ::testing::PrintToString(items);
    }
  }
}

// Schemes read with adjustments are no errors: the inspector asks to
// verify the reaction and names what was adjusted, a salt's two fragments
// taken as one reactant or a plus sign drawn on a reactant.
TEST_F(ReactionStatusInspector, AdjustedSchemesAskToVerifyTheReaction) {
  using namespace rxntest;
  auto has = [](const std::vector<std::string>& items, const std::string& line) {
    return std::find(items.begin(), items.end(), line) != items.end();
  };
  std::vector<std::string> salt = Inspect([](Sketch* s) {
    AddMolecule(s, 0, 0, 2, 1);
    AddMolecule(s, 500, 0, 2, -1);
    AddArrow(s, 1000, 0, 1500, 0);
    AddMolecule(s, 1700, 0);
  });
  EXPECT_TRUE(has(salt, "   Please verify reaction: A1 A2 -> B ")) << ::testing::PrintToString(salt);
  EXPECT_TRUE(has(salt, "   Molecule fragments detected: 2 instance(s)")) << ::testing::PrintToString(salt);
  EXPECT_FALSE(has(salt, "Errors"));
  std::vector<std::string> plus = Inspect([](Sketch* s) {
    AddMolecule(s, 0, 0, 3);
    AddPlus(s, 200, 0);
    AddMolecule(s, 700, 0);
    AddArrow(s, 1100, 0, 1600, 0);
    AddMolecule(s, 1800, 0);
  });
  EXPECT_TRUE(has(plus, "   Please verify reaction: A + B -> C ")) << ::testing::PrintToString(plus);
  EXPECT_TRUE(has(plus, "   Unclear position of molecule: 1 instance(s)")) << ::testing::PrintToString(plus);
  EXPECT_FALSE(has(plus, "Errors"));
  // A reaction continued on a second line after a trailing plus sign.
  std::vector<std::string> wrapped = Inspect([](Sketch* s) {
    AddMolecule(s, 0, 0);
    AddPlus(s, 400, 0);
    AddMolecule(s, 0, 700);
    AddArrow(s, 400, 700, 900, 700);
    AddMolecule(s, 1100, 700);
  });
  EXPECT_TRUE(has(wrapped, "   Please verify reaction: A + B -> C ")) << ::testing::PrintToString(wrapped);
  EXPECT_FALSE(has(wrapped, "Errors"));
  // A sound scheme needs no verifying.
  std::vector<std::string> sound = Inspect([](Sketch* s) { AddSimpleScheme(s); });
  for (const std::string& line : sound) EXPECT_EQ(line.rfind("   Please verify", 0), std::string::npos) << line;
}

}  // namespace
