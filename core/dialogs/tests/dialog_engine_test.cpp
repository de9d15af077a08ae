// The dialog engine, message boxes, prompts and tab pages, driven by the
// test agent.
#include "core/controls/spin_fields.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/pl_dialog_hooks.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/files/directories.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/framework/tests/window_pixels.h"
#include "core/locale/country.h"
#include "core/shell/shell_services.h"

#include "platform/imm.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr uint16_t kModal = 700;
constexpr uint16_t kSpin = 701;
constexpr uint16_t kTabs = 710;

// Records the event before acting on it, so the OK command that ends the dialog is in the list
// too. The result 7 differs from IDOK (1) and from the 2 of a dialog ended without an answer, so a
// test that gets 7 knows this callback ended it.
int32_t EndOnOk(QELEvent* event) {
  RecordedEvents().push_back({event->record, event->message, event->wparam, event->lparam});
  if (event->message == WM_COMMAND && LOWORD(event->wparam) == IDOK) {
    QELEndDialog(event->record, 7);
    return 1;
  }
  return 0;
}

// Starts the framework with the test agent on. A modal call doesn't return until its dialog ends,
// so a test registers its answer with VokaAgentWhenWindow first and then opens the dialog; the
// answer runs inside that call.
class DialogEngineTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    VokaTestAgentEnable(true);
    VokaAgentReset();
    ASSERT_EQ(Start(), kQELInitOk);
  }
  void TearDown() override {
    // Message box tests set a host that is a local of the test body and is already gone here, so
    // it has to be detached.
    QELSetPLDialogHost(nullptr);
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  // As a fixture member the template exists before SetUp runs and until after TearDown, so any
  // dialog a test opens can find it.
  TestDialogResource modal_{kModal,
                            "Modal",
                            {{"Button", "Go", 300, BS_PUSHBUTTON, 10, 10, 40, 14},
                             {"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 60, 10, 40, 14},
                             {"Edit", "", 301, ES_AUTOHSCROLL, 10, 30, 80, 12}}};
};

TEST_F(DialogEngineTest, EveryCommandReachesTheCallbackAfterPrecommand) {
  VokaAgentWhenWindow("#32770", "Modal", [](HWND dialog) {
    VokaAgentCommand(dialog, 300);
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(QELDialogBox(nullptr, kModal, EndOnOk), 7);
  EXPECT_EQ(VokaAgentFailures(), 0);
  const auto& events = RecordedEvents();
  int commands = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    // Events that aren't commands are passed over. For each command the entry directly before it
    // must be its announcement with the same wparam, so nothing may come between the two.
    if (events[i].message != WM_COMMAND) continue;
    ++commands;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(events[i - 1].message, QELM_PRECOMMAND);
    EXPECT_EQ(events[i - 1].wparam, events[i].wparam);
  }
  // Button 300 and OK give one command each; a higher count would mean that a command reached the
  // callback twice.
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(CountEvents(QELM_INITDIALOG), 1);
  // The entry is free again once the dialog returned.
  for (int i = 1; i < kQELWindowTableSize; ++i) EXPECT_EQ(QELGetWindowRecord(i)->window, 0u);
}

// The service entries below are lambdas without captures, so the values they report come from
// these two globals.
int g_serving_automation = 0;
int32_t g_automation_objects = 0;

// The window that was active before a modal dialog is made active again
// only while the program runs as automation server; living automation
// objects alone do not ask for it.
TEST_F(DialogEngineTest, TheWindowActiveBeforeReturnsOnlyWhileServingAutomation) {
  struct Case {
    int serving;
    int32_t objects;
    bool active_again;
  };
  // The two cases separate the conditions: serving with no objects brings the old window back,
  // three objects without serving don't.
  for (Case c : {Case{1, 0, true}, Case{0, 3, false}}) {
    g_serving_automation = c.serving;
    g_automation_objects = c.objects;
    QELShellServices services{};
    services.is_automation_active = [] { return g_serving_automation; };
    services.automation_object_count = [] { return g_automation_objects; };
    QELSetShellServices(&services);
    HWND before = CreateWindowExA(0, "Static", "Before", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50,
                                  0, 0, 0, nullptr);
    // Made active explicitly and checked, because the comparison after the dialog means nothing
    // unless this window was active before it.
    SetActiveWindow(before);
    ASSERT_EQ(GetActiveWindow(), before);
    VokaAgentWhenWindow("#32770", "Modal", [](HWND dialog) { VokaAgentCommand(dialog, IDOK); });
    EXPECT_EQ(QELDialogBox(nullptr, kModal, EndOnOk), 7);
    EXPECT_EQ(GetActiveWindow() == before, c.active_again) << c.serving << " " << c.objects;
    // The services are a local of this round, so they are detached before it goes out of scope.
    QELSetShellServices(nullptr);
    DestroyWindow(before);
  }
}

TEST_F(DialogEngineTest, ModalDialogWithoutAnswerEndsHeadless) {
  VokaTestAgentEnable(false);
  // Cancel reaches the callback, which ignores it; the platform then ends
  // the dialog with 2.
  EXPECT_EQ(QELDialogBox(nullptr, kModal, EndOnOk), 2);
  // The one announced command is the Cancel. EndOnOk ends a dialog only for IDOK, so the result
  // can't be its 7.
  EXPECT_EQ(CountEvents(QELM_PRECOMMAND), 1);
}

bool g_ime_open_in_dialog = true;

// Looks at the input method while the dialog is being set up, then hands every event on to
// EndOnOk, so OK still ends the dialog with 7.
int32_t NoteImeAndEnd(QELEvent* event) {
  if (event->message == QELM_INITDIALOG) {
    HIMC context = ImmGetContext(event->record->window);
    g_ime_open_in_dialog = ImmGetOpenStatus(context) != FALSE;
    ImmReleaseContext(event->record->window, context);
  }
  return EndOnOk(event);
}

TEST_F(DialogEngineTest, ModalDialogClosesTheInputMethodOnlyOnJapaneseSystems) {
  VokaInputMethod ime{"Test input method", TRUE, 0, 0};
  for (const char* country : {"1", "81"}) {
    SCOPED_TRACE(country);
    // Installed anew in each round, so neither country starts with what the round before did to
    // the input method.
    VokaImeInstall(&ime);
    WriteProfileString("intl", "iCountry", country);
    // The country setting is read again after the profile changes; without this call the framework
    // would go on with the earlier one.
    QELInitCountry();
    g_ime_open_in_dialog = true;
    VokaAgentWhenWindow("#32770", "Modal", [](HWND dialog) { VokaAgentCommand(dialog, IDOK); });
    EXPECT_EQ(QELDialogBox(nullptr, kModal, NoteImeAndEnd), 7);
    HIMC context = ImmGetContext(qelFramework().frame);
    // True for "81" and false for "1", the two values in the loop.
    const bool japanese = country[0] == '8';
    EXPECT_EQ(g_ime_open_in_dialog, !japanese);
    // The frame is checked after the dialog has ended: in the Japanese round the input method
    // stays closed and isn't opened again.
    EXPECT_EQ(ImmGetOpenStatus(context) != FALSE, !japanese);
    ImmReleaseContext(qelFramework().frame, context);
  }
  VokaImeRemove();
  // A null key removes the whole section. Reading the country again afterwards keeps 81 from
  // reaching later tests.
  WriteProfileString("intl", nullptr, nullptr);
  QELInitCountry();
}

TEST_F(DialogEngineTest, ModelessDialogIsCentredThenReopensWhereItWasLeft) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(qelModelessDialogCount(), 1);
  RECT first{};
  GetWindowRect(record->window, &first);
  int width = first.right - first.left;
  int height = first.bottom - first.top;
  // Halving an odd remainder drops half a pixel, so a difference of one is allowed: 1024 - 301 =
  // 723 gives 361 or 362.
  EXPECT_LE(std::abs((GetSystemMetrics(SM_CXSCREEN) - width) / 2 - first.left), 1);
  EXPECT_LE(std::abs((GetSystemMetrics(SM_CYSCREEN) - height) / 2 - first.top), 1);
  // Moves the dialog to x 30, y 40. SWP_NOSIZE makes the two zero sizes count for nothing.
  SetWindowPos(record->window, 0, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  QELEndModelessDialog(record);
  EXPECT_EQ(qelModelessDialogCount(), 0);

  char value[32] = {0};
  char section[300] = {0};
  qelLayoutSection(QELGetInstance(), section, sizeof section);
  GetPrivateProfileString(section, "Dialog700", "", value, sizeof value, "VOKA.INI");
  // The key is "Dialog" with the template number, and the value holds top before left, so x 30, y
  // 40 is stored as "40 30".
  EXPECT_STREQ(value, "40 30");

  record = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(record, nullptr);
  RECT second{};
  GetWindowRect(record->window, &second);
  EXPECT_EQ(second.left, 30);
  EXPECT_EQ(second.top, 40);
  // Only the position comes from the stored entry; the size is still the template's.
  EXPECT_EQ(second.right - second.left, width);
  EXPECT_EQ(second.bottom - second.top, height);
  QELEndModelessDialog(record);
}

// Of the two kinds tried, only 1 is stored. Writing with kind 2 returns 0, and reading with it
// gives 0 even though the same key holds 5 under kind 1. A missing key reads as 0 too, so a caller
// can't tell it from a stored zero.
TEST_F(DialogEngineTest, LayoutSettingsOfOtherKindsDoNothing) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QELWriteLayoutSetting(record, 2, "Key", "5"), 0);
  EXPECT_EQ(QELWriteLayoutSetting(record, 1, "Key", "5"), 1);
  EXPECT_EQ(QELReadLayoutInt(record, 1, "Key"), 5);
  EXPECT_EQ(QELReadLayoutInt(record, 2, "Key"), 0);
  EXPECT_EQ(QELReadLayoutInt(record, 1, "Missing"), 0);
  QELEndModelessDialog(record);
}

TEST_F(DialogEngineTest, SpinFieldStepsFromItsBounds) {
  // The creation text gives the lower bound 1, the upper bound 200 and the increment 1.
  TestDialogResource spin(kSpin, "Spin",
                          {{"HSpin", "%nI|1;200;1|", 311, WS_TABSTOP, 10, 10, 50, 12}});
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kSpin, RecordingCallback);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(GetDlgItem(record->window, 311), 0u);
  char text[32] = {0};
  // The field is empty, so the step starts at the lower bound: 1 + 1 = 2.
  EXPECT_EQ(SendMessageA(record->window, QELM_SPINSTEPUP, 311, 0), 1);
  GetDlgItemTextA(record->window, 311, text, sizeof text);
  EXPECT_STREQ(text, "2");
  EXPECT_EQ(SendMessageA(record->window, QELM_SPINSTEPDOWN, 311, 0), 1);
  GetDlgItemTextA(record->window, 311, text, sizeof text);
  // The field showed 2, yet stepping down gives 200 - 1 = 199: this message starts from the upper
  // bound and not from the text in the field.
  EXPECT_STREQ(text, "199");
  // An unknown field id does nothing.
  EXPECT_EQ(SendMessageA(record->window, QELM_SPINSTEPUP, 999, 0), 1);
  // The dialog handles the step messages itself, so the callback never sees one.
  EXPECT_EQ(CountEvents(QELM_SPINSTEPUP), 0);
  QELEndModelessDialog(record);
}

// A press on the up arrow of an empty real field: the dialog writes the
// lower bound plus the increment, whole, and the field shows it in its
// format; a field without a format keeps every digit.
TEST_F(DialogEngineTest, AnEmptyRealSpinFieldStepsToItsBoundPlusTheIncrement) {
  // Going up adds to the lower bound: 1 + 0.25 = 1.25 and 10 + 2.5 = 12.5. Going down takes from
  // the upper bound: 1 - 0.1 = 0.9. The second case has nothing after its last bar, which makes it
  // the one without a format.
  struct Case {
    const char* creation;
    bool up;
    const char* shown;
  } cases[] = {
      {"%nD|1;10;0.25|0.00", true, "1.25"},
      {"%nD|10;100;2.5|", true, "12.5"},
      {"%nD|0;1;0.1|0.0", false, "0.9"},
  };
  for (const Case& c : cases) {
    TestDialogResource spin(kSpin, "Spin", {{"HSpin", c.creation, 311, WS_TABSTOP, 10, 10, 50, 12}});
    QELWindowRecord* record = QELModelessDialogBox(nullptr, kSpin, RecordingCallback);
    ASSERT_NE(record, nullptr);
    HWND field = GetDlgItem(record->window, 311);
    ASSERT_NE(field, 0u);
    RECT client;
    GetClientRect(field, &client);
    // The arrows stand one above the other at the right edge: a point near the top hits up, one
    // near the bottom hits down.
    int y = c.up ? 1 : client.bottom - 2;
    ASSERT_TRUE(VokaAgentClick(field, client.right - 3, y, VOKA_BUTTON_LEFT));
    PumpMessages();
    char text[32] = {0};
    GetDlgItemTextA(record->window, 311, text, sizeof text);
    EXPECT_STREQ(text, c.shown) << c.creation;
    QELEndModelessDialog(record);
  }
}

// A tab dialog with three page templates of one control each. The ids 401, 402 and 403 belong to
// pages 0, 1 and 2, so asking which of them exists tells which page is shown. Open stores the page
// list, and InitTabs hands it over when the dialog is initialised.
class TabDialogTest : public DialogEngineTest {
 protected:
  static int32_t InitTabs(QELEvent* event) {
    RecordedEvents().push_back({event->record, event->message, event->wparam, event->lparam});
    // Starts on page 1, the middle tab, so a test that opens templates 711, 712 and 713 finds 712
    // first.
    if (event->message == WM_INITDIALOG) QELInitTabs(event->record, 1, page_ids_, 1);
    // Undoes QELInitTabs while the dialog's record can still be reached.
    if (event->message == WM_DESTROY) QELCleanUpTabs(event->record);
    return 0;
  }
  // A help file in a folder of the test's own, made the help directory.
  void MakeHelpFile() {
    std::string directory = home_.Folder("help") + "/";
    std::ofstream(directory + "vokadesk.hlp") << "help";
    QELSetDirStr(directory.c_str(), kQELDirHelp);
  }
  // Does in two steps what a user's click does in one: it makes the tab current in the control,
  // then sends the dialog the notice, code 2, on which it changes the page.
  void Select(QELWindowRecord* record, int page) {
    HWND tabs = GetDlgItem(record->window, kQELTabControl);
    SendMessageA(tabs, kQELTabSetCurrent, static_cast<WPARAM>(page), 1);
    SendMessageA(record->window, WM_COMMAND, MAKEWPARAM(kQELTabControl, 2),
                 static_cast<LPARAM>(tabs));
  }
  // Opens the tab dialog with those page templates.
  static QELWindowRecord* Open(const int32_t* ids) {
    // Has to be set before the dialog is made, since WM_INITDIALOG arrives during that call and
    // InitTabs reads it there.
    page_ids_ = ids;
    return QELModelessDialogBox(nullptr, kTabs, InitTabs);
  }
  // Static because InitTabs is a plain callback without a fixture object to read from.
  static const int32_t* page_ids_;
  TestDialogResource tabs_{kTabs,
                           "Tabs",
                           {{"HTabs", "A|B|C", kQELTabControl, WS_TABSTOP, 4, 4, 150, 80},
                            {"Button", "Help", 98, BS_PUSHBUTTON, 4, 86, 40, 14}},
                           160,
                           104};
  TestDialogResource a_{711, "", {{"Edit", "a", 401, ES_AUTOHSCROLL, 4, 4, 60, 12}}, 150, 60,
                        WS_CHILD};
  TestDialogResource b_{712, "", {{"Button", "b", 402, BS_CHECKBOX, 4, 4, 60, 12}}, 150, 60,
                        WS_CHILD};
  TestDialogResource c_{713, "", {{"Static", "c", 403, 0, 4, 4, 60, 12}}, 150, 60, WS_CHILD};
};
const int32_t* TabDialogTest::page_ids_ = nullptr;

TEST_F(TabDialogTest, OnlyTheCurrentPageHasControlsAndHelpAsksForIt) {
  static const int32_t ids[] = {711, 712, 713};
  MakeHelpFile();
  QELWindowRecord* record = Open(ids);
  ASSERT_NE(record, nullptr);
  HWND dialog = record->window;
  EXPECT_EQ(GetDlgItem(dialog, 401), 0u);
  EXPECT_NE(GetDlgItem(dialog, 402), 0u);
  EXPECT_EQ(GetDlgItem(dialog, 403), 0u);
  EXPECT_EQ(QELGetCurrentTabPage(record), 1);

  VokaResetHelpRequests();
  SendMessageA(dialog, WM_COMMAND, kQELHelpButton, 0);
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
  // Help asks for the current page's template number, not for that of the tab dialog, 710.
  EXPECT_EQ(request.data, 712u);

  // Clears what opening the dialog recorded, so the count below covers this selection alone.
  RecordedEvents().clear();
  Select(record, 2);
  EXPECT_EQ(CountEvents(QELM_TABSELECT, record), 1);
  // The tab control's notice is a command like any other: announced first.
  const auto& seen = RecordedEvents();
  size_t select = 0;
  while (select < seen.size() && seen[select].message != QELM_TABSELECT) ++select;
  // Checks that the event was found and isn't the first one, because the entry before it is read
  // next.
  ASSERT_TRUE(select > 0 && select < seen.size());
  EXPECT_EQ(seen[select - 1].message, QELM_PRECOMMAND);
  EXPECT_EQ(seen[select - 1].wparam, MAKEWPARAM(kQELTabControl, 2));
  EXPECT_EQ(GetDlgItem(dialog, 402), 0u);
  EXPECT_NE(GetDlgItem(dialog, 403), 0u);
  // The old page's control is gone before the count, so one is left and not two.
  EXPECT_EQ(qelTabPageControlCount(record), 1);

  // The override wins until the next dialog starts.
  QELSetDialogHelpID(4242);
  SendMessageA(dialog, WM_COMMAND, kQELHelpButton, 0);
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.data, 4242u);
  // Zero removes the override.
  QELSetDialogHelpID(0);
  QELEndModelessDialog(record);
}

// A page's controls lie over the tab control: the dialog's picture shows
// each of them as it draws itself, on the first page shown and on a page
// made later.
TEST_F(TabDialogTest, PageControlsAreSeenOverTheTabControl) {
  static const int32_t ids[] = {711, 712, 713};
  QELWindowRecord* record = Open(ids);
  ASSERT_NE(record, nullptr);
  HWND dialog = record->window;
  // -1 leaves the page the dialog opened with; then come page 2 and page 0, both made later. Their
  // controls are 402, 403 and 401 in that order.
  for (int page : {-1, 2, 0}) {
    if (page >= 0) Select(record, page);
    int id = page == 2 ? 403 : page == 0 ? 401 : 402;
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, 0u) << id;
    // Repaints the whole dialog at once, so a tab control that draws over the page's control would
    // show in the pixels read next.
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    WindowPixels whole = ReadWindowPixels(dialog);
    WindowPixels own = ReadWindowPixels(control);
    ASSERT_GT(whole.width, 0);
    ASSERT_GT(own.width, 0);
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{r.left, r.top};
    ScreenToClient(dialog, &at);
    // The dialog's client area starts at its frame's inset.
    RECT frame{};
    GetWindowRect(dialog, &frame);
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    // Turns the control's place in the client area into one in the whole window's picture. With
    // the control at client x 6, the client area starting at screen x 103 and the window at 100,
    // dx is 6 + 103 - 100 = 9.
    int dx = at.x + client.x - frame.left, dy = at.y + client.y - frame.top;
    int differ = 0;
    for (int y = 0; y < own.height; ++y)
      for (int x = 0; x < own.width; ++x) differ += whole.At(dx + x, dy + y) != own.At(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0) << "control " << id << " is covered in " << differ << " pixels";
  }
  QELEndModelessDialog(record);
}

// The user clicks a tab, types into that page's edit field, goes on to the
// next tab with the arrow key and comes back: the field was made anew and
// shows its template text, not what was typed.
TEST_F(TabDialogTest, ClickedTabsSwitchPagesAndAReturnShowsTheTemplateTextAgain) {
  static const int32_t ids[] = {711, 712, 713};
  QELWindowRecord* record = Open(ids);
  ASSERT_NE(record, nullptr);
  HWND dialog = record->window;
  HWND tabs = GetDlgItem(dialog, kQELTabControl);
  ASSERT_NE(tabs, 0u);
  ASSERT_TRUE(VokaAgentClick(tabs, 6, 10, VOKA_BUTTON_LEFT));  // the first tab's header
  PumpMessages();
  EXPECT_EQ(QELGetCurrentTabPage(record), 0);
  HWND edit = GetDlgItem(dialog, 401);
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(GetDlgItem(dialog, 402), 0u);
  EXPECT_TRUE(IsWindowVisible(edit));
  ASSERT_TRUE(VokaAgentClick(edit, 30, 5, VOKA_BUTTON_LEFT));
  PumpMessages();  // the agent types to the focus it finds
  // End puts the caret behind the template's "a", so the typed text is appended and the field
  // reads "axyz".
  VokaAgentKey(VK_END, true);
  VokaAgentKey(VK_END, false);
  VokaAgentTypeText("xyz");
  PumpMessages();
  char text[64] = {0};
  GetDlgItemTextA(dialog, 401, text, sizeof text);
  EXPECT_STREQ(text, "axyz");

  ASSERT_TRUE(VokaAgentClick(tabs, 6, 10, VOKA_BUTTON_LEFT));  // focus to the tabs
  PumpMessages();
  // The arrow key goes to the window with the focus, which is why the click on the header comes
  // before it.
  VokaAgentKey(VK_RIGHT, true);
  VokaAgentKey(VK_RIGHT, false);
  PumpMessages();
  EXPECT_EQ(QELGetCurrentTabPage(record), 1);
  EXPECT_EQ(GetDlgItem(dialog, 401), 0u);
  EXPECT_NE(GetDlgItem(dialog, 402), 0u);
  // One selection from the first click and one from the arrow key. The second click hit the tab
  // that was already current and added none.
  EXPECT_EQ(CountEvents(QELM_TABSELECT, record), 2);

  VokaAgentKey(VK_LEFT, true);
  VokaAgentKey(VK_LEFT, false);
  PumpMessages();
  EXPECT_EQ(QELGetCurrentTabPage(record), 0);
  ASSERT_NE(GetDlgItem(dialog, 401), 0u);
  GetDlgItemTextA(dialog, 401, text, sizeof text);
  EXPECT_STREQ(text, "a");
  EXPECT_EQ(qelTabPageControlCount(record), 1);
  QELEndModelessDialog(record);
}

// A page's texts reach its controls in the process code page, as the
// dialog's own texts do (the euro sign is 0x80 there, not U+0080).
TEST_F(TabDialogTest, PageTextsOutsideLatin1ArriveInTheProcessCodePage) {
  // Number 714 is used by this test's own page, which takes the middle place and so is the one
  // shown at opening.
  TestDialogResource priced{714, "", {{"Static", "5 \x80 \xC5", 404, 0, 4, 4, 60, 12}}, 150, 60,
                            WS_CHILD};
  static const int32_t ids[] = {711, 714, 713};
  QELWindowRecord* record = Open(ids);
  ASSERT_NE(record, nullptr);
  char text[64] = {0};
  GetDlgItemTextA(record->window, 404, text, sizeof text);
  EXPECT_STREQ(text, "5 \x80 \xC5");
  // The dialog's own texts come through the same way.
  GetDlgItemTextA(record->window, 98, text, sizeof text);
  EXPECT_STREQ(text, "Help");
  QELEndModelessDialog(record);
}

TEST_F(TabDialogTest, ATabWithoutTemplateKeepsTheCurrentPage) {
  static const int32_t ids[] = {711, 712, 719};  // 719 does not exist
  QELWindowRecord* record = Open(ids);
  ASSERT_NE(record, nullptr);
  // A refused page returns 0, and the page on show keeps its controls and its help number. The
  // switch mustn't destroy the old controls before the new template is found.
  EXPECT_EQ(QELShowTabPage(record, 2), 0);
  EXPECT_NE(GetDlgItem(record->window, 402), 0u);
  EXPECT_EQ(QELGetTabPageHelpID(record), 712);
  // Another page still opens afterwards.
  EXPECT_EQ(QELShowTabPage(record, 0), 1);
  EXPECT_NE(GetDlgItem(record->window, 401), 0u);
  QELEndModelessDialog(record);
}

// A page control with creation data receives it when it is made, and the
// controls after it on the page are read from where they stand.
std::vector<unsigned char> g_probe_data;
// Keeps a copy of the creation data for the test to compare. The data begins with its own length
// as two bytes, low byte first, and that length includes those two bytes.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    const auto* data = static_cast<const unsigned char*>(create->lpCreateParams);
    g_probe_data.clear();
    // For five bytes of data the length word is 7, so seven bytes are copied, prefix included. A
    // control without data leaves the vector empty.
    if (data != nullptr) g_probe_data.assign(data, data + (data[0] | data[1] << 8));
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

TEST_F(TabDialogTest, PageControlsGetTheirCreationData) {
  WNDCLASSA probe{};
  probe.lpfnWndProc = ProbeProc;
  probe.hInstance = QELGetInstance();
  probe.lpszClassName = "PageProbe";
  // The class has to be known before the page is opened, because the page's control is made by
  // this name.
  RegisterClassA(&probe);
  // The odd size matters most: controls in a dialog template start on four-byte boundaries, so the
  // reader must step over padding after the data to find the edit field.
  for (size_t bytes : {2u, 4u, 5u}) {
    std::vector<unsigned char> data;
    for (size_t k = 0; k < bytes; ++k) data.push_back(static_cast<unsigned char>(0xA0 + k));
    TestDialogResource page{714, "", {{"PageProbe", "p", 404, 0, 4, 4, 60, 12, data},
                                      {"Edit", "after", 405, ES_AUTOHSCROLL, 4, 20, 60, 12}},
                            150, 60, WS_CHILD};
    static const int32_t ids[] = {711, 714, 713};
    // Emptied in each round, so data left from the round before can't pass for this one's.
    g_probe_data.clear();
    QELWindowRecord* record = Open(ids);
    ASSERT_NE(record, nullptr);
    // For two bytes of data this gives 4, 0, 0xA0, 0xA1.
    std::vector<unsigned char> expected{static_cast<unsigned char>(bytes + 2), 0};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(g_probe_data, expected) << bytes;
    HWND after = GetDlgItem(record->window, 405);
    ASSERT_NE(after, 0u) << bytes;
    char text[16] = {};
    GetWindowTextA(after, text, sizeof text);
    EXPECT_STREQ(text, "after") << bytes;
    QELEndModelessDialog(record);
  }
  // Releases the class name once no window uses it, so that it can be registered again.
  UnregisterClassA("PageProbe", QELGetInstance());
}

// Help asks for the override while one is set, else for the current
// page, else for the dialog's template; a dialog that starts or ends, and
// a page change the dialog refuses, forget the override.
int32_t g_page_change_answer = 0;

// Sets up the tabs as the fixture's callback does, but answers the question whether the page may
// change with the value the test has chosen. Zero lets the change go on, one refuses it.
int32_t AnswerPageChange(QELEvent* event) {
  static const int32_t pages[] = {711, 712, 713};
  if (event->message == WM_INITDIALOG) QELInitTabs(event->record, 1, pages, 1);
  if (event->message == WM_DESTROY) QELCleanUpTabs(event->record);
  return event->message == QELM_TABCHANGE ? g_page_change_answer : 0;
}

TEST_F(TabDialogTest, HelpAsksForTheOverrideThePageOrTheTemplate) {
  MakeHelpFile();
  auto help = [](HWND dialog) -> ULONG_PTR {
    // Old requests are dropped first, so a result of 0 means that this command asked for no help
    // at all.
    VokaResetHelpRequests();
    SendMessageA(dialog, WM_COMMAND, kQELHelpButton, 0);
    VokaHelpRequest request{};
    if (!VokaLastHelpRequest(&request)) return 0;
    EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
    return request.data;
  };
  QELWindowRecord* plain = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(help(plain->window), kModal);
  QELSetDialogHelpID(4242);
  EXPECT_EQ(help(plain->window), 4242u);
  QELEndModelessDialog(plain);
  EXPECT_EQ(qelDialogHelpID(), 0) << "ending a dialog forgets the override";

  QELSetDialogHelpID(4242);
  plain = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(qelDialogHelpID(), 0) << "a dialog that starts forgets the override";
  EXPECT_EQ(help(plain->window), kModal);
  QELEndModelessDialog(plain);

  // An allowed change keeps the override 4242; a refused one sets it back to 0.
  struct Case {
    int32_t answer;
    int32_t override_after;
  } cases[] = {{0, 4242}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    g_page_change_answer = c.answer;
    QELWindowRecord* record = QELModelessDialogBox(nullptr, kTabs, AnswerPageChange);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(help(record->window), 712u);
    QELSetDialogHelpID(4242);
    HWND tabs = GetDlgItem(record->window, kQELTabControl);
    // Code 3 is the tab control's question before a change, unlike the code 2 that Select sends
    // once a tab is chosen.
    SendMessageA(record->window, WM_COMMAND, MAKEWPARAM(kQELTabControl, 3),
                 static_cast<LPARAM>(tabs));
    EXPECT_EQ(qelDialogHelpID(), c.override_after);
    // In the allowed case the override is still set and would hide the page's number in the last
    // help check.
    QELSetDialogHelpID(0);
    // A selected page takes the focus to the tab control.
    SetFocus(GetDlgItem(record->window, 98));
    // The focus was put on the button first, so finding it on the tabs afterwards is the work of
    // this selection. The page changes even when the answer is 1.
    Select(record, 2);
    EXPECT_EQ(GetFocus(), tabs);
    EXPECT_EQ(help(record->window), 713u);
    QELEndModelessDialog(record);
  }
}

// A dialog whose owner is minimized would open where nobody sees it: it is
// put in the middle of the screen, above other windows.
TEST_F(DialogEngineTest, ADialogOverAMinimizedFrameIsCentredOnTheScreen) {
  HWND frame = QELGetFrameHandle();
  ShowWindow(frame, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(frame));
  RECT placed{};
  bool topmost = false;
  // Place and style are read while the dialog is up, since the window no longer exists when
  // QELDialogBox returns.
  VokaAgentWhenWindow("#32770", "Modal", [&](HWND dialog) {
    GetWindowRect(dialog, &placed);
    topmost = (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(QELDialogBox(nullptr, kModal, EndOnOk), 7);
  int width = placed.right - placed.left, height = placed.bottom - placed.top;
  ASSERT_GT(width, 0);
  // One is taken off before halving, and the result is exact here: a screen of 1024 and a width of
  // 300 give 723 / 2 = 361, not 362.
  EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - width - 1) / 2);
  EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - height - 1) / 2);
  EXPECT_TRUE(topmost);
  ShowWindow(frame, SW_RESTORE);
}

// Without tabs the page number is 0, just as for the first page of a tab dialog. The help number 0
// is what tells them apart, and help then uses the dialog's own template.
TEST_F(TabDialogTest, DialogWithoutTabControlHasPageZero) {
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kModal, RecordingCallback);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QELGetCurrentTabPage(record), 0);
  EXPECT_EQ(QELGetTabPageHelpID(record), 0);
  QELEndModelessDialog(record);
}

// ------------------------------------------------------------ message boxes

struct TriggerCalls {
  int count = 0;
  int32_t string_id = 0;
  std::string text;
  int32_t code = -1;
  int32_t answer = 0;
};
TriggerCalls g_trigger;

// Stands in for the host's message trigger. An answer other than 0 replaces the box; 0 lets the
// box appear.
int32_t Trigger(int32_t string_id, const char* text, int32_t code) {
  ++g_trigger.count;
  g_trigger.string_id = string_id;
  g_trigger.text = text;
  g_trigger.code = code;
  return g_trigger.answer;
}

class QELMessageBoxTest : public DialogEngineTest {
 protected:
  void SetUp() override {
    DialogEngineTest::SetUp();
    g_trigger = TriggerCalls{};
  }
  // String tables come in blocks of sixteen, numbered id / 16 + 1: 4001 / 16 is 250, so the block
  // is 251. It reaches from 4000 to 4015, so 4009 falls inside it but has no text.
  StringBlock strings_{251, {{4001, "Unable to open file: %Fs"}, {4002, "Keep %s and %s?"}}};
};

TEST_F(QELMessageBoxTest, TriggerAnswersWithoutABox) {
  QELPLDialogHost host{};
  host.message_trigger = Trigger;
  QELSetPLDialogHost(&host);
  g_trigger.answer = 6;
  int headless = VokaMessageBoxHeadlessCount();
  // The trigger's 6 is IDYES, which QELYesNo turns into 1.
  EXPECT_EQ(QELYesNo(nullptr, 4002, "a", "b"), 1);
  EXPECT_EQ(g_trigger.count, 1);
  EXPECT_EQ(g_trigger.string_id, 4002);
  // The trigger gets the two arguments joined by a bar, not the formatted message.
  EXPECT_EQ(g_trigger.text, "a|b");
  // The code is the box's button type: 4 is MB_YESNO, and the 3 in the next test is
  // MB_YESNOCANCEL.
  EXPECT_EQ(g_trigger.code, 4);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), headless);
}

TEST_F(QELMessageBoxTest, AgentAnswersWhenTheTriggerDoesNot) {
  QELPLDialogHost host{};
  host.message_trigger = Trigger;
  QELSetPLDialogHost(&host);
  g_trigger.answer = 0;
  std::string shown;
  // A box without an owner is task-modal: the program's windows take no
  // input while it is up, and get it back afterwards.
  HWND frame = qelFramework().frame;
  ASSERT_NE(frame, 0u);
  ASSERT_TRUE(IsWindowEnabled(frame));
  BOOL frame_enabled = TRUE;
  VokaAgentWhenWindow("#32770", "VOKA/Draw Message", [&](HWND box) {
    char text[256] = {0};
    // 0xFFFF is the id of the control that holds the message text.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    shown = text;
    // Noted while the box is up, because the frame is enabled again by the time the call returns.
    frame_enabled = IsWindowEnabled(frame);
    VokaAgentCommand(box, IDNO);
  });
  // Unlike QELYesNo, this call returns the button's own id.
  EXPECT_EQ(QELYesNoCancel(nullptr, 4001, "a.skc", nullptr), IDNO);
  EXPECT_FALSE(frame_enabled);
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_EQ(g_trigger.count, 1);
  EXPECT_EQ(g_trigger.code, 3);
  EXPECT_EQ(shown, "Unable to open file: a.skc");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The formatted message keeps at most 1539 characters, whatever the file
// name put into it.
TEST_F(QELMessageBoxTest, AMessageIsCutAt1539Characters) {
  std::string name(3000, 'n');
  size_t shown = 0;
  VokaAgentWhenWindow("#32770", "VOKA/Draw Message", [&](HWND box) {
    shown = static_cast<size_t>(GetWindowTextLengthA(GetDlgItem(box, 0xFFFF)));
    VokaAgentCommand(box, IDOK);
  });
  EXPECT_EQ(QELErrorWindow(nullptr, 4001, name.c_str(), nullptr), IDOK);
  // The text before the name has 21 characters, so the whole would be 3021 long; 1518 letters of
  // the name are left.
  EXPECT_EQ(shown, 1539u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(QELMessageBoxTest, HeadlessWithoutAnswerGivesTheDefault) {
  VokaTestAgentEnable(false);
  int headless = VokaMessageBoxHeadlessCount();
  EXPECT_EQ(QELErrorWindow(nullptr, 4001, "x", nullptr), IDOK);
  EXPECT_EQ(QELYesNo(nullptr, 4002, "a", "b"), 1);
  // Each of the two calls counts once as a box without an answer.
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), headless + 2);
}

TEST_F(QELMessageBoxTest, MissingStringCancelsWithoutBox) {
  int headless = VokaMessageBoxHeadlessCount();
  EXPECT_EQ(QELMessageDialog(nullptr, 4009, nullptr, nullptr, MB_OK), IDCANCEL);
  // The cancel that stands for a missing string becomes 0 here, so a caller sees it as a no.
  EXPECT_EQ(QELYesNo(nullptr, 4009, nullptr, nullptr), 0);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), headless);
}

TEST_F(QELMessageBoxTest, PromptKeepsAtMostSizeMinusOneCharacters) {
  VokaAgentWhenWindow("#32770", "Enter", [](HWND dialog) {
    SetDlgItemTextA(dialog, kQELPromptEdit, "abcdefghijkl");
    VokaAgentCommand(dialog, kQELPromptOk);
  });
  char buffer[10] = "start";
  // The size includes the closing zero: of twelve characters, nine fit into a buffer of ten.
  EXPECT_EQ(QELPromptBox(nullptr, 4001, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "abcdefghi");
}

TEST_F(QELMessageBoxTest, CancelledPromptKeepsTheInitialText) {
  VokaAgentWhenWindow("#32770", "Enter", [](HWND dialog) {
    SetDlgItemTextA(dialog, kQELPromptEdit, "changed");
    VokaAgentCommand(dialog, IDCANCEL);
  });
  char buffer[10] = "initial12";
  // The size given is 6 although the array holds ten, so the initial text itself is cut to five
  // characters, even when the prompt is cancelled.
  EXPECT_EQ(QELPromptBox(nullptr, 4001, buffer, 6), 0);
  EXPECT_STREQ(buffer, "initi");
}

TEST_F(QELMessageBoxTest, EnterInTheMultiLinePromptMakesANewLine) {
  std::string text;
  VokaAgentWhenWindow("#32770", "Enter", [&text](HWND dialog) {
    SetDlgItemTextA(dialog, kQELPromptEdit, "one");
    // Puts the caret behind "one", where the new line is to go.
    SendDlgItemMessageA(dialog, kQELPromptEdit, EM_SETSEL, 3, 3);
    // Windows turns Enter in a dialog into an IDOK command, so sending it directly acts like the
    // key. The multi-line prompt must stay open on it, and its own button, kQELPromptOk, closes
    // it.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(dialog));
    char buffer[64] = {0};
    GetDlgItemTextA(dialog, kQELPromptEdit, buffer, sizeof buffer);
    text = buffer;
    VokaAgentCommand(dialog, kQELPromptOk);
  });
  char buffer[64] = "";
  EXPECT_EQ(QELPromptBoxMultiLine(nullptr, 4001, buffer, sizeof buffer), 1);
  EXPECT_NE(text.find('\n'), std::string::npos);
}

}  // namespace
