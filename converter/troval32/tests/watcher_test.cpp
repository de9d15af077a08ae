// The watcher against a second process that owns the clipboard and puts
// its windows in front, as the programs of a desktop do.
#include "converter/troval32/watcher.h"

#include <poll.h>
#include <sys/wait.h>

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

}  // namespace
