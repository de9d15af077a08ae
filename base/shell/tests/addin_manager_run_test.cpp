// The add-in manager in the database program, as a PL program uses it: it
// registers a demo add-in and the directory of its program, opens the
// manager (12157), where the add-in is listed from the database program's
// own lists, and removes it again.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kManagerProgram[] = R"(
stack 1024
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  ret 0
proc INIT 1 1 result int 4
  reserve 4
  pushi 0
  xcall 12155
  storei 0 -19
  ret 0
proc REGISTER 2 1 result int 4
  reserve 1
  pushs "DEMO"
  pushs "Demo"
  pushs "demoprog"
  pushb 1
  pushb 0
  pushb 1
  pushi 202
  pushs ""
  xcall 12001
  btoi
  storei 0 -19
  ret 0
proc ADDDIR 6 1 result int 4
  reserve 4
  pushs "@STARTUP@"
  pushs ""
  pushs ""
  pushs ""
  pushs ""
  pushs ""
  pushb 0
  pushb 0
  xcall 12026
  storei 0 -19
  ret 0
proc SHOW 3 1 result int 4
  xcall 12157
  pushi 1
  storei 0 -19
  ret 0
proc INSTALLED 4 1 result int 4
  reserve 4
  xcall 12004
  storei 0 -19
  ret 0
proc REMOVE 5 1 result int 4
  reserve 4
  pushs "DEMO"
  xcall 12156
  storei 0 -19
  ret 0
)";

// Field paths of the open database as a PL program asks for them: SOURCE
// is unique by its name alone, a name no field has is not, and the unique
// path of field 2 (SOURCE) is its name. Global 1: the path's variable.
const char kFieldPathProgram[] = R"(
stack 2048
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  reserve 256
  ret 0
proc UNIQUE 1 1 result int 4
  reserve 1
  pushs "SOURCE"
  xcall 12114
  btoi
  storei 0 -19
  ret 0
proc NOFIELD 2 1 result int 4
  reserve 1
  pushs "NOSUCHFIELD"
  xcall 12114
  btoi
  storei 0 -19
  ret 0
proc PATHOF 3 1 result int 4
  reserve 1
  pushi 2
  pushi 255
  lea 1 1
  xcall 12113
  btoi
  storei 0 -19
  ret 0
proc PATHCOMPARED 4 1 result int 4
  reserve 4
  lea 1 1
  pushs "SOURCE"
  pushi 255
  xcall 12081
  storei 0 -19
  ret 0
)";

// The add-in directory list as a PL program keeps it. Globals: four texts
// of 64 characters at 1, 65, 129 and 193 (directory, second part, third
// part, file service) and two flags at 260 and 261.
const char kDirectoryListProgram[] = R"(
stack 2048
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  reserve 300
  ret 0
proc INIT 1 1 result int 4
  reserve 4
  pushi 0
  xcall 12155
  storei 0 -19
  ret 0
proc ADD 2 1 result int 4
  reserve 4
  pushs "/addins/x/"
  pushs ""
  pushs ""
  pushs ""
  pushs "first"
  pushs "second"
  pushb 1
  pushb 0
  xcall 12026
  storei 0 -19
  ret 0
proc COUNT 3 1 result int 4
  reserve 4
  xcall 12028
  storei 0 -19
  ret 0
proc FIRST 4 1 result int 4
  reserve 1
  pushi 64
  lea 1 1
  pushi 64
  lea 1 65
  pushi 64
  lea 1 129
  pushi 64
  lea 1 193
  xcall 12029
  btoi
  storei 0 -19
  ret 0
proc FIRSTNOROOM 5 1 result int 4
  reserve 1
  pushi 64
  lea 1 1
  pushi 64
  lea 1 65
  pushi 0
  lea 1 129
  pushi 64
  lea 1 193
  xcall 12029
  btoi
  storei 0 -19
  ret 0
proc DIRECTORYIS 6 1 result int 4
  reserve 4
  lea 1 1
  pushs "/addins/x/"
  pushi 64
  xcall 12081
  storei 0 -19
  ret 0
proc FLAGSOFMISSING 7 1 result int 4
  pushb 1
  storeb 1 260
  pushb 1
  storeb 1 261
  reserve 1
  pushs "/addins/none/"
  pushs ""
  pushs ""
  pushs ""
  lea 1 260
  lea 1 261
  xcall 12032
  btoi
  storei 0 -19
  ret 0
proc FLAGSSET 8 1 result int 4
  reserve 4
  loadb 1 260
  btoi
  loadb 1 261
  btoi
  addi
  storei 0 -19
  ret 0
)";

class AddInManagerRun : public BaseProgramTest {
 protected:
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    voka::SetModuleSearchDirForTesting("");
    BaseProgramTest::TearDown();
  }
  int32_t Call(const char* name) {
    int32_t result = -99;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &result), 0) << name;
    return result;
  }
};

TEST_F(AddInManagerRun, AProgramRegistersListsAndRemovesADemoAddIn) {
  std::string startup = Doc("bsestart/");
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  std::string error;
  // The demo's program lies in an add-in directory the program names.
  std::string program = kManagerProgram;
  program.replace(program.find("@STARTUP@"), 9, startup);
  ASSERT_TRUE(plasm::AssembleToFile(program, Doc("manager.epl"), &error)) << error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  ret 0\n", startup + "DEMOPROG.EPL", &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(Doc("manager.epl").c_str()), 1);
  EXPECT_EQ(Call("INIT"), 0);
  EXPECT_EQ(Call("REGISTER"), 1);
  EXPECT_EQ(Call("ADDDIR"), 0);
  EXPECT_EQ(Call("INSTALLED"), 1);

  VokaTestAgentEnable(true);
  VokaAgentReset();
  std::vector<std::string> listed;
  VokaAgentWhenWindow("#32770", "VOKA/Base Add-in Manager 2.0.2", [&](HWND dlg) {
    for (const VokaWindowInfo& child : VokaAgentListWindows(dlg)) {
      HWND list = GetDlgItem(child.hwnd, 107);
      if (list == 0) continue;
      for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        listed.push_back(text);
      }
    }
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      UpdateWindow(dlg);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/base_addin_manager_list.png").c_str());
    }
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(Call("SHOW"), 1);
  for (const std::string& failure : VokaAgentFailureLog()) ADD_FAILURE() << failure;
  EXPECT_EQ(listed, std::vector<std::string>{"Demo"});
  // The database program's lists: the drawing program's stay empty.
  char value[64] = "";
  GetPrivateProfileString("VOKA/Base NmInfo", "DEMO", "", value, sizeof value, "VOKAAIM.INI");
  EXPECT_STREQ(value, "Demo");
  GetPrivateProfileString("VOKA/Draw NmInfo", "DEMO", "", value, sizeof value, "VOKAAIM.INI");
  EXPECT_STREQ(value, "");

  EXPECT_EQ(Call("REMOVE"), 0);
  EXPECT_EQ(Call("INSTALLED"), 0);
}

// The database program serves the field paths of its open database.
TEST_F(AddInManagerRun, AProgramAsksForUniqueFieldPaths) {
  std::string db = Database("samples.db");
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(db), 1);
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(kFieldPathProgram, Doc("paths.epl"), &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(Doc("paths.epl").c_str()), 1);
  EXPECT_EQ(Call("UNIQUE"), 1);
  EXPECT_EQ(Call("NOFIELD"), 0);
  EXPECT_EQ(Call("PATHOF"), 1);
  EXPECT_EQ(Call("PATHCOMPARED"), 0) << "the path of field 2 is SOURCE";
}

// A program keeps its add-in directories: a text of size 0 leaves the
// variables as they were, and an entry that is not there has both flags
// false.
TEST_F(AddInManagerRun, AProgramKeepsTheAddInDirectoryList) {
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(kDirectoryListProgram, Doc("directories.epl"), &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(Doc("directories.epl").c_str()), 1);
  EXPECT_EQ(Call("INIT"), 0);
  EXPECT_EQ(Call("COUNT"), 1) << "the start-up folder alone";
  EXPECT_EQ(Call("ADD"), 0);
  EXPECT_EQ(Call("ADD"), -14) << "the same entry again";
  EXPECT_EQ(Call("COUNT"), 2);
  EXPECT_EQ(Call("FIRST"), 1);
  EXPECT_EQ(Call("DIRECTORYIS"), 0);
  EXPECT_EQ(Call("FIRSTNOROOM"), 0);
  EXPECT_EQ(Call("DIRECTORYIS"), 0) << "a size of 0 writes nothing";
  EXPECT_EQ(Call("FLAGSOFMISSING"), 0);
  EXPECT_EQ(Call("FLAGSSET"), 0) << "both flags false for a missing entry";
}

}  // namespace
