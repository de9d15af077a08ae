// fylgar32 as a user meets it on a screen: started without a command line
// (its splash shows), its Options items asked through the Question box and
// checked in the menu, a clean option unchecking the other two, the Define
// items showing the Format Definition dialog whose answers become the
// settings, and File Exit ending it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "converter/formats/format_table.h"
#include "converter/fylgar32/program_shell.h"
#include "converter/store/about_box.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/program_dir.h"
#include "platform/platform.h"
#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fymain-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    old_ = fs::current_path();
    fs::copy_file(fs::path(FYLGAR32_PATH).parent_path() / "fyfont1.mfm", dir_ + "/fyfont1.mfm");
    HMemInit();
    HbClearAll();
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_);
  }
  void TearDown() override {
    // Each run registers the program's window class, as a new process would.
    UnregisterClassA("FyMain", GetModuleHandleA(nullptr));
    FyConfigResetForTest();
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
  fs::path old_;
};

bool Checked(HWND main, int id) { return (GetMenuState(GetMenu(main), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

TEST_F(MainWindowTest, OptionsAreAskedAndCheckedAndDefineSetsTheFormat) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  bool splash = false;
  std::vector<std::string> questions;
  // Marks after each step: clean 3-D, clean all, clean chains.
  std::vector<std::vector<bool>> marks;
  std::string shown_ext;
  auto record = [&] {
    marks.push_back({Checked(main, kFyCmdClean3D), Checked(main, kFyCmdCleanAll), Checked(main, kFyCmdCleanChain)});
  };
  // Each step answers the box its command shows, then queues the next
  // command: a modal box runs its own message loop.
  std::function<void(size_t)> step;
  struct Question {
    int command, button;
  };
  const std::vector<Question> script = {
      {kFyCmdCleanAll, IDYES}, {kFyCmdClean3D, IDYES}, {kFyCmdClean3D, IDNO}};
  step = [&](size_t k) {
    record();
    if (k == script.size()) {
      VokaAgentWhenWindow("#32770", "Format Definition", [&](HWND dialog) {
        char text[64] = {0};
        GetDlgItemTextA(dialog, 101, text, sizeof text);
        shown_ext = text;
        SetDlgItemTextA(dialog, 101, "wmx");
        SetDlgItemTextA(dialog, 102, (dir_ + "/pictures").c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        VokaAgentAddStep([&] { VokaAgentCommand(main, kFyCmdExit); }, "exit");
      });
      VokaAgentCommand(main, 13221);
      return;
    }
    VokaAgentWhenWindow("#32770", "Question", [&, k](HWND box) {
      char text[128] = {0};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      questions.push_back(text);
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(script[k].button, BN_CLICKED), 0);
      VokaAgentAddStep([&, k] { step(k + 1); }, "next");
    });
    VokaAgentCommand(main, script[k].command);
  };
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("FyMain", nullptr);
    splash = FySplashWindowForTest() != 0;
    step(0);
  }, "start");
  EXPECT_EQ(FyWinMain(GetModuleHandleA(nullptr), {}, SW_SHOWNORMAL), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_TRUE(splash) << "a start without a command line shows the About box as a splash";
  EXPECT_EQ(questions, (std::vector<std::string>{"Always clean during conversion?", "Clean all 3D files to 2D?",
                                                 "Clean all 3D files to 2D?"}));
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(marks[1], (std::vector<bool>{false, true, false}));
  // The clean options exclude each other.
  EXPECT_EQ(marks[2], (std::vector<bool>{true, false, false}));
  EXPECT_EQ(marks[3], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(shown_ext, ".WMF");
  // The settings file holds the answers.
  FyConfigResetForTest();
  HConfigCloseAll();
  ASSERT_NE(FyConfigOpen("FY.CFG"), 0);
  char text[4096];
  ASSERT_EQ(FyConfigGetString("@WMFEXT", text, sizeof text), 1);
  EXPECT_STREQ(text, ".wmx");
  char dir[4096];
  FyFormatDestDir(FY_WMFILE, dir, sizeof dir);
  EXPECT_EQ(std::string(dir), dir_ + "/pictures");
  EXPECT_EQ(FyConfigGetInt("CLEAN3D2D"), 0);
}

// The clipboard's text as CF_TEXT, or empty.
std::string ClipboardText(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

void PutClipboardText(HWND owner, const std::string& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

// File > Clipboard conversion with SMILES chosen in the Input menu and
// MOL file in the Output menu: the clipboard's SMILES text becomes the
// molfile's text, and the status names the clipboard.
TEST_F(MainWindowTest, ClipboardConversionTurnsTheClipboardsTextIntoTheOutputFormat) {
  VokaTestAgentEnable(true);
  HWND main = 0;
  std::string converted, status_file;
  VokaAgentAddStep([&] {
    main = VokaAgentFindWindow("FyMain", nullptr);
    VokaAgentCommand(main, 11104);  // Input format: SMILES
    VokaAgentCommand(main, 12102);  // Output format: MOL file
    PutClipboardText(main, "CC(=O)O acetic");
    VokaAgentCommand(main, kFyCmdClipboard);
    VokaAgentAddStep([&] {
      converted = ClipboardText(main);
      for (const auto& line : FyStatusLines()) {
        if (line.second.find("Converting:") != std::string::npos) status_file = line.second;
      }
      VokaAgentCommand(main, kFyCmdExit);
    }, "read back");
  }, "convert");
  EXPECT_EQ(FyWinMain(GetModuleHandleA(nullptr), {}, SW_SHOWMINNOACTIVE), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  // Four atoms and three bonds in the counts line of the molfile text.
  EXPECT_EQ(MolfileCounts(converted), std::make_pair(4, 3)) << converted;
  EXPECT_NE(converted.find("acetic"), std::string::npos) << converted;
  EXPECT_EQ(status_file, "   Converting: Clipboard");
}

}  // namespace
