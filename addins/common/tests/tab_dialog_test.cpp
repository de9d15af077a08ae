// The tab dialog: the switching protocol with a page that refuses to be
// left, mnemonics at the top and at a side, disabled tabs, the geometry
// of the tab positions, and the results of the modal loop.
#include "addins/common/tab_dialog.h"
#include "fixtures/tab_dialog_ids.h"

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tests run a real CTabDialog with three child pages and drive it from inside its own modal
// loop. The test agent waits for the dialog window, then clicks, types or posts messages, while
// the pages count the switch messages they receive in a PageLog. Steps store what they see in
// local variables, and most checks follow once DoModal has returned. The agent therefore has to be
// given its work before DoModal is called, and a result of input is read in a later step than the
// one that sent it.
struct PageLog {
  int refuse = 0;  // the answer to "tabdlg_SwitchFrom"
  int switchFrom = 0;
  int switchTo = 0;
};

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // The log's address arrives as the creation parameter and is kept in the window's user slot,
    // where later messages find it.
    SetWindowLongPtrA(h, DWLP_USER, lp);
    return TRUE;
  }
  auto* log = reinterpret_cast<PageLog*>(GetWindowLongPtrA(h, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when the slot is still
  // empty.
  if (log == nullptr) return FALSE;
  // The message numbers come from function calls at run time, so they cannot be case labels of a
  // switch.
  if (msg == TabDlgSwitchFromMessage()) {
    ++log->switchFrom;
    // A dialog procedure's return value only says whether the message was handled. The answer
    // itself travels in DWLP_MSGRESULT, and a nonzero one keeps the page from being left.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, log->refuse);
    return TRUE;
  }
  if (msg == TabDlgSwitchToMessage()) {
    ++log->switchTo;
    return TRUE;
  }
  return FALSE;
}

class ThreePages : public CTabDialog {
 public:
  ThreePages() : CTabDialog(IDD_TABS, 0) {}
  std::vector<std::string> captions = {"&Columns", "Rgroup &Options", "&Table"};
  // Index of the page marked as selected when it is added; -1 matches none of them, so the dialog
  // opens without a current page.
  int selected = 0;
  int position = kTabsTop;
  // The page windows hold pointers into this array, so the object must outlive the dialog's
  // windows.
  PageLog logs[3];
  HWND pages[3] = {0, 0, 0};
  int exchanged = 0;

  // Position and pages are set up before the base class runs, so its own initialisation already
  // finds all three tabs.
  BOOL OnInitDialog() override {
    const UINT ids[3] = {IDD_PAGE_A, IDD_PAGE_B, IDD_PAGE_C};
    SetTabPosition(position);
    for (int i = 0; i < 3; ++i) {
      pages[i] = CreateDialogParamA(0, MAKEINTRESOURCE(ids[i]), Window(), PageProc,
                                    reinterpret_cast<LPARAM>(&logs[i]));
      // The last argument is the tab's width, the 80 that the geometry test counts with.
      AddPage(pages[i], captions[static_cast<size_t>(i)].c_str(), 0, i == selected, 80);
    }
    return CTabDialog::OnInitDialog();
  }
  BOOL UpdatePageData(HWND) override {
    ++exchanged;
    return TRUE;
  }
};

class TabDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
  }
  // Runs the steps one after another inside the dialog's loop, then
  // cancels it.
  INT_PTR Run(ThreePages& d, std::vector<std::function<void(HWND)>> steps) {
    // The steps are copied into the callback, but what they capture by reference stays in the
    // test's frame, which is alive until DoModal returns. Queuing them separately lets the
    // dialog's loop handle one step's input before the next step looks at the outcome. The closing
    // IDCANCEL makes DoModal answer 2.
    VokaAgentWhenWindow("#32770", "Tabs", [steps](HWND dlg) {
      for (const auto& s : steps) VokaAgentAddStep([s, dlg] { s(dlg); });
      VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    });
    return d.DoModal();
  }
  static void ClickTab(ThreePages& d, int index) {
    // Two clicks on one tab come quickly: the second is a double click.
    RECT r = d.TabRect(index);
    // Aims at the middle of the tab: for a second tab of {87, 7, 167, 26} that is (127, 16).
    VokaAgentClick(d.Window(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT);
  }
  // Takes an upper-case letter, because the virtual key code of a letter equals its upper-case
  // character. Alt is held around the whole stroke.
  static void AltKey(char c) {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(static_cast<UINT>(c), true);
    VokaAgentKey(static_cast<UINT>(c), false);
    VokaAgentKey(VK_MENU, false);
  }
  static void KeepPicture(HWND dlg, const char* name) {
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      // The result is ignored, so a directory that already exists is no obstacle.
      mkdir(keep, 0755);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/" + name).c_str());
    }
  }
  static bool FocusIn(HWND page) {
    HWND f = GetFocus();
    // The focus may sit on the page itself or on a control at any depth below it.
    return f == page || IsChild(page, f);
  }
};

TEST_F(TabDialog, APageThatRefusesToBeLeftKeepsTheFocusAndNothingElseChanges) {
  ThreePages d;
  d.logs[0].refuse = 1;
  bool startedOnFirst = false, stayed = false, focusKept = false, switched = false, focusMoved = false;
  int toBefore = 0;
  INT_PTR res = Run(d, {
                           [&](HWND) {
                             startedOnFirst = d.CurrentTab() == 0 && d.logs[0].switchTo == 1 &&
                                              IsWindowVisible(d.pages[0]) && !IsWindowVisible(d.pages[1]);
                             toBefore = d.logs[1].switchTo;
                             ClickTab(d, 1);
                           },
                           [&](HWND) {
                             stayed = d.CurrentTab() == 0 && d.CurrentPage() == d.pages[0] &&
                                      IsWindowVisible(d.pages[0]) && !IsWindowVisible(d.pages[1]) &&
                                      d.logs[1].switchTo == toBefore && d.logs[0].switchFrom == 1;
                             focusKept = FocusIn(d.pages[0]);
                             // The same click is repeated with the refusal lifted, so the answer
                             // of the page is the only thing that differs between the two
                             // attempts.
                             d.logs[0].refuse = 0;
                             ClickTab(d, 1);
                           },
                           [&](HWND) {
                             switched = d.CurrentTab() == 1 && d.logs[1].switchTo == 1 &&
                                        !IsWindowVisible(d.pages[0]) && IsWindowVisible(d.pages[1]);
                             focusMoved = FocusIn(d.pages[1]);
                             ClickTab(d, 1);  // the current tab: no message
                           },
                       });
  EXPECT_EQ(res, 2);
  EXPECT_TRUE(startedOnFirst);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focusKept);
  EXPECT_TRUE(switched);
  EXPECT_TRUE(focusMoved);
  // The second page is never asked to let go: neither the click on its own tab nor cancelling the
  // dialog sends it the message.
  EXPECT_EQ(d.logs[1].switchFrom, 0);
  EXPECT_EQ(d.logs[1].switchTo, 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(TabDialog, AltOSelectsRgroupOptionsAtTheTopAndAtASide) {
  for (int position : {kTabsTop, kTabsLeftUp, kTabsRightDown}) {
    SCOPED_TRACE(position);
    ThreePages d;
    d.position = position;
    int chosen = -1;
    std::string caption;
    int inkRows = 0;
    Run(d, {
               [&](HWND) { AltKey('O'); },
               [&](HWND dlg) {
                 chosen = d.CurrentTab();
                 caption = d.StripForTest().items[1]->caption;
                 // Forces the pending paint now, since the pixels are read directly below.
                 UpdateWindow(dlg);
                 std::string name = "tab_dialog_position" + std::to_string(position) + ".png";
                 KeepPicture(dlg, name.c_str());
                 // Rows of the second tab that hold text: a caption turned
                 // along a side tab covers far more rows than a tab is wide.
                 RECT r = d.TabRect(1);
                 HDC dc = GetDC(dlg);
                 // The insets keep the tab's border out of the count. A top tab 19 high leaves 15
                 // rows to look at, a side tab 80 long leaves 76, so more than 40 inked rows need
                 // text running along the side.
                 for (int y = r.top + 2; y < r.bottom - 2; ++y) {
                   for (int x = r.left + 3; x < r.right - 3; ++x) {
                     COLORREF c = GetPixel(dc, x, y);
                     if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                       ++inkRows;
                       // One dark pixel is enough; a row counts once.
                       break;
                     }
                   }
                 }
                 ReleaseDC(dlg, dc);
               },
           });
    EXPECT_EQ(chosen, 1);
    // The mnemonic is stored apart from the caption, so it survives at a side, where the caption
    // has lost its ampersand.
    EXPECT_EQ(d.StripForTest().items[1]->mnemonic, 'O');
    if (position == kTabsTop) {
      EXPECT_EQ(caption, "Rgroup &Options");
      EXPECT_LT(inkRows, 19);
    } else {
      EXPECT_EQ(caption, "Rgroup Options");
      EXPECT_GT(inkRows, 40);
    }
  }
}

TEST_F(TabDialog, MovingTheTabsBackToTheTopRestoresTheAmpersand) {
  ThreePages d;
  d.position = kTabsLeftDown;
  std::vector<std::string> atSide, atTop;
  int styleAfterSide = -1;
  Run(d, {
             [&](HWND dlg) {
               for (auto& it : d.StripForTest().items) atSide.push_back(it->caption);
               d.SetDrawingStyle(0);
               UpdateWindow(dlg);  // painting at a side turns style 0 into 1
               styleAfterSide = d.DrawingStyleForTest();
               d.SetTabPosition(kTabsTop);
               for (auto& it : d.StripForTest().items) atTop.push_back(it->caption);
             },
         });
  EXPECT_EQ(atSide, (std::vector<std::string>{"Columns", "Rgroup Options", "Table"}));
  EXPECT_EQ(atTop, (std::vector<std::string>{"&Columns", "Rgroup &Options", "&Table"}));
  EXPECT_EQ(styleAfterSide, 1);
}

TEST_F(TabDialog, ADisabledTabIgnoresClicksAndMnemonicsAndTheCurrentOneStaysEnabled) {
  ThreePages d;
  int afterClick = -1, afterKey = -1, afterEnable = -1;
  int currentEnabled = 0;
  Run(d, {
             [&](HWND) {
               d.EnableTab(2, FALSE);
               // This request is expected to have no effect: the tab of the current page stays
               // enabled.
               d.EnableTab(0, FALSE);  // the current page's own tab
               currentEnabled = d.StripForTest().items[0]->enabled;
               ClickTab(d, 2);
             },
             [&](HWND) {
               afterClick = d.CurrentTab();
               AltKey('T');
             },
             [&](HWND) {
               afterKey = d.CurrentTab();
               d.EnableTab(2, TRUE);
               ClickTab(d, 2);
             },
             [&](HWND) { afterEnable = d.CurrentTab(); },
         });
  EXPECT_EQ(currentEnabled, 1);
  EXPECT_EQ(afterClick, 0);
  EXPECT_EQ(afterKey, 0);
  EXPECT_EQ(afterEnable, 2);
  // One message in total, from the click after enabling: the earlier click and Alt+T never reached
  // the page.
  EXPECT_EQ(d.logs[2].switchTo, 1);
}

TEST_F(TabDialog, OkExchangesEveryPageAndAnswersOneWithoutSelectedPageNoneIsShown) {
  ThreePages d;
  d.selected = -1;
  // Starts at -2 because -1 is the expected answer for "no current tab".
  int shownBefore = -2;
  bool anyVisible = true;
  // Run is not used here, as it ends with IDCANCEL and this test needs IDOK.
  VokaAgentWhenWindow("#32770", "Tabs", [&](HWND dlg) {
    shownBefore = d.CurrentTab();
    anyVisible = IsWindowVisible(d.pages[0]) || IsWindowVisible(d.pages[1]) || IsWindowVisible(d.pages[2]);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(d.DoModal(), 1);
  EXPECT_EQ(shownBefore, -1);
  EXPECT_FALSE(anyVisible);
  // Data is exchanged once per page, including pages that were never shown.
  EXPECT_EQ(d.exchanged, 3);
  EXPECT_EQ(d.Window(), 0u);
  EXPECT_EQ(d.PageCount(), 3);  // the tab list outlives the window
}

TEST_F(TabDialog, NobodyAnsweringCancelsAndAMissingTemplateAnswersTwo) {
  // With the agent off, DoModal must return by itself instead of waiting for input. The result 2
  // is the same as for a cancelled dialog, and a template that cannot be found gives it too.
  VokaTestAgentEnable(false);
  ThreePages d;
  EXPECT_EQ(d.DoModal(), 2);
  CTabDialog missing(4999u, 0);
  EXPECT_EQ(missing.DoModal(), 2);
}

TEST_F(TabDialog, TabsAndPageAreaOfEveryPosition) {
  struct Case {
    int position;
    RECT page;
    RECT second;
  };
  // Client 400 x 300, margin 7, tab height 19, tabs 80 wide.
  const Case cases[] = {
      {kTabsTop, {12, 31, 388, 288}, {87, 7, 167, 26}},
      {kTabsLeftDown, {31, 12, 388, 288}, {7, 87, 26, 167}},
      {kTabsLeftUp, {31, 12, 388, 288}, {7, 133, 26, 213}},
      {kTabsRightDown, {12, 12, 369, 288}, {374, 87, 393, 167}},
      {kTabsRightUp, {12, 12, 369, 288}, {374, 133, 393, 213}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ThreePages d;
    d.position = c.position;
    RECT page = {}, second = {};
    SIZE pageSize = {0, 0};
    VokaAgentWhenWindow("#32770", "Tabs", [&](HWND dlg) {
      RECT w;
      GetWindowRect(dlg, &w);
      RECT cl;
      GetClientRect(dlg, &cl);
      // Window size minus client size is the frame; adding 400 and 300 gives exactly the client
      // area the table assumes, whatever the frame measures.
      SetWindowPos(dlg, 0, 0, 0, (w.right - w.left) - cl.right + 400, (w.bottom - w.top) - cl.bottom + 300,
                   SWP_NOMOVE | SWP_NOZORDER);
      page = d.PageArea();
      second = d.TabRect(1);
      RECT shown;
      GetWindowRect(d.CurrentPage(), &shown);
      pageSize = {shown.right - shown.left, shown.bottom - shown.top};
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    d.DoModal();
    // The resized dialog's page fills the page area.
    EXPECT_EQ(pageSize.cx, c.page.right - c.page.left);
    EXPECT_EQ(pageSize.cy, c.page.bottom - c.page.top);
    EXPECT_EQ(page.left, c.page.left);
    EXPECT_EQ(page.top, c.page.top);
    EXPECT_EQ(page.right, c.page.right);
    EXPECT_EQ(page.bottom, c.page.bottom);
    EXPECT_EQ(second.left, c.second.left);
    EXPECT_EQ(second.top, c.second.top);
    EXPECT_EQ(second.right, c.second.right);
    EXPECT_EQ(second.bottom, c.second.bottom);
  }
}

// Alt with a letter that no menu uses: a tab with that mnemonic is chosen
// and the menu closed (0x10000); any other letter is left alone (0).
TEST_F(TabDialog, AMenuCharacterChoosesTheTabAndClosesTheMenu) {
  ThreePages d;
  LRESULT other = -1, option = -1;
  int tab = -1;
  Run(d, {[&](HWND dlg) {
    other = SendMessageA(dlg, WM_MENUCHAR, 'z', 0);
    // SendMessageA returns after the dialog has handled the message, so the current tab can be
    // read in the same step. The lower-case letter also shows that the match ignores case.
    option = SendMessageA(dlg, WM_MENUCHAR, 'o', 0);
    tab = d.CurrentTab();
  }});
  EXPECT_EQ(other, 0);
  EXPECT_EQ(option, 0x10000);
  EXPECT_EQ(tab, 1);
}

}  // namespace
