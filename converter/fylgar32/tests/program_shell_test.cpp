// Menu commands, option marks, the status lines and the mask prompt, run
// in-process with the boxes and the prompt answered by the test.
#include "converter/fylgar32/program_shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/fylgar32/command_line.h"
#include "converter/store/config.h"
#include "converter/store/message_boxes.h"
#include "converter/store/prompt_dialog.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"

namespace {
namespace fs = std::filesystem;

// Each entry is the title, a colon and a space, then the text, and the tests compare that whole
// string: "Error" and "Input and output..." become "Error: Input and output...".
std::vector<std::string> g_boxes;
int g_answer = kFyIdYes;
// Replies are used up from the front, one for each prompt; an empty list stands for a user who
// cancels.
std::vector<std::string> g_replies;
std::vector<std::string> g_prompts;

int Box(const char* title, const char* text, unsigned) {
  g_boxes.push_back(std::string(title) + ": " + text);
  return g_answer;
}

// The prompt is recorded before the replies are looked at, so a cancelled prompt counts too.
// Returning 0 leaves `reply` untouched; otherwise the text is cut to fit `size`, its closing null
// included.
int Prompt(const char* prompt, const char*, char* reply, int size) {
  g_prompts.push_back(prompt);
  if (g_replies.empty()) return 0;
  std::snprintf(reply, size, "%s", g_replies.front().c_str());
  g_replies.erase(g_replies.begin());
  return 1;
}

// Gives each test a fresh temporary folder that serves as both current and program folder. The
// configuration, conversion state and recorded lists outlive a test within one process, so SetUp
// resets them before the test body runs.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fyshell-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // template.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    // Saved before the move, so that TearDown can return here.
    old_ = fs::current_path();
    fs::current_path(dir_);
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_);
    FyConfigOpen("FY.CFG");
    FyResetConversionStateForTest();
    g_boxes.clear();
    g_replies.clear();
    g_prompts.clear();
    g_answer = kFyIdYes;
    FySetBoxAnswerForTest(Box);
    FySetPromptAnswerForTest(Prompt);
  }
  void TearDown() override {
    FySetBoxAnswerForTest(nullptr);
    FySetPromptAnswerForTest(nullptr);
    FyConfigResetForTest();
    std::error_code ec;
    // The folder is left before it is deleted. The error_code forms keep a failed cleanup from
    // throwing out of TearDown.
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
  fs::path old_;
};

TEST_F(ShellTest, CleanOptionsExcludeEachOther) {
  FyConfigSetInt("CLEANALL", 1);
  FyConfigSetInt("CLEANCHAIN", 1);
  g_answer = kFyIdYes;
  FyMenuCommand(kFyCmdClean3D);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Question: Clean all 3D files to 2D?");
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), 1);
  EXPECT_EQ(FyConfigGetInt("CLEANALL"), 0);
  EXPECT_EQ(FyConfigGetInt("CLEANCHAIN"), 0);
  FyConfigSetInt("CLEANALL", 1);
  g_answer = kFyIdNo;
  FyMenuCommand(kFyCmdClean3D);
  // CLEAN3D2D was still 1 from the first command, so 0 shows that No turns the option off. No also
  // leaves CLEANALL as it was, while Yes cleared it.
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), 0);
  EXPECT_EQ(FyConfigGetInt("CLEANALL"), 1);
  g_answer = kFyIdYes;
  FyMenuCommand(kFyCmdKeepH);
  EXPECT_EQ(FyConfigGetInt("KEEPH"), 1);
}

TEST_F(ShellTest, FormatItemsSetInputAndOutput) {
  FyMenuCommand(11102);
  EXPECT_EQ(FyConfigGetInt("INPUT"), FY_MOL);
  FyMenuCommand(kFyCmdInputAuto);
  EXPECT_EQ(FyConfigGetInt("INPUT"), FY_AUTO);
  FyMenuCommand(12221);
  EXPECT_EQ(FyConfigGetInt("OUTPUT"), FY_WMFILE);
  FyMenuCommand(12108);
  EXPECT_EQ(FyConfigGetInt("OUTPUT"), FY_SK2);
  // Ids 12221 and 13221 both map to FY_WMFILE; an id with no format gives 0.
  EXPECT_EQ(FyMenuFormat(13221), FY_WMFILE);
  EXPECT_EQ(FyMenuFormat(11999), 0);
}

TEST_F(ShellTest, ConvertWithEqualFormatsIsRefused) {
  FyConfigSetInt("INPUT", FY_MOL);
  FyConfigSetInt("OUTPUT", FY_MOL);
  FyMenuCommand(kFyCmdConvert);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Error: Input and output formats must be different");
  // No prompt was recorded: the formats are compared before a mask is asked for.
  EXPECT_TRUE(g_prompts.empty());
}

TEST_F(ShellTest, MaskPromptWalksDirectories) {
  fs::create_directories(dir_ + "/sub");
  // The first reply is a folder, so it becomes the current folder and the question is asked again;
  // the second is a mask and ends the loop. Hence two prompts.
  g_replies = {dir_ + "/sub", "*.MOL"};
  std::string mask;
  ASSERT_EQ(FyAskFileMask(&mask), 1);
  EXPECT_EQ(mask, "*.MOL");
  ASSERT_EQ(g_prompts.size(), 2u);
  EXPECT_EQ(fs::current_path(), fs::path(dir_ + "/sub"));
  EXPECT_EQ(g_prompts[1].rfind("Enter file/mask (", 0), 0u);
  g_replies.clear();
  EXPECT_EQ(FyAskFileMask(&mask), 0);  // nobody answers: cancelled
}

TEST_F(ShellTest, MenuConversionReportsItsCounts) {
  FyConfigSetInt("INPUT", FY_MOL);
  FyConfigSetInt("OUTPUT", FY_SKC);
  // The new folder holds no such file, so the count is 0 of 0, yet the result box still appears
  // and the log is still written.
  g_replies = {dir_ + "/*.MOL"};
  FyMenuCommand(kFyCmdConvert);
  ASSERT_FALSE(g_boxes.empty());
  EXPECT_EQ(g_boxes.back(), "Notification: Converted 0 of 0 files");
  EXPECT_TRUE(fs::exists(dir_ + "/fy.log"));
}

TEST_F(ShellTest, StatusLines) {
  FyConfigSetInt("INPUT", FY_MOL);
  // A value that matches no format yields the "No format selected" line.
  FyConfigSetInt("OUTPUT", 0x1234);
  FySetStatusFile("");
  FySetStatusText("Reading file...");
  auto lines = FyStatusLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].second, " Input format: MOL - QEL MOL file (.MOL)");
  EXPECT_EQ(lines[1].second, "Output format: No format selected");
  EXPECT_EQ(lines[2].first, 4);
  EXPECT_EQ(lines[2].second, "       Status: Reading file...");
  // Naming a file inserts a "Converting" line at index 2, which moves the status from index 2 to 3
  // and its paired number from 4 to 5.
  FySetStatusFile("x.mol");
  lines = FyStatusLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].second, "   Converting: x.mol");
  EXPECT_EQ(lines[3].first, 5);
}

TEST_F(ShellTest, CommandLineWords) {
  fs::create_directories(dir_ + "/data");
  std::string mask;
  // Switches and format words are accepted in either case. The first /F: names a folder, which
  // becomes the current one; the second supplies the mask.
  EXPECT_EQ(FyParseCommandLine({"/i:sd", "/O:smi", "/F:" + dir_ + "/data", "/F:*.sdf"}, &mask), 1);
  EXPECT_EQ(mask, "*.sdf");
  EXPECT_EQ(fs::current_path(), fs::path(dir_ + "/data"));
  EXPECT_EQ(FyConfigGetInt("INPUT"), FY_SD);
  EXPECT_EQ(FyConfigGetInt("OUTPUT"), FY_SMI);
  mask.clear();
  // Here /F: gives only a folder, so no mask results, and the unknown format word leaves INPUT at
  // the FY_SD set by the call before.
  EXPECT_EQ(FyParseCommandLine({"/F:" + dir_, "/I:xyz"}, &mask), 0);
  EXPECT_EQ(FyConfigGetInt("INPUT"), FY_SD);
  std::string problem;
  // An unknown switch returns -1, distinct from the 0 above, and `problem` quotes the offending
  // word.
  EXPECT_EQ(FyParseCommandLine({"/F:" + dir_, "-F:*.MOL", "/F*.MOL"}, &mask, &problem), -1);
  EXPECT_EQ(problem, std::string("Unknown switch -F:*.MOL. ") + kFySwitchList);
  // A long path is neither cut nor upper-cased.
  std::string deep = dir_ + "/" + std::string(100, 'd') + "/Mixed";
  fs::create_directories(deep);
  EXPECT_EQ(FyParseCommandLine({"/F:" + deep + "/*.Mol"}, &mask), 1);
  EXPECT_EQ(mask, deep + "/*.Mol");
}

TEST_F(ShellTest, ChangeDirectory) {
  // The string is updated in place: the trailing slash is gone after the call.
  std::string p = dir_ + "/";
  EXPECT_EQ(FyChangeDirectory(&p), 1);
  EXPECT_EQ(p, dir_);
  std::string empty;
  EXPECT_EQ(FyChangeDirectory(&empty), 0);
  std::string drive = "D:";
  EXPECT_EQ(FyChangeDirectory(&drive), 1);
  std::string missing = dir_ + "/nothing";
  EXPECT_EQ(FyChangeDirectory(&missing), 0);
  // A Windows form: drive letter for the root, backslashes.
  fs::current_path("/");
  std::string windows = "C:" + dir_;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  EXPECT_EQ(FyChangeDirectory(&windows), 1);
  // The current folder was set to the root just before, so this holds only if the call itself
  // resolved the Windows form and moved.
  EXPECT_EQ(fs::current_path(), fs::path(dir_));
}

}  // namespace
