// The PL Source Debugger window on the headless framework: its buttons,
// typed commands, the end of a program and closing while it is held.
#include "pl/debug/tests/debug_fixture.h"

#include "core/framework/tests/framework_fixture.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"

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

}  // namespace
}  // namespace pl
