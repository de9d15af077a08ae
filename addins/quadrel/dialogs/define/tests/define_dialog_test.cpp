// The Define Structure-Activity Table dialog driven through the test agent
// over a scripted host: the column pages, the table format, the tab
// mnemonics and the results of the dialog.
#include "addins/quadrel/dialogs/define/define_table_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_commands.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"

#include "core/fontdialog/font_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_list.h"
#include "platform/choose_font.h"

#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using quadrel::CColumn;
using quadrel::CDefineTableDlg;
using quadrel::CFieldTree;
using quadrel::CTableDefinition;
using quadrel_test::FakeField;
using quadrel_test::FakeHost;

// The application with its message boxes answered and recorded.
class TestApp : public quadrel::CQuadrelApp {
 public:
  // The text of each message box in the order shown, added to over the whole test; Boxes() counts
  // in it.
  std::vector<std::string> boxes;
  // What a message box returns while realBoxes is false. A test that wants a question declined
  // sets it to IDNO before running the dialog.
  int answer = IDYES;
  // The boxes are shown as the add-in shows them, for the test to answer.
  bool realBoxes = false;

 protected:
  // The text is recorded before the choice between a real and an answered box, so Boxes() counts
  // both kinds.
  int ShowMessageBox(const char* text, UINT style) override {
    boxes.emplace_back(text);
    if (realBoxes) return quadrel::CQuadrelApp::ShowMessageBox(text, style);
    return answer;
  }
};

// The values are the positions of the pages in the tab strip, as SelectPage takes them and
// CurrentTab returns them.
enum Tab { kColumnsTab = 0, kFormatsTab = 1, kTableTab = 2, kCoreTab = 3, kOptionsTab = 4 };

// Each test fills the definition, drives the dialog with Run and then checks the definition. The
// dialog edits that same object, so changes made by the steps are still there after Run ends the
// dialog with Cancel.
class DefineDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    // The last three numbers of a field link the tree: its parent, its next sibling and its first
    // child, with -1 for none. Record (0) holds ID, Name, Activity, Assay and Remark (1, 2, 3, 4
    // and 7), and Assay holds IC50 and Notes (5 and 6). Tests name fields by these indexes.
    auto& f = host.databases[1].fields;
    f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
    f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
    f[2] = FakeField{"Name", 1, 30, 0, 3, -1};
    f[3] = FakeField{"Activity", 5, 0, 0, 4, -1};
    f[4] = FakeField{"Assay", 8, 0, 0, 7, 5};
    f[5] = FakeField{"IC50", 4, 8, 4, 6, -1};
    f[6] = FakeField{"Notes", 1, 40, 4, -1, -1};
    f[7] = FakeField{"Remark", 1, 20, 0, -1, -1};
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = FakeHost::Callback;
    // Index 1 selects the database whose fields were replaced above.
    app.homeDb = app.currentDb = 1;
    tree = std::make_unique<CFieldTree>(app);
    ASSERT_EQ(tree->BuildFieldTree(), 1);
    definition = std::make_unique<CTableDefinition>(app);
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    // Checked here so that a failure in the agent fails the test it happened in, without a check
    // in each test.
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    app.hostCallback = nullptr;
  }

  // Runs the dialog with the steps one after another inside its loop; the
  // last step ends it (else it is cancelled).
  INT_PTR Run(std::vector<std::function<void(CDefineTableDlg&)>> steps, bool cancelAtEnd = true, HWND parent = 0) {
    // The steps get this object by reference. It outlives them because DoModal below returns only
    // after the dialog has ended.
    CDefineTableDlg d(app, *tree, *definition, parent);
    // Registered before DoModal, which does not return while the dialog is up and so leaves no
    // later chance to add steps.
    VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&d, steps, cancelAtEnd](HWND dlg) {
      for (const auto& s : steps) VokaAgentAddStep([s, &d] { s(d); });
      // Posted, not sent, so that the step itself has returned before the dialog handles the
      // Cancel.
      if (cancelAtEnd) VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    });
    return d.DoModal();
  }

  // Looks the control up on the page that is current at the time of the call. Ids are shared
  // between pages, 201 by Columns and Column Formats and 139 by Column Formats and Table Format,
  // so a handle must be fetched anew after SelectPage.
  static HWND PageItem(CDefineTableDlg& d, int id) { return GetDlgItem(d.CurrentPage(), id); }
  // A structure field after field 7 of database 1 and, with a product, a
  // second one after it (a reaction's two sides); the field tree is made
  // anew and the caller builds it.
  void AddStructureFields(bool withProduct) {
    // Field 7 was the last sibling; the chain now runs on 7, 8 and, with a product, 9.
    host.databases[1].fields[7].sibling = 8;
    host.databases[1].fields[8] =
        FakeField{"Structure", quadrel::kFieldStructure, 0, 0, withProduct ? 9 : -1, -1};
    if (withProduct) host.databases[1].fields[9] = FakeField{"Product", quadrel::kFieldStructure, 0, 0, -1, -1};
    // The tree built in SetUp does not have the new fields. This one is still empty, so
    // BuildFieldTree has to run before the dialog does.
    tree = std::make_unique<CFieldTree>(app);
  }
  // The host program's Font dialog, when it comes up, takes Times New Roman
  // at 14 points.
  static void AnswerFontDialogTimes14() {
    // Has to be called before the click on a Font button, since the Font dialog runs its own loop
    // inside that click. The test must also have set QELChooseFont as the font chooser.
    VokaAgentWhenWindow("#32770", "Font", [](HWND font) {
      SetDlgItemTextA(font, kQELFontFace, "Times New Roman");
      SetDlgItemTextA(font, kQELFontSize, "14");
      VokaAgentCommand(font, IDOK);
    });
  }
  // Chooses entry `index` of a page's drop-down list.
  static std::function<void(CDefineTableDlg&, int)> ChooseListEntry(int index) {
    // CB_SETCURSEL raises no CBN_SELCHANGE, so these cases depend on the page reading its lists
    // when it is left.
    return [index](CDefineTableDlg& d, int id) {
      SendMessageA(PageItem(d, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    };
  }
  // Sends the page the notification of a click and returns once it is handled. The check state of
  // a box or radio button does not change by this, which is why tests call CheckDlgButton first.
  static void Click(CDefineTableDlg& d, int id) {
    SendMessageA(d.CurrentPage(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 static_cast<LPARAM>(PageItem(d, id)));
  }
  // Setting an edit's text or a list's selection by message does not bring the notice that a
  // user's action would, such as EN_KILLFOCUS or LBN_SELCHANGE. Tests send it with this where the
  // page has to react.
  static void Notify(CDefineTableDlg& d, int id, int code) {
    SendMessageA(d.CurrentPage(), WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(PageItem(d, id)));
  }
  static void SelectOnly(CDefineTableDlg& d, int list, std::vector<int> items) {
    HWND h = PageItem(d, list);
    // With the index -1, LB_SETSEL acts on the whole list, here to clear it. For the same reason
    // an item of -1 in the loop below would select everything, so a looked-up index that may be
    // missing needs a check first.
    SendMessageA(h, LB_SETSEL, FALSE, -1);
    for (int i : items) SendMessageA(h, LB_SETSEL, TRUE, i);
  }
  static std::vector<int> Selected(CDefineTableDlg& d, int list) {
    HWND h = PageItem(d, list);
    // LB_GETSELCOUNT gives LB_ERR, a negative number, for a list without multiple selection; that
    // and a count of zero both yield an empty vector.
    int n = static_cast<int>(SendMessageA(h, LB_GETSELCOUNT, 0, 0));
    std::vector<int> items(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) SendMessageA(h, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
    return items;
  }
  // The index of the item with that text in the available list.
  static int AvailableIndex(CDefineTableDlg& d, const std::string& text) {
    // The start index -1 searches from the top. The whole item text has to match, apart from case,
    // so with the hierarchy shown the leading tabs belong in it: "\tName", not "Name". A missing
    // text gives -1.
    return static_cast<int>(SendMessageA(PageItem(d, 200), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str())));
  }
  static std::string ItemText(CDefineTableDlg& d, int id) {
    char text[256] = {0};
    GetWindowTextA(PageItem(d, id), text, sizeof text);
    return text;
  }
  // For boxes that are no page of the dialog, such as the file boxes, where PageItem cannot look.
  static std::string ItemTextOf(HWND dlg, int id) {
    char text[300] = {0};
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
  }
  static void KeepPicture(CDefineTableDlg& d, const char* name) {
    // Pictures are written only when VOKA_PNG_DIR names a folder; a normal run skips this. The
    // result of mkdir is ignored because the folder may exist already.
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      VokaWriteWindowPng(d.Window(), (std::string(keep) + "/" + name).c_str());
    }
  }
  // Appends one column for each field index, in the order given. The column count is read again
  // for each, so the new key is always one past the last.
  void AddColumns(std::initializer_list<int32_t> fields) {
    for (int32_t f : fields)
      definition->AddColumn(static_cast<uint16_t>(definition->ColumnCount()),
                            quadrel::ColumnFromField(f, *tree, app.ProfileName()));
  }
  std::vector<int32_t> ColumnFields() const {
    std::vector<int32_t> fields;
    // A key without a column is listed as -1, so a gap shows up in the comparison and does not
    // shorten the list.
    for (int key = 0; key < definition->ColumnCount(); ++key)
      fields.push_back(definition->Column(key) != nullptr ? definition->Column(key)->field : -1);
    return fields;
  }
  // Counts the boxes whose text begins with start. The count covers the whole test so far, not
  // just the last step.
  int Boxes(const std::string& start) const {
    int n = 0;
    for (const std::string& b : app.boxes)
      if (b.compare(0, start.size(), start) == 0) ++n;
    return n;
  }

  // The order matters at the end: members are destroyed from the last to the first, so the
  // definition and the tree go before the app they were built on.
  FakeHost host;
  TestApp app;
  std::unique_ptr<CFieldTree> tree;
  std::unique_ptr<CTableDefinition> definition;
};

TEST_F(DefineDialog, ExportEndsWithOneAndCancelWithTwo) {
  AddColumns({1});
  // The click on IDOK ends the dialog itself, so no Cancel is queued. The second run has no steps
  // at all and ends by the queued Cancel.
  EXPECT_EQ(Run({[](CDefineTableDlg& d) { Click(d, IDOK); }}, false), 1);
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(quadrel::RunDefineTableDialog(app, *tree, *definition, 0), IDCANCEL);
}

TEST_F(DefineDialog, TheFivePagesAreDrawn) {
  AddColumns({1, 2, 3});
  std::vector<std::string> captions;
  Run({[&](CDefineTableDlg& d) {
         // The captions are collected inside the step because the strip belongs to the dialog,
         // which is gone after Run. Their ampersands mark the letters that the Alt test further
         // down uses.
         for (int i = 0; i < d.PageCount(); ++i) captions.push_back(d.StripForTest().items[static_cast<size_t>(i)]->caption);
         KeepPicture(d, "define_columns.png");
         // Each page is selected at the end of one step and pictured in the next, which gives the
         // dialog's loop a turn in between.
         d.SelectPage(kFormatsTab);
       },
       [](CDefineTableDlg& d) {
         KeepPicture(d, "define_column_formats.png");
         d.SelectPage(kTableTab);
       },
       [](CDefineTableDlg& d) {
         KeepPicture(d, "define_table_format.png");
         d.SelectPage(kCoreTab);
       },
       [](CDefineTableDlg& d) {
         KeepPicture(d, "define_rgroup_core.png");
         d.SelectPage(kOptionsTab);
       },
       [](CDefineTableDlg& d) { KeepPicture(d, "define_rgroup_options.png"); }});
  EXPECT_EQ(captions, (std::vector<std::string>{"&Columns", "Column &Formats", "&Table Format", "&Rgroup Core",
                                                "Rgroup &Options"}));
}

TEST_F(DefineDialog, AtTheColumnLimitOneFieldOfThreeIsAddedAndAddStaysDisabled) {
  // 249 columns leave room for exactly one more below the limit of 250.
  for (int i = 0; i < 249; ++i) AddColumns({1});
  int shown8148 = 0;
  bool addDisabled = false, disabledAfterRefill = false;
  Run({[&](CDefineTableDlg& d) {
         // Three fields are selected, but only Name, the first in tree order, fits: the count ends
         // at 250 with field 2 in the new column.
         SelectOnly(d, 200, {AvailableIndex(d, "Name"), AvailableIndex(d, "Activity"), AvailableIndex(d, "Remark")});
         SelectOnly(d, 201, {});
         Click(d, 106);
         addDisabled = !IsWindowEnabled(PageItem(d, 106));
         // Leaving the page and coming back fills it again, which must not enable the Add button
         // while the definition is full.
         d.SelectPage(kFormatsTab);
       },
       [&](CDefineTableDlg& d) { d.SelectPage(kColumnsTab); },
       [&](CDefineTableDlg& d) { disabledAfterRefill = !IsWindowEnabled(PageItem(d, 106)); }});
  shown8148 = Boxes("You have defined 250 columns");
  EXPECT_EQ(definition->ColumnCount(), 250);
  EXPECT_EQ(definition->Column(0)->field, 2);  // nothing selected on the right: at the top
  EXPECT_EQ(shown8148, 2);
  EXPECT_TRUE(addDisabled);
  EXPECT_TRUE(disabledAfterRefill);
}

TEST_F(DefineDialog, AParentFieldAddsItsOtherFieldsInTreeOrder) {
  AddColumns({1});
  Run({[&](CDefineTableDlg& d) {
    Click(d, 104);  // show the hierarchy: parent fields appear
    // Click does not check the box, so it is checked by hand and the click is sent again for the
    // page to see the new state.
    CheckDlgButton(d.CurrentPage(), 104, BST_CHECKED);
    Click(d, 104);
    // A parent field is listed in capitals and angle brackets, with one tab for its level below
    // the record.
    int assay = AvailableIndex(d, "\t<ASSAY>");
    // Stops the step when the field is not listed, as an index of -1 would make SelectOnly select
    // the whole list.
    ASSERT_GE(assay, 0);
    SelectOnly(d, 200, {assay});
    // With a column selected on the right, the new ones go in after it, not at the top.
    SelectOnly(d, 201, {0});
    Click(d, 106);
  }});
  // Field 1 was there before; 5 and 6 are the fields below Assay. Assay itself, field 4, becomes
  // no column.
  EXPECT_EQ(ColumnFields(), (std::vector<int32_t>{1, 5, 6}));
}

TEST_F(DefineDialog, MovingTheLastTwoDownSwapsThemAndKeepsOnlyTheLastSelected) {
  AddColumns({1, 2, 3});
  std::vector<int> selected;
  Run({[&](CDefineTableDlg& d) {
    // Rows 1 and 2 hold fields 2 and 3. Field 3 is already last and cannot go lower; field 2 moves
    // past it, which gives 1, 3, 2 with only row 2 still selected.
    SelectOnly(d, 201, {1, 2});
    Click(d, 141);
    selected = Selected(d, 201);
  }});
  EXPECT_EQ(ColumnFields(), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(selected, (std::vector<int>{2}));
}

// Each button of the Columns page on the columns it acts on: Add All
// takes every field that is no parent field, in tree order.
TEST_F(DefineDialog, EachColumnsButtonChangesTheColumns) {
  // The lists before and after hold field indexes, while selected holds rows of the column list.
  // In "move up", rows 1 and 2 are fields 2 and 3, and both pass field 1. "Remove all" takes every
  // column though only row 0 is selected.
  struct Case {
    const char* what;
    int button;
    std::vector<int32_t> before;
    std::vector<int> selected;
    std::vector<int32_t> after;
  } cases[] = {
      {"move up", 140, {1, 2, 3}, {1, 2}, {2, 3, 1}},
      {"move down", 141, {1, 2, 3}, {0}, {2, 1, 3}},
      {"remove", 107, {1, 2, 3}, {1}, {1, 3}},
      {"remove all", 194, {1, 2, 3}, {0}, {}},
      {"add all", 156, {2}, {}, {1, 2, 3, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new definition for each case, since the columns changed by the last one would otherwise
    // still be there.
    definition = std::make_unique<CTableDefinition>(app);
    for (int32_t f : c.before) AddColumns({f});
    Run({[&](CDefineTableDlg& d) {
      SelectOnly(d, 201, c.selected);
      Click(d, c.button);
    }});
    EXPECT_EQ(ColumnFields(), c.after);
  }
}

TEST_F(DefineDialog, RemovingTheLastColumnDisablesExportAndTheRemoveButtons) {
  AddColumns({2});
  // The results start with the opposite of what is expected, so a step that never ran fails the
  // test. Other tests here set up their results the same way.
  bool exportOn = true, removeOn = true, removeAllOn = true;
  std::vector<int> selected = {9};
  Run({[&](CDefineTableDlg& d) {
    SelectOnly(d, 201, {0});
    Click(d, 107);
    exportOn = IsWindowEnabled(PageItem(d, IDOK));
    removeOn = IsWindowEnabled(PageItem(d, 107));
    removeAllOn = IsWindowEnabled(PageItem(d, 194));
    selected = Selected(d, 201);
  }});
  EXPECT_EQ(definition->ColumnCount(), 0);
  EXPECT_FALSE(exportOn);
  EXPECT_FALSE(removeOn);
  EXPECT_FALSE(removeAllOn);
  EXPECT_TRUE(selected.empty());
}

TEST_F(DefineDialog, RowHeightsAreShownInPointsAndCheckedAgainstTheLimit) {
  // With orientation 1 the size edit of the Column Formats page, 139, holds a row height; with 0
  // it holds a column width.
  definition->orientation = 1;
  AddColumns({1, 2});
  for (int key : {0, 1}) {
    // A column is changed by copying it, removing the original and adding the copy at the same
    // key, so the other columns keep their places.
    CColumn c = *definition->Column(key);
    // Heights are in tenths of a point: 300 is shown as 30.
    c.height = 300;
    definition->RemoveColumn(static_cast<uint16_t>(key));
    definition->AddColumn(static_cast<uint16_t>(key), c);
  }
  std::string shown, caption;
  int tabAfterRefusal = -1;
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kFormatsTab);
         SelectOnly(d, 201, {0, 1});
         Notify(d, 201, LBN_SELCHANGE);
         shown = ItemText(d, 139);
         caption = ItemText(d, 219);
         // 500 is above the limit of 409. The message comes once when the edit is left and once
         // more when the tab change is refused, hence the count of two below.
         SetWindowTextA(PageItem(d, 139), "500");
         Notify(d, 139, EN_KILLFOCUS);
         d.SelectPage(kTableTab);  // refused while the width is wrong
         tabAfterRefusal = d.CurrentTab();
         SetWindowTextA(PageItem(d, 139), "409");
         d.SelectPage(kTableTab);
       }});
  EXPECT_EQ(shown, "30");
  EXPECT_EQ(caption, "Ro&w height (points)");
  EXPECT_EQ(Boxes("Row height must be an integer value between 1 and 409 points."), 2);
  EXPECT_EQ(tabAfterRefusal, kFormatsTab);
  // Both columns were selected, so 409 points go into each as 4090.
  EXPECT_EQ(definition->Column(0)->height, 4090);
  EXPECT_EQ(definition->Column(1)->height, 4090);
}

// Column widths beyond 255 characters are refused with 8145 when the width
// edit is left: on the Column Formats page with fields in columns, and on
// the Table Format page with fields in rows, where a text that is no
// number gets the class library's message.
TEST_F(DefineDialog, ColumnWidthsAreCheckedAgainstTheirLimit) {
  AddColumns({1, 2});
  const std::string tooWide = "Column width must be an integer between 1 and 255 characters.";
  std::vector<int> wide, integer;
  // Types a text, leaves the edit and notes how often each of the two messages has come up so far.
  // The vectors therefore hold running totals, and a text was refused where a number rises.
  auto leave = [&](CDefineTableDlg& d, const char* text) {
    SetWindowTextA(PageItem(d, 139), text);
    Notify(d, 139, EN_KILLFOCUS);
    wide.push_back(Boxes(tooWide));
    integer.push_back(Boxes("Please enter an integer."));
  };
  int tableTab = -1;
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kFormatsTab);
         SelectOnly(d, 201, {0});
         Notify(d, 201, LBN_SELCHANGE);
         leave(d, "300");
         leave(d, "255");
         // Succeeds only because 255, the highest width allowed, is in the edit; tableTab is read
         // in the next step to show it.
         d.SelectPage(kTableTab);
       },
       [&](CDefineTableDlg& d) {
         tableTab = d.CurrentTab();
         Click(d, 196);  // fields in rows: the common column width
         leave(d, "256");
         leave(d, "wide");
         leave(d, "40");
       }});
  EXPECT_EQ(tableTab, kTableTab);
  // One entry for each call of leave: 300 is refused, 255 passes, 256 is refused, "wide" raises
  // the integer message in place of this one, and 40 passes.
  EXPECT_EQ(wide, (std::vector<int>{1, 1, 2, 2, 2}));
  EXPECT_EQ(integer, (std::vector<int>{0, 0, 0, 1, 1}));
  // The integer message came after the last width message, yet the id is still 8145: that box is
  // shown by its text and not reported under an id.
  EXPECT_EQ(app.lastMessageId, 8145);
  EXPECT_EQ(app.lastCategory, 6) << "a dialog value error";
  // The 40 typed on the Table Format page is the common width; the column keeps the 255 from its
  // own page.
  EXPECT_EQ(definition->Column(0)->width, 255);
}

// Over the host's frame (the add-in's main window while its command runs)
// a page's message belongs to the dialog: the dialog takes no input while
// the box is up, so its controls cannot raise a second box, and the box
// cannot sink behind it. Cancelling with the width still wrong raises no
// further box while the dialog's windows go.
TEST_F(DefineDialog, APagesMessageHoldsTheDialogWhileItIsUp) {
  AddColumns({1, 2});
  // A plain popup window that plays the host's frame; it is both the app's main window and the
  // parent of the dialog.
  HWND frame = CreateWindow("STATIC", "VOKA/Base", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  ASSERT_NE(frame, HWND{});
  app.mainWindow = frame;
  // The owner and the enabled state can be looked at only with a real window, so the box is not
  // answered by the fixture here.
  app.realBoxes = true;
  HWND dialog = 0, owner = 0;
  int boxesUp = 0;
  BOOL enabledUnderBox = TRUE;
  Run({[&](CDefineTableDlg& d) {
         dialog = d.Window();
         d.SelectPage(kFormatsTab);
         SelectOnly(d, 201, {0});
         Notify(d, 201, LBN_SELCHANGE);
         // Registered before the edit is left, because the box runs its own loop inside Notify and
         // returns only once it is closed.
         VokaAgentWhenWindow("#32770", "VOKA SAR Table", [&](HWND box) {
           ++boxesUp;
           owner = GetWindow(box, GW_OWNER);
           enabledUnderBox = IsWindowEnabled(dialog);
           // A person's click on the dialog's Table Format tab is lost.
           VokaAgentAddStep([&] {
             RECT r;
             GetWindowRect(dialog, &r);
             VokaAgentClick(dialog, (r.right - r.left) / 2, 12, VOKA_BUTTON_LEFT);
           });
           // Queued after the click on the tab, so the box is still up when that click arrives.
           VokaAgentAddStep([box] { PostMessageA(box, WM_COMMAND, IDOK, 0); });
         });
         SetWindowTextA(PageItem(d, 139), "300");
         // The edit keeps the 300, and Run cancels the dialog with it.
         Notify(d, 139, EN_KILLFOCUS);
       }},
      true, frame);
  // The app must not keep the handle of a window that is about to be destroyed.
  app.mainWindow = 0;
  DestroyWindow(frame);
  EXPECT_EQ(boxesUp, 1);
  EXPECT_EQ(owner, dialog);
  EXPECT_FALSE(enabledUnderBox);
  // Still one after the Cancel: closing the dialog with the wrong width in place raised no second
  // message.
  EXPECT_EQ(Boxes("Column width must be an integer between 1 and 255 characters."), 1);
}

TEST_F(DefineDialog, LabelsThatDifferInCaseShowTheFirstAndStayAsTheyWere) {
  AddColumns({1, 2});
  for (auto [key, label] : {std::pair<int, const char*>{0, "Potency"}, {1, "POTENCY"}}) {
    CColumn c = *definition->Column(key);
    // The two labels differ only in case, which the page treats as one shared label when both
    // columns are selected.
    c.label = label;
    definition->RemoveColumn(static_cast<uint16_t>(key));
    definition->AddColumn(static_cast<uint16_t>(key), c);
  }
  std::string shown;
  // No text is typed, so leaving the page must not write the shown label over the second column's
  // spelling.
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kFormatsTab);
         SelectOnly(d, 201, {0, 1});
         Notify(d, 201, LBN_SELCHANGE);
         shown = ItemText(d, 114);
         d.SelectPage(kColumnsTab);
       }});
  EXPECT_EQ(shown, "Potency");
  EXPECT_EQ(definition->Column(0)->label, "Potency");
  EXPECT_EQ(definition->Column(1)->label, "POTENCY");
}

TEST_F(DefineDialog, TheMaximumHeightCopiesToTheFixedOneAndStoresWithItsMode) {
  AddColumns({1});
  std::string fixed;
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kTableTab);
         // 198 is the edit of the maximum height and 199 that of the fixed one. Leaving the first
         // copies its 45 into the second.
         SetWindowTextA(PageItem(d, 198), "45");
         Notify(d, 198, EN_KILLFOCUS);
         fixed = ItemText(d, 199);
         // 410 is one above the highest height, so leaving the edit brings the single message that
         // is counted below.
         SetWindowTextA(PageItem(d, 199), "410");
         Notify(d, 199, EN_KILLFOCUS);
         SetWindowTextA(PageItem(d, 199), "45");
         // Checks the fixed mode as a real click would and clears 195 and 196. The maximum mode's
         // button, 155, is outside this range; the page clears it when it handles the click.
         CheckRadioButton(d.CurrentPage(), 195, 197, 197);
         Click(d, 197);
         d.SelectPage(kColumnsTab);
       }});
  EXPECT_EQ(fixed, "45");
  EXPECT_EQ(Boxes("Row height must be"), 1);
  EXPECT_EQ(definition->rowFormat, 2);
  // 45 points in tenths of a point.
  EXPECT_EQ(definition->rowHeight, 450);
}

// The orientation buttons of the Table Format page: fields in rows shows
// the row height group and hides the common column width with its unit,
// fields in columns the other way round; the labels box names the first
// row or column, and the choice is kept when the page is left.
TEST_F(DefineDialog, EachOrientationShowsItsOwnControlsAndIsKept) {
  // The width's caption, edit and unit, and below them the row height group with its edits, units
  // and mode buttons.
  const std::vector<int> widthControls = {219, 139, 223};
  const std::vector<int> rowControls = {212, 198, 199, 214, 213, 195, 155, 197};
  // Each case starts from the orientation it does not end with, so the click has something to
  // change both on the page and in the definition.
  struct Case {
    uint16_t from;
    int button;
    uint16_t orientation;
    const char* labels;
  } cases[] = {
      {1, 202, 0, "&Include field labels in first row"},
      {0, 196, 1, "&Include field labels in first column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    definition = std::make_unique<CTableDefinition>(app);
    definition->orientation = c.from;
    AddColumns({1});
    std::vector<bool> width, rows;
    std::string labels;
    Run({[&](CDefineTableDlg& d) {
      d.SelectPage(kTableTab);
      // As a click on the radio button does: it is checked, the other not.
      CheckDlgButton(d.CurrentPage(), 202, c.button == 202 ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(d.CurrentPage(), 196, c.button == 196 ? BST_CHECKED : BST_UNCHECKED);
      Click(d, c.button);
      // IsWindowVisible also needs the parent to be visible, so this is read before the page is
      // left.
      for (int id : widthControls) width.push_back(IsWindowVisible(PageItem(d, id)) != FALSE);
      for (int id : rowControls) rows.push_back(IsWindowVisible(PageItem(d, id)) != FALSE);
      labels = ItemText(d, 109);
      d.SelectPage(kColumnsTab);
    }});
    const bool inRows = c.orientation == 0;
    // Compares every control of the group at once; a single one in the wrong state fails the
    // check.
    EXPECT_EQ(width, std::vector<bool>(widthControls.size(), !inRows));
    EXPECT_EQ(rows, std::vector<bool>(rowControls.size(), inRows));
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(definition->orientation, c.orientation);
  }
}

// Each control of the Table Format page set away from the definition's
// value and read back once the page is left.
TEST_F(DefineDialog, EachTableFormatControlReachesTheDefinition) {
  // The font case needs the host program's Font dialog: its font lists are built and it is set as
  // the chooser. Both are undone at the end of the test, as they are not part of the fixture.
  QELBuildFontList();
  VokaFontChooser before = VokaSetFontChooser(QELChooseFont);
  // set changes the control on the page, and took looks for the result in the definition after the
  // page is left. The orientation is chosen so that the control is one the page shows and stores.
  struct Case {
    const char* what;
    uint16_t orientation;
    std::function<void(CDefineTableDlg&)> set;
    std::function<bool(const CTableDefinition&)> took;
  } cases[] = {
      {"labels", 0, [](CDefineTableDlg& d) { CheckDlgButton(d.CurrentPage(), 109, BST_CHECKED); },
       [](const CTableDefinition& t) { return t.writeLabels; }},
      {"column width", 1, [](CDefineTableDlg& d) { SetWindowTextA(PageItem(d, 139), "40"); },
       [](const CTableDefinition& t) { return t.columnWidth == 40; }},
      {"maximum row height", 0,
       [](CDefineTableDlg& d) {
         // The variable mode is unchecked first because the page, when it stores, asks for that
         // button before the maximum one and would take it.
         CheckDlgButton(d.CurrentPage(), 195, BST_UNCHECKED);
         CheckDlgButton(d.CurrentPage(), 155, BST_CHECKED);
         Click(d, 155);
         SetWindowTextA(PageItem(d, 198), "30");
       },
       [](const CTableDefinition& t) { return t.rowFormat == 1 && t.rowHeight == 300; }},
      {"label font",
       0,
       [](CDefineTableDlg& d) {
         // The answer has to be in place before the click, as the Font dialog is opened and closed
         // inside it.
         AnswerFontDialogTimes14();
         Click(d, 150);
         EXPECT_EQ(ItemText(d, 151), "Times New Roman, 14 point");
       },
       [](const CTableDefinition& t) { return t.labelFontFace == "Times New Roman" && t.labelFontSize == 140; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    definition = std::make_unique<CTableDefinition>(app);
    definition->orientation = c.orientation;
    // The labels case checks the box, so the definition has to start without labels for the change
    // to show.
    definition->writeLabels = false;
    AddColumns({1});
    bool maximumOn = false;
    Run({[&](CDefineTableDlg& d) {
      d.SelectPage(kTableTab);
      c.set(d);
      // Read in every case but checked only for the maximum height, the one case that selects the
      // mode to which this edit belongs.
      maximumOn = IsWindowEnabled(PageItem(d, 198)) != FALSE;
      d.SelectPage(kColumnsTab);
    }});
    EXPECT_TRUE(c.took(*definition));
    if (std::string(c.what) == "maximum row height") {
      EXPECT_TRUE(maximumOn);
    }
  }
  VokaSetFontChooser(before);
  QELFreeFontLists();
}

TEST_F(DefineDialog, AltWithATabLetterSwitchesTabsFromAnyPage) {
  AddColumns({1});
  std::vector<int> tabs;
  Run({[&](CDefineTableDlg& d) {
         // Alt with a letter reaches a window as WM_SYSCOMMAND with SC_KEYMENU and the letter.
         // Each message goes to the page that the one before opened, so the five letters are tried
         // from five different pages. One is a capital, as case must not matter.
         SendMessageA(d.CurrentPage(), WM_SYSCOMMAND, SC_KEYMENU, 'o');
         tabs.push_back(d.CurrentTab());
         SendMessageA(d.CurrentPage(), WM_SYSCOMMAND, SC_KEYMENU, 'F');
         tabs.push_back(d.CurrentTab());
         SendMessageA(d.CurrentPage(), WM_SYSCOMMAND, SC_KEYMENU, 't');
         tabs.push_back(d.CurrentTab());
         SendMessageA(d.CurrentPage(), WM_SYSCOMMAND, SC_KEYMENU, 'r');
         tabs.push_back(d.CurrentTab());
         SendMessageA(d.CurrentPage(), WM_SYSCOMMAND, SC_KEYMENU, 'c');
         tabs.push_back(d.CurrentTab());
       }});
  EXPECT_EQ(tabs, (std::vector<int>{kOptionsTab, kFormatsTab, kTableTab, kCoreTab, kColumnsTab}));
}

TEST_F(DefineDialog, ResetAsksFirstAndNoLeavesTheColumns) {
  AddColumns({1, 2});
  // The same click is made twice, first declined and then confirmed. Only the second may empty the
  // definition.
  app.answer = IDNO;
  Run({[&](CDefineTableDlg& d) { Click(d, 152); }});
  EXPECT_EQ(Boxes("Are you sure you want to return all the SAR Table properties"), 1);
  EXPECT_EQ(definition->ColumnCount(), 2);
  app.answer = IDYES;
  Run({[&](CDefineTableDlg& d) { Click(d, 152); }});
  EXPECT_EQ(definition->ColumnCount(), 0);
}

TEST_F(DefineDialog, TheJapaneseSetHasAllPagesAndTallerTabs) {
  AddColumns({1});
  // Both settings are put back after the run, since the profile outlasts the test; writing a null
  // value removes the entry.
  WriteProfileString("intl", "iCountry", "81");
  app.dialogOffset = 1000;
  int pages = 0, tabHeight = 0;
  Run({[&](CDefineTableDlg& d) {
    pages = d.PageCount();
    tabHeight = d.StripForTest().tabHeight;
  }});
  WriteProfileString("intl", "iCountry", nullptr);
  app.dialogOffset = 0;
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(tabHeight, 31);
}

TEST_F(DefineDialog, ADefinitionFileEditedInTheDialogIsWrittenOnExport) {
  // Each record pairs field indexes with their values: field 1 is the ID and field 2 the Name.
  host.databases[1].records = {{{1, "101"}, {2, "benzene"}}, {{1, "102"}, {2, "toluene"}}};
  AddColumns({1});
  std::string sar = GetTempFileNameText() + ".sar";
  std::string xls = GetTempFileNameText() + ".xls";
  // The file is saved with the ID column only; the Name column is added later, in the dialog.
  ASSERT_EQ(definition->SaveDefinition(sar.c_str()), 1);
  // Run cannot be used here because DefineFromFileAndWrite makes the dialog itself. The step has
  // just the window handle and works with that.
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [](HWND dlg) {
    VokaAgentAddStep([dlg] {
      // The pages are child windows of the dialog and only the current one is visible, so the
      // first visible child is taken as the page.
      HWND page = GetWindow(dlg, GW_CHILD);
      while (page != 0 && !IsWindowVisible(page)) page = GetWindow(page, GW_HWNDNEXT);
      HWND fields = GetDlgItem(page, 200);
      int name = static_cast<int>(SendMessageA(fields, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>("Name")));
      SendMessageA(fields, LB_SETSEL, FALSE, -1);
      SendMessageA(fields, LB_SETSEL, TRUE, name);
      // Adds Name with the Add button and then exports, which ends the dialog and lets the file be
      // written.
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(106, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(page, 106)));
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(page, IDOK)));
    });
  });
  int32_t rows = quadrel::DefineFromFileAndWrite(app, -1, xls.c_str(), sar.c_str());
  std::string bytes;
  if (FILE* f = VokaFileOpen(xls.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  // Both files are deleted before the checks, so they do not stay behind when one fails.
  DeleteFile(sar.c_str());
  DeleteFile(xls.c_str());
  EXPECT_EQ(rows, 2);
  // "toluene" is a value of the Name field, which the saved definition did not have. Finding it
  // shows that the column added in the dialog reached the output.
  EXPECT_NE(bytes.find("toluene"), std::string::npos);
}

TEST_F(DefineDialog, SaveRemembersTheNameAndLoadCancelledKeepsTheDefinition) {
  AddColumns({1, 2});
  // The name is kept outside the fixture, so one left by an earlier test has to go for the first
  // proposal to be empty.
  quadrel::RememberedDefinitionName().clear();
  // A folder of this process's own: test processes run side by side.
  std::string dir = ::testing::TempDir() + "define_save_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  std::string proposed[2];
  // The difference is checked at the end: cancelling the Load box must leave the busy count as it
  // was.
  int busyBefore = app.busyCount, busyAfterLoad = -1;
  bool loadAsked = false;
  // One step: each file box runs its own loop inside the click.
  Run({[&](CDefineTableDlg& d) {
    VokaAgentWhenWindow("#32770", "Save SAR Table Definition File", [&](HWND box) {
      proposed[0] = ItemTextOf(box, edt1);
      // Typed without an extension; the file is looked for below as "abc.sar".
      SetDlgItemTextA(box, edt1, (dir + "abc").c_str());
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    Click(d, 101);
    // A new answer for the second click: it only notes the proposed name and cancels, so nothing
    // is saved twice.
    VokaAgentWhenWindow("#32770", "Save SAR Table Definition File", [&](HWND box) {
      proposed[1] = ItemTextOf(box, edt1);
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    Click(d, 101);
    VokaAgentWhenWindow("#32770", "Load SAR Table Definition File", [&](HWND box) {
      loadAsked = true;
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    Click(d, 100);
    busyAfterLoad = app.busyCount;
  }});
  EXPECT_EQ(proposed[0], "");
  // The second box proposes the name from the first save, without its folder and extension.
  EXPECT_EQ(proposed[1], "abc");
  EXPECT_EQ(quadrel::RememberedDefinitionName(), "abc");
  FILE* saved = VokaFileOpen((dir + "abc.sar").c_str(), "rb");
  EXPECT_NE(saved, nullptr);
  if (saved != nullptr) std::fclose(saved);
  DeleteFile((dir + "abc.sar").c_str());
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(loadAsked) << "Load... shows its file box";
  EXPECT_EQ(ColumnFields(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(busyAfterLoad, busyBefore);
}

TEST_F(DefineDialog, AMixedCheckBoxWritesOnlyWhenTheUserSetsIt) {
  // Keys 0, 1 and 2 hold fields 1, 2 and 7; only key 0 gets repeat below.
  AddColumns({1, 2, 7});
  auto setRepeat = [&](int key, bool on) {
    CColumn c = *definition->Column(key);
    c.repeat = on;
    definition->RemoveColumn(static_cast<uint16_t>(key));
    definition->AddColumn(static_cast<uint16_t>(key), c);
  };
  setRepeat(0, true);
  setRepeat(1, false);
  setRepeat(2, false);
  int shown = -1;
  bool untouched = false;
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kFormatsTab);
         // Repeat is on for the first column and off for the second, so the box shows the third
         // state.
         SelectOnly(d, 201, {0, 1});
         Notify(d, 201, LBN_SELCHANGE);
         shown = static_cast<int>(IsDlgButtonChecked(d.CurrentPage(), 161));
         SelectOnly(d, 201, {2});  // leaves the mixed state untouched
         Notify(d, 201, LBN_SELCHANGE);
         // Read after the selection has moved on, the point at which a wrong write of the mixed
         // state would have reached both columns.
         untouched = definition->Column(0)->repeat && !definition->Column(1)->repeat;
         SelectOnly(d, 201, {1, 2});
         Notify(d, 201, LBN_SELCHANGE);
         // The box is set for keys 1 and 2, which were both off, and leaving the page writes it to
         // both. Key 0 keeps the value it had.
         CheckDlgButton(d.CurrentPage(), 161, BST_CHECKED);
         d.SelectPage(kColumnsTab);
       }});
  EXPECT_EQ(shown, BST_INDETERMINATE);
  EXPECT_TRUE(untouched);
  EXPECT_TRUE(definition->Column(0)->repeat);
  EXPECT_TRUE(definition->Column(1)->repeat);
  EXPECT_TRUE(definition->Column(2)->repeat);
}

TEST_F(DefineDialog, ASubstituentPathGetsDbAndAnEmptyOneSwitchesTheOptionsOff) {
  AddColumns({1});
  std::string typed;
  bool addOn = true, promptOn = true, listOn = true, addChecked = true, captionOn = false, captionOff = false;
  Run({[&](CDefineTableDlg& d) {
         d.SelectPage(kOptionsTab);
         SetWindowTextA(PageItem(d, 179), "substituents");
         // Asks the page to check its text fields, which completes the path with ".db".
         SendMessageA(d.CurrentPage(), SarDlgValidateTextMessage(), 0, 0);
         typed = ItemText(d, 179);
         captionOn = IsWindowEnabled(PageItem(d, 240)) != FALSE;
         SetWindowTextA(PageItem(d, 179), "");
         // Leaving the emptied edit grays the options that need a substituent database and clears
         // the check of the Add box, 168.
         Notify(d, 179, EN_KILLFOCUS);
         addOn = IsWindowEnabled(PageItem(d, 168));
         promptOn = IsWindowEnabled(PageItem(d, 166));
         listOn = IsWindowEnabled(PageItem(d, 164));
         captionOff = !IsWindowEnabled(PageItem(d, 240));
         addChecked = IsDlgButtonChecked(d.CurrentPage(), 168) == BST_CHECKED;
       }});
  EXPECT_EQ(typed, "substituents.db");
  EXPECT_FALSE(addOn);
  EXPECT_FALSE(promptOn);
  EXPECT_FALSE(listOn);
  EXPECT_TRUE(captionOn) << "the if-no-abbreviation caption is live with its list";
  EXPECT_TRUE(captionOff) << "and grayed with it";
  EXPECT_FALSE(addChecked);
  EXPECT_EQ(definition->substituentDatabase, "");
}

}  // namespace

namespace {

// A first Browse on the Rgroup Options page takes the profile's choices
// for a new substituent database, its if-no-abbreviation choice included,
// even where the database turns out unusable (this host opens none).
TEST_F(DefineDialog, AFirstBrowseTakesTheProfilesIfNoAbbreviationChoice) {
  AddColumns({1});
  // A profile of the test's own, so that the choice below is read from it and the user's settings
  // stay as they are.
  std::string profile = GetTempFileNameText() + ".ini";
  app.SetProfileName(profile.c_str());
  WritePrivateProfileString("VOKA SAR Table 1.0", "IfNoSubstAbbreviation", "2", profile.c_str());
  // Differs from the 2 in the profile, so a selection of 2 can only have come from there.
  definition->ifNoAbbreviation = 0;
  std::string dir = ::testing::TempDir() + "define_browse_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  std::string chosen = dir + "substituents.db";
  // Creates an empty file, so that the Open box is given a path that exists.
  std::fclose(VokaFileOpen(chosen.c_str(), "wb"));
  int selected = -1;
  std::string path;
  Run({[&](CDefineTableDlg& d) {
    d.SelectPage(kOptionsTab);
    // Registered before the click on Browse, which returns only when the file box has closed.
    VokaAgentWhenWindow("#32770", "Open", [&](HWND box) {
      SetDlgItemTextA(box, edt1, chosen.c_str());
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    Click(d, 167);
    selected = static_cast<int>(SendMessageA(PageItem(d, 164), CB_GETCURSEL, 0, 0));
    path = ItemText(d, 179);
  }});
  std::filesystem::remove_all(dir);
  DeleteFile(profile.c_str());
  EXPECT_EQ(path, chosen);
  EXPECT_EQ(selected, 2) << "\"Use structure\" from the profile";
}

}  // namespace

namespace {

// The footnote bond length is read when the Rgroup Options page is left: a
// text that is not wholly a number keeps the user on the page.
TEST_F(DefineDialog, AFootnoteBondLengthThatIsNoNumberKeepsTheUserOnThePage) {
  AddColumns({1});
  // Differs from both texts typed below, so the definition shows whether either was stored.
  definition->footnoteBondLength = 0.25;
  bool stayed = false, left = false;
  double afterBad = 0;
  Run({[&](CDefineTableDlg& d) { d.SelectPage(kOptionsTab); },
       [&](CDefineTableDlg& d) {
         // Keeps the window of the Options page, to tell by comparison whether the tab change went
         // through.
         HWND options = d.CurrentPage();
         // Begins with a number but does not end as one. It is refused as a whole, and the
         // definition keeps 0.25.
         SetWindowTextA(PageItem(d, 224), "0.4x");
         d.SelectPage(kColumnsTab);
         stayed = d.CurrentPage() == options;
         afterBad = definition->footnoteBondLength;
         SetWindowTextA(PageItem(d, 224), "0.4");
         d.SelectPage(kColumnsTab);
         left = d.CurrentPage() != options;
       }});
  // One message in all: the second attempt, with 0.4, leaves the page without any.
  EXPECT_EQ(Boxes("Please enter a number."), 1);
  EXPECT_TRUE(stayed);
  EXPECT_DOUBLE_EQ(afterBad, 0.25);
  EXPECT_TRUE(left);
  EXPECT_DOUBLE_EQ(definition->footnoteBondLength, 0.4);
}

}  // namespace

namespace {

// Each control of the Rgroup Options page set away from the definition's
// value and read back once the page is left.
TEST_F(DefineDialog, EachOptionReachesTheDefinition) {
  // The linked structure case needs a second structure field to choose, so the product is added
  // too. The tree is new after this call and has to be built before the dialog runs.
  AddStructureFields(true);
  ASSERT_EQ(tree->BuildFieldTree(), 1);
  QELBuildFontList();
  VokaFontChooser before = VokaSetFontChooser(QELChooseFont);
  auto list = ChooseListEntry;
  // control is passed on to set, so that one helper such as the list chooser can serve several
  // cases.
  struct Case {
    const char* what;
    int control;
    std::function<void(CDefineTableDlg&, int)> set;
    std::function<bool(const CTableDefinition&)> took;
  } cases[] = {
      {"footnote table", 165,
       [](CDefineTableDlg& d, int id) { CheckDlgButton(d.CurrentPage(), id, BST_CHECKED); },
       [](const CTableDefinition& t) { return t.writeFootnotes; }},
      {"footnote hydrogen labels", 227, list(2), [](const CTableDefinition& t) { return t.footnoteHydrogenLabels == 2; }},
      {"mappings", 211, list(1), [](const CTableDefinition& t) { return t.includeMappings == 1; }},
      {"linked structure", 184, list(1), [](const CTableDefinition& t) { return t.rgroupLinkPath == "Product"; }},
      {"footnote font", 150,
       [](CDefineTableDlg& d, int id) {
         AnswerFontDialogTimes14();
         Click(d, id);
         EXPECT_EQ(ItemText(d, 151), "Times New Roman, 14 point");
       },
       [](const CTableDefinition& t) { return t.footnoteFontFace == "Times New Roman" && t.footnoteFontSize == 140; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    definition = std::make_unique<CTableDefinition>(app);
    // These start values differ from what the cases set, so a control that is not stored fails its
    // case.
    definition->writeFootnotes = false;
    definition->footnoteHydrogenLabels = 0;
    definition->includeMappings = 0;
    AddColumns({1});
    Run({[&](CDefineTableDlg& d) {
      d.SelectPage(kOptionsTab);
      c.set(d, c.control);
      d.SelectPage(kColumnsTab);
    }});
    EXPECT_TRUE(c.took(*definition));
  }
  VokaSetFontChooser(before);
  QELFreeFontLists();
}

// Move Up with the first column among the selection moves nothing and
// leaves the busy count where it was; switching the hierarchy display
// keeps the selected fields selected where they are still shown.
TEST_F(DefineDialog, MoveUpFromTheTopChangesNothingAndTheHierarchyKeepsTheSelection) {
  AddColumns({1, 2, 3});
  std::vector<int> afterMove;
  int busy = -1;
  std::vector<std::string> selectedAfter;
  Run({[&](CDefineTableDlg& d) {
    // Row 0 is at the top and cannot move, and so row 2 may not move either: order and selection
    // both stay as they are.
    SelectOnly(d, 201, {0, 2});
    // The count is taken right before the click, so that only what Move Up itself leaves behind is
    // measured.
    int before = app.busyCount;
    Click(d, 140);
    busy = app.busyCount - before;
    afterMove = Selected(d, 201);
    // The hierarchy is still off here, so the names carry no tabs. After the switch the same
    // fields are listed with one tab for each level: Name with one and IC50, below Assay, with
    // two.
    SelectOnly(d, 200, {AvailableIndex(d, "Name"), AvailableIndex(d, "IC50")});
    CheckDlgButton(d.CurrentPage(), 104, BST_CHECKED);
    Click(d, 104);
    for (int i : Selected(d, 200)) {
      char text[128] = "";
      SendMessageA(PageItem(d, 200), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      selectedAfter.emplace_back(text);
    }
  }});
  EXPECT_EQ(ColumnFields(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(afterMove, (std::vector<int>{0, 2}));
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(selectedAfter, (std::vector<std::string>{"\tName", "\t\tIC50"}));
}

}  // namespace

namespace {

// What each control of the Column Formats page sets: the selected column
// of the definition gets it when the user leaves the page. The column is a
// structure column, so the structure group's controls are live; each case
// changes one control away from the column's own value.
TEST_F(DefineDialog, EachFormatControlReachesTheSelectedColumn) {
  AddStructureFields(false);
  ASSERT_EQ(tree->BuildFieldTree(), 1);
  // The host program's Font dialog answers the Font button.
  QELBuildFontList();
  VokaFontChooser before = VokaSetFontChooser(QELChooseFont);
  auto list = ChooseListEntry;
  // Sets the box to the opposite of its present state, so the case holds whatever the column's
  // default is. The result is then compared with the column as it was before.
  auto toggle = [](CDefineTableDlg& d, int id) {
    CheckDlgButton(d.CurrentPage(), id, IsDlgButtonChecked(d.CurrentPage(), id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  };
  struct Case {
    const char* what;
    int control;
    std::function<void(CDefineTableDlg&, int)> set;
    std::function<bool(const CColumn& before, const CColumn& after)> took;
  } cases[] = {
      {"number format", 102, list(3), [](const CColumn&, const CColumn& c) { return c.numberFormat == 3; }},
      {"horizontal alignment", 148, list(2), [](const CColumn&, const CColumn& c) { return c.horizontalAlign == 2; }},
      {"vertical alignment", 216, list(2), [](const CColumn&, const CColumn& c) { return c.verticalAlign == 2; }},
      {"hydrogen labels", 233, list(3), [](const CColumn&, const CColumn& c) { return c.hydrogenLabels == 3; }},
      {"wrap", 149, toggle, [](const CColumn& b, const CColumn& c) { return c.wrap != b.wrap; }},
      {"no chiral flag", 232, toggle, [](const CColumn& b, const CColumn& c) { return c.noChiral != b.noChiral; }},
      {"bond length", 175, [](CDefineTableDlg& d, int id) { SetWindowTextA(PageItem(d, id), "0.55"); },
       [](const CColumn&, const CColumn& c) { return c.stdBondLength == 0.55; }},
      {"font", 150,
       [](CDefineTableDlg& d, int id) {
         AnswerFontDialogTimes14();
         Click(d, id);
       },
       [](const CColumn&, const CColumn& c) { return c.fontFace == "Times New Roman" && c.fontSize == 140; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    definition = std::make_unique<CTableDefinition>(app);
    // Field 8 is the structure field added at the top of the test.
    AddColumns({8});
    // A copy, because the dialog changes the definition's own column.
    const CColumn before = *definition->Column(0);
    std::string font;
    Run({[&](CDefineTableDlg& d) {
      d.SelectPage(kFormatsTab);
      SelectOnly(d, 201, {0});
      // SelectOnly brings no notice by itself, and the page fills its controls for the column only
      // when it gets one.
      Notify(d, 201, LBN_SELCHANGE);
      font = ItemText(d, 151);
      c.set(d, c.control);
      d.SelectPage(kColumnsTab);
    }});
    // The page describes the column's font by face and size in points, for which the tenths are
    // divided by 10.
    EXPECT_EQ(font, before.fontFace + ", " + std::to_string(before.fontSize / 10) + " point");
    ASSERT_NE(definition->Column(0), nullptr);
    EXPECT_TRUE(c.took(before, *definition->Column(0)));
  }
  VokaSetFontChooser(before);
  QELFreeFontLists();
}

// The structure group's captions are grayed with its controls while no
// structure column is selected; "Display columns by label" shows the
// labels.
TEST_F(DefineDialog, TheStructureGroupFollowsTheSelectionAndTheListShowsLabelsOnRequest) {
  AddStructureFields(false);
  ASSERT_EQ(tree->BuildFieldTree(), 1);
  AddColumns({2, 8});
  CColumn named = *definition->Column(0);
  // The label differs from the field's name, so the text of the first list item tells which of the
  // two is shown.
  named.label = "Compound";
  definition->RemoveColumn(0);
  definition->AddColumn(0, named);
  std::vector<bool> enabled[2];
  std::string first, byName, byLabel;
  Run({[&](CDefineTableDlg& d) {
    d.SelectPage(kFormatsTab);
    // Column 0 is the Name field and column 1 the structure; enabled[column] collects the state of
    // the same five controls for each.
    for (int column : {0, 1}) {
      SelectOnly(d, 201, {column});
      Notify(d, 201, LBN_SELCHANGE);
      for (int id : {234, 233, 176, 175, 232}) enabled[column].push_back(IsWindowEnabled(PageItem(d, id)) != FALSE);
    }
    CheckDlgButton(d.CurrentPage(), 193, BST_CHECKED);
    Click(d, 193);
    char text[64] = "";
    SendMessageA(PageItem(d, 201), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    first = text;
    // The Columns page's own box shows the labels in its list too.
    d.SelectPage(kColumnsTab);
    // Taken off and put on again here, so both texts are seen on this page as well. The last
    // state, checked, is the one the definition has to keep.
    CheckDlgButton(d.CurrentPage(), 193, BST_UNCHECKED);
    Click(d, 193);
    SendMessageA(PageItem(d, 201), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    byName = text;
    CheckDlgButton(d.CurrentPage(), 193, BST_CHECKED);
    Click(d, 193);
    SendMessageA(PageItem(d, 201), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    byLabel = text;
  }});
  EXPECT_EQ(enabled[0], std::vector<bool>(5, false));
  EXPECT_EQ(enabled[1], std::vector<bool>(5, true));
  EXPECT_EQ(first, "Compound");
  EXPECT_EQ(byName, "Name");
  EXPECT_EQ(byLabel, "Compound");
  EXPECT_TRUE(definition->displayColumnsByLabel);
}

}  // namespace

namespace {

// Help on each page opens the add-in's help at that page's topic.
TEST_F(DefineDialog, HelpOnEachPageOpensItsTopic) {
  AddColumns({1});
  // The topics follow the order of the tabs; 9005 is the number the Table Format page passes to
  // its base class.
  const std::pair<Tab, ULONG_PTR> cases[] = {
      {kColumnsTab, 9003}, {kFormatsTab, 9004}, {kTableTab, 9005}, {kCoreTab, 9006}, {kOptionsTab, 9007}};
  for (const auto& [tab, topic] : cases) {
    SCOPED_TRACE(topic);
    // Without the reset, the request of the case before could stand in for one that was never
    // made.
    VokaResetHelpRequests();
    // The tab is copied into a capture of its own because C++17 does not let a lambda capture a
    // structured binding directly.
    Run({[&, tab = tab](CDefineTableDlg& d) {
      d.SelectPage(tab);
      Click(d, 243);
    }});
    VokaHelpRequest r;
    ASSERT_TRUE(VokaLastHelpRequest(&r));
    EXPECT_EQ(r.command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(r.data, topic);
  }
}

}  // namespace
