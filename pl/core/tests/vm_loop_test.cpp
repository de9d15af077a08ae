// The instruction loop's own edges: values at the last bytes of the stack
// and one byte past them, jumps to the last instruction and past the code,
// a global written after the program table compacted under the running
// program, a debugged program's hot loop and the instruction count.
#include "pl/core/host_calls.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"

#include <climits>

namespace pl {
namespace {

class VmLoopTest : public PLTest {
 protected:
  // Loads "loop.epl" (the main body reserves 8 bytes of globals at 17) and
  // answers the result of its function F.
  int32_t CallF(const std::string& procs, int stack = 256) {
    std::string text = "stack " + std::to_string(stack) +
                       "\nproc MAIN 0 0\n  reserve 8\n  ret 0\n" + procs;
    UnloadPLProgram("loop.epl");
    EXPECT_EQ(Load("loop.epl", text), 1);
    int32_t result = INT32_MIN + 7;
    CallPLIntFunctionByName("F", &result);
    return result;
  }
  // F runs body, which leaves an integer.
  int32_t EvalF(const std::string& body) {
    return CallF("proc F 1 1 result int 4\n" + body + "\n  storei 0 -19\n  ret 0\n");
  }
};

struct EdgeCase {
  const char* name;
  const char* body;
  int32_t result;  // when error is 0
  int error;
};

class VmStackEdgeTest : public VmLoopTest, public ::testing::WithParamInterface<EdgeCase> {};

// The stack has 256 bytes (addresses 1 to 256); the main frame's globals
// start at 17, so level-1 offset 240 is the last byte.
TEST_P(VmStackEdgeTest, LastByteWorksAndOnePastIsABadPointer) {
  const EdgeCase& c = GetParam();
  int32_t r = EvalF(c.body);
  EXPECT_EQ(PLGetLastError().id, c.error) << PLGetLastError().text;
  if (c.error == 0) {
    EXPECT_EQ(r, c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VmStackEdgeTest,
    ::testing::Values(
        EdgeCase{"ByteAtLastAddress", "pushb 42\n pushi 256\n stb\n pushi 256\n ldb\n btoi", 42, 0},
        EdgeCase{"ByteOnePast", "pushi 257\n ldb\n btoi", 0, 26897},
        EdgeCase{"IntEndingAtLastAddress", "pushi 7\n pushi 253\n sti\n pushi 253\n ldi", 7, 0},
        EdgeCase{"IntOneBytePast", "pushi 254\n ldi", 0, 26897},
        EdgeCase{"StoreIntOneBytePast", "pushi 7\n pushi 254\n sti\n pushi 0", 0, 26897},
        EdgeCase{"RealOneBytePast", "pushi 250\n ldr\n rtoi", 0, 26897},
        EdgeCase{"VariableEndingAtLastAddress", "pushi 9\n storei 1 237\n loadi 1 237", 9, 0},
        EdgeCase{"VariableOneBytePast", "loadi 1 238", 0, 26897},
        EdgeCase{"StoreVariableOneBytePast", "pushi 9\n storei 1 238\n pushi 0", 0, 26897},
        EdgeCase{"ByteVariableAtLastAddress", "pushb 5\n storeb 1 240\n loadb 1 240\n btoi", 5, 0},
        EdgeCase{"ByteVariableOnePast", "loadb 1 241\n btoi", 0, 26897},
        EdgeCase{"AddressZeroIsNil", "pushi 0\n pushi 0\n sti\n pushi 0", 0, 26896},
        EdgeCase{"PeekBelowTheStack", "peeki 100\n pushi 0\n addi", 0, 26897}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(VmLoopTest, JumpToTheLastInstructionRunsIt) {
  int32_t r = CallF(R"(
proc F 1 1 result int 4
  pushi 5
  storei 0 -19
  jmp last
  pushi 6
  storei 0 -19
last:
  ret 0
)");
  EXPECT_EQ(PLGetLastError().id, 0) << PLGetLastError().text;
  EXPECT_EQ(r, 5);
}

TEST_F(VmLoopTest, JumpPastTheCodeIsAnIllegalPC) {
  CallF(R"(
proc F 1 1 result int 4
  jmp end
  ret 0
end:
)");
  size_t codeSize = GetPLProgram(FindPLProgram("loop.epl"))->code.size();
  EXPECT_EQ(PLGetLastError().id, 26866);
  EXPECT_EQ(PLGetLastError().text, "Illegal PC value: " + std::to_string(codeSize) + ".");
}

TEST_F(VmLoopTest, OperandsRunningPastTheCodeAreAnIllegalPC) {
  // The last instruction is a push whose 4-byte operand has only 2 bytes.
  CallF(R"(
proc F 1 1 result int 4
  jmp end
end:
  bytes 34 1 2
)");
  size_t codeSize = GetPLProgram(FindPLProgram("loop.epl"))->code.size();
  EXPECT_EQ(PLGetLastError().id, 26866);
  EXPECT_EQ(PLGetLastError().text, "Illegal PC value: " + std::to_string(codeSize - 2) + ".");
}

TEST_F(VmLoopTest, GlobalWrittenAfterTheTableCompactedUnderTheRunningProgram) {
  ASSERT_EQ(Load("a.epl", "stack 64\nproc MAIN 0 0\n  ret 0\n"), 1);
  // F sets the global to 11, unloads a.epl (the slot before its own, so
  // the table moves it down), then adds 1 to the global and answers
  // global * 10 + the unload's answer; G reads the global later.
  int32_t r = CallF(R"(
proc F 1 1 result int 4
  pushi 11
  storei 1 1
  xres UnloadPLProgram
  pushs "a.epl"
  xcall UnloadPLProgram
  loadi 1 1
  addk 1
  storei 1 1
  loadi 1 1
  pushi 10
  muli
  addi
  storei 0 -19
  ret 0
proc G 2 1 result int 4
  loadi 1 1
  storei 0 -19
  ret 0
)");
  EXPECT_EQ(PLGetLastError().id, 0) << PLGetLastError().text;
  EXPECT_EQ(r, 121);
  EXPECT_EQ(FindPLProgram("a.epl"), -1);
  EXPECT_EQ(FindPLProgram("loop.epl"), 0);
  int32_t g = 0;
  EXPECT_EQ(CallPLIntFunctionByName("G", &g), 0);
  EXPECT_EQ(g, 12);
}

// F counts a global down from n; with brk, each turn passes a forced
// breakpoint. 2 instructions before the loop, n - 1 turns of 6 (7 with
// brk), a last turn of 5 (6), and 3 to answer the global.
std::string Countdown(int n, bool brk) {
  return "proc F 1 1 result int 4\n  pushi " + std::to_string(n) +
         "\n  storei 1 1\ntop:\n" + (brk ? "  brk\n" : "") +
         "  decv 1 1\n  loadi 1 1\n  pushi 0\n  gti\n  jf done\n  jmp top\n"
         "done:\n  loadi 1 1\n  storei 0 -19\n  ret 0\n";
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(VmLoopTest, DebuggedProgramMeetsItsBreakpointOnEveryTurnOfAHotLoop) {
  WriteProgram("dbg.epl", "source \"dbg.pls\"\nstack 256\nproc MAIN 0 0\n  reserve 8\n  ret 0\n" +
                              Countdown(3, true));
  WriteBytes("dbg.pls", {'\n'});
  DebugNextPLLoad();
  ASSERT_EQ(LoadPLProgram("dbg.epl"), 1);
  ASSERT_TRUE(GetPLProgram(FindPLProgram("dbg.epl"))->debugged);
  PLDebugClearOutputForTest();
  int32_t r = -1;
  EXPECT_EQ(CallPLIntFunctionByName("F", &r), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Count(PLDebugOutputForTest(), "Forced breakpoint\n"), 3u);
}

TEST_F(VmLoopTest, ProgramNotDebuggedPassesItsBreakpointsSilently) {
  EXPECT_EQ(CallF(Countdown(3, true)), 0);
  EXPECT_EQ(Count(PLDebugOutputForTest(), "Forced breakpoint"), 0u);
}

TEST_F(VmLoopTest, CountsEveryInstructionExecuted) {
  CallF(Countdown(1000, false));
  uint64_t before = PLInstructionCount();
  int32_t r = -1;
  EXPECT_EQ(CallPLIntFunctionByName("F", &r), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(PLInstructionCount() - before, 2u + 999u * 6u + 5u + 3u);
}

TEST_F(VmLoopTest, DeepRecursionStopsWithStackOverflow) {
  // R calls itself without end; the call that would not leave room stops.
  int32_t r = CallF(R"(
proc F 1 1 result int 4
  call 2
  pushi 1
  storei 0 -19
  ret 0
proc R 2 1
  reserve 8
  call 2
  ret 0
)", 4096);
  EXPECT_EQ(PLGetLastError().id, 26857);
  EXPECT_NE(r, 1);
}

}  // namespace
}  // namespace pl
