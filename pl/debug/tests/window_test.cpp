// The PL Source Debugger window on the headless framework: its buttons,
// typed commands, the end of a program and closing while it is held.
#include "pl/debug/tests/debug_fixture.h"

#include "core/dialogs/message_boxes.h"
#include "core/framework/tests/framework_fixture.h"
#include "pl/core/pl_files.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"
#include "platform/test_agent.h"

namespace pl {
namespace {

const char* kProgram = R"(
stack 512
source "t.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  pushi 1
  storei 0 1
  line 1 3 0
  loadi 0 1
  pushi 2
  addi
  storei 0 1
  line 1 4 0
  ret 0
)";

class DebugWindowTest : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    name_ = std::make_unique<AppNameResource>("VOKA/Draw");
    // Classes stay registered for the process: a later start names the
    // earlier instance, as a second start of the program would.
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(QELInitialize(instance, registered ? instance : 0, command_line_, SW_SHOWNORMAL), kQELInitOk);
    registered = true;
    // The framework's start-up sets the directories; the tests' programs
    // lie in the test folder.
    for (int code : {90, 91, 94}) PLSetDirStr(code, dir_);
    WriteSource("t.pls", {"program t;", "  n := 1;", "  n := n + 2", "end."});
    WriteProgram("t.epl", kProgram);
  }
  void TearDown() override {
    ClosePLDebugWindow();
    if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
    QELShutdown(0, 0);
    VokaWindowsShutdown();
    name_.reset();
    DebugTest::TearDown();
  }

  HWND Window() { return PLDebugWindowRecord() != nullptr ? PLDebugWindowRecord()->window : 0; }
  void Press(int id) { SendMessageA(Window(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
  void Type(const std::string& text) {
    for (char c : text) SendMessageA(Window(), WM_CHAR, static_cast<WPARAM>(c), 0);
    SendMessageA(Window(), WM_KEYDOWN, VK_RETURN, 0);
  }
  // The window's messages as the program's loop hands them on.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  int32_t N() { return GetInt(GetPLProgram(FindPLProgram("t.epl"))->stack.data() + 17); }

  std::unique_ptr<AppNameResource> name_;
  char command_line_[2] = "";
};

TEST_F(DebugWindowTest, TheWindowHasItsTitleAndSevenButtons) {
  StartPLSourceDebugger("t.epl");
  ASSERT_NE(Window(), 0u);
  char text[64] = "";
  GetWindowTextA(Window(), text, sizeof text);
  EXPECT_STREQ(text, "PL Source Debugger");
  const std::pair<int, const char*> buttons[] = {{28673, "Go"},  {28674, "Step"},        {28675, "In"},
                                                 {28676, "Out"}, {28677, "Source Echo"}, {28678, "Status"},
                                                 {28679, "Done"}};
  for (const auto& [id, caption] : buttons) {
    HWND b = GetDlgItem(Window(), id);
    ASSERT_NE(b, 0u) << id;
    GetWindowTextA(b, text, sizeof text);
    EXPECT_STREQ(text, caption);
  }
  // Owned by the frame: activating the frame leaves it above.
  HWND frame = QELGetFrameHandle();
  EXPECT_EQ(GetWindow(Window(), GW_OWNER), frame);
  SetActiveWindow(frame);
  HWND first = GetTopWindow(0);
  while (first != 0 && first != frame && first != Window()) first = GetWindow(first, GW_HWNDNEXT);
  EXPECT_EQ(first, Window()) << "the debugger is above the frame";
  // The status line and the prompt.
  std::string transcript = PLDebugTranscriptText();
  EXPECT_NE(transcript.find("program:t.epl  module:" + dir_ + "t.pls  line:"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("\n> \n"), std::string::npos) << transcript;
}

TEST_F(DebugWindowTest, GoRunsToTheEndAndLeavesOnlyDoneEnabled) {
  StartPLSourceDebugger("t.epl");
  Press(28673);
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(N(), 3);
  for (int id = 28673; id <= 28678; ++id) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(), id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Window(), 28679)));
  EXPECT_NE(PLDebugTranscriptText().find("> go\n"), std::string::npos);
  EXPECT_NE(PLDebugTranscriptText().find("statements will still appear in debug window.\n"), std::string::npos);
  Press(28679);
  EXPECT_EQ(PLDebugWindowRecord(), nullptr);
}

TEST_F(DebugWindowTest, StepButtonAndTypedCommandsDriveTheProgram) {
  StartPLSourceDebugger("t.epl");
  Press(28674);
  ASSERT_TRUE(PLDebugWindowActive());
  EXPECT_EQ(CurrentPLProgram()->debug.line, 2);
  Press(28674);
  EXPECT_EQ(CurrentPLProgram()->debug.line, 3);
  Type("examine n");
  // The typed line stays on its line behind the prompt.
  EXPECT_NE(PLDebugTranscriptText().find("> examine n\n'n' <out of scope>\n"), std::string::npos)
      << PLDebugTranscriptText();
  Type("help g");
  EXPECT_NE(PLDebugTranscriptText().find("in/out/over step commands:"), std::string::npos);
  // Up recalls the last command into the input line.
  SendMessageA(Window(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_NE(PLDebugTranscriptText().rfind("> help g"), std::string::npos);
  const char* png = getenv("VOKA_PNG_DIR");
  if (png != nullptr) VokaWriteWindowPng(Window(), (std::string(png) + "/pl_debug_window.png").c_str());
}

// Each write of an answer looks for Esc in the queue; the keys of the next
// command, typed while the step runs, wait there and reach the input line.
TEST_F(DebugWindowTest, KeysTypedWhileTheWindowAnswersReachTheInputLine) {
  StartPLSourceDebugger("t.epl");
  Pump();
  SetFocus(Window());
  VokaAgentTypeText("go");
  Press(28674);  // Step: writes the stop position
  ASSERT_TRUE(PLDebugWindowActive());
  EXPECT_EQ(CurrentPLProgram()->debug.line, 2);
  Pump();
  std::string transcript = PLDebugTranscriptText();
  EXPECT_EQ(transcript.substr(transcript.rfind('\n', transcript.size() - 2) + 1), "> go\n") << transcript;
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(N(), 3);
}

TEST_F(DebugWindowTest, ClosingWhileHeldRunsTheProgramToItsEnd) {
  StartPLSourceDebugger("t.epl");
  Press(28674);
  ASSERT_TRUE(PLDebugWindowActive());
  SendMessageA(Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(PLDebugWindowRecord(), nullptr);
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(N(), 3);
  EXPECT_FALSE(PLIsCurrentlyExecuting());
}

TEST_F(DebugWindowTest, AnswersWithoutALineEndStayAboveTheNextPrompt) {
  StartPLSourceDebugger("t.epl");
  Type("cancel break %1");
  Type("set break MAIN");
  std::string transcript = PLDebugTranscriptText();
  EXPECT_NE(transcript.find("> cancel break %1\nno breakpoints set\n> set break MAIN\n"
                            "cannot set breakpoint on programs main routine\n> \n"),
            std::string::npos)
      << transcript;
}

TEST_F(DebugWindowTest, CallsDeeperThanFortyNineAreCountedButNotListed) {
  StartPLSourceDebugger("t.epl");
  for (int i = 0; i < 60; ++i) PLDebugOnCall(0, 16);
  EXPECT_EQ(PLDebugCallDepth(), 61);
  std::string calls = Command("show calls");
  int lines = 0;
  for (char c : calls) lines += c == '\n';
  EXPECT_EQ(lines, 1 + 49) << calls;
  EXPECT_EQ(calls.find("   50 "), std::string::npos) << calls;
  EXPECT_NE(calls.find("   49 "), std::string::npos) << calls;
  PLDebugSetCallDepth(1);
}

TEST_F(DebugWindowTest, ATranscriptKeepsItsLastHundredLinesAndTabsAreBlanks) {
  StartPLSourceDebugger("t.epl");
  for (int i = 0; i < 150; ++i) DebMesStr(("out " + std::to_string(i) + "\n").c_str());
  std::string transcript = PLDebugTranscriptText();
  EXPECT_EQ(transcript.find("out 50\n"), std::string::npos);
  EXPECT_NE(transcript.find("out 51\n"), std::string::npos);
  int lines = 0;
  for (char c : transcript) lines += c == '\n';
  EXPECT_EQ(lines, 100);
  DebMesStr("a\tb\n");
  EXPECT_NE(PLDebugTranscriptText().find("a   b\n"), std::string::npos);
  Type("set tabs 5");
  DebMesStr("c\td\n");
  EXPECT_NE(PLDebugTranscriptText().find("c     d\n"), std::string::npos);
}

// Reads of the console: read(n, x) on line 2, readln(s) on line 3 and
// read(c, d) on line 4; n, x, s, c and d lie at 1, 5, 13, 93 and 94.
const char* kReading = R"(
stack 1024
source "r.pls"
proc MAIN 0 0
  reserve 100
  line 1 2 0
  selcon
  readi
  storei 0 1
  readr
  storer 0 5
  endio
  line 1 3 0
  selcon
  readstr 80
  stores 80 0 13
  readln
  endio
  line 1 4 0
  selcon
  readc
  storeb 0 93
  readc
  storeb 0 94
  endio
  ret 0
)";

// One integer read: readln(n).
const char* kReadOne = R"(
stack 512
source "r.pls"
proc MAIN 0 0
  reserve 4
  line 1 2 0
  selcon
  readi
  storei 0 1
  readln
  endio
  ret 0
)";

class ConsoleReadTest : public DebugWindowTest {
 protected:
  void SetUp() override {
    DebugWindowTest::SetUp();
    WriteSource("r.pls", {"program r;", "  read(n, x);", "  readln(s);", "  read(c, d)", "end."});
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DebugWindowTest::TearDown();
  }
  // Answers the next read/readln requesters with the lines in turn; a null
  // line cancels.
  void Answer(const std::vector<const char*>& lines) {
    for (const char* line : lines) {
      std::string text = line != nullptr ? line : "";
      bool cancel = line == nullptr;
      VokaAgentWhenWindow("#32770", nullptr, [text, cancel](HWND box) {
        if (cancel) {
          VokaAgentCommand(box, IDCANCEL);
          return;
        }
        SetDlgItemTextA(box, kQELPromptEdit, text.c_str());
        VokaAgentCommand(box, kQELPromptOk);
      });
    }
  }
  uint8_t* Vars(const char* program) { return GetPLProgram(FindPLProgram(program))->stack.data() + 16; }
};

TEST_F(ConsoleReadTest, ReadsTakeTheRequesterLinesWhileTheWindowHoldsTheConsole) {
  WriteProgram("r.epl", kReading);
  StartPLSourceDebugger("r.epl");
  ASSERT_TRUE(PLDebugWindowActive());
  // The numbers leave " rest" for the readln of the next statement; the
  // last statement finds the line used up and asks again.
  Answer({"  12 -3.5e1 rest", "Q"});
  Press(28673);
  EXPECT_FALSE(PLDebugWindowActive());
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
  uint8_t* v = Vars("r.epl");
  EXPECT_EQ(GetInt(v + 1), 12);
  EXPECT_DOUBLE_EQ(GetReal(v + 5), -35.0);
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 13), " rest");
  EXPECT_EQ(v[93], 'Q');
  EXPECT_EQ(v[94], 0) << "a character past the line's end";
}

TEST_F(ConsoleReadTest, AnIntegerReadSkipsBlankLinesAndReportsBadInput) {
  struct Case {
    std::vector<const char*> answers;
    int32_t n;
    int32_t ioResult;
  };
  const Case cases[] = {
      {{"", "   ", "42"}, 42, 0},
      {{"+7x"}, 7, 0},
      {{"abc"}, 0, 8},
      {{"-"}, 0, 8},
      {{"99999999999"}, 0, 8},
      {{"", nullptr}, 0, 4},
  };
  WriteProgram("one.epl", kReadOne);
  for (const Case& c : cases) {
    StartPLSourceDebugger("one.epl");
    ASSERT_TRUE(PLDebugWindowActive());
    Answer(c.answers);
    Press(28673);
    EXPECT_FALSE(PLDebugWindowActive());
    EXPECT_EQ(VokaAgentPendingSteps(), 0u) << c.answers.size();
    EXPECT_EQ(GetInt(Vars("one.epl") + 1), c.n) << c.answers.back();
    EXPECT_EQ(PLIOResult(), c.ioResult) << c.n;
    ClosePLDebugWindow();
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ConsoleReadTest, WithoutADebuggerAReadSeesNoInputAndAsksNobody) {
  WriteProgram("plain.epl", "stack 512\nproc MAIN 0 0\n  reserve 4\n  pushi 5\n  storei 0 1\n"
                            "  selcon\n  readi\n  storei 0 1\n  endio\n  ret 0\n");
  ASSERT_EQ(LoadPLProgram("plain.epl"), 1);
  EXPECT_EQ(GetInt(Vars("plain.epl") + 1), 0);
  EXPECT_EQ(PLIOResult(), 4);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
}  // namespace pl
