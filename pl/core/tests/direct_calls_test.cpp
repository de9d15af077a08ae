// Built-ins with a direct form give the same results and the same errors
// whether the loop runs them straight on the stack, the run-time library's
// dispatcher is replaced by one that forwards to it (which takes the direct
// forms away), or the program is debugged (every instruction out of line).
#include "pl/core/direct_intrinsics.h"
#include "pl/core/host_calls.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"

#include <climits>

namespace pl {
namespace {

// Each case is a piece of program text spliced into a procedure F, which is loaded, called and
// unloaded once per path; the integer F returns and the last error are then compared. This counter
// shows that calls really reached the replacement dispatcher. The forwarded run must come last
// within a test, because the replacement stays installed until TearDown and the other two paths
// require the direct forms to be present.
int g_forwarded = 0;

// Passes both arguments on unchanged, so a forwarded run yields the run-time library's own answer,
// against which the direct forms are judged.
void ForwardingDispatcher(XILArgs* record, int localNumber) {
  ++g_forwarded;
  PLRuntimeLibraryDispatcher(record, localNumber);
}

// Direct and Debugged differ only in how the program is loaded; Forwarded also resets and
// initialises the interpreter again around the replaced dispatcher.
enum class Path { Direct, Forwarded, Debugged };

struct DirectCase {
  // Becomes part of the test name through the generator that ends the case list, so it must be
  // unique and hold only characters allowed in a test name.
  const char* name;
  const char* body;  // leaves an integer; the local at 1 holds a 4-byte buffer
  int32_t result;    // when error is 0
  // The id of the last error expected after the call, 0 for none. When an error is expected, the
  // result is not compared.
  int error;
};

class DirectCallBase : public PLTest {
 protected:
  void TearDown() override {
    PLTest::TearDown();
    // Done after every test, whichever paths it took, so that the forwarder does not reach the
    // next test, whose direct run expects a direct form to exist.
    PLSetGroupDispatcher(0, nullptr);
  }

  // What one run left behind. The error text is kept as well as the id, because the direct and
  // forwarded reports must agree word for word.
  struct Outcome {
    int32_t result;
    int error;
    std::string text;
  };

  // Builds a complete program around the body, runs it on the given path and unloads it again, so
  // the next run can load its own copy under the same name.
  Outcome Run(Path path, const std::string& body) {
    if (path == Path::Forwarded) {
      // The replacement goes in between the reset and the initialisation, and the check after it
      // confirms that the direct form is gone. The directory settings point at the test's own
      // directory, where the program is written below.
      ResetPLInterpreterForTest();
      for (int code : {90, 91, 94}) PLSetDirStr(code, dir_);
      PLSetGroupDispatcher(0, ForwardingDispatcher);
      EXPECT_TRUE(InitPLInterpreter());
      EXPECT_EQ(FindDirectIntrinsic(77), nullptr);
    } else {
      // Guards the premise of the other two paths: without a direct form the direct run would
      // quietly test the same route as the forwarded one.
      EXPECT_NE(FindDirectIntrinsic(77), nullptr);
    }
    // F creates a 4-byte buffer and keeps its id in the local at 1, then runs the body, whose
    // integer on top of the stack is stored as the result at -19. In these texts xres comes before
    // the arguments of a call that returns a value; SetByteInBuffer and Randomize return none and
    // go without it.
    std::string text = "source \"direct.pls\"\nstack 1024\nproc MAIN 0 0\n  reserve 8\n  ret 0\n"
                       "proc F 1 1 result int 4\n  reserve 8\n"
                       "  xres CreateBuffer\n  pushi 4\n  xcall CreateBuffer\n  storei 0 1\n" +
                       body + "\n  storei 0 -19\n  ret 0\n";
    WriteProgram("direct.epl", text);
    // The program names this source file, so one is written beside it; a single empty line is
    // enough here.
    WriteBytes("direct.pls", {'\n'});
    // Applies to the next load, so it must stand directly before it. The check after the load
    // makes sure that the program is debugged on this path and on no other.
    if (path == Path::Debugged) DebugNextPLLoad();
    EXPECT_EQ(LoadPLProgram("direct.epl"), 1);
    EXPECT_EQ(GetPLProgram(FindPLProgram("direct.epl"))->debugged, path == Path::Debugged);
    // Cleared after the load, so that the error and the count read below belong to the call of F
    // alone.
    PLClearLastError();
    g_forwarded = 0;
    // An unlikely start value, which no case expects: if the call stores no result, a case without
    // an error fails instead of passing by chance on 0.
    Outcome o{INT32_MIN + 7, 0, ""};
    CallPLIntFunctionByName("F", &o.result);
    o.error = PLGetLastError().id;
    o.text = PLGetLastError().text;
    // Without this check a forwarded run that bypassed the replacement would still pass, as its
    // results would be the same.
    if (path == Path::Forwarded) {
      EXPECT_GT(g_forwarded, 0);
    }
    UnloadPLProgram("direct.epl");
    return o;
  }
};

class DirectCallTest : public DirectCallBase, public ::testing::WithParamInterface<DirectCase> {};
// For bodies that need their own checks instead of a row in the case table.
class DirectCallEdgeTest : public DirectCallBase {};

TEST_P(DirectCallTest, SameResultAndErrorOnEveryPath) {
  const DirectCase& c = GetParam();
  Outcome direct = Run(Path::Direct, c.body);
  Outcome debugged = Run(Path::Debugged, c.body);
  Outcome forwarded = Run(Path::Forwarded, c.body);
  for (const Outcome* o : {&direct, &debugged, &forwarded}) {
    EXPECT_EQ(o->error, c.error) << o->text;
    // After an expected error the value of F carries no meaning for the test, so only the error id
    // counts.
    if (c.error == 0) {
      EXPECT_EQ(o->result, c.result);
    }
  }
  // The report names the same place and values on the two undebugged paths.
  EXPECT_EQ(direct.text, forwarded.text);
}

// Reads byte 2 of the buffer after the body's writes.
#define PL_BYTE2 "\n  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 2\n  xcall GetByteFromBuffer"
// The length of the text result the body leaves as a 256-byte value.
#define PL_LEN(text) "  xres StrLength\n" text "\n  tmpref 256\n  xcall StrLength"
// Leaves the copied text as a 256-byte value; positions count from 1. From 2, count 3 gives "bcd",
// and from 3, count 2 gives "cd", where "d" is found at 2. The arguments are pasted into the
// program text, so they must be plain literals.
#define PL_COPY(from, count) \
  "  xres CopyStr\n  pushs \"abcdef\"\n  pushi " #from "\n  pushi " #count "\n  xcall CopyStr"
// Adds the string status the call left (LastStringError) to the value on top.
#define PL_STATUS "\n  xres LastStringError\n  xcall LastStringError\n  addi"
// Leaves the number as text, padded on the left with spaces to the width: -7 at width 4 is "  -7".
// A width too small does not cut the number, and 30 is the largest accepted. Width 31 leaves -42
// unpadded and sets the status, so length 3 plus status 1 gives the 4 expected below.
#define PL_INTTOSTR(value, width) \
  "  xres IntToStr\n  pushi " #value "\n  pushi " #width "\n  xcall IntToStr"

// Several results are sums or scaled values, so that one integer checks more than one thing.
// Storing 333 in a byte reads back as 333 - 256 = 77. The status cases add a failing call, a good
// call and the status: lengths 1 and 2 plus 0 give 3, and a stale status would make it 4. Reals
// are multiplied before rounding: Frac of 3.5 is 0.5, squared 0.25, times 1000 is 250. The buffer
// text size includes the terminator, so bytes 65, 0, 0, 66 give 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectCallTest,
    ::testing::Values(
        DirectCase{"SetThenGetByte",
                   "  loadi 0 1\n  pushi 2\n  pushi 333\n  xcall SetByteInBuffer" PL_BYTE2, 77, 0},
        DirectCase{"GetByteFirstAndLast",
                   "  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 1\n  xcall GetByteFromBuffer\n"
                   "  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 4\n  xcall GetByteFromBuffer\n"
                   "  addi",
                   0, 0},
        DirectCase{"GetByteBadBufferId",
                   "  xres GetByteFromBuffer\n  pushi 12345\n  pushi 1\n  xcall GetByteFromBuffer",
                   -1, 0},
        DirectCase{"GetByteAtZero",
                   "  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 0\n  xcall GetByteFromBuffer",
                   -1, 0},
        DirectCase{"GetBytePastTheEnd",
                   "  xres GetByteFromBuffer\n  loadi 0 1\n  pushi 5\n  xcall GetByteFromBuffer",
                   -1, 0},
        DirectCase{"SetBytePastTheEndWritesNothing",
                   "  loadi 0 1\n  pushi 5\n  pushi 9\n  xcall SetByteInBuffer\n"
                   "  loadi 0 1\n  pushi -1\n  pushi 9\n  xcall SetByteInBuffer" PL_BYTE2,
                   0, 0},
        DirectCase{"SetByteBadBufferId",
                   "  pushi 0\n  pushi 2\n  pushi 9\n  xcall SetByteInBuffer" PL_BYTE2, 0, 0},
        DirectCase{"StrPosFound",
                   "  xres StrPos\n  pushs \"7\"\n  pushs \"key177\"\n  xcall StrPos", 5, 0},
        DirectCase{"StrPosMissing",
                   "  xres StrPos\n  pushs \"x\"\n  pushs \"key177\"\n  xcall StrPos", 0, 0},
        DirectCase{"StrLength", "  xres StrLength\n  pushs \"abcdef\"\n  xcall StrLength", 6, 0},
        DirectCase{"IntToStrWidth", PL_LEN(PL_INTTOSTR(-42, 6)), 6, 0},
        DirectCase{"IntToStrWidthOutOfRange", PL_LEN(PL_INTTOSTR(-42, 31)) PL_STATUS, 4, 0},
        DirectCase{"IntToStrClearsTheStatus",
                   PL_LEN(PL_INTTOSTR(1, 31)) "\n" PL_LEN(PL_INTTOSTR(1, 2)) "\n  addi" PL_STATUS,
                   3, 0},
        DirectCase{"IntToStrNegativeWidth", PL_LEN(PL_INTTOSTR(12345, -1)), 5, 0},
        DirectCase{"IntToStrNarrowerWidthIsNotCut", PL_LEN(PL_INTTOSTR(-2147483648, 3)), 11, 0},
        DirectCase{"IntToStrPadsWithSpaces",
                   "  xres StrPos\n  pushs \"  -7\"\n" PL_INTTOSTR(-7, 4) "\n  tmpref 256\n"
                   "  xcall StrPos",
                   1, 0},
        DirectCase{"IntToStrWidest", PL_LEN(PL_INTTOSTR(0, 30)), 30, 0},
        DirectCase{"CopyStrMiddle", PL_LEN(PL_COPY(2, 3)), 3, 0},
        DirectCase{"CopyStrFound",
                   "  xres StrPos\n  pushs \"d\"\n" PL_COPY(3, 2) "\n  tmpref 256\n  xcall StrPos",
                   2, 0},
        DirectCase{"CopyStrCountPastTheEnd", PL_LEN(PL_COPY(2, 100)), 5, 0},
        DirectCase{"CopyStrIndexPastTheEnd", PL_LEN(PL_COPY(7, 1)), 0, 0},
        DirectCase{"CopyStrIndexZero", PL_LEN(PL_COPY(0, 2)) PL_STATUS, 1, 0},
        DirectCase{"CopyStrNegativeCount", PL_LEN(PL_COPY(1, -1)) PL_STATUS, 1, 0},
        DirectCase{"CopyStrClearsTheStatus",
                   PL_LEN(PL_COPY(0, 2)) "\n" PL_LEN(PL_COPY(2, 2)) "\n  addi" PL_STATUS, 2, 0},
        DirectCase{"IsDigit", "  xres IsDigit\n  pushb 55\n  xcall IsDigit\n  btoi", 1, 0},
        DirectCase{"IsAlphaOfADigit", "  xres IsAlpha\n  pushb 55\n  xcall IsAlpha\n  btoi", 0, 0},
        DirectCase{"IsSpaceOfATab", "  xres IsSpace\n  pushb 9\n  xcall IsSpace\n  btoi", 1, 0},
        DirectCase{"CharToUpper", "  xres CharToUpper\n  pushb 97\n  xcall CharToUpper\n  btoi",
                   65, 0},
        DirectCase{"OrdIsUnsigned", "  xres Ord\n  pushb 200\n  xcall Ord", 200, 0},
        DirectCase{"ChrKeepsTheLowByte", "  xres Chr\n  pushi 321\n  xcall Chr\n  btoi", 65, 0},
        DirectCase{"RoundHalfAwayFromZero",
                   "  xres RoundToInt\n  pushr -2.5\n  xcall RoundToInt", -3, 0},
        DirectCase{"RoundPastTheRange", "  xres RoundToInt\n  pushr 1e12\n  xcall RoundToInt",
                   INT32_MAX, 0},
        DirectCase{"TruncTowardZero", "  xres TruncToInt\n  pushr -2.7\n  xcall TruncToInt", -2, 0},
        DirectCase{"SqrOfFrac",
                   "  xres RoundToInt\n  xres Sqr\n  xres Frac\n  pushr 3.5\n  xcall Frac\n"
                   "  xcall Sqr\n  pushr 1000.0\n  mulr\n  xcall RoundToInt",
                   250, 0},
        DirectCase{"ExpOfLnOfAbs",
                   "  xres RoundToInt\n  xres Exp\n  xres Ln\n  xres Abs\n  pushr -5.0\n"
                   "  xcall Abs\n  xcall Ln\n  xcall Exp\n  pushr 1000.0\n  mulr\n"
                   "  xcall RoundToInt",
                   5000, 0},
        DirectCase{"SinCosArcTan",
                   "  xres RoundToInt\n  xres Sin\n  pushr 1.0\n  xcall Sin\n  xres Cos\n"
                   "  pushr 1.0\n  xcall Cos\n  addr\n  xres ArcTan\n  pushr 1.0\n"
                   "  xcall ArcTan\n  addr\n  pushr 1000.0\n  mulr\n  xcall RoundToInt",
                   2167, 0},
        DirectCase{"Sqrt", "  xres RoundToInt\n  xres Sqrt\n  pushr 2.25\n  xcall Sqrt\n"
                           "  pushr 100.0\n  mulr\n  xcall RoundToInt",
                   150, 0},
        DirectCase{"SqrtOfANegative", "  xres RoundToInt\n  xres Sqrt\n  pushr -4.0\n"
                                      "  xcall Sqrt\n  xcall RoundToInt",
                   0, 0},
        DirectCase{"RandomAfterRandomize",
                   "  pushi 7\n  xcall Randomize\n  xres RoundToInt\n  xres Random\n"
                   "  xcall Random\n  pushr 32767.0\n  mulr\n  xcall RoundToInt",
                   61, 0},
        DirectCase{"BufferTextSizeOfAnEmptyBuffer",
                   "  xres GetBufferTextSize\n  loadi 0 1\n  xcall GetBufferTextSize", 1, 0},
        DirectCase{"BufferTextSizeWithoutATerminator",
                   "  loadi 0 1\n  pushi 1\n  pushi 65\n  xcall SetByteInBuffer\n"
                   "  loadi 0 1\n  pushi 4\n  pushi 66\n  xcall SetByteInBuffer\n"
                   "  xres GetBufferTextSize\n  loadi 0 1\n  xcall GetBufferTextSize",
                   2, 0},
        DirectCase{"BufferTextSizeBadBufferId",
                   "  xres GetBufferTextSize\n  pushi 6968\n  xcall GetBufferTextSize", 0, 0},
        // A text reference of the wrong kind: nil, and past the stack.
        DirectCase{"NilTextReference", "  xres StrLength\n  pushi 256\n  pushi 0\n  xcall StrLength",
                   0, 26896},
        DirectCase{"TextReferencePastTheStack",
                   "  xres StrLength\n  pushi 256\n  pushi 5000\n  xcall StrLength", 0, 26897}),
    [](const ::testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

#undef PL_BYTE2
#undef PL_LEN
#undef PL_COPY
#undef PL_INTTOSTR
#undef PL_STATUS

// A text that runs to the last byte of the stack without its terminator is
// read up to that end by the checked path; the direct form declines it.
TEST_F(DirectCallEdgeTest, UnterminatedTextAtTheEndOfTheStack) {
  // Stack of 1024 bytes: the last 4 bytes hold "abcd" with no terminator.
  const char* body =
      "  pushi 1684234849\n  pushi 1021\n  sti\n"
      "  xres StrLength\n  pushi 4\n  pushi 1021\n  xcall StrLength";
  // The integer 1684234849 is 0x64636261, stored low byte first as "abcd" at addresses 1021 to
  // 1024. The address depends on the stack size of 1024 in the program text that Run builds, so
  // both must change together.
  Outcome direct = Run(Path::Direct, body);
  Outcome forwarded = Run(Path::Forwarded, body);
  // The length 4 equals the capacity pushed with the reference, so the missing terminator is no
  // error and nothing beyond the stack is counted.
  EXPECT_EQ(direct.error, 0) << direct.text;
  EXPECT_EQ(direct.result, 4);
  EXPECT_EQ(forwarded.result, 4);
}

}  // namespace
}  // namespace pl
