// Trigger chains across programs, bindings and the menu hook.
#include "pl/core/host_calls.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/trigger_state.h"
#include "pl/host/triggers.h"
#include "pl/host/window_context.h"

namespace pl {
namespace {

// A program whose integer function NAME answers value.
std::string Answering(const std::string& name, int value) {
  // MAIN does nothing, so a program takes part in a test only through its one function. The store
  // to -19 sets the function's result. A routine with a 4 byte parameter, as in the wrong shape
  // test below, stores its result at -23 and ends with ret 4 instead.
  return "stack 256\nproc MAIN 0 0\n  ret 0\nproc " + name + " 1 1 result int 4\n  pushi " +
         std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}

class TriggerTest : public PLTest {
 protected:
  void SetUp() override {
    PLTest::SetUp();
    // Cleared before each test so that no binding made by an earlier one can take part.
    PLClearBindingsForTest();
  }
};

TEST_F(TriggerTest, LaterProgramIsAskedFirstAndItsNegativeAnswerWins) {
  ASSERT_EQ(Load("first.epl", Answering("PreMenuTrigger", 7)), 1);
  ASSERT_EQ(Load("second.epl", Answering("PreMenuTrigger", -5)), 1);
  int32_t answer = 0;
  // second.epl is asked first: its -5 sets the answer to 5 and lets the chain go on. The 7 from
  // first.epl then ends the chain but does not replace the 5.
  EXPECT_EQ(CallPLIntFunctionChain("PreMenuTrigger", &answer), 0);  // ended by the 7
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(FirePreMenuTrigger(0x0101), 5);
  EXPECT_EQ(PLGetCurrentMenuCommand(), 0x0101);
}

TEST_F(TriggerTest, LoadedTheOtherWayRoundThePositiveAnswerEndsTheChain) {
  ASSERT_EQ(Load("first.epl", Answering("PreMenuTrigger", -5)), 1);
  ASSERT_EQ(Load("second.epl", Answering("PreMenuTrigger", 7)), 1);
  EXPECT_EQ(FirePreMenuTrigger(0x0101), 7);
}

struct ChainCase {
  const char* name;
  std::vector<int> answers;  // in load order
  int32_t expected;
  // 0 when a positive answer ended the chain, 1 when every program was asked and none did: {7, -3}
  // gives 3 with code 0, {0, -3} gives 3 with code 1.
  int code;
};

class TriggerChainTest : public TriggerTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(TriggerChainTest, AnswersAsTheChainRules) {
  const ChainCase& c = GetParam();
  for (size_t i = 0; i < c.answers.size(); ++i) {
    char name[32];
    snprintf(name, sizeof name, "t%d.epl", static_cast<int>(i));
    ASSERT_EQ(Load(name, Answering("T", c.answers[i])), 1);
  }
  // No case expects -99, so a chain that left the answer unwritten would fail even where 0 is
  // expected.
  int32_t answer = -99;
  EXPECT_EQ(CallPLIntFunctionChain("T", &answer), c.code);
  EXPECT_EQ(answer, c.expected);
}

// Answers stand in load order and are asked from the right. For {7, 0, -5} the -5 sets the answer
// to 5, the 0 changes nothing and the 7 ends the chain, which gives 5 with code 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerChainTest,
    ::testing::Values(ChainCase{"ZeroThenFive", {5, 0}, 5, 0},
                      ChainCase{"NegativeThenZero", {0, -3}, 3, 1},
                      ChainCase{"NegativeThenPositive", {7, -3}, 3, 0},
                      ChainCase{"ThreePrograms", {7, 0, -5}, 5, 0},
                      ChainCase{"AllZero", {0, 0}, 0, 1}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, RoutineOfTheWrongShapeEndsTheChainWithZero) {
  ASSERT_EQ(Load("a.epl", Answering("T", 9)), 1);
  ASSERT_EQ(Load("b.epl",
                 "stack 256\nproc MAIN 0 0\n  ret 0\nproc T 1 1 result int 4 param int 4\n"
                 "  pushi 1\n  storei 0 -23\n  ret 4\n"),
            1);
  // Loaded last and so asked first, its -4 would make the answer 4. The routine in b.epl takes a
  // parameter, which ends the chain and drops that 4, and the 9 in a.epl does not count either.
  ASSERT_EQ(Load("c.epl", Answering("T", -4)), 1);
  EXPECT_EQ(PLGeneralAppCallback("T"), 0);
}

TEST_F(TriggerTest, NoDefiningProgramAnswersZero) { EXPECT_EQ(PLGeneralAppCallback("Nobody"), 0); }

TEST_F(TriggerTest, MessageDialogTriggerAnswersForTheBox) {
  // The routine reads the trigger's integer (the message id) through the
  // host and answers 6 (yes) for message 1000.
  ASSERT_EQ(Load("box.epl", Answering("AppMessageDialogTrigger", 6)), 1);
  int32_t answer = 0;
  EXPECT_TRUE(FireAppMessageDialogTrigger(4, 1000, "one", "two", &answer));
  EXPECT_EQ(answer, 6);
  // The event code can still be read after the firing, unlike the string checked below.
  EXPECT_EQ(PLGetTriggerEvent(), 4);
  // The values are cleared after the firing.
  EXPECT_EQ(PLGetTriggerStrBufPtr(nullptr), nullptr);
}

TEST_F(TriggerTest, BoundMenuRoutineRunsBetweenPreAndPostTriggers) {
  // Each routine multiplies LOG by 10 and adds its own digit, so LOG records the order of the
  // calls: 1 after PreMenuTrigger, 12 after ONMENU, 123 after PostMenuTrigger.
  const char* text = R"(
stack 256
shared LOG int 4
proc MAIN 0 0
  ret 0
proc ONMENU 1 1
  useshared 0
  loadi 0 0
  pushi 10
  muli
  pushi 2
  addi
  useshared 0
  storei 0 0
  ret 0
proc PreMenuTrigger 2 1 result int 4
  useshared 0
  loadi 0 0
  pushi 10
  muli
  pushi 1
  addi
  useshared 0
  storei 0 0
  pushi 0
  storei 0 -19
  ret 0
proc PostMenuTrigger 3 1 result int 4
  useshared 0
  loadi 0 0
  pushi 10
  muli
  pushi 3
  addi
  useshared 0
  storei 0 0
  pushi 0
  storei 0 -19
  ret 0
)";
  ASSERT_EQ(Load("menu.epl", text), 1);
  // The routine is bound as OnMenu but defined as ONMENU: the case of the letters does not matter.
  int32_t command = PLAppendMenuItem(0x0300, "Run", "OnMenu");
  EXPECT_EQ(HandlePLMenuCommand(command), 1);
  int32_t log = 0;
  // Read the shared variable through a function of a second program.
  ASSERT_EQ(Load("read.epl", "stack 256\nshared LOG int 4\nproc MAIN 0 0\n  ret 0\n"
                             "proc READLOG 1 1 result int 4\n  useshared 0\n  loadi 0 0\n"
                             "  storei 0 -19\n  ret 0\n"),
            1);
  ASSERT_EQ(CallPLIntFunctionByName("ReadLog", &log), 0);
  EXPECT_EQ(log, 123);
  EXPECT_EQ(HandlePLMenuCommand(0x7777), 0);
  // Any window context pushed for the two commands must have been popped again, also for the one
  // that nothing handled.
  EXPECT_EQ(PLWindowContextDepthForTest(), 0);
}

TEST_F(TriggerTest, MenuHookChecksTheRoutineShape) {
  ASSERT_EQ(Load("hook.epl", Answering("HOOK", 1)), 1);
  ASSERT_EQ(Load("proc.epl", "stack 256\nproc MAIN 0 0\n  ret 0\nproc NOTINT 1 1\n  ret 0\n"), 1);
  // -1 means no such routine, -3 a routine without an integer result. The accepted call below
  // names the program without its extension.
  EXPECT_EQ(SetPLMenuHook("", "missing"), -1);
  EXPECT_EQ(SetPLMenuHook("", "NOTINT"), -3);
  EXPECT_EQ(SetPLMenuHook("hook", "hook"), 1);
  EXPECT_EQ(HandlePLMenuCommand(0x0201), 1);
}

TEST_F(TriggerTest, WindowContextIsNotPushedWhilePrinting) {
  PLSetPrintingForTest(true);
  PLPushWindowContext();
  EXPECT_EQ(PLWindowContextDepthForTest(), 0);
  // The pop has to be skipped along with the push, or the depth would no longer balance.
  PLPopWindowContext();
  EXPECT_EQ(PLWindowContextDepthForTest(), 0);
  PLSetPrintingForTest(false);
}

TEST_F(TriggerTest, TriggerStringCanBeReplacedOnlyWhenAllowed) {
  // Taken from malloc because the text is released with free at the end. An allowed update may
  // move the text to another block, so the test frees the pointer it reads back and not this one.
  char* block = static_cast<char*>(malloc(8));
  strcpy(block, "old");
  PLSetTriggerValues(0, block, 4, false);
  EXPECT_EQ(PLUpdateTriggerStrBufPtr("new", 3), 0);
  PLSetTriggerValues(0, block, 4, true);
  EXPECT_EQ(PLUpdateTriggerStrBufPtr("newer", 5), 1);
  EXPECT_EQ(PLHasTriggerStrBufferBeenModified(), 1);
  int32_t length = 0;
  char* now = PLGetTriggerStrBufPtr(&length);
  EXPECT_STREQ(now, "newer");
  EXPECT_EQ(length, 5);
  free(now);
  // Takes the pointer just freed out of the trigger values, so that nothing can read it later.
  PLSetTriggerValues(0, nullptr, 0, false);
}

}  // namespace
}  // namespace pl
