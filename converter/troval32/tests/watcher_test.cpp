// The watcher against a second process that owns the clipboard and puts
// its windows in front, as the programs of a desktop do.
#include "converter/troval32/watcher.h"

#include <poll.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "converter/formats/clipboard.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/troval32/program_defs.h"
#include "troval_test_env.h"

namespace {

constexpr UINT kFrontA = WM_USER + 1;
constexpr UINT kFrontB = WM_USER + 2;
constexpr UINT kStop = WM_USER + 3;
constexpr UINT kPutCutSmiles = WM_USER + 4;  // A copies a SMILES cut short

const char kMolfile[] =
    "ethanol\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.2500    1.3000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  2  3  1  0\nM  END\n";

HWND g_a = 0, g_b = 0;
LRESULT CALLBACK HelperProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kFrontA) return SetForegroundWindow(g_a);
  if (m == kFrontB) return SetForegroundWindow(g_b);
  if (m == kStop) PostQuitMessage(0);
  if (m == kPutCutSmiles && OpenClipboard(g_a)) {
    EmptyClipboard();
    static const char kCut[] = "C1CC";
    HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kCut);
    std::memcpy(GlobalLock(t), kCut, sizeof kCut);
    GlobalUnlock(t);
    SetClipboardData(CF_TEXT, t);
    CloseClipboard();
    return 1;
  }
  return DefWindowProcA(h, m, wp, lp);
}

// The helper process: windows "PROGRAM A" and "PROGRAM B", the molfile
// text on the clipboard owned by A, and A in front.
TEST(WatcherHelper, Desktop) {
  const char* role = getenv("VOKA_TEST_ROLE");
  if (!role || std::string(role) != "desktop") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HelperProc;
  wc.lpszClassName = "DesktopProgram";
  RegisterClassA(&wc);
  g_a = CreateWindowExA(0, "DesktopProgram", "Program A - drawing", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0,
                        0, 0, nullptr);
  g_b = CreateWindowExA(0, "DesktopProgram", "Program B", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0,
                        nullptr);
  if (OpenClipboard(g_a)) {
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kMolfile);
    std::memcpy(GlobalLock(h), kMolfile, sizeof kMolfile);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }
  SetForegroundWindow(g_a);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  _exit(0);
}

pid_t SpawnDesktop() {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VOKA_TEST_ROLE", "desktop", 1);
    execl("/proc/self/exe", "helper", "--gtest_filter=WatcherHelper.Desktop", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

class WatcherTest : public TrovalTest {
 protected:
  void SetUp() override {
    TrovalTest::SetUp();
    QzResetWatcher();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TrovalTestMain";
    RegisterClassA(&wc);
    main_ = CreateWindowExA(0, "TrovalTestMain", "Trovaline 3.1", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                            0, nullptr);
    QzSetWatchWindow(main_);
    FySetClipboardWindow(main_);
  }
  void TearDown() override {
    QzResetWatcher();
    QzSetWatchWindow(0);
    FySetClipboardWindow(0);
    DestroyWindow(main_);
    UnregisterClassA("TrovalTestMain", 0);
    TrovalTest::TearDown();
  }
  static std::string ClipText() {
    uint16_t n = 0;
    uint8_t* p = FyPasteClipPtr(CF_TEXT, &n);
    std::string s = p ? reinterpret_cast<char*>(p) : "";
    if (p) HMemFree(p);
    return s;
  }
  static bool WaitFor(const std::function<bool()>& cond) {
    for (int waited = 0; waited <= 10000; waited += 10) {
      if (cond()) return true;
      poll(nullptr, 0, 10);
    }
    return false;
  }
  static std::string FrontTitle() {
    char t[64] = {};
    if (HWND f = GetForegroundWindow()) GetWindowTextA(f, t, sizeof t);
    return t;
  }
  HWND main_ = 0;
};

TEST_F(WatcherTest, EachProgramGetsItsFormatAndSwitchingBackUsesTheCache) {
  ProgramDef a, b;
  a.format = FY_TGF;
  a.kind = kQzKindClipboard;
  std::snprintf(a.title, sizeof a.title, "PROGRAM A");
  b.format = FY_MOL;
  b.kind = kQzKindClipboard;
  std::snprintf(b.title, sizeof b.title, "PROGRAM B");
  // The table is the process's own: a test run before may have filled it.
  for (int i = 0; i < kQzPrograms; ++i) QzProgramsForTest()[i] = ProgramDef{};
  QzProgramsForTest()[0] = a;
  QzProgramsForTest()[1] = b;
  ASSERT_EQ(QzSavePrograms(), kQzPrograms);
  ASSERT_EQ(QzLoadPrograms(), 2);

  pid_t pid = SpawnDesktop();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([] { return FrontTitle() == "Program A - drawing" && IsClipboardFormatAvailable(CF_TEXT); }));
  HWND front_a = GetForegroundWindow();

  QzWatchTick();
  std::string tgf = ClipText();
  EXPECT_EQ(tgf.rfind("$Version: 1", 0), 0u) << tgf;
  char title[64];
  GetWindowTextA(main_, title, sizeof title);
  EXPECT_STREQ(title, "Trovaline TGF");

  // B wants MOL, the source format: the saved text goes back unconverted.
  ASSERT_TRUE(SendMessageA(front_a, kFrontB, 0, 0));
  ASSERT_EQ(FrontTitle(), "Program B");
  QzWatchTick();
  EXPECT_EQ(ClipText(), kMolfile);

  // Back to A: its cached text, no conversion.
  FyState().status = "untouched";
  ASSERT_TRUE(SendMessageA(front_a, kFrontA, 0, 0));
  QzWatchTick();
  EXPECT_EQ(ClipText(), tgf);
  EXPECT_EQ(FyState().status, "untouched");
  // The same window in front again: nothing happens.
  QzWatchTick();
  EXPECT_EQ(ClipText(), tgf);

  PostMessageA(front_a, kStop, 0, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(WatcherTest, FormatShownInTheTitle) {
  QzShowFormat(FY_MOL);
  char title[64];
  GetWindowTextA(main_, title, sizeof title);
  EXPECT_STREQ(title, "Trovaline MOL");
  QzShowFormat(kQzNoFormat);
  GetWindowTextA(main_, title, sizeof title);
  EXPECT_STREQ(title, "Trovaline 3.1");
}

// The rules of the watcher, each held by a case: while paused a change of
// the program in front is only noted; a definition of kind file gets its
// clip file after a cached shortcut too; a conversion that fails leaves the
// content alone until new content comes; content that the program's own
// thread put there stays as it is.
class WatcherRules : public WatcherTest {
 protected:
  void Define(int32_t a_kind, const std::string& a_file) {
    ProgramDef a, b;
    a.format = FY_TGF;
    a.kind = a_kind;
    std::snprintf(a.title, sizeof a.title, "PROGRAM A");
    std::snprintf(a.clip_file, sizeof a.clip_file, "%s", a_file.c_str());
    b.format = FY_MOL;
    b.kind = kQzKindClipboard;
    std::snprintf(b.title, sizeof b.title, "PROGRAM B");
    for (int i = 0; i < kQzPrograms; ++i) QzProgramsForTest()[i] = ProgramDef{};
    QzProgramsForTest()[0] = a;
    QzProgramsForTest()[1] = b;
    ASSERT_EQ(QzSavePrograms(), kQzPrograms);
    ASSERT_EQ(QzLoadPrograms(), 2);
  }
  void StartDesktop() {
    pid_ = SpawnDesktop();
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(WaitFor([] { return FrontTitle() == "Program A - drawing" && IsClipboardFormatAvailable(CF_TEXT); }));
    front_a_ = GetForegroundWindow();
  }
  void TearDown() override {
    if (pid_ > 0) {
      PostMessageA(front_a_, kStop, 0, 0);
      waitpid(pid_, nullptr, 0);
    }
    WatcherTest::TearDown();
  }
  std::string Title() const {
    char title[64] = {};
    GetWindowTextA(main_, title, sizeof title);
    return title;
  }
  pid_t pid_ = 0;
  HWND front_a_ = 0;
};

TEST_F(WatcherRules, WhilePausedAChangeInFrontIsOnlyNoted) {
  Define(kQzKindClipboard, "");
  StartDesktop();
  QzWatchTick();  // A in front: the content is seen and converted to TGF
  ASSERT_EQ(ClipText().rfind("$Version: 1", 0), 0u);
  QzSetPaused(true);
  ASSERT_TRUE(SendMessageA(front_a_, kFrontB, 0, 0));
  QzWatchTick();
  EXPECT_EQ(ClipText().rfind("$Version: 1", 0), 0u);  // B would want the molfile back
  QzSetPaused(false);
  QzWatchTick();  // B still in front: nothing new
  EXPECT_EQ(ClipText().rfind("$Version: 1", 0), 0u);
  // The next change converts again: B gets its molfile.
  ASSERT_TRUE(SendMessageA(front_a_, kFrontA, 0, 0));
  QzWatchTick();
  ASSERT_TRUE(SendMessageA(front_a_, kFrontB, 0, 0));
  QzWatchTick();
  EXPECT_EQ(ClipText(), kMolfile);
}

TEST_F(WatcherRules, AClipFileIsWrittenAfterACachedShortcutToo) {
  const std::string clip = File("a-clip.tgf");
  Define(kQzKindFile, clip);
  StartDesktop();
  QzWatchTick();
  ASSERT_TRUE(std::filesystem::exists(clip));
  const std::string first = Read(clip);
  std::filesystem::remove(clip);
  ASSERT_TRUE(SendMessageA(front_a_, kFrontB, 0, 0));
  QzWatchTick();
  FyState().status = "untouched";
  ASSERT_TRUE(SendMessageA(front_a_, kFrontA, 0, 0));
  QzWatchTick();
  EXPECT_EQ(FyState().status, "untouched");  // the cache, no conversion
  ASSERT_TRUE(std::filesystem::exists(clip));
  EXPECT_EQ(Read(clip).rfind("$Version: 1", 0), 0u) << Read(clip);
  EXPECT_EQ(Read(clip).substr(0, 40), first.substr(0, 40));
}

TEST_F(WatcherRules, AFailedConversionLeavesTheContentAloneUntilNewContent) {
  Define(kQzKindClipboard, "");
  StartDesktop();
  ASSERT_TRUE(SendMessageA(front_a_, kPutCutSmiles, 0, 0));
  QzWatchTick();  // A wants TGF: a SMILES cut short does not convert
  EXPECT_EQ(ClipText(), "C1CC");
  EXPECT_EQ(Title(), "Trovaline 3.1");
  // B wants a molfile: the content is no longer taken for a structure.
  FyState().status = "untouched";
  ASSERT_TRUE(SendMessageA(front_a_, kFrontB, 0, 0));
  QzWatchTick();
  EXPECT_EQ(FyState().status, "untouched");
  EXPECT_EQ(ClipText(), "C1CC");
}

TEST_F(WatcherRules, ContentOfTheProgramsOwnThreadStaysAsItIs) {
  Define(kQzKindClipboard, "");
  // This process's window "Program A - own" in front, the molfile put on
  // the clipboard by this thread.
  HWND own = CreateWindowExA(0, "TrovalTestMain", "Program A - own", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0,
                             nullptr);
  ASSERT_TRUE(OpenClipboard(own));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kMolfile);
  std::memcpy(GlobalLock(h), kMolfile, sizeof kMolfile);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  SetForegroundWindow(own);
  QzWatchTick();
  EXPECT_EQ(ClipText(), kMolfile);
  EXPECT_EQ(Title(), "Trovaline MOL");
  DestroyWindow(own);
}

}  // namespace
