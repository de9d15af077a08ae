// Runs of simple instructions that the loop dispatches once give the same
// results, the same errors at the same instruction and the same
// instruction count as the single instructions do in a debugged program
// (which runs every instruction out of line, one at a time).
#include "pl/core/fused_forms.h"
#include "pl/core/host_calls.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"

#include <climits>

namespace pl {
namespace {

struct Outcome {
  int32_t result;
  int error;
  std::string text;
  uint64_t instructions;
};

class FusedFormsTest : public PLTest {
 protected:
  // F's body runs with 16 bytes of locals (1, 5, 9, 13) and leaves an
  // integer; procs are added after F.
  Outcome Run(bool debugged, const std::string& body, const std::string& procs = "",
              int stack = 1024) {
    std::string text = "source \"fused.pls\"\nstack " + std::to_string(stack) +
                       "\nproc MAIN 0 0\n  reserve 8\n  ret 0\n"
                       "proc F 1 1 result int 4\n  reserve 16\n" +
                       body + "\n  storei 0 -19\n  ret 0\n" + procs;
    WriteProgram("fused.epl", text);
    WriteBytes("fused.pls", {'\n'});
    if (debugged) DebugNextPLLoad();
    EXPECT_EQ(LoadPLProgram("fused.epl"), 1);
    EXPECT_EQ(GetPLProgram(FindPLProgram("fused.epl"))->debugged, debugged);
    PLClearLastError();
    Outcome o{INT32_MIN + 7, 0, "", 0};
    uint64_t before = PLInstructionCount();
    CallPLIntFunctionByName("F", &o.result);
    o.instructions = PLInstructionCount() - before;
    o.error = PLGetLastError().id;
    o.text = PLGetLastError().text;
    UnloadPLProgram("fused.epl");
    return o;
  }

  void ExpectSame(const Outcome& fast, const Outcome& single) {
    EXPECT_EQ(fast.error, single.error) << fast.text << " / " << single.text;
    EXPECT_EQ(fast.text, single.text);
    EXPECT_EQ(fast.instructions, single.instructions);
    if (fast.error == 0) {
      EXPECT_EQ(fast.result, single.result);
    }
  }
};

struct FusedCase {
  const char* name;
  const char* body;
  const char* procs;
  int32_t result;  // when error is 0
  int error;       // -1: some error
};

class FusedCaseTest : public FusedFormsTest, public ::testing::WithParamInterface<FusedCase> {};

TEST_P(FusedCaseTest, SameAsTheSingleInstructions) {
  const FusedCase& c = GetParam();
  Outcome fast = Run(false, c.body, c.procs);
  Outcome single = Run(true, c.body, c.procs);
  if (c.error == -1) {
    EXPECT_NE(fast.error, 0);
  } else {
    EXPECT_EQ(fast.error, c.error) << fast.text;
  }
  if (c.error == 0) {
    EXPECT_EQ(fast.result, c.result);
  }
  ExpectSame(fast, single);
}

// Sums 1..10 into the local at 5 with the local at 1 counting down; each
// loop shape is made of runs the loop fuses.
#define PL_COUNT_FROM(n) "  pushi " #n "\n  storei 0 1\n  pushi 0\n  storei 0 5\n"
#define PL_RESULT "  loadi 0 5"

INSTANTIATE_TEST_SUITE_P(
    Cases, FusedCaseTest,
    ::testing::Values(
        // loadi; loadi; addi; storei, then decv; loadi; pushi; gti; jf.
        FusedCase{"SumDownToZero",
                  PL_COUNT_FROM(10) "top:\n  loadi 0 5\n  loadi 0 1\n  addi\n  storei 0 5\n"
                                    "  decv 0 1\n  loadi 0 1\n  pushi 0\n  gti\n  jf done\n"
                                    "  jmp top\ndone:\n" PL_RESULT,
                  "", 55, 0},
        // loadi; pushi; lti; jf at the top, incv; jmp at the bottom, and
        // loadi; pushi; addi; storei / subi / andi in the body.
        FusedCase{"CountUpWithConstants",
                  "  pushi 1\n  storei 0 1\n  pushi 0\n  storei 0 5\n"
                  "top:\n  loadi 0 1\n  pushi 11\n  lti\n  jf done\n"
                  "  loadi 0 5\n  pushi 3\n  addi\n  storei 0 5\n"
                  "  loadi 0 5\n  pushi 1\n  subi\n  storei 0 5\n"
                  "  loadi 0 5\n  pushi 255\n  andi\n  storei 0 5\n"
                  "  incv 0 1\n  jmp top\ndone:\n" PL_RESULT,
                  "", 20, 0},
        // loadi; loadi; lti / gti / eqi; jf and incv; loadi; pushi; lti; jf.
        FusedCase{"CompareTwoVariables",
                  "  pushi 3\n  storei 0 1\n  pushi 5\n  storei 0 9\n  pushi 0\n  storei 0 5\n"
                  "  loadi 0 1\n  loadi 0 9\n  lti\n  jf a\n  incv 0 5\na:\n"
                  "  loadi 0 1\n  loadi 0 9\n  gti\n  jf b\n  incv 0 5\nb:\n"
                  "  loadi 0 1\n  loadi 0 1\n  eqi\n  jf c\n  incv 0 5\n  incv 0 5\nc:\n"
                  "  loadi 0 1\n  pushi 3\n  eqi\n  jf d\n  incv 0 5\nd:\n"
                  "  loadi 0 1\n  pushi 9\n  gti\n  jf e\n  incv 0 5\ne:\n"
                  "top:\n  incv 0 1\n  loadi 0 1\n  pushi 7\n  lti\n  jf done\n  jmp top\n"
                  "done:\n  loadi 0 5\n  pushi 100\n  muli\n  loadi 0 1\n  addi",
                  "", 407, 0},
        // loadi; loadi; subi; storei, subi; storei, addi; storei,
        // loadi; storei, loadi; addk and decv; jmp.
        FusedCase{"MovesAndDifferences",
                  "  pushi 50\n  storei 0 1\n  pushi 8\n  storei 0 9\n"
                  "  loadi 0 1\n  loadi 0 9\n  subi\n  storei 0 5\n"
                  "  pushi 1\n  loadi 0 5\n  subi\n  storei 0 13\n"
                  "  pushi 2\n  loadi 0 13\n  addi\n  storei 0 13\n"
                  "  loadi 0 13\n  storei 0 9\n"
                  "  pushi 2\n  storei 0 1\ntop:\n  decv 0 1\n  jmp test\ntest:\n"
                  "  loadi 0 1\n  pushi 0\n  gti\n  jf done\n  jmp top\ndone:\n"
                  "  loadi 0 9\n  addk 1000",
                  "", 961, 0},
        // loadi; addk; call: FIB(10) recursively.
        FusedCase{"RecursiveCalls", "  reserve 4\n  pushi 10\n  call 2",
                  "proc FIB 2 1 result int 4 param int 4\n"
                  "  loadi 0 -19\n  pushi 2\n  lti\n  jf rec\n"
                  "  loadi 0 -19\n  storei 0 -23\n  ret 4\nrec:\n"
                  "  reserve 4\n  loadi 0 -19\n  addk -1\n  call 2\n"
                  "  reserve 4\n  loadi 0 -19\n  addk -2\n  call 2\n"
                  "  addi\n  storei 0 -23\n  ret 4\n",
                  55, 0},
        // loadi; loadi; xcall and loadi; pushi; andi: a built-in on two
        // variables, with a buffer and with a bad buffer id (declined by
        // the direct form: the checked path answers -1).
        FusedCase{"BuiltInOnTwoVariables",
                  "  xres CreateBuffer\n  pushi 4\n  xcall CreateBuffer\n  storei 0 1\n"
                  "  pushi 2\n  storei 0 5\n"
                  "  loadi 0 1\n  loadi 0 5\n  loadi 0 5\n  pushi 255\n  andi\n"
                  "  xcall SetByteInBuffer\n"
                  "  xres GetByteFromBuffer\n  loadi 0 1\n  loadi 0 5\n  xcall GetByteFromBuffer",
                  "", 2, 0},
        // loadi; xres; loadi; loadi; xcall: a kept value, the result slot
        // and a built-in on two variables, then added (n := n + f(b, i)).
        FusedCase{"KeptValueAndBuiltIn",
                  "  xres CreateBuffer\n  pushi 4\n  xcall CreateBuffer\n  storei 0 1\n"
                  "  pushi 3\n  storei 0 5\n  pushi 40\n  storei 0 9\n"
                  "  loadi 0 1\n  loadi 0 5\n  pushi 7\n  xcall SetByteInBuffer\n"
                  "  loadi 0 9\n  xres GetByteFromBuffer\n  loadi 0 1\n  loadi 0 5\n"
                  "  xcall GetByteFromBuffer\n  addi",
                  "", 47, 0},
        FusedCase{"KeptValueAndBuiltInOnABadBuffer",
                  "  pushi 999\n  storei 0 1\n  pushi 40\n  storei 0 9\n"
                  "  loadi 0 9\n  xres GetByteFromBuffer\n  loadi 0 1\n  loadi 0 5\n"
                  "  xcall GetByteFromBuffer\n  addi",
                  "", 39, 0},
        // A reserve of more than 8 bytes (or below 0) stops the run there.
        FusedCase{"LargeReserveInsideTheShape",
                  "  pushi 999\n  storei 0 1\n  pushi 40\n  storei 0 9\n"
                  "  loadi 0 9\n  reserve 12\n  loadi 0 1\n  loadi 0 5\n"
                  "  xcall GetByteFromBuffer\n  addi\n  addi\n  addi",
                  "", 39, 0},
        FusedCase{"NegativeReserveInsideTheShape",
                  "  pushi 40\n  loadi 0 9\n  reserve -4\n  loadi 0 1\n  loadi 0 5\n"
                  "  xcall 9999\n  addi",
                  "", 0, -1},
        // loadi; pushi; addi; xcall: a built-in on a worked-out value.
        FusedCase{"BuiltInOnAWorkedOutValue",
                  "  xres CreateBuffer\n  pushi 4\n  xcall CreateBuffer\n  storei 0 1\n"
                  "  pushi 1\n  storei 0 5\n"
                  "  loadi 0 1\n  loadi 0 5\n  pushi 9\n  xcall SetByteInBuffer\n"
                  "  loadi 0 1\n  loadi 0 5\n  pushi 1\n  addi\n  loadi 0 5\n  pushi 4\n  addi\n"
                  "  xcall SetByteInBuffer\n"
                  "  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 2\n  xcall GetByteFromBuffer",
                  "", 5, 0},
        // The buffer benchmark's two counted loops: xcall; incv; jmp and
        // addi; storei; incv; jmp end their bodies.
        FusedCase{"BuiltInsInCountedLoops",
                  "  xres CreateBuffer\n  pushi 5\n  xcall CreateBuffer\n  storei 0 1\n"
                  "  pushi 1\n  storei 0 5\n"
                  "atop:\n  loadi 0 5\n  pushi 6\n  lti\n  jf asum\n"
                  "  loadi 0 1\n  loadi 0 5\n  loadi 0 5\n  pushi 255\n  andi\n"
                  "  xcall SetByteInBuffer\n  incv 0 5\n  jmp atop\n"
                  "asum:\n  pushi 1\n  storei 0 5\n"
                  "btop:\n  loadi 0 5\n  pushi 6\n  lti\n  jf bdone\n"
                  "  loadi 0 9\n  xres GetByteFromBuffer\n  loadi 0 1\n  loadi 0 5\n"
                  "  xcall GetByteFromBuffer\n  addi\n  storei 0 9\n  incv 0 5\n  jmp btop\n"
                  "bdone:\n  loadi 0 9",
                  "", 15, 0},
        FusedCase{"BuiltInOnABadBuffer",
                  "  pushi 999\n  storei 0 1\n  pushi 2\n  storei 0 5\n"
                  "  xres GetByteFromBuffer\n  loadi 0 1\n  loadi 0 5\n  xcall GetByteFromBuffer",
                  "", -1, 0},
        // Errors inside a run: the second load, the store at its end, the
        // call and the jump stop at the same instruction with the same report.
        FusedCase{"SecondLoadPastTheStack", "  loadi 0 1\n  loadi 1 2000\n  addi\n  storei 0 5\n" PL_RESULT,
                  "", 0, 26897},
        FusedCase{"StoreAtTheEndPastTheStack", "  loadi 0 1\n  pushi 1\n  addi\n  storei 1 2000\n" PL_RESULT,
                  "", 0, 26897},
        FusedCase{"CallOfAMissingProcedure", "  reserve 4\n  loadi 0 1\n  addk 1\n  call 9", "", 0, -1},
        // jf 4096 bytes on, far past the end of the code.
        FusedCase{"JumpPastTheCode", "  loadi 0 1\n  pushi 0\n  lti\n  bytes 79 0 16 0 0\n  pushi 0", "", 0,
                  26866},
        // Runs on the variables of an enclosing procedure: G (level 2)
        // sums F's locals into F's local at 9 and counts it up to 100.
        FusedCase{"RunsOnAnEnclosingProceduresVariables",
                  "  pushi 30\n  storei 0 1\n  pushi 12\n  storei 0 5\n  call 3\n  loadi 0 9",
                  "proc G 3 2\n  loadi 1 1\n  loadi 1 5\n  addi\n  storei 1 9\n"
                  "gtop:\n  incv 1 9\n  loadi 1 9\n  pushi 100\n  lti\n  jf gdone\n  jmp gtop\n"
                  "gdone:\n  loadi 1 9\n  pushi 3\n  addi\n  storei 1 9\n  ret 0\n",
                  103, 0},
        // Bytes that are no instruction but equal a run's number (or the
        // loop's own marks) stop the program as any other such byte does.
        FusedCase{"NoInstructionThatIsARunsNumber", "  pushi 1\n  bytes 162 0 1 0 0 0\n  pushi 0", "", 0, -1},
        FusedCase{"NoInstructionThatIsALinkedRunsNumber", "  pushi 1\n  bytes 202 0 1 0 0 0\n  pushi 0", "", 0, -1},
        FusedCase{"NoInstructionAfterARun", "  loadi 0 1\n  loadi 0 5\n  bytes 255 0 0 0 0 0", "", 0, -1},
        FusedCase{"NoInstructionZero", "  pushi 1\n  bytes 0 0 0 0 0 0", "", 0, -1},
        // A jump to the code's last instruction and one to just past it.
        FusedCase{"JumpToTheLastInstruction", "  pushi 4\n  storei 0 -19\n  jmp last", "last:\n  ret 0\n",
                  4, 0},
        FusedCase{"JumpToTheCodesEnd", "  pushi 4\n  storei 0 -19\n  jmp last", "  ret 0\nlast:\n", 0,
                  26866},
        // A jump into the middle of a run runs the rest of it.
        FusedCase{"JumpIntoARun",
                  "  pushi 4\n  storei 0 1\n  pushi 6\n  storei 0 9\n  pushi 7\n  jmp mid\n"
                  "  loadi 0 9\nmid:\n  loadi 0 1\n  addi\n  storei 0 5\n" PL_RESULT,
                  "", 11, 0}),
    [](const ::testing::TestParamInfo<FusedCase>& info) { return std::string(info.param.name); });

// Runs that start just below the stack's margin: a run that would cross
// it between its instructions runs them one at a time, so the overflow is
// reported at the same instruction.
TEST_F(FusedFormsTest, RunsNearTheStackMarginOverflowWhereSingleInstructionsDo) {
  int overflows = 0;
  for (int k = 28; k <= 52; ++k) {
    std::string body;
    for (int i = 0; i < k; ++i) body += "  pushi 1\n";
    body += "  loadi 0 1\n  loadi 0 1\n";
    for (int i = 0; i <= k; ++i) body += "  addi\n";
    Outcome fast = Run(false, body, "", 256);
    Outcome single = Run(true, body, "", 256);
    SCOPED_TRACE(k);
    ExpectSame(fast, single);
    if (fast.error == 0) {
      EXPECT_EQ(fast.result, k);
    } else {
      EXPECT_EQ(fast.error, 26857) << fast.text;
      ++overflows;
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_LT(overflows, 25);
}

// Variables of 1, 4 and 8 bytes just inside and just outside both ends of
// the stack: the loop's own bounds test lets through exactly what the
// checked instructions do, loads and stores alike.
TEST_F(FusedFormsTest, VariablesAtTheStackEndsAsTheCheckedInstructions) {
  int errors = 0, loads = 0;
  struct Access {
    const char* op;
    const char* before;
  };
  const Access accesses[] = {{"loadi", ""},         {"loadr", ""},           {"loadb", ""},
                             {"storei", "  pushi 5\n"}, {"storer", "  pushr 1.5\n"},
                             {"storeb", "  pushb 1\n"}, {"incv", ""}};
  for (const Access& access : accesses) {
    // F's frame lies about 50 bytes into the 256: both ends are crossed
    // one byte at a time.
    std::vector<int> offsets = {INT_MIN, -200, -1, 0, 1, 300, INT_MAX};
    for (int offset = -64; offset <= -36; ++offset) offsets.push_back(offset);
    for (int offset = 196; offset <= 224; ++offset) offsets.push_back(offset);
    for (int offset : offsets) {
      std::string body = std::string(access.before) + "  " + access.op + " 0 " + std::to_string(offset) +
                         "\n  pushi 3";
      Outcome fast = Run(false, body, "", 256);
      Outcome single = Run(true, body, "", 256);
      SCOPED_TRACE(body);
      ExpectSame(fast, single);
      if (fast.error != 0) ++errors;
      else ++loads;
    }
  }
  EXPECT_GT(errors, 100);
  EXPECT_GT(loads, 100);
}

// Where runs are chosen: the longest that matches, at every position, and
// none that would run past the end of the code.
TEST(FusedFormsBuild, ChoosesTheLongestCompleteRun) {
  // loadi 0 1; pushi 0; gti; jf +5
  std::vector<uint8_t> code = {38, 0, 1, 0, 0, 0, 34, 0, 0, 0, 0, 23, 79, 5, 0, 0, 0};
  std::vector<uint8_t> dispatch = BuildFusedForms(code);
  ASSERT_EQ(dispatch.size(), code.size());
  EXPECT_EQ(dispatch[0], 129);
  // Every other instruction start keeps its opcode (pushi; gti is no run).
  EXPECT_EQ(dispatch[6], 34);
  EXPECT_EQ(dispatch[11], 23);
  EXPECT_EQ(dispatch[12], 79);
  // The jump cut short: only loadi; pushi is left.
  code.pop_back();
  dispatch = BuildFusedForms(code);
  EXPECT_EQ(dispatch[0], 158);
  EXPECT_EQ(dispatch[12], 79);
  EXPECT_TRUE(BuildFusedForms({}).empty());
}

// The loop's dispatch: a run on an enclosing procedure's variable gets its
// linked number, a byte that is no instruction never dispatches as a run,
// and the positions where the longest instruction would not fit, up to and
// including the code's size, lead to the checks.
TEST(FusedFormsBuild, DispatchMarksTheEndAndBytesThatAreNoInstruction) {
  // a byte 162; loadi 1 1; pushi 0; gti; jf +5; 20 x addi
  std::vector<uint8_t> code = {162, 38, 1, 1, 0, 0, 0, 34, 0, 0, 0, 0, 23, 79, 5, 0, 0, 0};
  code.insert(code.end(), 20, 3);
  EXPECT_EQ(BuildFusedForms(code)[1], 129 + kLinkedRun);
  std::vector<uint8_t> dispatch = BuildDispatch(code);
  ASSERT_EQ(dispatch.size(), code.size() + 1);
  EXPECT_EQ(dispatch[0], kDispatchNoInstruction);
  EXPECT_EQ(dispatch[1], 129 + kLinkedRun);
  // The longest instruction (callext) is 17 bytes.
  for (size_t pc = 2; pc < dispatch.size(); ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(dispatch[pc], pc < code.size() - 17 ? code[pc] : kDispatchAtEnd);
  }
  EXPECT_EQ(BuildDispatch({}), std::vector<uint8_t>{kDispatchAtEnd});
}

}  // namespace
}  // namespace pl
