// The button built-ins of a PL program loaded into the running drawing
// program, on the active window: text, bitmap and radio buttons, their
// states, tips, the tool button and deletion, with their errors; then a
// click on the program's button at its place runs the routine bound to it.
#include "draw/tests/draw_program.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/tests/fixtures/plres_module.h"
#include "pl/host/tests/pl_rows.h"
#include "platform/test_agent.h"

#include <string>
#include <vector>

namespace {

using namespace pl_rows;

enum { kKind, kGroup, kLeft, kTop, kWidth, kHeight, kModule, kSeen };

std::string Init(int32_t id, int32_t kind, int32_t group, int32_t x, int32_t y) {
  return Call("InitButton", Int(0) + Int(id) + Int(kind) + Int(0) + Int(group) + Int(0) + Int(x) + Int(y), kBool);
}
std::string Info(int32_t id) {
  return Call("GetButtonInfo", Int(0) + Int(id) + RefG(kKind) + RefG(kGroup) + RefG(kLeft) + RefG(kTop) + RefG(kWidth) +
                                   RefG(kHeight));
}

// The routine the buttons run: keeps the command it was run by.
const std::string kButtonRoutine = "proc ONBUTTON 1000 1\n" + Call("GetCurrentMenuCommand", "") + "  storei 1 " +
                                   std::to_string(1 + 4 * kSeen) + "\n  ret 0\n";

// The value of a PL global the rows kept after the checked ones.
int32_t Kept(size_t checked, size_t k) {
  int32_t v = -1;
  EXPECT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(checked + k)).c_str(), &v), 0);
  return v;
}

// Runs and checks the rows, whose last one asks a button's place, keeping
// that place and the routine's record after them; answers the middle of
// the button and the count of rows checked.
struct PlacedButton {
  POINT middle;
  size_t checked;
};
PlacedButton RunRowsToAButton(std::vector<Row> rows, const std::string& file) {
  const size_t checked = rows.size();
  for (int slot : {kLeft, kTop, kWidth, kHeight, kSeen}) rows.push_back({"kept", G(slot), std::nullopt});
  LoadRows(rows, file, kButtonRoutine);
  if (::testing::Test::HasFatalFailure()) return {{-1, -1}, checked};
  CheckRows(rows, 0, checked);
  EXPECT_GT(Kept(checked, 2), 0) << "the button has a width";
  return {{Kept(checked, 0) + Kept(checked, 2) / 2, Kept(checked, 1) + Kept(checked, 3) / 2}, checked};
}

TEST_F(BenzeneWindowTest, ButtonRowsFromAProgramAndAClickOnTheButton) {
  pl::RegisterTestResourceModule();
  using pl::kArgErrNoInitButton;
  using pl::kArgErrValue;
  std::vector<Row> rows = {
      {"defined", Init(500, 102, 0, 100, 5), 1},
      {"added", Call("AddTextButton", Str("Go") + Int(0) + Int(0) + Str("OnButton"), kBool), 1},
      {"no definition left", Call("AddTextButton", Str("Again") + Int(0) + Int(0) + Str("OnButton"), kBool), 0,
       kArgErrNoInitButton},
      {"its id is taken", Init(500, 102, 0, 100, 5), 0, kArgErrValue},
      {"no such kind", Init(600, 999, 0, 100, 5), 0, kArgErrValue},
      {"its state", Info(500), 0},
      {"its kind", G(kKind), 102},
      {"pressed", Call("SetButtonState", Int(0) + Int(500) + Int(1), kNone) + Pop + Info(500), 1},
      {"released", Call("SetButtonState", Int(0) + Int(500) + Int(0), kNone) + Pop + Info(500), 0},
      {"no such button's state", Call("SetButtonState", Int(0) + Int(999) + Int(1), kNone), 0, kArgErrValue},
      {"tip", Call("SetButtonTooltip", Int(0) + Int(500) + Str("Runs it"), kBool) + Pop +
                  Call("GetButtonTooltip", Int(0) + Int(500)) + StrIs("Runs it"),
       1},
      {"no such button's tip", Call("SetButtonTooltip", Int(0) + Int(999) + Str("x"), kBool), 0},
      {"tool button", Call("SetToolButton", Int(0) + Int(500), kBool) + Pop + Call("GetToolButton", Int(0)), 500},
      {"no such tool button", Call("SetToolButton", Int(0) + Int(999), kBool), 0, kArgErrValue},
      // Two radio buttons of group 3.
      {"radio A", Init(501, 103, 3, 200, 5) + Pop + Call("AddTextButton", Str("A") + Int(0) + Int(0) + Str("OnButton"), kBool),
       1},
      {"radio B", Init(502, 103, 3, 240, 5) + Pop + Call("AddTextButton", Str("B") + Int(0) + Int(0) + Str("OnButton"), kBool),
       1},
      {"B active", Call("SetActiveRadioButton", Int(502), kNone) + Pop + Call("GetActiveRadioButton", Int(3)), 502},
      {"A active", Call("SetActiveRadioButton", Int(501), kNone) + Pop + Call("GetActiveRadioButton", Int(3)), 501},
      {"none active", Call("ClearActiveRadioButton", Int(3), kNone) + Pop + Call("GetActiveRadioButton", Int(3)), 0},
      // A picture button from the module, then deleted.
      {"bitmap", Keep("LoadExternalResourceModule", Str("plrestest"), kModule) + Pop + Init(503, 102, 0, 300, 5) + Pop +
                     Call("AddBitmapButton", G(kModule) + Int(401) + Int(402) + Int(0) + Str("OnButton"), kBool),
       1},
      {"deleted", Call("DeleteButton", Int(0) + Int(503), kNone) + Pop + Info(503) + Pop + G(kKind), 0},
      {"module let go", Call("UnloadExternalResourceModule", G(kModule)), 1},
      {"the palette area", Info(0) + Pop + G(kKind), 102},
      // Where the first button is, for the click.
      {"its place", Info(500), 0},
  };
  const PlacedButton button = RunRowsToAButton(rows, Doc("button_rows.epl"));
  ASSERT_FALSE(HasFatalFailure());
  VokaTestAgentEnable(true);
  ASSERT_TRUE(VokaAgentClick(window_->window, button.middle.x, button.middle.y, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(Kept(button.checked, 4), 500) << "the routine ran for the button clicked";
  pl::PLClearBindingsForTest();
}

// A button placed under the tool palette, in the palette's column: a click
// on it runs its routine, not a palette choice.
TEST_F(BenzeneWindowTest, AButtonUnderThePaletteRunsItsRoutine) {
  std::vector<Row> rows = {
      {"under the palette",
       Call("InitButton", Int(0) + Int(510) + Int(102) + Int(0) + Int(0) + Int(0x40000) + Int(2) + Int(5), kBool), 1},
      {"added", Call("AddTextButton", Str("P") + Int(24) + Int(0) + Str("OnButton"), kBool), 1},
      {"its place", Info(510), 0},
  };
  const PlacedButton button = RunRowsToAButton(rows, Doc("palette_button.epl"));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_LT(button.middle.x, 30) << "in the palette's column";
  EXPECT_GT(button.middle.y, 400) << "below the palette's buttons";
  VokaTestAgentEnable(true);
  ASSERT_TRUE(VokaAgentClick(window_->window, button.middle.x, button.middle.y, VOKA_BUTTON_LEFT));
  Pump();
  EXPECT_EQ(Kept(button.checked, 4), 510) << "the routine ran for the button clicked";
  pl::PLClearBindingsForTest();
}

}  // namespace
