// Status reports offered to PL first.
#include "base/triggers/status_callback.h"
#include "base/triggers/tests/trigger_fixture.h"

#include "core/framework/window_table.h"
#include "pl/core/host_calls.h"
#include "pl/host/pl_status_callback.h"

namespace {

// The chained callback is a plain function with no object to write to, so it records its calls in
// globals, which SetUp resets for each test.
int g_chainedCalls = 0;
int32_t g_chainedType = 0;

int32_t Chained(int32_t type, int32_t, int32_t) {
  ++g_chainedCalls;
  g_chainedType = type;
  // 42 differs from the 0 and 1 that come out of the trigger's answers, so the result alone tells
  // who answered.
  return 42;
}

// StatusCallbackTrigger answers value and counts its calls.
std::string Answers(int value) {
  // The trigger raises CALLS before it stores its answer, so a call counts whatever the answer is.
  // The function CALLS only reads the shared value back.
  return "stack 512\nshared CALLS int 4\nproc MAIN 0 0\n  ret 0\n"
         "proc StatusCallbackTrigger 1 1 result int 4\n  useshared 0\n  loadi 0 0\n  pushi 1\n"
         "  addi\n  useshared 0\n  storei 0 0\n  pushi " +
         std::to_string(value) +
         "\n  storei 0 -19\n  ret 0\nproc CALLS 2 1 result int 4\n  useshared 0\n  loadi 0 0\n"
         "  storei 0 -19\n  ret 0\n";
}

class StatusTest : public BasePLTest {
 protected:
  void SetUp() override {
    BasePLTest::SetUp();
    g_chainedCalls = 0;
    g_chainedType = 0;
    SetChainedStatusCallback(Chained);
  }
  void TearDown() override {
    // The chained callback and the parse-error switch outlive a single test, so both are put back
    // here.
    SetChainedStatusCallback(nullptr);
    pl::SetIgnoreParseErrorsForTest(0);
    BasePLTest::TearDown();
  }
  void LoadAnswering(int value) {
    WriteProgram("s.epl", Answers(value));
    ASSERT_EQ(pl::LoadPLProgram("s.epl"), 1);
  }
  int32_t Calls() {
    int32_t calls = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName("CALLS", &calls), 0);
    return calls;
  }
};

TEST_F(StatusTest, PasswordPromptsNeverReachPL) {
  // The routine would answer 1, so a result of 42 with CALLS at 0 shows that types 10 and 11
  // bypass it.
  LoadAnswering(1);
  EXPECT_EQ(StatusCallbackProc(10, 0, 0), 42);
  EXPECT_EQ(StatusCallbackProc(11, 0, 0), 42);
  EXPECT_EQ(Calls(), 0);
  EXPECT_EQ(g_chainedCalls, 2);
}

TEST_F(StatusTest, TheTriggersAnswerDecides) {
  LoadAnswering(1);
  EXPECT_EQ(StatusCallbackProc(12, 0, 0), 1);
  EXPECT_EQ(g_chainedCalls, 0);
  // The flag that marks a running status callback must be down again once the call returns.
  EXPECT_EQ(pl::GetInStatusCallbackForTest(), 0);
  EXPECT_EQ(Calls(), 1);
}

TEST_F(StatusTest, OtherAnswersRefuseAndZeroHandsOn) {
  LoadAnswering(2);
  // The routine's 2 reaches the caller as 0, and the chained callback is not asked.
  EXPECT_EQ(StatusCallbackProc(12, 0, 0), 0);
  EXPECT_EQ(g_chainedCalls, 0);
}

TEST_F(StatusTest, WithoutARoutineTheChainedCallbackAnswers) {
  EXPECT_EQ(StatusCallbackProc(27, 3, 0), 42);
  EXPECT_EQ(g_chainedType, 27);
}

TEST_F(StatusTest, IgnoredParseErrorsGetTheDefaultAnswer) {
  LoadAnswering(0);
  // An answer of 0 hands the report on, so 42 comes back. With parse errors ignored, the same
  // answer gives 0 and the chain is skipped.
  EXPECT_EQ(StatusCallbackProc(14, 0, 0), 42);
  pl::SetIgnoreParseErrorsForTest(1);
  // The first report has already raised the counter to 1.
  g_chainedCalls = 0;
  EXPECT_EQ(StatusCallbackProc(14, 0, 0), 0);
  EXPECT_EQ(g_chainedCalls, 0);
}

TEST_F(StatusTest, ADefaultAnswerForProgressStillLetsTheUserStop) {
  // An answer of 3 asks for the default. For type 6 that is 1, or 0 once Esc is pressed; for type
  // 16 it is 0 even with the flag cleared.
  LoadAnswering(3);
  EXPECT_EQ(StatusCallbackProc(6, 10, 0), 1);  // goes on
  EXPECT_EQ(g_chainedCalls, 0);
  qelFramework().esc_flag = 1;  // Esc was pressed
  EXPECT_EQ(StatusCallbackProc(6, 20, 0), 0);
  qelFramework().esc_flag = 0;
  EXPECT_EQ(StatusCallbackProc(16, 0, 0), 0);
}

// What a status report hands the trigger: its integer and its text by
// status type. The routine answers 1 (the host goes on) when it reads the
// row's integer and text, else 2 (the report is refused).
TEST_F(StatusTest, EachStatusTypeHandsItsIntegerAndTextToTheTrigger) {
  struct Row {
    // The first three are passed to the callback; integer and text are what the trigger must then
    // read. Type 35 sends data 7 and extra 9, so it expects the integer 7 and the text "9". Type 9
    // sends 5 but expects 0.
    int32_t type, data, extra;
    int32_t integer;
    std::string text;
  };
  const Row rows[] = {
      {1, 0, 0, 0, "Initializing connection with VOKA/Host"},
      {3, 0, 0, 0, "Connection with VOKA/Host established"},
      {2, 0, 0, 0, "Opening "},
      {4, 12, 0, 12, ""},
      {46, 77, 0, 77, ""},
      {9, 5, 0, 0, ""},
      {13, 90, 0, 90, "Warning! Database is 90% full. Continue update?"},
      {23, 2, 0, 0, "The query's parentheses do not match."},
      {35, 7, 9, 7, "9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Each match adds 1. Two matches make 2, the test against 2 gives 1, and 1 * -1 + 2 answers 1.
    // With one match or none the test gives 0, and 0 * -1 + 2 answers 2.
    std::string body = "  xres GetTriggerInteger\n  xcall GetTriggerInteger\n  pushi " + std::to_string(row.integer) +
                       "\n  eqi\n  btoi\n  xres GetTriggerString\n  xcall GetTriggerString\n  tmpref 256\n  pushs \"" +
                       row.text + "\"\n  eqs\n  btoi\n  addi\n  pushi 2\n  eqi\n  btoi\n  pushi -1\n  muli\n  pushi 2\n  addi\n";
    WriteProgram("values.epl", "stack 4096\nproc MAIN 0 0\n  ret 0\nproc StatusCallbackTrigger 1 1 result int 4\n" + body +
                                   "  storei 0 -19\n  ret 0\n");
    ASSERT_EQ(pl::LoadPLProgram("values.epl"), 1);
    EXPECT_EQ(StatusCallbackProc(row.type, row.data, row.extra), 1);
    // The next row writes the same file name with a new routine, so this one must go first.
    pl::UnloadPLProgram("values.epl");
  }
  EXPECT_EQ(g_chainedCalls, 0);
}

std::string Thousand(int32_t) { return std::string(1000, 'e'); }
std::string Short(int32_t number) { return "error " + std::to_string(number) + "\n"; }

TEST(HostErrorTextTest, AtMost32000BytesAreJoined) {
  // 100 errors of 1000 bytes would make 100000, so the text is cut at the limit.
  EXPECT_EQ(JoinHostErrors(100, Thousand, 32000).size(), 32000u);
  // Error numbers start at 1 and run up to the count.
  EXPECT_EQ(JoinHostErrors(3, Short, 32000), "error 1\nerror 2\nerror 3\n");
  EXPECT_EQ(JoinHostErrors(0, Short, 32000), "");
}

}  // namespace
