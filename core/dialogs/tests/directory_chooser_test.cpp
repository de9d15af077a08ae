// The directory chooser in both styles and the directory typed into a
// running file dialog, answered by the test agent.
#include "core/dialogs/common_dialog_hook.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/files/directories.h"
#include "core/locale/country.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/common_dialogs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kLocateHelp = 29;  // an instruction the program holds
constexpr int32_t kHelpFiles = 50;   // "*.hlp"
constexpr int32_t kAllFiles = 40;

// A descendant of window with that id, 0 when none.
HWND FindById(HWND window, int id) {
  // A lambda used as a Windows callback cannot capture, so the id sought and the result travel
  // through the LPARAM.
  struct Search {
    int id;
    HWND found;
  } search{id, 0};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM p) -> BOOL {
        Search* s = reinterpret_cast<Search*>(p);
        if (GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        // FALSE ends the enumeration, so the first match is the one returned.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// With VOKA_PNG_DIR set, a picture of the window is kept there.
void KeepPicture(HWND window, const char* name) {
  const char* folder = std::getenv("VOKA_PNG_DIR");
  if (folder != nullptr) VokaWriteWindowPng(window, (std::string(folder) + "/" + name).c_str());
}

// Gives an empty string for window 0, so a control that was not found fails a text comparison
// instead of needing its own check. Longer texts are cut at 255 characters.
std::string TextOf(HWND window) {
  char text[256] = {0};
  if (window != 0) GetWindowTextA(window, text, sizeof text);
  return text;
}

// Starts the framework with the test agent on and a folder "work" holding "sub". The chooser calls
// block until the dialog closes, so a test first queues what the agent will do, then opens the
// dialog and checks what the agent's steps stored in the members.
class DirectoryChooserTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
    folder_ = home_.Folder("work");
    home_.Folder("work/sub");
  }
  void TearDown() override {
    // Drops steps a failed test left waiting before the framework is taken down.
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // Goes into the folder "sub", then confirms the proposed name; records
  // what the chooser showed.
  void NavigateIntoSub() {
    // The first of two steps on the same dialog. The texts are read before anything is typed,
    // since the typing overwrites the proposed name.
    VokaAgentWhenWindow("#32770", nullptr, [this](HWND dialog) {
      dialog_ = dialog;
      KeepPicture(dialog, explorer_ ? "directory_chooser.png" : "directory_chooser_classic.png");
      instruction_ = TextOf(FindById(dialog, 103));
      proposed_ = TextOf(GetDlgItem(dialog, 1152));
      title_ = TextOf(dialog);
      // Confirming the path of a folder moves the dialog into it and leaves it open, which is why
      // a second step has to follow.
      SetDlgItemTextA(dialog, 1152, (folder_ + "/sub").c_str());
      VokaAgentCommand(dialog, IDOK);
    });
    // Puts back the proposed name saved by the first step; confirming it closes the dialog with
    // "sub" as the folder shown.
    VokaAgentAddStep([this]() {
      SetDlgItemTextA(dialog_, 1152, proposed_.c_str());
      VokaAgentCommand(dialog_, IDOK);
    });
  }
  std::string folder_;
  HWND dialog_ = 0;
  std::string instruction_;
  std::string proposed_;
  std::string title_;
  bool explorer_ = true;
};

TEST_F(DirectoryChooserTest, ExplorerStyleShowsTheInstructionAndGivesTheDirectory) {
  NavigateIntoSub();
  char directory[260] = "unchanged";
  ASSERT_EQ(qelRunDirectoryChooser(nullptr, kLocateHelp, kHelpFiles, 0, directory, 1), 1);
  // Paths are compared by their parts, and a trailing slash counts as a part: "work/sub" would not
  // equal "work/sub/". The check therefore also demands the final separator.
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/sub/"));
  EXPECT_EQ(instruction_, "Locate the file VOKADESK.HLP, and then click Open.");
  EXPECT_EQ(proposed_, "hlp.hlp");
  EXPECT_EQ(title_, "Directory Navigator");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(DirectoryChooserTest, ClassicStyleUsesItsOwnTemplate) {
  // Picks the picture's file name; the style itself comes from the last argument, 0 here. The
  // agent's step reads the flag when the dialog opens, so it must be set before the chooser runs.
  explorer_ = false;
  NavigateIntoSub();
  char directory[260] = "";
  ASSERT_EQ(qelRunDirectoryChooser(nullptr, kLocateHelp, kHelpFiles, 0, directory, 0), 1);
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/sub/"));
  EXPECT_EQ(instruction_, "Locate the file VOKADESK.HLP, and then click Open.");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Instruction id 0 asks for no instruction, and control 103, which shows it in the tests above,
// must then be absent. The directory stored for the code is where the dialog opens, so confirming
// at once gives that directory back.
TEST_F(DirectoryChooserTest, WithoutInstructionThePlainDialogStartsInTheCodesDirectory) {
  QELSetDirStr((folder_ + "/sub/").c_str(), kQELDirTemplate);
  std::string title;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dialog) {
    proposed_ = TextOf(GetDlgItem(dialog, 1152));
    title = TextOf(dialog);
    EXPECT_EQ(FindById(dialog, 103), 0u);
    VokaAgentCommand(dialog, IDOK);
  });
  char directory[260] = "";
  ASSERT_EQ(QELGetDirectory(nullptr, 0, kAllFiles, kQELDirTemplate, directory), 1);
  EXPECT_EQ(proposed_, "any.any");
  EXPECT_EQ(title, "Directory Navigator");
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/sub/"));
}

// Open with the name emptied says why nothing happens, and the chooser
// stays; the proposed name then chooses the folder shown.
TEST_F(DirectoryChooserTest, OpenWithAnEmptyNameSaysWhy) {
  for (int explorer : {1, 0}) {
    SCOPED_TRACE(explorer);
    std::string said;
    bool chooserStayed = false;
    VokaAgentWhenWindow("#32770", "Directory Navigator", [&](HWND dialog) {
      dialog_ = dialog;
      proposed_ = TextOf(GetDlgItem(dialog, 1152));
      SetDlgItemTextA(dialog, 1152, "");
      VokaAgentCommand(dialog, IDOK);
    });
    // Runs while the message about the empty name is expected to be open. If the chooser is still
    // the active window no message came; the step then does nothing and "said" stays empty, which
    // fails the test below.
    VokaAgentAddStep([&]() {
      HWND box = GetActiveWindow();
      if (box != dialog_) {
        EnumChildWindows(
            box,
            [](HWND child, LPARAM p) -> BOOL {
              std::string text = TextOf(child);
              // Keeps the long text and passes over short ones such as a button's caption.
              if (text.size() > 20) *reinterpret_cast<std::string*>(p) = text;
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&said));
        VokaAgentCommand(box, IDOK);
      }
    });
    // With the message answered, the chooser must still be there. Confirming the saved name then
    // ends the blocking call with 1.
    VokaAgentAddStep([&]() {
      chooserStayed = IsWindow(dialog_) && IsWindowVisible(dialog_);
      SetDlgItemTextA(dialog_, 1152, proposed_.c_str());
      VokaAgentCommand(dialog_, IDOK);
    });
    char directory[260] = "";
    EXPECT_EQ(qelRunDirectoryChooser(nullptr, kLocateHelp, kHelpFiles, 0, directory, explorer), 1);
    EXPECT_NE(said.find("name is empty"), std::string::npos) << said;
    EXPECT_TRUE(chooserStayed);
    // Clears the agent so that no step of the first style is left for the second.
    VokaAgentReset();
  }
}

// The buffer is filled beforehand to prove that Cancel writes nothing to it.
TEST_F(DirectoryChooserTest, CancelLeavesTheBuffer) {
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  char directory[260] = "unchanged";
  EXPECT_EQ(QELGetDirectory(nullptr, kLocateHelp, kHelpFiles, 0, directory), 0);
  EXPECT_STREQ(directory, "unchanged");
}

// On a Japanese system the chooser is the plain open dialog, without the
// instruction.
TEST_F(DirectoryChooserTest, JapaneseSystemsGetThePlainDialog) {
  WriteProfileString("intl", "iCountry", "81");
  // The country is read from the profile here, so the new setting has no effect until this call.
  QELInitCountry();
  ASSERT_EQ(QELGetCountry(), 81);
  bool instruction_shown = true;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dialog) {
    instruction_shown = FindById(dialog, 103) != 0;
    // No file of this name is created by the fixture; the directory part of the typed path is what
    // comes back.
    SetDlgItemTextA(dialog, 1152, (folder_ + "/hlp.hlp").c_str());
    VokaAgentCommand(dialog, IDOK);
  });
  char directory[260] = "";
  ASSERT_EQ(QELGetDirectory(nullptr, kLocateHelp, kHelpFiles, 0, directory), 1);
  EXPECT_FALSE(instruction_shown);
  EXPECT_EQ(std::filesystem::path(directory), std::filesystem::path(folder_ + "/"));
  // A null value removes the entry, and the second call makes the framework read the country
  // again, so later tests do not run as Japanese.
  WriteProfileString("intl", "iCountry", nullptr);
  QELInitCountry();
}

// Global because RunHookedOpen ignores its argument and has no other way to reach the structure.
OPENFILENAMEA g_hooked{};

int32_t RunHookedOpen(void*) { return GetOpenFileNameA(&g_hooked) ? 1 : 0; }

// A common dialog hooked by the framework's own hook procedure takes the
// window-table entry the runner set up.
TEST_F(DirectoryChooserTest, CommonDialogHookBindsTheWaitingEntry) {
  char name[260] = "";
  g_hooked = OPENFILENAMEA{};
  g_hooked.lStructSize = sizeof g_hooked;
  g_hooked.lpstrFile = name;
  g_hooked.nMaxFile = sizeof name;
  g_hooked.Flags = OFN_ENABLEHOOK;
  g_hooked.lpfnHook = qelCommonDialogHook;
  QELWindowRecord* bound = nullptr;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dialog) {
    // Looked up while the dialog is open, as the entry's window is cleared when the dialog ends.
    bound = qelRecordOfWindow(dialog);
    VokaAgentCommand(dialog, IDCANCEL);
  });
  EXPECT_EQ(QELRunCommonDialog(RunHookedOpen, 0, nullptr, RecordingCallback), 0);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->window, 0u);  // cleared once the dialog ended
  EXPECT_EQ(VokaAgentFailures(), 0);
  // The three-dimensional controls library is active after start-up.
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  // The hook is called directly on a plain window: it answers 1 to WM_INITDIALOG and 0 to a
  // WM_COMMAND.
  EXPECT_EQ(qelCommonDialogHook(window, WM_INITDIALOG, 0, 0), 1u);
  EXPECT_EQ(qelCommonDialogHook(window, WM_COMMAND, 0, 0), 0u);
  DestroyWindow(window);
}

QELWindowRecord* g_callback_record = nullptr;

// Saves the dialog's record for the agent's step, which needs it to ask for the typed directory.
// Returning 0 leaves the event unhandled.
int32_t KeepRecord(QELEvent* event) {
  if (event->message == WM_INITDIALOG) g_callback_record = event->record;
  return 0;
}

TEST_F(DirectoryChooserTest, TypedDirectoryJoinsTheShownOne) {
  QELSetDirStr((folder_ + "/").c_str(), kQELDirTemplate);
  std::string relative;
  std::string absolute;
  int32_t answer = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND dialog) {
    char typed[260];
    SetDlgItemTextA(dialog, 1152, "sub");
    // Asked while the dialog is open, since the answer depends on its name field and the folder it
    // shows. "sub" is joined to the folder shown, while "/elsewhere/x" is absolute and comes back
    // as typed, though no such folder was made.
    answer = QELGetTypedDirectory(g_callback_record, typed);
    relative = typed;
    SetDlgItemTextA(dialog, 1152, "/elsewhere/x");
    QELGetTypedDirectory(g_callback_record, typed);
    absolute = typed;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  char name[260];
  EXPECT_EQ(QELGetFile(nullptr, kAllFiles, kQELDirTemplate, name, 0, -1, KeepRecord), 0);
  ASSERT_NE(g_callback_record, nullptr);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(std::filesystem::path(relative), std::filesystem::path(folder_ + "/sub"));
  EXPECT_EQ(absolute, "/elsewhere/x");
  char typed[260] = "x";
  // Without a record the answer is 0 and the buffer is emptied, not left with its old text.
  EXPECT_EQ(QELGetTypedDirectory(nullptr, typed), 0);
  EXPECT_STREQ(typed, "");
}

}  // namespace
