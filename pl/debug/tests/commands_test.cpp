// The command language on a program held before its first statement:
// abbreviations, help, listings, searches and the breakpoint table.
#include "pl/debug/tests/debug_fixture.h"

namespace pl {
namespace {

// c.pls has 45 numbered lines and a last empty one; the program has a
// routine R besides main. Held before its first statement, line 1.
class CommandsTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    // The result is the file's name as the debugger's messages write it, which the tests compare
    // against.
    source_ = WriteNumbered("c.pls", 45);
    // MAIN never calls R; the routine is there to be named in breakpoint commands and listed by
    // show loaded.
    WriteProgram("c.epl", R"(
stack 256
source "c.pls"
proc MAIN 0 0
  line 1 1 0
  ret 0
proc R 1 1 lines 20 21
  line 1 22 0
  ret 0
)");
    StartPLSourceDebugger("c.epl");
    // A fatal failure here keeps the test body from running without a loaded program. TearDown
    // still runs, hence its own check for the window.
    ASSERT_TRUE(PLDebugWindowActive());
    ResetPLDebugStop();
  }
  void TearDown() override {
    if (PLDebugWindowActive()) RunPLDebugWindowCommand("quit", 0);
    DebugTest::TearDown();
  }

  // Returns whether the command lets the program go on. The stop state is reset afterwards, so
  // that a step or go in one case does not carry over into the next.
  bool Resumes(const std::string& line) {
    bool r = PLDebugCommand(line.c_str());
    ResetPLDebugStop();
    return r;
  }

  int Breaks() { return CurrentPLProgram()->debug.breakCount; }

  std::string source_;
};

TEST_F(CommandsTest, AbbreviationsPickTheFirstKeywordOfTheirLetter) {
  struct Case {
    const char* line;
    bool resumes;
    const char* output;
  };
  // Order matters for the two "ec" lines: the first switches echo on, the second off again. "stop"
  // fails because it is no beginning of "step", although "st" is.
  const Case cases[] = {
      {"s", true, ""},
      {"st", true, ""},
      {"se", false, "invalid set command\n"},
      {"sh", false, "invalid show command\n"},
      {"e", false, "invalid examine command\n"},
      {"ec", false, "source echo ON\n"},
      {"ec", false, "source echo OFF\n"},
      {"o", true, ""},
      {"ov", true, ""},
      {"c", false, "invalid cancel command\n"},
      {"g", true, ""},
      {"i", true, ""},
      {"h x", false, "No help available for that command\ntype 'help' for a complete list of commands\n"},
      {"stop", false, "Unknown command, use 'help' for more command info\n"},
      {"zap", false, "Unknown command, use 'help' for more command info\n"},
      {"   ", false, ""},
      {"step sideways", false, "invalid step command\n"},
  };
  for (const Case& c : cases) {
    ClearOut();
    EXPECT_EQ(Resumes(c.line), c.resumes) << c.line;
    // Only the start of the output is compared, so text after the message is free and an empty
    // entry puts no condition on it.
    EXPECT_EQ(Out().substr(0, strlen(c.output)), c.output) << c.line;
  }
}

TEST_F(CommandsTest, ClClearsTheTranscript) {
  // Fills the transcript first, so that the clearing shows; what remains is a single empty line.
  Command("help");
  EXPECT_NE(PLDebugTranscriptText().find("PL Debugger Commands -"), std::string::npos);
  Command("cl");
  EXPECT_EQ(PLDebugTranscriptText(), "\n");
}

TEST_F(CommandsTest, EchoOptionsAreAbbreviationsAndTokensAreLowerCased) {
  EXPECT_EQ(Command("echo on"), "source echo ON\n");
  EXPECT_EQ(Command("ECHO OFF"), "source echo OFF\n");
  // Each line builds on the state before it: this one turns OFF into ON, "echo o" gives OFF, and
  // the unknown word gives ON again.
  Command("echo");
  EXPECT_EQ(Command("echo o"), "source echo OFF\n");
  EXPECT_EQ(Command("echo maybe"), "source echo ON\n");
}

TEST_F(CommandsTest, HelpWritesTheTopicOfTheCommandItNames) {
  EXPECT_EQ(Command("help g"),
            "in/out/over step commands:\n     in (step into a procedure call)\n"
            "     out (go until current procedure exits)\n"
            "     over (steps over a procedure call) [default option]\n");
  // The search command has its text directly behind the slash, so "/x" must lead to the same topic
  // as "/".
  EXPECT_EQ(Command("help /"), Command("help /x"));
  // The lengths given to substr are those of the expected heads, here 20 characters and below 23
  // with the newline; change them together with the texts.
  EXPECT_EQ(Command("help q").substr(0, 20), "abort/quit commands:");
  std::string all = Command("help");
  EXPECT_EQ(all.substr(0, 23), "PL Debugger Commands -\n");
  // Without a terminal the help does not wait for a key.
  EXPECT_EQ(all.find("[Hit any key"), std::string::npos);
  EXPECT_NE(all.find("/<search str>\n"), std::string::npos);
}

TEST_F(CommandsTest, TypeListsRangesCountsAndRefusesWords) {
  // A range given backwards is listed upwards. It leaves the position at 13, where the bare "type"
  // goes on.
  EXPECT_EQ(Command("type 12:10"), " 10:   line 10\n 11:   line 11\n 12:   line 12\n");
  EXPECT_EQ(Command("type"), " 13:   line 13\n");
  EXPECT_EQ(Command("type 10 0"), "");
  EXPECT_EQ(Command("type 5 word").substr(0, 21), "invalid type command\n");
  EXPECT_EQ(Command("type 1 2 3").substr(0, 21), "invalid type command\n");
  // Six lines from 44 would reach 49, but the file ends at 46, the empty line after its final
  // newline.
  EXPECT_EQ(Command("type 44 5"), " 44:   line 44\n 45:   line 45\n 46:   \n<End of File>\n");
  // A first line beyond the file writes nothing and keeps the position.
  EXPECT_EQ(Command("type 99"), "");
  EXPECT_EQ(Command("type"), " 46:   \n<End of File>\n");
}

TEST_F(CommandsTest, SearchFindsTheNextLineAndStartsAgainAfterAMiss) {
  Command("type 5");
  EXPECT_EQ(Command("/LINE 2"), " 20:   line 20\n");
  EXPECT_EQ(Command("/"), " 21:   line 21\n");
  EXPECT_EQ(Command("/line 1"), "'line 1' not found\n");
  // Line 1 is the current statement.
  EXPECT_EQ(Command("/"), "  1:>  line 1\n");
}

TEST_F(CommandsTest, CancellingByNumberMovesTheLaterBreakpointsDown) {
  EXPECT_EQ(Command("cancel break %1"), "no breakpoints set");
  Command("set break 3");
  Command("set break 4");
  Command("set break r");
  EXPECT_EQ(Command("show break 9"), "invalid break point number (valid range 1 to 3)\n");
  Command("cancel break %2");
  EXPECT_EQ(Command("show break"), "BP# 1 at line 3 of " + source_ + "\nBP# 2 at R\n");
  EXPECT_EQ(Command("cancel break 7"), "no break point set on line 7 in module " + source_ + "\n");
  EXPECT_EQ(Command("cancel break 99"), "line number 99 is too large for module " + source_ + "\n");
  Command("cancel break r");
  EXPECT_EQ(Command("cancel break r"), "no break point set on routine r\n");
  Command("cancel all");
  EXPECT_EQ(Command("show break"), "no breakpoints set\n");
}

TEST_F(CommandsTest, BreakpointTableRefusesMainRoutineDuplicatesAndTheFortyFirst) {
  EXPECT_EQ(Command("set break main"), "cannot set breakpoint on programs main routine");
  EXPECT_EQ(Command("set break nosuch"), "routine 'nosuch' not found in current program\n");
  Command("set break r");
  // The name is found in either case, and the message repeats it in lower case.
  EXPECT_EQ(Command("set break R"), "breakpoint already set on routine 'r'\n");
  EXPECT_EQ(Command("set break 47"), "line number 47 is too large for module " + source_ + "\n");
  // With the one on R these 39 fill the table to exactly 40.
  for (int line = 1; line <= 39; ++line) Command("set break " + std::to_string(line));
  EXPECT_EQ(Breaks(), 40);
  // The same line again changes nothing, even with the table full.
  EXPECT_EQ(Command("set break 39"), "");
  EXPECT_EQ(Command("set break 40"), "maximum of 40 break points\n");
  EXPECT_EQ(Breaks(), 40);
}

TEST_F(CommandsTest, TheListingMarksABreakpointOnTheCurrentStatement) {
  Command("set break 7");
  Command("set break 8");
  Command("set break 9");
  for (int n = 10; n <= 20; ++n) Command("set break " + std::to_string(n));
  // Writing the record directly moves the current statement without running the program. The
  // marked line is line plus extra: 8 + 1 is 9, and later 19 + 1 is 20.
  PLDebugRecords& d = CurrentPLProgram()->debug;
  d.line = 8;
  d.extra = 1;
  // The marks overwrite the blanks after the colon, a '>' after a
  // two-digit mark the first character of the text.
  EXPECT_EQ(Command("type 9"), "  9:B3>line 9\n");
  EXPECT_EQ(Command("type 20"), " 20:B14line 20\n");
  d.line = 19;
  EXPECT_EQ(Command("type 20"), " 20:B14>ine 20\n");
  d.line = 21;
  d.extra = 0;
  EXPECT_EQ(Command("type 21"), " 21:>  line 21\n");
}

TEST_F(CommandsTest, ShowAndSetOptionsWriteTheirState) {
  struct Case {
    const char* line;
    const char* output;
  };
  // The cases run in order on the same options: "set exit sometimes" is refused and must leave
  // exitbreak on, as checked below.
  const Case cases[] = {
      {"set callbacktrace", "callback trace ON\n"},
      {"set callbacktrace off", "callback trace OFF\n"},
      {"set queue on", "queueinfo ON\n"},
      {"set fatal", "fatalerrorbreak ON\n"},
      {"set xil on", "xilloadinfo ON\n"},
      {"set exit", "program exitbreak ON\n"},
      {"set exit sometimes", "invalid set command\n"},
      {"show queue", "Queue empty\n"},
      {"show modules", "Number   Module\n"},
      {"set module 2", "invalid module\n"},
      {"set module c.pls", ""},
      {"show loaded", "all routines in program c.epl\nlevel     routine\n main     MAIN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Command(c.line).substr(0, strlen(c.output)), c.output) << c.line;
  EXPECT_TRUE(PLDebugCallbackTrace() == false);
  EXPECT_TRUE(GetQueueInfoToDebugger());
  EXPECT_TRUE(PLDebugFatalErrorBreak());
  EXPECT_TRUE(PLDebugExitBreakForTest());
  // Switches off the four options that the cases left on; callback trace was already turned off by
  // its own case.
  SetPLDebugOption('q', false);
  SetPLDebugOption('f', false);
  SetPLDebugOption('x', false);
  SetPLDebugOption('e', false);
}

}  // namespace
}  // namespace pl
