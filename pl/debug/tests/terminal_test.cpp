// The terminal face of the debugger on a pseudo-terminal: start-up and
// options, the configuration file, output translation, the line editor,
// the history and a whole command session.
#include "pl/debug/tests/debug_fixture.h"

#include "pl/core/pl_files.h"
#include "pl/core/vm_values.h"
#include "platform/tests/pty_pair.h"

namespace pl {
namespace {

// Drives the debugger's terminal side over a pseudo-terminal: a test types keys at one end, runs
// the debugger, and compares the bytes that come back. StartWith restarts the interpreter so that
// it opens the pty with the wanted option letters. Keys have to be typed before the call that
// reads them, because that call waits in the same thread, and a bare Screen() call discards
// earlier output before a comparison. The history and configuration parsing tests need no terminal
// and call their functions directly.
class TerminalTest : public DebugTest {
 protected:
  // Starts the interpreter again with TMPLDBG set to the pty and letters.
  void StartWith(const std::string& letters) {
    ResetPLInterpreterForTest();
    PLDebugClosePortForTest();
    // The variable must be in place before InitPLInterpreter, which acts on it, and goes away
    // right after so that a later start does not open the pty again.
    setenv("TMPLDBG", (pty_.slave + letters).c_str(), 1);
    ASSERT_TRUE(InitPLInterpreter());
    unsetenv("TMPLDBG");
  }

  PtyPair pty_;
};

TEST_F(TerminalTest, StartUpGreetsTheTerminalAndAppliesTheLetters) {
  StartWith(":CF");
  ASSERT_TRUE(PLTerminalDebuggerOpen());
  std::string screen = pty_.Screen();
  // The sequences select normal cursor keys, replace mode, no local echo and a line feed that only
  // moves down, then home the cursor and clear the screen. With that line feed mode a new line
  // needs its own carriage return, hence "\n\r".
  const std::string greeting = "\033[?1l\033[4l\033[12h\033[20l\033[1;1H\033[2JVOKA/PL Debugger Initialized\n\r";
  EXPECT_EQ(screen.substr(0, greeting.size()), greeting);
  size_t callback = screen.find("Callback trace on\n\r");
  size_t fatal = screen.find("break to debugger before exit on fatal errors\n\r");
  ASSERT_NE(callback, std::string::npos);
  ASSERT_NE(fatal, std::string::npos);
  EXPECT_LT(callback, fatal);
  EXPECT_TRUE(PLDebugCallbackTrace());
  EXPECT_TRUE(PLDebugFatalErrorBreak());
  EXPECT_FALSE(PLDebugXILLoadInfo());
}

TEST_F(TerminalTest, AnExclamationMarkSeparatesTooAndAMissingPortKeepsEveryOptionOff) {
  StartWith("!x");
  EXPECT_TRUE(PLDebugXILLoadInfo());
  // The first start left the load information option on, so the checks below also show that
  // nothing carries over into a start whose port cannot be opened.
  ResetPLInterpreterForTest();
  PLDebugClosePortForTest();
  setenv("TMPLDBG", (dir_ + "no-such-port:cfqxa").c_str(), 1);
  ASSERT_TRUE(InitPLInterpreter());
  unsetenv("TMPLDBG");
  EXPECT_FALSE(PLTerminalDebuggerOpen());
  EXPECT_FALSE(PLDebugCallbackTrace());
  EXPECT_FALSE(PLDebugFatalErrorBreak());
  EXPECT_FALSE(PLDebugXILLoadInfo());
  EXPECT_FALSE(PLDebugEveryLoad());
  EXPECT_FALSE(GetQueueInfoToDebugger());
}

TEST_F(TerminalTest, ARegularFileIsNeverTakenForTheTerminal) {
  WriteSource("not-a-port", {"x"});
  ResetPLInterpreterForTest();
  // Unlike a missing port, this path exists and can be opened, so it has to be refused for not
  // being a terminal.
  setenv("TMPLDBG", (dir_ + "not-a-port:c").c_str(), 1);
  ASSERT_TRUE(InitPLInterpreter());
  unsetenv("TMPLDBG");
  EXPECT_FALSE(PLTerminalDebuggerOpen());
}

TEST_F(TerminalTest, NewlinesArriveAsLineFeedAndCarriageReturn) {
  StartWith(":");
  pty_.Screen();
  DebMesStr("a\nb\n");
  EXPECT_EQ(pty_.Screen(), "a\n\rb\n\r");
}

TEST_F(TerminalTest, TabStopsEveryColumnForZeroAndEverySixteenBeyondSixteen) {
  StartWith(":");
  struct Case {
    int width;
    size_t stops;
  };
  // The counts fit stops spaced over 78 columns from the first one on: 78 / 1 = 78 and 78 / 3 =
  // 26. Width 20 is held to 16, which gives offsets 0, 16, 32, 48 and 64, five stops; a real 20
  // would give four.
  for (Case c : {Case{0, 78}, Case{20, 5}, Case{3, 26}}) {
    pty_.Screen();
    SetDebugTabStops(c.width);
    std::string screen = pty_.Screen();
    // ESC [ 3 g clears the old stops and must come first, or those of the previous width would
    // remain among the new ones. Each ESC H counted below sets one stop at the cursor.
    EXPECT_EQ(screen.substr(0, 6), "\n\r\033[3g") << c.width;
    size_t n = 0;
    for (size_t at = screen.find("\033H"); at != std::string::npos; at = screen.find("\033H", at + 1)) ++n;
    EXPECT_EQ(n, c.stops) << c.width;
  }
}

TEST_F(TerminalTest, TheLineEditorInsertsAtTheCursorAndRecallsHistory) {
  StartWith(":");
  PLDebugHistoryClearForTest();
  char line[200];
  struct Case {
    const char* keys;
    const char* line;
  };
  // The rows share one history, so their order matters. Left arrow, then "o", inserts between "s"
  // and "h"; backspace and DEL both remove the character before the cursor; a backquote is
  // dropped. After "xy" is entered, one up arrow recalls it; up, up, down goes to "xy", "b" and
  // back to "xy". Right arrow at the end of the line does not move.
  const Case cases[] = {
      {"sh\033[Do\r", "soh"},
      {"ab\bc\r", "ac"},
      {"ab\033[D\x7f\r", "b"},
      {"x`y\r", "xy"},
      {"\033[A\r", "xy"},
      {"\033[A\033[A\033[B\r", "xy"},
      {"q\033[C\033[Cz\r", "qz"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pty_.Type(c.keys));
    PLDebugReadLine(line, sizeof line);
    EXPECT_STREQ(line, c.line) << c.keys;
  }
  // The line is cut to the caller's size.
  pty_.Type("abcdefgh\r");
  // The size includes the terminating zero, so 5 leaves room for four characters.
  PLDebugReadLine(line, 5);
  EXPECT_STREQ(line, "abcd");
}

TEST_F(TerminalTest, UpArrowWithAnEmptyHistoryGivesTheEmptyLine) {
  StartWith(":");
  PLDebugHistoryClearForTest();
  pty_.Type("\033[A\r");
  // The buffer starts non-empty so that the empty result must have been written by the call.
  char line[200] = "x";
  PLDebugReadLine(line, sizeof line);
  EXPECT_STREQ(line, "");
}

TEST_F(TerminalTest, ATerminalThatHangsUpEndsTheLineAndTheKeyWait) {
  StartWith(":");
  pty_.Screen();
  close(pty_.master);
  // The descriptor number may be given out again once closed, so it must not be used any more.
  pty_.master = -1;
  char line[200] = "x";
  PLDebugReadLine(line, sizeof line);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(PLDebugReadKey(), 0);
}

TEST(DebugHistoryTest, ARepeatIsStoredOnceAndTheTwentyFirstDropsTheOldest) {
  PLDebugHistoryClearForTest();
  PLDebugHistoryAdd("go");
  PLDebugHistoryAdd("GO");
  EXPECT_EQ(PLDebugHistoryCountForTest(), 1);
  // With "go" these make 21 lines for 20 places, so "go" is the one dropped.
  for (int i = 1; i <= 20; ++i) PLDebugHistoryAdd(("cmd " + std::to_string(i)).c_str());
  EXPECT_EQ(PLDebugHistoryCountForTest(), 20);
  std::string oldest;
  // More steps back than there are lines: the recall stays at the oldest one.
  for (int i = 0; i < 25; ++i) oldest = PLDebugHistoryRecall(0, -1);
  EXPECT_EQ(oldest, "cmd 1");
  // The window keeps its own position over the same lines.
  EXPECT_EQ(PLDebugHistoryRecall(1, -1), "cmd 20");
  // One step forward from the newest line leaves the history and gives an empty line.
  EXPECT_EQ(PLDebugHistoryRecall(1, 1), "");
  PLDebugHistoryClearForTest();
}

TEST(DebugConfigTest, TheFileGivesThePortAndTheOptionLetters) {
  struct Case {
    const char* text;
    const char* config;
    int result;
  };
  // The result is 1 only when a port was found; without one the letters stand alone, with no
  // colon. In the third row the letters follow the order of the lines: c, nothing for "no", a (a
  // value only has to begin with "yes"), then q. Keys match in any case, the equals sign may be
  // missing or doubled, and the port ends at the first blank.
  const Case cases[] = {
      {"port = COM1\nfatalerror=YES\n", "COM1:f", 1},
      {";port = COM2\nPORT=COM3 trailing\n", "COM3:", 1},
      {"  CallbackTrace = Yes\nxilloadinfo=no\nAll=YESSIR\nport COM4\nbasequeue=yes\n", "COM4:caq", 1},
      {"FatalError=yes\n", "f", 0},
      {"; nothing\n", "", 0},
      {"port=COM1\r\nXILLoadInfo==yes\r\n", "COM1:x", 1},
  };
  for (const Case& c : cases) {
    char buffer[100];
    EXPECT_EQ(ParsePLDebugConfig(c.text, buffer, sizeof buffer), c.result) << c.text;
    EXPECT_STREQ(buffer, c.config) << c.text;
  }
}

TEST_F(TerminalTest, TheConfigurationFileIsReadFromTheProgramDirectory) {
  char buffer[100];
  EXPECT_EQ(ReadPLDebugConfig(buffer, sizeof buffer), 0);
  WriteSource("plDebug.cfg", {"port = COM1", "fatalerror=YES"});
  EXPECT_EQ(ReadPLDebugConfig(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "COM1:f");
  // The file names the pty: start-up opens it.
  WriteSource("plDebug.cfg", {"port = " + pty_.slave, "callbacktrace=yes"});
  // TMPLDBG is not set here, so the port and the option can come only from the file.
  ResetPLInterpreterForTest();
  ASSERT_TRUE(InitPLInterpreter());
  EXPECT_TRUE(PLTerminalDebuggerOpen());
  EXPECT_TRUE(PLDebugCallbackTrace());
}

TEST_F(TerminalTest, ASessionStopsAtABreakpointAndExaminesAVariable) {
  WriteSource("s.pls", {"begin", "  n := 5;", "  n := 6", "end."});
  StartWith(":");
  WriteProgram("s.epl", R"(
stack 256
source "s.pls"
proc DUMMY 1 1 noentry
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 5
  storei 0 1
  line 1 3 0
  pushi 6
  storei 0 1
  line 1 4 0
  ret 0
symbol V 0 0 1 1 0 I 0
symname "n"
)");
  pty_.Screen();
  // Held before the first statement, then at line 3.
  pty_.Type("help g\rset break 3\rgo\rexamine n\rdeposit n := 40\rgo\r");
  // The load runs the main body, and the stops happen inside it, so it returns only after all six
  // typed commands have been taken.
  DebugNextPLLoad();
  ASSERT_EQ(LoadPLProgram("s.epl"), 1);
  std::string screen = pty_.Screen();
  EXPECT_NE(screen.find("PLD>"), std::string::npos);
  EXPECT_NE(screen.find("in/out/over step commands:\n\r"), std::string::npos);
  EXPECT_NE(screen.find("breakBP# 1 at line 3 of "), std::string::npos) << screen;
  EXPECT_NE(screen.find("5\n\r"), std::string::npos);
  EXPECT_NE(screen.find("End Program\n\r"), std::string::npos);
  // Line 3 ran after the deposit and stored 6.
  EXPECT_EQ(GetInt(GetPLProgram(FindPLProgram("s.epl"))->stack.data() + 17), 6);
}

TEST_F(TerminalTest, AbortAtTheLoadStopUnloadsTheProgram) {
  WriteSource("s.pls", {"begin", "end."});
  StartWith(":");
  WriteProgram("s.epl", R"(
stack 256
source "s.pls"
proc MAIN 0 0
  line 1 1 0
  ret 0
)");
  pty_.Type("abort\r");
  DebugNextPLLoad();
  EXPECT_EQ(LoadPLProgram("s.epl"), 0);
  EXPECT_LT(FindPLProgram("s.epl"), 0);
}

TEST_F(TerminalTest, ReadsOfTheProgramTakeLinesTypedAtTheTerminal) {
  WriteSource("r.pls", {"begin", "  readln(n);", "  readln(m)", "end."});
  StartWith(":");
  WriteProgram("r.epl", R"(
stack 256
source "r.pls"
proc MAIN 0 0
  reserve 8
  line 1 2 0
  selcon
  readi
  storei 0 1
  readln
  endio
  line 1 3 0
  selcon
  readi
  storei 0 5
  readln
  endio
  line 1 4 0
  ret 0
)");
  pty_.Screen();
  // After "go" the program's reads take the next lines; a blank line is
  // skipped by a number read, and readln drops what follows the number.
  pty_.Type("go\r12 and more\r\r  34\r");
  DebugNextPLLoad();
  ASSERT_EQ(LoadPLProgram("r.epl"), 1);
  const uint8_t* v = GetPLProgram(FindPLProgram("r.epl"))->stack.data() + 16;
  EXPECT_EQ(GetInt(v + 1), 12);
  EXPECT_EQ(GetInt(v + 5), 34);
  // The letters after 12 cause no read error: the number read stops before them.
  EXPECT_EQ(PLIOResult(), 0);
  std::string screen = pty_.Screen();
  EXPECT_NE(screen.find("12 and more\n\r"), std::string::npos) << "typed lines are echoed";
  EXPECT_NE(screen.find("End Program\n\r"), std::string::npos);
}

// A console line holds 255 characters: the line editor ends a line at its
// 255th character, so what is typed beyond it (and the carriage return)
// makes the next line. readln(s) takes the first 255, readln(t) the rest.
TEST_F(TerminalTest, AConsoleLineHoldsTheFirst255CharactersTyped) {
  WriteSource("r.pls", {"begin", "  readln(s);", "  readln(t)", "end."});
  WriteProgram("r.epl", R"(
stack 1024
source "r.pls"
proc MAIN 0 0
  reserve 520
  line 1 2 0
  selcon
  readstr 256
  stores 256 0 1
  readln
  endio
  line 1 3 0
  selcon
  readstr 256
  stores 256 0 257
  readln
  endio
  line 1 4 0
  ret 0
)");
  for (size_t typed : {255u, 256u, 257u}) {
    StartWith(":");
    pty_.Screen();
    std::string line;
    // The repeating alphabet makes a lost or shifted character visible at the cut.
    for (size_t i = 0; i < typed; ++i) line += static_cast<char>('a' + i % 26);
    // With 255 characters the carriage return alone forms the second line, so t is empty; with
    // 257, t receives "vw".
    pty_.Type("go\r" + line + "\r");
    DebugNextPLLoad();
    ASSERT_EQ(LoadPLProgram("r.epl"), 1) << typed;
    // Each string takes 256 bytes, 255 characters and a zero, so t at offset 257 directly follows
    // s at offset 1.
    const uint8_t* v = GetPLProgram(FindPLProgram("r.epl"))->stack.data() + 16;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v + 1)), line.substr(0, 255)) << typed;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v + 257)), line.substr(255)) << typed;
  }
}

}  // namespace
}  // namespace pl
