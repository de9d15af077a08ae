// The database program's versions of the PL host's user-interface
// built-ins, run from PL programs in the running program: the buttons of
// the four toolbars of a form window, the cursor and the title, and the
// table through which menu items and buttons call PL routines.
#include "base/plbuiltins/gui_builtins.h"
#include "base/plbuiltins/pl_menu_items.h"
#include "base/plbuiltins/tests/builtin_program.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "base/triggers/database_pl.h"
#include "core/controls/button_lists.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "pl/core/pl_interpreter.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/trigger_state.h"

#include <cstring>

namespace {

using builtin_test::Result;
using builtin_test::Row;

// Expected argument error of a call that reported none. It fills the last column of the rows below
// and is unrelated to Result::kNone, which marks a built-in without a return value.
constexpr int kNone = -1;

class GuiBuiltinsTest : public BaseProgramTest {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return. The form window
  // is made current here, since the title built-ins act on the current form window.
  void StartWithForm() {
    ASSERT_EQ(Start(Database("gui.db")), 1);
    ASSERT_EQ(Windows().size(), 1u);
    window_ = Windows()[0];
    SetCurFormWindow(window_);
  }
  // The menu item table, the binding table and the built-ins' own state are shared by the whole
  // process, so each is reset here before the base fixture's teardown; otherwise entries would
  // leak into the next test's counts.
  void TearDown() override {
    FreePLMenuItems();
    pl::SetPLBindingTable(nullptr);
    ResetBaseGuiBuiltinsForTest();
    BaseProgramTest::TearDown();
  }
  // Returns a copy, so a test must call this again after a built-in has changed the window; an
  // earlier copy keeps the old values.
  FormWindowRecord Record() {
    FormWindowRecord r{};
    EXPECT_TRUE(Read(window_, &r));
    return r;
  }
  // A string built-in called through the program's dispatcher.
  std::string CallString(int number, const char* text = nullptr) {
    // The starting text shows up in the returned string when a built-in writes no result, so that
    // case can't pass for an empty title.
    char result[256] = "unchanged";
    XILArgs args{};
    args.args[0] = const_cast<char*>(text);
    args.result = result;
    // Clearing first makes a later PLLastArgErrorForTest speak for this call alone.
    pl::PLClearArgErrorForTest();
    // The dispatcher counts from 4000: built-in 4057 is passed as 57.
    BaseGuiDispatcher(&args, number - 4000);
    return result;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(GuiBuiltinsTest, ToolbarButtonsOfTheFourModes) {
  StartWithForm();
  // Leaves 77 in shared variable 0, which ReadLog returns after the button press further down.
  const std::string onPress = "proc ONPRESS 2000 1\n  pushi 77\n  useshared 0\n  storei 0 0\n  ret 0\n";
  // The rows run in order and build on each other. Each holds a label, the built-in's number, its
  // arguments, the result kind, the expected value and the expected argument error. A successful
  // 4071 leaves a definition for 4066 to use: after the refused ones, 4066 fails with 21. A
  // negative width fails with 9 but keeps the definition, so "Run" succeeds next, and "Again" gets
  // 21 because "Run" used it up. Id 300 is then refused in list 2 but accepted in list 3.
  std::vector<Row> rows = {
      {"add without InitButton", 4065, {1, 1, 2, 3, std::string("ONPRESS")}, Result::kBool, 0, 21},
      {"list 4", 4071, {4, 300, 102, 0, 0, 0, 400, 4}, Result::kBool, 0, 9},
      {"type 100", 4071, {2, 300, 100, 0, 0, 0, 400, 4}, Result::kBool, 0, 9},
      {"state 3", 4071, {2, 300, 102, 3, 0, 0, 400, 4}, Result::kBool, 0, 9},
      {"group 256", 4071, {2, 300, 102, 0, 256, 0, 400, 4}, Result::kBool, 0, 9},
      {"id 0", 4071, {2, 0, 102, 0, 0, 0, 400, 4}, Result::kBool, 0, 9},
      {"x below 0", 4071, {2, 300, 102, 0, 0, 0, -1, 4}, Result::kBool, 0, 9},
      {"a refused definition is no definition", 4066, {std::string("Run"), 0, 0, std::string("ONPRESS")},
       Result::kBool, 0, 21},
      {"browse list", 4071, {2, 300, 102, 0, 0, 0, 400, 4}, Result::kBool, 1, kNone},
      {"negative width keeps it", 4066, {std::string("Run"), -1, 0, std::string("ONPRESS")}, Result::kBool, 0, 9},
      {"text button", 4066, {std::string("Run"), 0, 0, std::string("ONPRESS")}, Result::kBool, 1, kNone},
      {"second add", 4066, {std::string("Again"), 0, 0, std::string("ONPRESS")}, Result::kBool, 0, 21},
      {"id in the list", 4071, {2, 300, 102, 0, 0, 0, 400, 4}, Result::kBool, 0, 9},
      {"same id in another list", 4071, {3, 300, 102, 0, 0, 0, 400, 4}, Result::kBool, 1, kNone},
      {"state 3", 4073, {2, 300, 3}, Result::kNone, 0, 9},
      {"missing button", 4073, {2, 999, 1}, Result::kNone, 0, 9},
      {"disabled", 4073, {2, 300, 2}, Result::kNone, 0, kNone},
      {"end button", 4077, {2, 300}, Result::kBool, 1, kNone},
      {"end button of list 5", 4077, {5, 300}, Result::kBool, 0, 9},
      {"end button missing", 4077, {2, 301}, Result::kBool, 0, 9},
      {"tooltip", 4104, {2, 300, std::string("Runs it")}, Result::kBool, 1, kNone},
      {"tooltip of list 4", 4104, {4, 300, std::string("x")}, Result::kBool, 0, 9},
      {"delete from list 7", 4068, {7, 300}, Result::kNone, 0, 9},
      {"animated wait cursor", 4044, {3}, Result::kNone, 0, kNone},
  };
  // Taken before the rows, so that the difference counts just the one frame that kind 3 advances.
  int32_t frames = QELWaitCursorFrame();
  builtin_test::RunRows(rows, Doc("buttons.epl"), builtin_test::LogProcedures({0}) + onPress, false);

  // Kind 3 turned the wait cursor on and forbade changes again.
  EXPECT_EQ(QELWaitCursorFrame(), frames + 1);
  // With changes forbidden, the reset must leave the same cursor in place. Changes are allowed
  // again afterwards so that the block does not outlast this check.
  HCURSOR shown = qelFramework().current_cursor;
  QELResetCursor();
  EXPECT_EQ(qelFramework().current_cursor, shown);
  QELAllowCursorChanges(1);

  FormWindowRecord r = Record();
  uint32_t browse = r.buttonLists[2];
  int32_t index = QELFindButtonNumberFromId(browse, 300);
  ASSERT_GE(index, 0);
  // State 2 comes from the "disabled" row; the refused state 3 before it left no trace.
  EXPECT_EQ(QELGetButtonState(browse, index), 2);
  EXPECT_EQ(QELGetButtonType(browse, 300), 102);
  EXPECT_EQ(r.lastToolIds[2], 300);
  char tip[64] = "";
  EXPECT_TRUE(QELGetTooltipText(browse, 300, tip, sizeof tip));
  EXPECT_STREQ(tip, "Runs it");
  RECT button{};
  QELGetButtonRect(browse, index, &button);
  RECT area = GetPLTooltipAreaForTest(window_);
  EXPECT_EQ(area.left, button.left);
  EXPECT_EQ(area.right, button.right);
  // The other modes' lists did not get it.
  for (int list : {0, 1}) EXPECT_LT(QELFindButtonNumberFromId(r.buttonLists[list], 300), 0) << list;

  // The button's routine is bound in the program's table and runs.
  ASSERT_EQ(CountPLMenuItemsForTest(), 1);
  PLMenuItem item{};
  ASSERT_TRUE(GetPLMenuItemForTest(0, &item));
  EXPECT_EQ(item.commandId, 300);
  // The owner value tells a button's entry from a menu item's, even when both use the same command
  // number.
  EXPECT_EQ(item.owner, kPLButtonOwner);
  EXPECT_STREQ(item.routine, "ONPRESS");
  QELSendMessage(window_, QELM_BUTTON, 300, 0);  // pressed in the window
  EXPECT_EQ(builtin_test::ReadLog(), 77);
  EXPECT_EQ(GetLastPLCommandIdForTest(), 300);

  // Deleting the button unbinds its routine.
  builtin_test::RunRows({{"delete", 4068, {2, 300}, Result::kNone, 0, kNone}}, Doc("delete.epl"));
  EXPECT_LT(QELFindButtonNumberFromId(Record().buttonLists[2], 300), 0);
  EXPECT_EQ(CountPLMenuItemsForTest(), 0);
  // Removing the last entry also frees the table's memory, leaving a zero handle.
  EXPECT_EQ(GetPLMenuItemBlockForTest(), 0u);
}

TEST_F(GuiBuiltinsTest, TitleOfTheCurrentFormWindowElseTheFrame) {
  StartWithForm();
  CallString(4058, "Renamed");
  EXPECT_EQ(pl::PLLastArgErrorForTest(), kNone);
  char title[256] = "";
  GetWindowTextA(window_->window, title, sizeof title);
  EXPECT_STREQ(title, "Renamed");
  EXPECT_EQ(CallString(4057), "Renamed");
  std::string longTitle(400, 'x');
  CallString(4058, longTitle.c_str());
  // The result buffer has 256 bytes: of the 400 characters, 255 come back, and the terminator
  // takes the last byte.
  EXPECT_EQ(CallString(4057), std::string(255, 'x'));

  // Without a current form window the frame's title is the one.
  SetCurFormWindow(nullptr);
  QELWindowRecord* active = QELGetActiveWindow();
  // If some other window is active, the title may not be the frame's, so the comparison is left
  // out.
  if (active == nullptr || active == QELMasterWindow()) {
    char frame[256] = "";
    GetWindowTextA(QELMasterWindow()->window, frame, sizeof frame);
    EXPECT_EQ(CallString(4057), frame);
  }
}

TEST_F(GuiBuiltinsTest, MenuCommandsRunTheirRoutinesOrTheHook) {
  StartWithForm();
  builtin_test::RunRows({}, Doc("menu.epl"), builtin_test::LogProcedures({5, 6}), false);
  AddPLMenuItem(0x2101, 0, "SETLOG5");
  // The same number is now in the table twice, with different owners. The menu command must log 5
  // and the button call 6, which shows that each path picks its own entry.
  BindPLButtonRoutine(0x2101, "SETLOG6");
  // A button's entry with the same number is not a menu item; the
  // command reaches the routine through the frame's menu handling.
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0x2101, 0);
  EXPECT_EQ(builtin_test::ReadLog(), 5);
  EXPECT_EQ(GetLastPLCommandIdForTest(), 0x2101);
  RunPLButtonRoutine(window_, 0x2101);
  EXPECT_EQ(builtin_test::ReadLog(), 6);
  // An unknown command goes to the hook: none is installed.
  EXPECT_EQ(RunPLMenuCommand(0x2102), 0);
  // The id is recorded even though no routine was found.
  EXPECT_EQ(GetLastPLCommandIdForTest(), 0x2102);
  // The host's menu built-ins bind through the same table.
  EXPECT_TRUE(pl::AddPLBinding(0x2103, 0, "SETLOG6"));
  // Two entries for 0x2101 plus the new one for 0x2103.
  EXPECT_EQ(CountPLMenuItemsForTest(), 3);
  EXPECT_EQ(pl::HandlePLMenuCommand(0x2103), 1);
}

// Works on the table alone, without starting the program.
class PLMenuItemTableTest : public ::testing::Test {
 protected:
  void TearDown() override { FreePLMenuItems(); }
};

TEST_F(PLMenuItemTableTest, RoutineNamesFillAtMostThirtyTwoOfEightyFourBytes) {
  std::string routine(40, 'R');
  AddPLMenuItem(0x2001, 0, routine.c_str());
  ASSERT_EQ(CountPLMenuItemsForTest(), 1);
  // An entry is 4 bytes of id, 4 of owner and 84 of name, 92 in all. A larger allocation passes
  // too.
  EXPECT_GE(QELGlobalSize(GetPLMenuItemBlockForTest()), 92);
  const uint8_t* bytes = static_cast<const uint8_t*>(QELGlobalLock(GetPLMenuItemBlockForTest()));
  int32_t id = 0, owner = -1;
  std::memcpy(&id, bytes, 4);
  std::memcpy(&owner, bytes + 4, 4);
  EXPECT_EQ(id, 0x2001);
  EXPECT_EQ(owner, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8)), std::string(32, 'R'));
  // The 40-letter name is cut to 32, filling bytes 8 to 39; bytes 40 to 91 must be zero.
  for (int i = 8 + 32; i < 92; ++i) EXPECT_EQ(bytes[i], 0) << i;
  QELGlobalUnlock(GetPLMenuItemBlockForTest());
  EXPECT_EQ(PLMenuItemsChangedForTest(), 1);
}

TEST_F(PLMenuItemTableTest, RemovingASubmenuItemTakesItsSubmenuAlong) {
  // The second argument ties this item to submenu 0x4100. Removing it also takes 0x4101 and
  // 0x4102, so three of the five entries go and the two for 0x2006 stay.
  AddPLMenuItem(0x2005, 0x4100, "<HierarchyParentItem>");
  AddPLMenuItem(0x4101, 0, "A");
  AddPLMenuItem(0x4102, 0, "B");
  AddPLMenuItem(0x2006, 0, "C");
  BindPLButtonRoutine(0x2006, "D");
  ASSERT_EQ(CountPLMenuItemsForTest(), 5);
  RemovePLMenuItem(0x2005, 0);
  ASSERT_EQ(CountPLMenuItemsForTest(), 2);
  PLMenuItem item{};
  // The remaining entries move down and keep their order, so the menu item "C" is now at index 0,
  // ahead of the button's entry.
  ASSERT_TRUE(GetPLMenuItemForTest(0, &item));
  EXPECT_EQ(item.commandId, 0x2006);
  EXPECT_EQ(item.owner, 0);
  // Without force a button's entry stays; the menu item goes first.
  RemovePLMenuItem(0x2006, 0);
  ASSERT_EQ(CountPLMenuItemsForTest(), 1);
  RemovePLMenuItem(0x2006, 0);
  EXPECT_EQ(CountPLMenuItemsForTest(), 1);
  ASSERT_TRUE(GetPLMenuItemForTest(0, &item));
  EXPECT_EQ(item.owner, kPLButtonOwner);
  // Forced, it goes too, and the block with it.
  UnbindPLButtonRoutine(0x2006);
  EXPECT_EQ(CountPLMenuItemsForTest(), 0);
  EXPECT_EQ(GetPLMenuItemBlockForTest(), 0u);
}

}  // namespace
