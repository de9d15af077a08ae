// What a program debugged in the PL Source Debugger window shows when a
// built-in call gets a bad argument and when a run-time error ends it.
#include "pl/debug/tests/debug_fixture.h"

namespace pl {
namespace {

// e.pls: line 3 calls DeleteStr with index 0 (a bad argument the program
// survives), line 4 divides by zero (which ends it).
const char* kProgram = R"(
stack 512
source "e.pls"
proc MAIN 0 0
  reserve 8
  line 1 2 0
  pushs "abcdef"
  stores 8 0 1
  line 1 3 0
  pushi 8
  lea 0 1
  pushi 0
  pushi 2
  xcall DeleteStr
  line 1 4 0
  pushi 1
  pushi 0
  divi
  storei 0 5
  line 1 5 0
  ret 0
)";

class ErrorReportsTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    WriteSource("e.pls", {"program e;", "  s := 'abcdef';", "  delete(s, 0, 2);",
                          "  n := 1 div 0;", "end."});
    WriteProgram("e.epl", kProgram);
    StartPLSourceDebugger("e.epl");
    ASSERT_TRUE(PLDebugWindowActive());
  }
  void TearDown() override {
    if (PLDebugWindowActive()) RunPLDebugWindowCommand("quit", 0);
    DebugTest::TearDown();
  }
};

TEST_F(ErrorReportsTest, ABadArgumentShowsTheStatementAndARunErrorEndsTheProgram) {
  ClearOut();
  RunPLDebugWindowCommand("go", 1);
  std::string out = Out();
  // The bad argument: its text, the position and the failing statement.
  size_t diag = out.find("Error: Intrinsic Call Error - invalid parameter value\n");
  ASSERT_NE(diag, std::string::npos) << out;
  size_t statement = out.find("delete(s, 0, 2);", diag);
  EXPECT_NE(statement, std::string::npos) << out;
  // The division: reported to the debugger, not in a box, then the stop.
  size_t error = out.find("ERROR - Attempt to divide by zero.\n", diag);
  ASSERT_NE(error, std::string::npos) << out;
  EXPECT_GT(error, statement);
  EXPECT_NE(out.find("FATAL ERROR has forced EXIT from pl program - execution stopped\n", error),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("FORCED BREAK"), std::string::npos) << out;
}

}  // namespace
}  // namespace pl
