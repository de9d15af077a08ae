// Start-up, the main loop and shut-down of a headless framework program.
#include "core/framework/tests/framework_fixture.h"

#include "core/drawing/drawing_state.h"
#include "core/framework/test_agent_link.h"
#include "core/locale/date_time.h"
#include "core/locale/locale_settings.h"
#include "core/memory/global_handle.h"
#include "core/shell/shell_services.h"

#include <cmath>
#include <csignal>

namespace {

// Takes the framework through whole runs of start, main loop and shut-down and checks what each
// stage leaves behind. Most runs begin with the fixture's Start; a test that starts more than once
// destroys the frame and calls QELShutdown in between, so that each run begins afresh. Settings
// reach the program as profile strings, written before a start or announced to a running frame
// with WM_WININICHANGE. StartFiles gathers the command lines passed to the shell service hook; its
// list lasts as long as the process, so it is cleared before each start that is checked.
std::vector<std::string>& StartFiles() {
  static std::vector<std::string> files;
  return files;
}

// Serves as the parse_start_files hook. A null command line is recorded as an empty string, so the
// number of entries still equals the number of calls.
void RecordStartFiles(const char* command_line) {
  StartFiles().push_back(command_line != nullptr ? command_line : "");
}

class StartupTest : public FrameworkTest {};

TEST_F(StartupTest, HeadlessProgramStartsRunsAndShutsDown) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  HWND frame = QELGetFrameHandle();
  ASSERT_NE(frame, 0u);
  char title[32] = {};
  GetWindowTextA(frame, title, sizeof title);
  EXPECT_STREQ(title, "VOKA/Draw");
  EXPECT_STREQ(QELGetAppName(), "VOKA/Draw");
  EXPECT_EQ(QELMasterWindow()->window, frame);
  EXPECT_EQ(QELMasterWindow()->callback, &QELDefaultWindowProc);
  EXPECT_EQ(QELFindWindowRecord(frame), 0);

  // The outside control library started and the 3-D controls registered.
  WNDCLASSA spin{};
  EXPECT_TRUE(GetClassInfoA(0, "HSpin", &spin));
  EXPECT_NE(GetModuleHandleA("ctl3d32"), 0u);

  // Set before the main loop runs, so that the callback catches QELM_STARTUP as its first event.
  QELSetMenuMessageProc(RecordingCallback);
  // Nothing else happens: the headless loop ends when the queue runs dry.
  EXPECT_EQ(QELMainLoop(), 0);
  // An empty list has to end the test here, because front() needs an element.
  ASSERT_FALSE(RecordedEvents().empty());
  EXPECT_EQ(RecordedEvents().front().message, QELM_STARTUP);
  EXPECT_EQ(RecordedEvents().front().record, QELMasterWindow());
  // The second argument comes back as the result, as an exit code would.
  EXPECT_EQ(QELShutdown(0, 7), 7);
  EXPECT_EQ(GetModuleHandleA("ctl3d32"), 0u);
}

// The user changes the regional settings while the program runs: the
// frame hears of it and dates and times follow at once, but the decimal
// character stays as it was read at start-up.
TEST_F(StartupTest, ChangedRegionalSettingsReachDatesAndTimesWhenTheFrameHears) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  int32_t time = 0;
  ASSERT_EQ(QELTimePack(&time, 15, 4, 5), 1);
  QELGlobalHandle before = QELTimeString(time);
  ASSERT_NE(before, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(before)), "03:04:05 PM");
  // The text is read only while the handle is locked; the test then frees the handle, since the
  // string is the caller's.
  QELGlobalUnlock(before);
  qelGlobalFree(before);

  WriteProfileString("intl", "sShortDate", "dd.MM.yyyy");
  // iTime 1 selects the 24-hour clock, so 15:04:05 is later expected as "15.04.05" and no longer
  // as "03:04:05 PM".
  WriteProfileString("intl", "iTime", "1");
  WriteProfileString("intl", "sTime", ".");
  WriteProfileString("Intl", "sDecimal", ",");
  // The writes change the stored settings; this message, which names the section, tells the
  // running frame to read them.
  SendMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));

  // Dates are packed as year * 10000 + month * 100 + day: 1998, 7 and 15 give 19980715.
  QELGlobalHandle date = QELDateString(19980715);
  ASSERT_NE(date, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(date)), "15.07.1998");
  QELGlobalUnlock(date);
  qelGlobalFree(date);
  EXPECT_EQ(QELGetDateOrder(), kQELDayMonthYear);
  int32_t parsed = 0;
  // The result 8 is the length of the whole text. Day first makes it 1 February, 19990201; month
  // first would give 19990102.
  EXPECT_EQ(QELParseDate(&parsed, "1.2.1999"), 8);
  EXPECT_EQ(parsed, 19990201);
  QELGlobalHandle after = QELTimeString(time);
  ASSERT_NE(after, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(after)), "15.04.05");
  QELGlobalUnlock(after);
  qelGlobalFree(after);
  EXPECT_EQ(QELGetDecimalChar(), '.');

  // A null key removes the whole section. The message that follows brings the program's own copy
  // back to the defaults, so later tests do not inherit the day-first order.
  WriteProfileString("intl", nullptr, nullptr);
  WriteProfileString("Intl", nullptr, nullptr);
  SendMessageA(QELGetFrameHandle(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(QELGetDateOrder(), kQELMonthDayYear);
  EXPECT_EQ(QELShutdown(0, 0), 0);
}

TEST_F(StartupTest, MissingApplicationNameFailsWithThree) {
  std::string line;
  // Called directly, because Start would register an application name and the failure could not
  // occur.
  EXPECT_EQ(QELInitialize(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL),
            kQELInitNoAppName);
  EXPECT_EQ(QELGetFrameHandle(), 0u);
}

TEST_F(StartupTest, OneQuotedPathLosesItsQuotes) {
  struct Case {
    const char* given;
    const char* seen;
  };
  // The quotes go when a single pair encloses the whole text. "\"part\" of it" begins with a quote
  // but ends in plain text, and a lone quote has no partner, so both stay as given.
  const Case cases[] = {
      {"\"a path/with blanks.skc\"", "a path/with blanks.skc"},
      {"\"part\" of it", "\"part\" of it"},
      {"plain", "plain"},
      {"\"", "\""},
  };
  QELShellServices services{};
  services.parse_start_files = RecordStartFiles;
  QELSetShellServices(&services);
  for (const Case& c : cases) {
    StartFiles().clear();
    ASSERT_EQ(Start("VOKA/Draw", c.given), kQELInitOk) << c.given;
    ASSERT_EQ(StartFiles().size(), 1u);
    EXPECT_EQ(StartFiles()[0], c.seen);
    DestroyWindow(QELGetFrameHandle());
    QELShutdown(0, 0);
  }
  // The services structure is local to this test, so the hook is taken out before the test
  // returns.
  QELSetShellServices(nullptr);
}

TEST_F(StartupTest, MaximizedClientSizeMaximizesOnlyNormalShowCommands) {
  // Written before the starts, because the size is applied while the frame is being made and
  // shown.
  WriteProfileString("VOKA/Draw", "ClientSize", "maximized");
  struct Case {
    int show;
    bool maximized;
  };
  for (Case c : {Case{SW_SHOWNORMAL, true}, Case{SW_SHOWNOACTIVATE, true}, Case{SW_SHOW, true},
                 Case{SW_SHOWMINIMIZED, false}}) {
    ASSERT_EQ(Start("VOKA/Draw", "", c.show), kQELInitOk);
    // IsZoomed promises only a nonzero value for true, so it is turned into a bool before the
    // comparison.
    EXPECT_EQ(IsZoomed(QELGetFrameHandle()) != 0, c.maximized) << c.show;
    DestroyWindow(QELGetFrameHandle());
    QELShutdown(0, 0);
  }
}

TEST_F(StartupTest, EmbeddingKeepsTheFrameHidden) {
  ASSERT_EQ(Start("VOKA/Draw", "-Embedding"), kQELInitOk);
  EXPECT_FALSE(IsWindowVisible(QELGetFrameHandle()));
  EXPECT_EQ(qelStartup().embedded, 1);
}

TEST_F(StartupTest, SizeSettingsAreWrittenWhenTheFrameCloses) {
  ASSERT_EQ(Start(), kQELInitOk);
  // This callback destroys its window on QELM_CLOSE, so the child does not hold up the closing of
  // the frame.
  QELWindowRecord* child = NewChild(AgreeingCallback);
  ASSERT_NE(child, nullptr);
  // Only the child is maximized. The frame stays normal, so the two settings must come out
  // different and a mix-up would show.
  ShowWindow(child->window, SW_MAXIMIZE);
  // SendMessageA returns after the close has been handled, so the settings can be read straight
  // away.
  SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
  char value[32] = {};
  GetProfileString("VOKA/Draw", "ChildSize", "", value, sizeof value);
  EXPECT_STREQ(value, "Maximized");
  GetProfileString("VOKA/Draw", "ClientSize", "", value, sizeof value);
  EXPECT_STREQ(value, "Normal");
}

TEST_F(StartupTest, TestAgentLoadsOnlyWhenTheHarnessSwitchesItOn) {
  // The switch has to be set before Start, since that is when the agent is loaded or left out.
  VokaTestAgentEnable(false);
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_EQ(qelTestAgentModule(), 0u);
  EXPECT_EQ(qelTestAgentActive(), 0);
  DestroyWindow(QELGetFrameHandle());
  QELShutdown(0, 0);

  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_NE(qelTestAgentModule(), 0u);
  EXPECT_EQ(qelTestAgentActive(), 1);
  for (int i = 0; i < kQELAgentEntryCount; ++i) {
    EXPECT_NE(qelTestAgentEntry(i), nullptr) << kQELAgentEntryNames[i];
  }
  QELShutdown(3, 0);
  EXPECT_EQ(qelTestAgentModule(), 0u);
  EXPECT_EQ(qelTestAgentActive(), 0);
  VokaTestAgentEnable(false);
}

TEST_F(StartupTest, LibraryStartMakesAHiddenFrameWithoutClient) {
  // QELInitializeLibrary is called without going through Start, so the application name has to be
  // registered here.
  name_ = std::make_unique<AppNameResource>("VOKA/Base");
  ASSERT_EQ(QELInitializeLibrary(GetModuleHandleA(nullptr), ""), 0);
  HWND frame = QELGetFrameHandle();
  ASSERT_NE(frame, 0u);
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_EQ(qelFramework().mdi_client, 0u);
  char title[16] = {};
  GetWindowTextA(frame, title, sizeof title);
  EXPECT_STREQ(title, "vokalib");
  QELShutdownLibrary();
  // The library shut-down destroys the frame itself; the test makes no DestroyWindow call of its
  // own.
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace

namespace {

TEST(FPHandlerTest, RaisedSignalIsReportedAndTheProgramGoesOn) {
  // The handler has to be in place before the signal is raised, because the default action of
  // SIGFPE ends the process.
  ASSERT_EQ(qelInstallFPHandler(), 1);
  testing::internal::CaptureStderr();
  raise(SIGFPE);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Exception Type"), std::string::npos);
  // Floating-point exceptions stay masked: a division by zero is infinity.
  volatile double zero = 0.0;
  // The divisor is volatile, so the division really happens at run time and is not worked out
  // beforehand.
  EXPECT_TRUE(std::isinf(1.0 / zero));
}

}  // namespace

namespace {

class RestartTest : public FrameworkTest {};

TEST_F(RestartTest, StartingAgainAfterShutDownRemakesTheDefaultObjects) {
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_NE(qelDrawing().default_pen, 0u);
  DestroyWindow(QELGetFrameHandle());
  QELShutdown(0, 0);
  // Shut-down has to set the handle back to 0: a kept value would name a deleted pen and could
  // pass for a live one at the next start.
  EXPECT_EQ(qelDrawing().default_pen, 0u);
  ASSERT_EQ(Start(), kQELInitOk);
  EXPECT_NE(qelDrawing().default_pen, 0u);
  EXPECT_NE(qelDrawing().background_brush, 0u);
}

}  // namespace
