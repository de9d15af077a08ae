// A PL program's own pair of field lists: the program runs the Export
// Fields template as its user dialog and answers its events with the
// field-choice built-ins; the user works the lists with the mouse.
#include "base/database/field_choice.h"
#include "base/database/tests/branches_database.h"
#include "base/plbuiltins/tests/builtin_program.h"
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>
#include <string>

namespace {

// SHOW runs dialog 4537 under DLG with the field-choice flags FLAGS: the
// lists are set up at initialisation (the answer kept in LOG), every
// command goes to the event handler, OK and Cancel finish the choice (its
// answer kept in LOG) and end the dialog.
std::string ChoiceProgram(int flags) {
  std::string text = R"(
stack 2048
shared LOG int 4
proc MAIN 0 0
  reserve 20
  ret 0
proc SHOW 1 1 result int 4
  xres RunUserDialog
  pushi 0
  pushi 4537
  pushs ""
  pushs "Dlg"
  xcall RunUserDialog
  storei 0 -19
  ret 0
proc READLOG 3 1 result int 4
  useshared 0
  loadi 0 0
  storei 0 -19
  ret 0
proc DLG 2 1 result int 4
  lea 1 5
  lea 1 9
  xcall GetUserDialogEvent
  loadi 1 5
  pushi 272
  eqi
  jf notinit
  xres InitFieldChoiceListBoxes
  pushi FLAGS
  pushi 29
  pushi 30
  pushi 27
  pushi 28
  pushi 0
  pushi 0
  xcall InitFieldChoiceListBoxes
  useshared 0
  storei 0 0
  pushi 0
  storei 0 -19
  ret 0
notinit:
  loadi 1 5
  pushi 273
  eqi
  jf leave
  loadi 1 9
  pushi 65536
  modi
  pushi 3
  lti
  jf event
  xres FinishFieldChoiceListBoxes
  loadi 1 9
  pushi 65536
  modi
  xcall FinishFieldChoiceListBoxes
  useshared 0
  storei 0 0
  pushi 1
  xcall EndUserDialog
  pushi 1
  storei 0 -19
  ret 0
event:
  loadi 1 9
  pushi 65536
  modi
  loadi 1 9
  pushi 65536
  divi
  xcall FieldChoiceEventHandler
  pushi 1
  storei 0 -19
  ret 0
leave:
  pushi 0
  storei 0 -19
  ret 0
)";
  text.replace(text.find("FLAGS"), 5, std::to_string(flags));
  return text;
}

void PumpInput() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Clicks the item of that text in the tree control.
void ClickItem(HWND dialog, int id, const char* text) {
  HWND tree = GetDlgItem(dialog, id);
  for (LPARAM item = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != 0;
       item = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item))) {
    char label[64] = "";
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = reinterpret_cast<HTREEITEM>(item);
    info.pszText = label;
    info.cchTextMax = sizeof label;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    if (std::strcmp(label, text) != 0) continue;
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    VokaClockAdvance(2000);
    ASSERT_TRUE(VokaAgentClick(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT));
    PumpInput();
    return;
  }
  ADD_FAILURE() << "no item " << text;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

class FieldChoiceProgram : public BaseProgramTest {
 protected:
  // NAME at the root, the groups SAMPLES (AMOUNT) and TESTS (RESULT), and
  // a PL program that shows its field lists with the flags.
  void StartWithProgram(int flags) {
    std::string path = Doc("branches.db");
    MakeBranchesDatabase(path);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Start(path), 1);
    ASSERT_FALSE(Windows().empty());
    std::string program = Doc("choice.epl"), error;
    ASSERT_TRUE(plasm::AssembleToFile(ChoiceProgram(flags), program, &error)) << error;
    ASSERT_EQ(pl::LoadPLProgram(program.c_str()), 1);
    DSClearChildFlags(0, kFieldMarkFlag);
    VokaTestAgentEnable(true);
  }
  int32_t Show() {
    int32_t ended = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName("SHOW", &ended), 0);
    return ended;
  }
  int32_t Log() {
    int32_t log = -99;
    EXPECT_EQ(pl::CallPLIntFunctionByName("READLOG", &log), 0);
    return log;
  }
};

// One branch only: a leaf of SAMPLES chosen, the leaf of TESTS cannot be
// added; OK answers the first chosen top-level field, SAMPLES.
TEST_F(FieldChoiceProgram, OneBranchRefusesASecondBranchAndOkAnswersTheChosenField) {
  ASSERT_NO_FATAL_FAILURE(StartWithProgram(kChoiceOneBranch));
  bool addOnAmount = false, addOnResult = true, removeOnAmount = false;
  int32_t init = -99;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    init = Log();
    ClickItem(d, 29, "amount");
    addOnAmount = Enabled(d, 27);
    SendMessageA(GetDlgItem(d, 27), BM_CLICK, 0, 0);
    ClickItem(d, 29, "result");
    addOnResult = Enabled(d, 27);
    SendMessageA(GetDlgItem(d, 27), BM_CLICK, 0, 0);
    ClickItem(d, 30, "amount");
    removeOnAmount = Enabled(d, 28);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  Show();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(init, 0);
  EXPECT_TRUE(addOnAmount);
  EXPECT_FALSE(addOnResult);
  EXPECT_TRUE(removeOnAmount);
  EXPECT_NE(DSGetFieldFlags(3) & kFieldMarkFlag, 0);
  EXPECT_EQ(DSGetFieldFlags(5) & kFieldMarkFlag, 0);
  EXPECT_EQ(Log(), 2) << "SAMPLES";
}

// Single field: once a leaf is chosen Add is off; Cancel clears the choice
// and answers no field.
TEST_F(FieldChoiceProgram, SingleFieldStopsAfterOneLeafAndCancelClearsTheChoice) {
  ASSERT_NO_FATAL_FAILURE(StartWithProgram(kChoiceSingleField));
  bool addAfterOne = true;
  int32_t markedBeforeCancel = 0;
  VokaAgentWhenWindow("#32770", "Export Fields", [&](HWND d) {
    ClickItem(d, 29, "name");
    SendMessageA(GetDlgItem(d, 27), BM_CLICK, 0, 0);
    ClickItem(d, 29, "amount");
    addAfterOne = Enabled(d, 27);
    markedBeforeCancel = (DSGetFieldFlags(1) & kFieldMarkFlag) != 0;
    SendMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
  });
  Show();
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_FALSE(addAfterOne);
  EXPECT_EQ(markedBeforeCancel, 1);
  EXPECT_EQ(DSGetFieldFlags(1) & kFieldMarkFlag, 0);
  EXPECT_LE(Log(), 0);
}

// RunDatabaseFieldsDialog from a PL program: the Export Fields dialog
// titled "Database Fields" with the program's label and no Help; OK with a
// chosen field answers true and keeps the choice.
TEST_F(FieldChoiceProgram, TheDatabaseFieldsDialogOfAProgram) {
  ASSERT_NO_FATAL_FAILURE(StartWithProgram(0));
  std::string label;
  bool help = true;
  VokaAgentWhenWindow("#32770", "Database Fields", [&](HWND d) {
    char text[64] = "";
    GetDlgItemTextA(d, 31, text, sizeof text);
    label = text;
    help = IsWindowVisible(GetDlgItem(d, 98)) != 0;
    ClickItem(d, 29, "name");
    SendMessageA(GetDlgItem(d, 27), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  using builtin_test::Result;
  builtin_test::RunRows({{"Database Fields", 7016, {"Fields to report:"}, Result::kBool, 1, -1}}, Doc("fields.epl"));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(label, "Fields to report:");
  EXPECT_FALSE(help);
  EXPECT_NE(DSGetFieldFlags(1) & kFieldMarkFlag, 0);
}

}  // namespace
