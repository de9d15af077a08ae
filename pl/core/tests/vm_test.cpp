// Instructions of the machine: arithmetic, comparisons, conversions,
// jumps, strings, calls and the run-time checks that stop a program.
#include "pl/core/host_calls.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/tests/xil_module/test_xil_module.h"

#include <climits>
#include <cmath>

namespace pl {
namespace {

// Runs small assembled programs on the PL machine and checks the values they leave or the errors
// that stop them. EvalInt wraps a body of instructions in a procedure F, loads it as eval.epl and
// calls F by name; two parameterized suites feed it tables of bodies, one for results and one for
// run-time stops. A stopped run shows in PLGetLastError and the message box log, not in the answer
// of the call, so a test has to look there.
class VmTest : public PLTest {
 protected:
  // Loads a program whose function F runs body (which leaves an integer)
  // and answers F's result.
  int32_t EvalInt(const std::string& body, const std::string& extra = "") {
    // F's frame header takes the 16 bytes up to its frame pointer, so the 4-byte result slot lies
    // just below it, at offsets -19 to -16. The body must leave one integer for the storei.
    std::string text = "stack 2048\nproc MAIN 0 0\n  ret 0\nproc F 1 1 result int 4\n" + body +
                       "\n  storei 0 -19\n  ret 0\n" + extra;
    UnloadPLProgram("eval.epl");
    EXPECT_EQ(Load("eval.epl", text), 1);
    // An unlikely start value, so that a call that writes no result cannot pass for an expected 0
    // or INT32_MIN.
    int32_t result = INT32_MIN + 7;
    // The call answers 0 even when a run-time error stops the body; VmStopTest relies on that.
    EXPECT_EQ(CallPLIntFunctionByName("F", &result), 0);
    return result;
  }
};

struct IntCase {
  const char* name;
  const char* body;
  int32_t expected;
};

class VmIntTest : public VmTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(VmIntTest, ComputesTheExpectedValue) {
  EXPECT_EQ(EvalInt(GetParam().body), GetParam().expected) << GetParam().body;
  EXPECT_EQ(PLGetLastError().id, 0) << PLGetLastError().text;
}

// The numbers behind the less plain cases: index takes 100 + (3 - 1) * 8 = 116, and shl uses 33 &
// 31 = 1. modr truncates its divisor, so 7.5 by 2.9 becomes 7.5 by 2, remainder 1.5, times 10 is
// 15. StringConstantSize multiplies the top word by 0 and adds it, which leaves the word below: 6,
// one more than the five characters. StoreOfAnOverlappingText packs two answers into one integer,
// position 1 * 100 + length 4 = 104.
INSTANTIATE_TEST_SUITE_P(
    Cases, VmIntTest,
    ::testing::Values(
        IntCase{"AddK", "pushi 0\n addk -1", -1},
        IntCase{"AddWraps", "pushi 2147483647\n pushi 1\n addi", INT32_MIN},
        IntCase{"MulWraps", "pushi 65536\n pushi 65536\n muli", 0},
        IntCase{"DivTruncates", "pushi -7\n pushi 2\n divi", -3},
        IntCase{"ModSignOfLeft", "pushi -7\n pushi 2\n modi", -1},
        IntCase{"MinDivMinusOneWraps", "pushi -2147483648\n pushi -1\n divi", INT32_MIN},
        IntCase{"MinModMinusOneIsZero", "pushi -2147483648\n pushi -1\n modi", 0},
        IntCase{"NegMinWraps", "pushi -2147483648\n negi", INT32_MIN},
        IntCase{"RealRemainder", "pushr 7.5\n pushr 2.9\n modr\n pushr 10.0\n mulr\n rtoi", 15},
        IntCase{"ByteLessIsUnsigned", "pushb 200\n pushb 100\n ltb\n btoi", 0},
        IntCase{"ByteAddWraps", "pushb 200\n pushb 100\n addb\n btoi", 44},
        IntCase{"ShiftLeftLowFiveBits", "pushi 1\n pushi 33\n shl", 2},
        IntCase{"ShiftRightArithmetic", "pushi -8\n pushi 1\n shr", -4},
        IntCase{"BitwiseNot", "pushi 0\n noti", -1},
        IntCase{"RtoiTruncates", "pushr -2.7\n rtoi", -2},
        IntCase{"RtoiNaNIsZero", "pushr nan\n rtoi", 0},
        IntCase{"RtoiSaturatesHigh", "pushr 1e20\n rtoi", INT32_MAX},
        IntCase{"RtoiSaturatesLow", "pushr -1e20\n rtoi", INT32_MIN},
        IntCase{"Index", "pushi 100\n pushi 3\n index 1 10 8", 116},
        IntCase{"NotOfNonZero", "pushb 7\n not\n btoi", 0},
        IntCase{"JumpWhenTrueKeepsBoolean", "pushb 1\n jtk over\n pushb 0\nover:\n btoi", 1},
        IntCase{"JumpWhenFalse", "pushb 0\n jf skip\n pushi 1\n jmp done\nskip:\n pushi 2\ndone:", 2},
        IntCase{"CaseDefault", "pushi 9\n case table\ntable:\n casetable 5 7 d a b c\n"
                               "a:\n pushi 5\n jmp e\nb:\n pushi 6\n jmp e\nc:\n pushi 7\n jmp e\n"
                               "d:\n pushi -1\ne:", -1},
        IntCase{"CaseEntry", "pushi 6\n case table\ntable:\n casetable 5 7 d a b c\n"
                             "a:\n pushi 5\n jmp e\nb:\n pushi 6\n jmp e\nc:\n pushi 7\n jmp e\n"
                             "d:\n pushi -1\ne:", 6},
        IntCase{"StringEqual", "pushs \"abc\"\n pushs \"abc\"\n eqs\n btoi", 1},
        IntCase{"StringLess", "pushs \"abc\"\n pushs \"abd\"\n lts\n btoi", 1},
        IntCase{"StringConstantSize", "pushs \"Hello\"\n pushi 0\n muli\n addi", 6},
        IntCase{"PeekDuplicates", "pushi 41\n peeki 4\n addi\n addk -41", 41},
        IntCase{"CharToString", "pushb 65\n ctos\n inline 4", 65},
        IntCase{"Alloca", "pushi 8\n alloca\n pushi 1234\n peeki 8\n sti\n ldi", 1234},
        IntCase{"TemporaryFromStackBytes",
                "xres StrLength\n pushb 104\n pushb 105\n pushb 0\n tmpref 3\n xcall StrLength", 2},
        IntCase{"EmptyTemporaryFromTheStack", "xres StrLength\n tmpref 0\n xcall StrLength", 0},
        // "hello" stored into itself one character on: the text and the
        // variable overlap.
        IntCase{"StoreOfAnOverlappingText",
                "reserve 260\n pushs \"hello\"\n stores 256 0 1\n refv 255 0 2\n stores 256 0 1\n"
                " xres StrPos\n pushs \"ello\"\n refv 256 0 1\n xcall StrPos\n pushi 100\n muli\n"
                " xres StrLength\n refv 256 0 1\n xcall StrLength\n addi",
                104}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

TEST_F(VmTest, ConcatenationKeeps255Characters) {
  std::string a(200, 'a'), b(100, 'b');
  // Length of the concatenated text, through the string-length intrinsic.
  int32_t n = EvalInt("xres StrLength\n pushs \"" + a + "\"\n pushs \"" + b +
                      "\"\n concat\n xcall StrLength");
  EXPECT_EQ(n, 255);
}

TEST_F(VmTest, ShortResultsInSlotsThatHeldLongerTextsAreTerminated) {
  // Long and short concatenations by turns: each short result reuses a
  // temporary slot a long one filled before.
  std::string body = "reserve 8\n pushi 12\n storei 0 1\n pushi 0\n storei 0 5\ntop:\n"
                     " loadi 0 1\n pushi 0\n gti\n jf done\n loadi 0 5\n"
                     " xres StrLength\n pushs \"" + std::string(200, 'x') + "\"\n pushs \"ab\"\n"
                     " concat\n xcall StrLength\n addi\n"
                     " xres StrLength\n pushs \"c\"\n pushs \"\"\n concat\n xcall StrLength\n addi\n"
                     " storei 0 5\n decv 0 1\n jmp top\ndone:\n loadi 0 5";
  // Each of the 12 turns adds 202 for the long text and 1 for the short one. Without its
  // terminator the short text would run on into the x's left in the slot.
  EXPECT_EQ(EvalInt(body), 12 * (202 + 1));
}

// MAIN runs at level 0 and ANSWER at level 1, so the global stored as 0 1 is read as 1 1. ANSWER
// stores its result before incv, hence 42 and then 43, and its name is found in either case.
TEST_F(VmTest, GlobalsPersistBetweenCallbacks) {
  const char* text = R"(
stack 512
proc MAIN 0 0
  reserve 4
  pushi 42
  storei 0 1
  ret 0
proc ANSWER 1 1 result int 4
  loadi 1 1
  storei 0 -19
  incv 1 1
  ret 0
)";
  ASSERT_EQ(Load("answer.epl", text), 1);
  int32_t r = 0;
  EXPECT_EQ(CallPLIntFunctionByName("answer", &r), 0);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(CallPLIntFunctionByName("ANSWER", &r), 0);
  EXPECT_EQ(r, 43);
}

// The caller reserves 4 bytes for the result and pushes the parameter; the call adds the 16-byte
// header. Seen from SQ the parameter is therefore at -19 and the result at -23. ret 4 drops the
// parameter, which leaves 81 on top for the storei that EvalInt appends.
TEST_F(VmTest, ProcedureCallsPassParametersAndResults) {
  // SQ(x) = x * x through a nested call with one parameter.
  int32_t r = EvalInt("reserve 4\n pushi 9\n call 2\n", R"(
proc SQ 2 2 result int 4 param int 4
  loadi 0 -19
  loadi 0 -19
  muli
  storei 0 -23
  ret 4
)");
  EXPECT_EQ(r, 81);
}

// callv takes the procedure value from above the parameter, so SQ finds the same frame as after a
// plain call 2.
TEST_F(VmTest, ProcedureValueCallsTheProcedure) {
  // 0x15 << 24 | 2 << 8 | 0xAA names procedure 2.
  int32_t r = EvalInt("reserve 4\n pushi 9\n pushi 352322218\n callv\n", R"(
proc SQ 2 2 result int 4 param int 4
  loadi 0 -19
  loadi 0 -19
  muli
  storei 0 -23
  ret 4
)");
  EXPECT_EQ(r, 81);
}

// body runs inside F; text is nullptr where only the error number is checked.
struct StopCase {
  const char* name;
  const char* body;
  int error;
  const char* text;
};

class VmStopTest : public VmTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VmStopTest, StopsWithTheErrorAndTheHostGoesOn) {
  const StopCase& c = GetParam();
  RegisterTestXILModule();  // the damaged library's rows
  // Every case gets both helpers: DEEP, number 2, lies at level 3, too deep for F to call, and
  // HOLLOW, number 3, has no code.
  EvalInt(c.body, "proc DEEP 2 3\n  ret 0\nproc HOLLOW 3 1 noentry\n");
  EXPECT_EQ(PLGetLastError().id, c.error);
  if (c.text != nullptr) {
    EXPECT_EQ(PLGetLastError().text, c.text);
  }
  // The error went to a box whose text starts with the program's name.
  ASSERT_FALSE(PLMessageBoxLog().empty());
  EXPECT_EQ(PLMessageBoxLog().back().text.rfind("eval.epl - \n", 0), 0u);
  // The program stays loaded and callable.
  PLClearLastError();
  int32_t r = 0;
  // F runs the same body and may stop again, so only the answer of the call is checked, not r.
  EXPECT_EQ(CallPLIntFunctionByName("F", &r), 0);
}

// How some values reach their stop: F is at level 1 and DEEP at level 3, hence 1 - 3 = -2 in the
// message. The remainder by 0.5 divides by zero because the divisor is truncated to 0. The bad
// procedure value is the good one plus 1, which changes its low byte from 0xAA to 0xAB. The frame
// header holds procedure number, static link, caller's frame pointer and return address at -15,
// -11, -7 and -3, so the store at -7 hits the third.
INSTANTIATE_TEST_SUITE_P(
    Cases, VmStopTest,
    ::testing::Values(
        StopCase{"Opcode31", "bytes 31", 26869, "Invalid general instruction. Op=31."},
        StopCase{"Opcode108", "bytes 108", 26869, nullptr},
        StopCase{"DivideByZero", "pushi 1\n pushi 0\n divi", 26862, "Attempt to divide by zero."},
        StopCase{"RealDivideByZero", "pushr 1\n pushr 0\n divr\n rtoi", 26862, nullptr},
        StopCase{"RealRemainderByFraction", "pushr 1\n pushr 0.5\n modr\n rtoi", 26862, nullptr},
        StopCase{"IndexOutOfBounds", "pushi 100\n pushi 11\n index 1 10 8", 26855,
                 "Array index 11 out of bounds [1..10]."},
        StopCase{"LevelThreeFromLevelOne", "call 2\n pushi 0", 26860, "Procedure lexical level. Value=-2."},
        StopCase{"BadProcedureNumber", "call 77\n pushi 0", 26861, nullptr},
        StopCase{"BadProcedureValue", "pushi 352322219\n callv\n pushi 0", 26868, nullptr},
        StopCase{"NilPointer", "pushi 0\n ldi", 26896, "Invalid memory pointer (NIL) used."},
        StopCase{"WildPointer", "pushi 99999\n ldi", 26897, "Invalid memory pointer used."},
        StopCase{"StackOverflow", "loop:\n pushi 1\n jmp loop", 26857, "Stack overflow."},
        StopCase{"ReserveTooMuch", "reserve 100000\n pushi 0", 26857, nullptr},
        StopCase{"AllocaOfZero", "pushi 0\n alloca", 26867, nullptr},
        StopCase{"JumpOutsideCode", "jmp 100000", 26866, nullptr},
        StopCase{"UndefinedIntrinsic", "xcall 7000\n pushi 0", 26873,
                 "Undefined Intrinsic called. Number 7000."},
        StopCase{"BeyondGroup", "xcall 5300\n pushi 0", 26873, nullptr},
        StopCase{"UnfilledGroup", "xcall 5000\n pushi 0", 26873, nullptr},
        StopCase{"SharedPrefixBeforeAPlainLoad", "pushi 0\n useshared 0\n ldi2", 26854,
                 "Shared varaible system error #2."},
        StopCase{"TemporaryOfMoreBytesThanTheStackHolds", "tmpref 100000\n pushi 0", 26856, "Stack underflow."},
        // The caller's frame pointer in F's frame header overwritten.
        StopCase{"ReturnToADamagedFrame", "pushi 99999999\n storei 0 -7\n pushi 0", 26858,
                 "Stack corrupted. Possible use of invalid pointers."},
        StopCase{"ProcedureWithoutCode", "call 3\n pushi 0", 26859,
                 "Invalid procedure call. Bad starting location. Procedure 3."},
        StopCase{"LibraryArgumentOfNoType", "xil plxbad.dll 13600 13601\n pushi 1\n xcall 13600\n pushi 0", 26871,
                 "Unsupported intrinsic argument type."},
        StopCase{"LibraryResultOfNoType", "xil plxbad.dll 13600 13601\n xcall 13601\n pushi 0", 26872,
                 "Unsupported intrinsic function return type."}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The header takes 16 bytes and the reserve 8, so the run ends in a stack overflow with no more
// than 24 of the 64 bytes used before the push. Load still answers 1.
TEST_F(VmTest, MainFrameLeavesRoomForEightBytesOfLocalsInA64ByteStack) {
  const char* text = R"(
stack 64
proc MAIN 0 0
  reserve 8
  pushi 1
  ret 0
)";
  ASSERT_EQ(Load("tight.epl", text), 1);
  EXPECT_EQ(PLGetLastError().id, 26857);
}

// The slot holds 5 when storex is given 9; reading 5 back shows that it was not written.
TEST_F(VmTest, OpcodeFortyFiveStoresNothing) {
  int32_t r = EvalInt("reserve 4\n pushi 5\n storei 0 1\n pushi 9\n storex 0 1\n loadi 0 1");
  EXPECT_EQ(r, 5);
  EXPECT_NE(PLDebugOutputForTest().find("THIS NEEDS FIXXXXXXXXXXXXXING\n"), std::string::npos);
}

// The 3 is in the result slot before Halt, and the 4 would replace it if the run went on. The
// second call shows that a halted program can be called again.
TEST_F(VmTest, HaltEndsTheRun) {
  int32_t r = EvalInt("pushi 3\n storei 0 -19\n xcall Halt\n pushi 4\n storei 0 -19\n pushi 0");
  (void)r;
  int32_t result = 0;
  CallPLIntFunctionByName("F", &result);
  EXPECT_EQ(result, 3);
}

}  // namespace
}  // namespace pl
