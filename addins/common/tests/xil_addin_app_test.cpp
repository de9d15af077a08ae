// The add-in framework: outermost-call rule, busy cursor counting, the
// status window put aside for a message box, default icons and the
// dialog-set offset.
#include "addins/common/xil_addin_app.h"

#include "platform/dialogs.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The add-in framework is run against a host that only records which call numbers it receives. The
// callback has no context argument, so it finds the current test's log through g_log, which the
// fixture sets before and clears after each test. TestApp overrides the framework's hooks to count
// calls and to catch message boxes before they open.
struct HostLog {
  std::vector<std::pair<int32_t, int32_t>> calls;  // number, first int arg
};
HostLog* g_log = nullptr;

void RecordingHost(XILArgs* record, int32_t number) {
  int32_t first = record->args[0] != nullptr ? *static_cast<int32_t*>(record->args[0]) : 0;
  g_log->calls.push_back({number, first});
  // Call 4074 opens the status window; 77 is the dialog id the tests expect to find in
  // statusDialog.
  if (number == 4074) *static_cast<int32_t*>(record->result) = 77;
}

class TestApp : public CXILAddInApp {
 public:
  TestApp() : CXILAddInApp("Test Add-in", "TEST.INI", 0) {}
  int firstCalls = 0;
  int dispatched = -1;
  std::vector<UINT> boxes;
  bool nested = false;

 protected:
  void OnFirstIntrinsicCall() override { ++firstCalls; }
  void DispatchIntrinsic(uint16_t index, XILArgs* args) override {
    dispatched = index;
    if (nested) {
      // Cleared before dispatching again, otherwise the inner call would nest without end.
      nested = false;
      Dispatch(3, args, nullptr);  // the host calling back into the add-in
      // The inner call passed a null callback, yet the outer call's one must still be in place.
      EXPECT_NE(hostCallback, nullptr);
    }
  }
  // Records the final style and answers at once, so no test waits for a user.
  int ShowMessageBox(const char*, UINT style) override {
    boxes.push_back(style);
    return IDOK;
  }
};

class AddinApp : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  HostLog log;
  TestApp app;
};

TEST_F(AddinApp, OutermostCallKeepsTheCallbackAndHookRunsForItsIndex) {
  XILArgs args{};
  app.nested = true;
  app.Dispatch(0, &args, RecordingHost);
  EXPECT_EQ(app.firstCalls, 1);
  // The inner call ran last, so its index 3 has replaced the outer 0.
  EXPECT_EQ(app.dispatched, 3);
  EXPECT_EQ(app.hostCallback, nullptr);
  app.Dispatch(5, &args, RecordingHost);
  EXPECT_EQ(app.firstCalls, 1);
}

TEST_F(AddinApp, BusyCountAndCursorModes) {
  // Set by hand because these calls are made outside Dispatch, which would otherwise supply the
  // callback.
  app.hostCallback = RecordingHost;
  app.BeginBusy();
  app.BeginBusy();
  app.EndBusy(false);
  app.EndBusy(false);
  app.EndBusy(false);  // unbalanced: no further mode, no negative count
  EXPECT_EQ(app.busyCount, 0);
  // Five calls lead to just two host calls: nested pairs share one change of cursor.
  std::vector<std::pair<int32_t, int32_t>> expected = {{4044, 1}, {4044, 4}};
  EXPECT_EQ(log.calls, expected);
}

TEST_F(AddinApp, MessageBoxHidesAndReopensTheStatusWindow) {
  app.hostCallback = RecordingHost;
  for (int busy : {1, 2}) {
    SCOPED_TRACE(busy);
    // Both rounds share the fixture's log, so the counts below would include the first round
    // without this.
    log.calls.clear();
    app.busyCount = busy;
    app.OpenStatusWindow();
    ASSERT_EQ(app.statusDialog, 77);
    app.SetStatusLine(0, "zero");
    app.SetStatusLine(2, "two");
    app.DoMessageBox("text", MB_OK, 0);
    EXPECT_EQ(app.statusDialog, 77);
    EXPECT_EQ(app.statusLines[0], "zero");
    EXPECT_EQ(app.statusLines[2], "two");
    int waits = 0;
    for (auto& c : log.calls)
      if (c.first == 4044 && c.second == 1) ++waits;
    // The wait cursor is asked for again only with a busy count of 2; a count of 1 gives no such
    // call.
    EXPECT_EQ(waits, busy == 1 ? 0 : 1);
    // Reopened with the same three lines.
    int lines = 0;
    for (auto& c : log.calls)
      if (c.first == 4024) ++lines;
    // Two lines set by the test, then all three written again on reopening, the empty middle one
    // included. The id alone proves little, as the host answers 77 each time.
    EXPECT_EQ(lines, 2 + 3);
    app.CloseStatusWindow(false);
    EXPECT_EQ(app.statusDialog, 0);
    EXPECT_EQ(app.statusLines[0], "");
  }
}

TEST_F(AddinApp, DefaultIconsByButtonSet) {
  const std::pair<UINT, UINT> cases[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNO, MB_YESNO | MB_ICONQUESTION},
      {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
      {MB_RETRYCANCEL, MB_RETRYCANCEL},
      {MB_OK | MB_ICONHAND, MB_OK | MB_ICONHAND},
  };
  for (auto& c : cases) {
    app.boxes.clear();
    app.DoMessageBox("x", c.first, 0);
    // A plain button set gains an icon, except retry/cancel, and an icon given by the caller is
    // kept.
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], c.second);
  }
  EXPECT_EQ(app.MessageBoxId(65000, MB_OK, -1), 0);  // no such string: no box
}

TEST_F(AddinApp, JapaneseCountryTakesTheSecondDialogSet) {
  WriteProfileString("intl", "iCountry", "81");
  app.InitInstance();
  EXPECT_EQ(app.dialogOffset, 1000);
  // A null value deletes the key, and the second InitInstance must bring the offset back to 0
  // instead of keeping 1000.
  WriteProfileString("intl", "iCountry", nullptr);
  app.InitInstance();
  EXPECT_EQ(app.dialogOffset, 0);
}

TEST_F(AddinApp, ExitUndoesAReplacedProfileName) {
  app.InitInstance();
  app.SetProfileName("/tmp/other.ini");
  EXPECT_STREQ(app.ProfileName(), "/tmp/other.ini");
  app.ExitInstance();
  // The name given to the constructor is back.
  EXPECT_STREQ(app.ProfileName(), "TEST.INI");
}

}  // namespace
