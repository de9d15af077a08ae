// Breakpoints, stepping and the end of a program debugged in the window's
// hold-and-resume cycle (no window needs to be on screen for it).
#include "pl/debug/tests/debug_fixture.h"

#include "core/framework/input_and_timers.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"

namespace pl {
namespace {

// The main body's first variable (frame pointer 16, offset 1).
int32_t MainVariable(const PLProgram* p) { return GetInt(p->stack.data() + 17); }

// t.pls: a main body that calls INC twice and ends with a statement of
// three lines (11 to 13). Each call statement has code after its call, as
// a compiled call has (here a store to a scratch local), so the return
// lands in the calling statement.
const char* kProgram = R"(
stack 512
source "t.pls"
proc MAIN 0 0
  reserve 8
  line 1 8 0
  pushi 0
  storei 0 1
  line 1 9 0
  call 1
  pushi 0
  storei 0 5
  line 1 10 0
  call 1
  pushi 0
  storei 0 5
  line 1 11 2
  loadi 0 1
  pushi 10
  addi
  pushi 100
  addi
  storei 0 1
  line 1 14 0
  ret 0
proc INC 1 1 lines 3 4
  line 1 5 0
  loadi 1 1
  pushi 1
  addi
  storei 1 1
  line 1 6 0
  ret 0
)";

class SteppingTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    source_ = WriteSource("t.pls", {"program t;", "var n: integer;", "procedure inc;", "begin",
                                    "  n := n + 1", "end;", "begin", "  n := 0;", "  inc;", "  inc;",
                                    "  n := n +", "    10 +", "    100", "end."});
    WriteProgram("t.epl", kProgram);
    StartPLSourceDebugger("t.epl");
    ASSERT_TRUE(PLDebugWindowActive());
  }

  void TearDown() override {
    if (PLDebugWindowActive()) RunPLDebugWindowCommand("quit", 0);
    DebugTest::TearDown();
  }

  std::string Run(const std::string& command) {
    ClearOut();
    RunPLDebugWindowCommand(command.c_str(), 1);
    return Out();
  }

  int CurrentLine() { return CurrentPLProgram() != nullptr ? CurrentPLProgram()->debug.line : -1; }
  int32_t N() { return MainVariable(GetPLProgram(FindPLProgram("t.epl"))); }

  std::string source_;
};

TEST_F(SteppingTest, GoWithoutBreakpointsRunsToTheEndAndWritesTheEndLines) {
  std::string out = Run("go");
  EXPECT_NE(out.find("End Program\n"), std::string::npos);
  EXPECT_FALSE(PLDebugWindowActive());
  std::string transcript = PLDebugTranscriptText();
  EXPECT_NE(transcript.find("This program's main has finished execution.\n"
                            "Interactive debugging is no longer possible.\n"
                            "All breakpoints have been canceled. Write(ln)\n"
                            "statements will still appear in debug window.\n"),
            std::string::npos);
  // The program rests, its main body run: n = 0 + 1 + 1 + 10 + 100.
  int slot = FindPLProgram("t.epl");
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(HasPLProgramRun(slot));
  EXPECT_FALSE(PLIsCurrentlyExecuting());
}

TEST_F(SteppingTest, ALineBreakpointStopsAndTheRunResumesFromThere) {
  Run("set break 10");
  std::string out = Run("go");
  EXPECT_NE(out.find("\nbreakBP# 1 at line 10 of " + source_ + "\n"), std::string::npos) << out;
  EXPECT_TRUE(PLDebugWindowActive());
  EXPECT_EQ(CurrentLine(), 10);
  // The listing marks the breakpoint and the current statement.
  EXPECT_NE(out.find(" 10:B1>  inc;\n"), std::string::npos) << out;
  // The return from the call reaches the statement anew: it stops there
  // once more, with the call done.
  out = Run("go");
  EXPECT_NE(out.find("breakBP# 1 at line 10 of "), std::string::npos) << out;
  EXPECT_EQ(N(), 2);
  out = Run("go");
  EXPECT_NE(out.find("End Program\n"), std::string::npos);
}

TEST_F(SteppingTest, ABreakpointInsideAStatementReportsItsFirstLineAndStopsOnce) {
  Run("set break 12");
  Run("set break 13");
  std::string out = Run("go");
  EXPECT_NE(out.find("breakBP# 1 at line 11 of "), std::string::npos) << out;
  EXPECT_EQ(out.find("breakBP# 2"), std::string::npos) << out;
  EXPECT_EQ(CurrentLine(), 11);
}

TEST_F(SteppingTest, StepIntoEntersTheCalledRoutineAndOutComesBack) {
  Run("set break 9");
  Run("go");
  ASSERT_EQ(CurrentLine(), 9);
  Run("in");
  EXPECT_EQ(CurrentLine(), 5);
  ClearOut();
  Run("show calls");
  EXPECT_NE(Out().find("    2          5       INC"), std::string::npos) << Out();
  EXPECT_NE(Out().find("    1          9       MAIN"), std::string::npos) << Out();
  Run("out");
  // Back in the calling statement, the call done once.
  EXPECT_EQ(CurrentLine(), 9);
  EXPECT_EQ(N(), 1);
}

TEST_F(SteppingTest, OverACallStopsBackAtTheSameStatementThenGoesOn) {
  Run("set break 9");
  Run("go");
  ASSERT_EQ(CurrentLine(), 9);
  Run("over");
  EXPECT_EQ(CurrentLine(), 9);
  EXPECT_EQ(N(), 1);
  Run("over");
  EXPECT_EQ(CurrentLine(), 10);
  // Without a call, over stops at the next statement.
  Run("set break 11");
  Run("go");
  ASSERT_EQ(CurrentLine(), 11);
  Run("step");
  EXPECT_EQ(CurrentLine(), 14);
}

TEST_F(SteppingTest, ARoutineBreakpointShowsTheHeadingFirst) {
  std::string out = Run("set break inc");
  out = Run("go");
  size_t brk = out.find("\nbreak #1 at routine INC\n");
  // From the line before the heading, over the heading's extra lines.
  size_t heading = out.find("  2:   var n: integer;\n  3:   procedure inc;\n");
  ASSERT_NE(brk, std::string::npos) << out;
  ASSERT_NE(heading, std::string::npos) << out;
  EXPECT_LT(brk, heading);
  EXPECT_EQ(CurrentLine(), 5);
}

TEST_F(SteppingTest, AbortEndsTheProgramWithoutRunningItsRest) {
  Run("set break 10");
  Run("go");
  ASSERT_EQ(N(), 1);
  Run("abort");
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(N(), 1);
}

TEST_F(SteppingTest, QuitLetsTheProgramRunOnWithoutTheDebugger) {
  Run("set break 10");
  Run("set break 11");
  Run("go");
  Run("quit");
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(N(), 112);
}

class ForcedBreakTest : public DebugTest {};

TEST_F(ForcedBreakTest, AForcedBreakpointReturnsControlToTheWindowAfterIt) {
  WriteSource("f.pls", {"a", "b", "c"});
  WriteProgram("f.epl", R"(
stack 256
source "f.pls"
proc MAIN 0 0
  reserve 4
  line 1 1 0
  pushi 1
  storei 0 1
  brk
  line 1 2 0
  pushi 2
  storei 0 1
  line 1 3 0
  ret 0
)");
  StartPLSourceDebugger("f.epl");
  ASSERT_TRUE(PLDebugWindowActive());
  ClearOut();
  RunPLDebugWindowCommand("go", 1);
  EXPECT_NE(Out().find("Forced breakpoint\n"), std::string::npos);
  EXPECT_TRUE(PLDebugWindowActive());
  EXPECT_EQ(MainVariable(CurrentPLProgram()), 1);
  RunPLDebugWindowCommand("go", 1);
  EXPECT_FALSE(PLDebugWindowActive());
}

TEST_F(ForcedBreakTest, EscWhileTheProgramWritesStopsItAtTheNextStatement) {
  WriteSource("w.pls", {"loop", "write", "end"});
  WriteProgram("w.epl", R"(
stack 256
source "w.pls"
proc MAIN 0 0
  reserve 4
  line 1 1 0
  pushi 0
  storei 0 1
top:
  line 1 2 0
  incv 0 1
  selcon
  loadi 0 1
  writei 0
  endio
  loadi 0 1
  pushi 1000
  lti
  jf done
  jmp top
done:
  line 1 3 0
  ret 0
)");
  StartPLSourceDebugger("w.epl");
  QELUserInterrupt();  // nothing left over
  QELSetInterrupt();
  ClearOut();
  RunPLDebugWindowCommand("go", 1);
  EXPECT_TRUE(PLDebugWindowActive());
  EXPECT_NE(PLDebugTranscriptText().find("User Interrupt - Forced Break\n"), std::string::npos);
  EXPECT_LT(MainVariable(CurrentPLProgram()), 3);
  RunPLDebugWindowCommand("go", 1);
  EXPECT_FALSE(PLDebugWindowActive());
}

}  // namespace
}  // namespace pl
