// An add-in set in the drawing program, as a PL program meets it through
// the add-in manager's intrinsics: two add-ins of one program registered
// as the set "Tools" and both running; registering one of them again
// removes the whole set first, which disables each running member, the
// last first, through the program's own Disable routine.
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/modules.h"
#include "platform/profile.h"

#include <sys/stat.h>

#include <string>

namespace {

// The set's program: each member's Disable routine notes that it ran, in
// which turn (the key "Last" keeps the later one), and leaves the program
// loaded (-13).
const char kSetProgram[] = R"(
stack 512
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  ret 0
proc ADisable 1 1 result int 4
  reserve 1
  pushs "Set test"
  pushs "A"
  pushi 1
  xcall 12034
  reserve 1
  pushs "Set test"
  pushs "Last"
  pushi 1
  xcall 12034
  pushi -13
  storei 0 -19
  ret 0
proc BDisable 2 1 result int 4
  reserve 1
  pushs "Set test"
  pushs "B"
  pushi 1
  xcall 12034
  reserve 1
  pushs "Set test"
  pushs "Last"
  pushi 2
  xcall 12034
  pushi -13
  storei 0 -19
  ret 0
)";

// The program that manages the set.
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
proc REGA 2 1 result int 4
  pushi 0
  storei 0 -19
  reserve 1
  pushs "A"
  pushs "Alpha"
  pushs "SETPROG"
  pushb 0
  pushb 0
  pushb 1
  pushi 100
  pushs "Tools"
  xcall 12001
  storeb 0 -19
  ret 0
proc REGB 3 1 result int 4
  pushi 0
  storei 0 -19
  reserve 1
  pushs "B"
  pushs "Beta"
  pushs "SETPROG"
  pushb 0
  pushb 0
  pushb 1
  pushi 100
  pushs "Tools"
  xcall 12001
  storeb 0 -19
  ret 0
proc RUNA 4 1 result int 4
  reserve 4
  pushs "A"
  xcall 12002
  storei 0 -19
  ret 0
proc RUNB 5 1 result int 4
  reserve 4
  pushs "B"
  xcall 12002
  storei 0 -19
  ret 0
proc INSTALLED 6 1 result int 4
  reserve 4
  xcall 12004
  storei 0 -19
  ret 0
proc RUNNING 7 1 result int 4
  reserve 4
  xcall 12005
  storei 0 -19
  ret 0
proc MEMBERS 8 1 result int 4
  reserve 4
  pushs "Tools"
  xcall 12022
  storei 0 -19
  ret 0
)";

class AddInSetRun : public DrawProgramTest {
 protected:
  void TearDown() override {
    voka::SetModuleSearchDirForTesting("");
    DrawProgramTest::TearDown();
  }
  void Assemble(const char* source, const std::string& path) {
    std::string error;
    ASSERT_TRUE(plasm::AssembleToFile(source, path, &error)) << error;
  }
  int32_t Call(const char* name) {
    int32_t result = -99;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &result), 0) << name;
    return result;
  }
  static int Noted(const char* key) { return static_cast<int>(GetPrivateProfileInt("Set test", key, 0, "VOKAAIM.INI")); }
};

TEST_F(AddInSetRun, RegisteringAMemberAgainDisablesTheRunningSetLastMemberFirst) {
  const std::string startup = Doc("drwstart/");
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  Assemble(kSetProgram, startup + "SETPROG.EPL");
  Assemble(kManagerProgram, Doc("manager.epl"));
  ASSERT_EQ(pl::LoadPLProgram((startup + "SETPROG.EPL").c_str()), 1);
  ASSERT_EQ(pl::LoadPLProgram(Doc("manager.epl").c_str()), 1);

  EXPECT_EQ(Call("INIT"), 0);
  EXPECT_EQ(Call("REGA"), 1);
  EXPECT_EQ(Call("REGB"), 1);
  EXPECT_EQ(Call("INSTALLED"), 2);
  EXPECT_EQ(Call("MEMBERS"), 2);
  EXPECT_EQ(Call("RUNA"), 0);
  EXPECT_EQ(Call("RUNB"), 0);
  EXPECT_EQ(Call("RUNNING"), 2);
  EXPECT_EQ(Noted("A") + Noted("B"), 0) << "nothing disabled yet";

  // A again: the set goes first, each running member disabled by its routine.
  EXPECT_EQ(Call("REGA"), 1);
  EXPECT_EQ(Noted("B"), 1);
  EXPECT_EQ(Noted("A"), 1);
  EXPECT_EQ(Noted("Last"), 1) << "B, the last member, was disabled before A";
  EXPECT_EQ(Call("RUNNING"), 0);
  EXPECT_EQ(Call("INSTALLED"), 1);
  EXPECT_EQ(Call("MEMBERS"), 1) << "the set holds A alone";
  EXPECT_NE(pl::FindPLProgram("SETPROG"), -1) << "the routines answered -13: the program stays loaded";
}

}  // namespace
