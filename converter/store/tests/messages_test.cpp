#include "converter/store/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converter/store/message_box_seam.h"
#include "test_dir.h"

namespace {

struct Box {
  std::string title, text;
  unsigned style = 0;
  int count = 0;
};
Box g_box;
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
    FySetBoxAnswer(Answer);
    HmSetErrorHandler(FyErrorHandler);
    HmEnableErrorHandler(1);
  }
  void TearDown() override {
    FySetBoxAnswer(nullptr);
    FySetPromptAnswer(nullptr);
    HmSetErrorHandler(nullptr);
    HmSetTraceFile(nullptr);
  }
};

TEST_F(MessagesTest, ErrorReportShowsAWarningBoxAndWritesNothing) {
  TestDir dir;
  HmError("HFILEUTL: Cannot create temporary file.");
  EXPECT_EQ(g_box.title, "Error");
  EXPECT_EQ(g_box.text, "HFILEUTL: Cannot create temporary file.");
  EXPECT_EQ(g_box.style & 0xF0, kFyIconWarning);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  HmEnableErrorHandler(0);
  HmError("quiet");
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

TEST_F(MessagesTest, HeadlessBoxesGiveTheirDefaultButton) {
  FySetBoxAnswer(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(FyAsk("Keep explicit hydrogens?"), 1);
  FyErrorBox("bad %d", 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Question: Keep explicit hydrogens?"), std::string::npos);
  EXPECT_NE(err.find("Error: bad 1"), std::string::npos);
}

TEST_F(MessagesTest, MessageTextIsCutAtItsBuffer) {
  std::string longtext(300, 'm');
  FyErrorBox("%s", longtext.c_str());
  EXPECT_EQ(g_box.text.size(), 100u);
}

TEST_F(MessagesTest, PromptCancelKeepsTheTextAndOkCutsTheReply) {
  char text[80] = "*.mol";
  FySetPromptAnswer([](const char*, const char*, char*, int) { return kFyIdCancel; });
  EXPECT_EQ(FyPrompt("File name or mask:", text), 0);
  EXPECT_STREQ(text, "*.mol");
  FySetPromptAnswer([](const char* prompt, const char* initial, char* reply, int size) {
    EXPECT_STREQ(prompt, "File name or mask:");
    EXPECT_STREQ(initial, "*.mol");
    std::string edited(100, 'r');
    std::snprintf(reply, size, "%s", edited.c_str());
    return kFyIdOk;
  });
  EXPECT_EQ(FyPrompt("File name or mask:", text), 1);
  EXPECT_EQ(std::strlen(text), 78u);
  FySetPromptAnswer(nullptr);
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
  EXPECT_EQ(TestDir::Read(path), "\n*** HmSetTraceFile ***\nline 1\nline 2\n");
}

TEST_F(MessagesTest, StatusTextsAreCutAndRepaintCallsTheProgram) {
  std::string longtext(120, 's');
  FySetStatusFile(longtext.c_str());
  FySetStatusText("Reading");
  EXPECT_EQ(std::strlen(FyStatusFile()), 79u);
  EXPECT_STREQ(FyStatusText(), "Reading");
  static int repaints = 0;
  FyRepaintStatus();
  FySetRepaintStatus([] { ++repaints; });
  FyRepaintStatus();
  EXPECT_EQ(repaints, 1);
  FySetRepaintStatus(nullptr);
}

}  // namespace
