/*
 * Checks the texts shown to the user: errors, questions, notices, prompts, the trace file and the
 * status line. A message is formatted, cut to its buffer and handed to a box, which is answered by
 * the function installed with FySetBoxAnswerForTest or, without one, by the platform's message
 * box. That platform box either takes its default button when nobody can answer or is pressed by
 * the test agent. Handlers, answers and the box owner are settings of the whole process, so they
 * are restored after use.
 */
#include "converter/store/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converter/store/message_boxes.h"
#include "converter/store/prompt_dialog.h"
#include "test_dir.h"

namespace {

// Holds what the last box was asked to show; count tells whether a further box appeared at all.
struct Box {
  std::string title, text;
  unsigned style = 0;
  int count = 0;
};
Box g_box;
// Global, because Answer is installed as a plain function pointer and cannot carry state of its
// own.
int g_answer = kFyIdOk;

int Answer(const char* title, const char* text, unsigned style) {
  g_box.title = title;
  g_box.text = text;
  g_box.style = style;
  ++g_box.count;
  return g_answer;
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_box = Box{};
    g_answer = kFyIdOk;
    FySetBoxAnswerForTest(Answer);
    HmSetErrorHandler(FyErrorHandler);
    // Needed for each test, since one of them switches the handler off and that would silence the
    // errors of those that follow.
    HmEnableErrorHandler(1);
  }
  void TearDown() override {
    FySetBoxAnswerForTest(nullptr);
    FySetPromptAnswerForTest(nullptr);
    HmSetErrorHandler(nullptr);
    HmSetTraceFile(nullptr);
  }
};

TEST_F(MessagesTest, ErrorReportShowsAWarningBoxAndWritesNothing) {
  TestDir dir;
  HmError("HFILEUTL: Cannot create temporary file.");
  EXPECT_EQ(g_box.title, "Error");
  EXPECT_EQ(g_box.text, "HFILEUTL: Cannot create temporary file.");
  // The mask keeps the icon bits of the style and leaves out the button bits.
  EXPECT_EQ(g_box.style & 0xF0, kFyIconWarning);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  HmEnableErrorHandler(0);
  HmError("quiet");
  // The count is still 1, so the second error opened no box while the handler was disabled.
  EXPECT_EQ(g_box.count, 1);
}

TEST_F(MessagesTest, AskIsYesOnlyForYes) {
  g_answer = kFyIdNo;
  EXPECT_EQ(FyAsk("Overwrite %s?", "a.mol"), 0);
  EXPECT_EQ(g_box.title, "Question");
  EXPECT_EQ(g_box.text, "Overwrite a.mol?");
  g_answer = kFyIdYes;
  EXPECT_EQ(FyAsk("again"), 1);
  FyNotify("done %d", 3);
  EXPECT_EQ(g_box.title, "Notification");
}

// Unanswered, the platform's box says what it asked on standard error and
// takes its default button: the overwrite question must stay a No.
TEST_F(MessagesTest, HeadlessBoxesGiveTheirDefaultButton) {
  FySetBoxAnswerForTest(nullptr);
  struct Case {
    // The lambdas capture nothing, so they convert to plain function pointers and calls with
    // different arguments fit in one table. FyNotify gives no result, hence the fixed 0 in its
    // row.
    int (*show)();
    int result;
    const char* said;
  } cases[] = {
      {[] { return FyAsk("Keep explicit hydrogens?"); }, 1, "Question: Keep explicit hydrogens?"},
      {[] { return FyAskDefaultNo("Overwrite %s?", "a.mol"); }, 0, "Question: Overwrite a.mol?"},
      {[] { return FyErrorHandler("bad 1"); }, kFyIdOk, "Error: bad 1"},
      {[] { FyNotify("done %d", 2); return 0; }, 0, "Notification: done 2"},
  };
  for (const Case& c : cases) {
    int before = VokaMessageBoxHeadlessCount();
    // Capturing starts just before the box and is fetched before the checks, so err holds what
    // this one box wrote.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.show(), c.result) << c.said;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 1) << c.said;
  }
}

// The test agent presses the box's buttons: the answer is the button
// pressed, whatever the default, and the box is owned by the main window.
TEST_F(MessagesTest, BoxesAreThePlatformsAndOwnedByTheMainWindow) {
  FySetBoxAnswerForTest(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FyBoxOwnerTest";
  RegisterClassA(&wc);
  HWND main = CreateWindowA("FyBoxOwnerTest", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(main, static_cast<HWND>(0));
  FySetBoxOwner(main);
  VokaTestAgentEnable(true);
  struct Case {
    bool overwrite_question;
    int press;
    // FyAsk defaults to Yes and is answered No, and FyAskDefaultNo is answered Yes, so those two
    // rows fail if the default is returned instead of the button pressed.
    int result;
  } cases[] = {{false, IDNO, 0}, {true, IDYES, 1}, {true, IDNO, 0}};
  for (const Case& c : cases) {
    HWND seen_owner = 0;
    // The reaction is set up before the question is asked, because a message box returns only
    // after a button is chosen. #32770 is the window class of system dialogs, and WM_COMMAND with
    // BN_CLICKED is what a button press sends.
    VokaAgentWhenWindow("#32770", "Question", [&](HWND box) {
      seen_owner = GetWindow(box, GW_OWNER);
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
    });
    int before = VokaMessageBoxHeadlessCount();
    int got = c.overwrite_question ? FyAskDefaultNo("Overwrite?") : FyAsk("Keep?");
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(seen_owner, main);
    // An unchanged count shows that the box was really displayed and did not fall back to its
    // default.
    EXPECT_EQ(VokaMessageBoxHeadlessCount(), before);
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DestroyWindow(main);
  // A main window that is gone leaves the box unowned, not broken.
  testing::internal::CaptureStderr();
  // The owner still names the destroyed window here. The question must nevertheless give its
  // default Yes.
  EXPECT_EQ(FyAsk("still?"), 1);
  testing::internal::GetCapturedStderr();
  FySetBoxOwner(0);
}

TEST_F(MessagesTest, MessageTextIsCutAtItsBuffer) {
  std::string longtext(300, 'm');
  FyErrorBox("%s", longtext.c_str());
  // 100 of the 300 characters are left.
  EXPECT_EQ(g_box.text.size(), 100u);
}

TEST_F(MessagesTest, PromptCancelKeepsTheTextAndOkCutsTheReply) {
  // FyPrompt is given no size, so the caller's array must have room for the longest reply, 78
  // characters and the zero.
  char text[80] = "*.mol";
  FySetPromptAnswerForTest([](const char*, const char*, char*, int) { return kFyIdCancel; });
  EXPECT_EQ(FyPrompt("File name or mask:", text), 0);
  // Cancelling returns 0 and leaves the caller's text as it was, so a default can be put there
  // beforehand.
  EXPECT_STREQ(text, "*.mol");
  FySetPromptAnswerForTest([](const char* prompt, const char* initial, char* reply, int size) {
    EXPECT_STREQ(prompt, "File name or mask:");
    EXPECT_STREQ(initial, "*.mol");
    std::string edited(100, 'r');
    std::snprintf(reply, size, "%s", edited.c_str());
    return kFyIdOk;
  });
  EXPECT_EQ(FyPrompt("File name or mask:", text), 1);
  EXPECT_EQ(std::strlen(text), 78u);
  FySetPromptAnswerForTest(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(FyPrompt("p", text), 0);  // nobody answers: cancelled
  testing::internal::GetCapturedStderr();
}

TEST_F(MessagesTest, TraceAddsOneLinePerCall) {
  TestDir dir;
  std::string path = dir.File("trace.txt");
  EXPECT_EQ(HmTrace("off %d", 1), 0);
  HmSetTraceFile(path.c_str());
  EXPECT_EQ(HmTrace("line %d", 1), 1);
  EXPECT_EQ(HmTrace("line %d", 2), 1);
  HmSetTraceFile(nullptr);
  HmTrace("line %d", 3);
  // Setting a file writes the heading line at once. The calls made before a file was set and after
  // it was cleared left nothing.
  EXPECT_EQ(TestDir::Read(path), "\n*** HmSetTraceFile ***\nline 1\nline 2\n");
}

TEST_F(MessagesTest, StatusTextsAreCutAndRepaintCallsTheProgram) {
  std::string longtext(120, 's');
  FySetStatusFile(longtext.c_str());
  FySetStatusText("Reading");
  EXPECT_EQ(std::strlen(FyStatusFile()), 79u);
  EXPECT_STREQ(FyStatusText(), "Reading");
  static int repaints = 0;
  // No function is set yet, so this call has no effect on the count, which ends at 1 and not at 2.
  FyRepaintStatus();
  FySetRepaintStatus([] { ++repaints; });
  FyRepaintStatus();
  EXPECT_EQ(repaints, 1);
  FySetRepaintStatus(nullptr);
}

}  // namespace
