// The Table Properties dialog in the running program: the title and the
// Next and Previous buttons by scope, adding a parent field's columns, and
// the query rows kept while the columns keep their fields.
#include "base/forms/form_drawing.h"
#include "base/forms/table_record.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fontdialog/font_dialog.h"
#include "core/styledtext/edit_text.h"
#include "base/forms/table_rows.h"
#include "base/properties/structure_display_edit.h"
#include "base/properties/table_properties.h"
#include "base/settings/apply_settings.h"
#include "base/settings/pen_tables.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "base/settings/settings_dialogs.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives each test an empty form in a running program and the means to drive a modal dialog. A test
// queues its steps with When, then calls EditTableProperties, which returns once a step has closed
// the dialog; the results are read from the form after that.
class TableDialog : public BaseProgramTest {
 protected:
  // The program and its database come first, since the window and the field numbers depend on
  // them. The remembered tab is reset because it outlives a dialog, and a previous test could
  // otherwise decide the first page.
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(Database("a.db")), 1);
    window_ = Windows()[0];
    form_ = NewEmptyForm(3);
    ASSERT_NE(form_, 0u);
    SetLastTablePropertiesTabForTest(0);
    VokaTestAgentEnable(true);
  }
  // The form goes before the program that it was made in. The check for 0 covers a SetUp that
  // stopped before making one.
  void TearDown() override {
    if (form_ != 0) FreeForm(form_);
    BaseProgramTest::TearDown();
  }
  // The pointer is good only while the form stays locked; Done gives back one lock. Column data
  // needs LockFormObj on top of this.
  FormObject* Table() { return FormObjAt(static_cast<FormRecord*>(QELGlobalLock(form_)), 0); }
  void Done() { QELGlobalUnlock(form_); }
  // Appends a table with exactly the given fields as columns. A field of -1 makes a column without
  // a field, and an empty list makes a table without columns.
  void AddTable(const std::vector<int32_t>& fields) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    // The scratch object serves only to have NewTableBlock build a block, whose handle is then
    // passed to the real object.
    FormObject scratch{};
    scratch.kind = kObjTable;
    NewTableBlock(&scratch);
    RECT r{0, 0, 4000, 2000};
    FormObject* table = AddFormObj(form, kObjTable, &r, nullptr, scratch.data);
    ASSERT_NE(table, nullptr);
    while (GetTableColumnCount(table) > 0) DeleteTableColumn(table, 0);
    // The columns that came with the new block are gone by now, so column numbers in the tests
    // match positions in the list.
    for (int32_t f : fields) AppendTableColumn(table, f, 1000);
    QELGlobalUnlock(form_);
  }
  // Queues a step that receives the dialog's window. It must be called before the dialog opens,
  // because the opening call does not return until the dialog is closed.
  void When(std::function<void(HWND)> step) {
    // The step is copied because this function has returned by the time it runs. Variables the
    // step captures by reference live in the test, which is still waiting in EditTableProperties.
    VokaAgentAddStep([step] {
      HWND found = 0;
      for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
        // Both titles are accepted since the title depends on what is selected, and tests for
        // either scope use this helper.
        if (w.text == "Table Properties" || w.text == "Column Properties") found = w.hwnd;
      }
      ASSERT_NE(found, 0u);
      step(found);
    });
  }
  // The n-th top item of the Field Name page's tree.
  static HTREEITEM TreeItem(HWND d, int32_t n) {
    HWND tree = GetDlgItem(d, 110);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // Counts n down along the top items, so 0 is "(no field)" and 1 the root; too large an n ends
    // in null.
    while (item != nullptr && n-- > 0)
      item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    return item;
  }
  // The Field Name page's tree item of a field under the root.
  static HTREEITEM FieldItem(HWND d, const char* name) {
    HWND tree = GetDlgItem(d, 110);
    // Under the root: MOL and SOURCE, in the definition's order.
    HTREEITEM root = TreeItem(d, 1);
    if (root == nullptr) return nullptr;
    // The root has to be open before a child can be clicked: a tree view gives no rectangle for an
    // item under a closed parent.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
    HTREEITEM found = nullptr;
    for (HTREEITEM at = child; at != nullptr;
         at = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(at)))) {
      char text[64] = {};
      TVITEMA tv{};
      tv.mask = TVIF_TEXT;
      tv.hItem = at;
      tv.pszText = text;
      tv.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
      // The search is case-sensitive and matches part of the text; the last match wins. Callers
      // pass the tree's spelling, "mol", although the column list shows "MOL".
      if (std::string(text).find(name) != std::string::npos) found = at;
    }
    return found;
  }
  // A double click on a field's tree item, as the mouse gives it.
  static void DoubleClickField(HWND d, const char* name) {
    HWND tree = GetDlgItem(d, 110);
    HTREEITEM found = FieldItem(d, name);
    ASSERT_NE(found, nullptr) << name;
    // TVM_GETITEMRECT takes the item handle in the first bytes of the rectangle it is about to
    // fill, so the handle is written there first.
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = found;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    // TRUE in the call above asked for the text's rectangle alone, so its middle is a point on the
    // field's name.
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    VokaAgentAdvanceClock(2000);
    VokaAgentDoubleClick(tree, x, y, VOKA_BUTTON_LEFT);
  }
  // Returns at most 127 characters, and an empty string if the control is empty or not on the
  // dialog.
  static std::string Text(HWND d, int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
  // The next font dialog gets the size and OK; the face it offered goes to
  // *offered.
  static void AnswerFontDialog(const char* size, std::string* offered) {
    // Must be called before the font button is pressed: the press does not return until the font
    // dialog has closed. The offered string is written from inside that dialog and has to live
    // that long.
    VokaAgentWhenWindow(nullptr, "Font", [size, offered](HWND font) {
      char face[40] = {};
      GetDlgItemTextA(font, kQELFontFace, face, sizeof face);
      *offered = face;
      // The size is typed in points while the records keep tenths, so "24" ends up as 240. The
      // face is left as offered, which keeps an undecided face undecided.
      SetDlgItemTextA(font, kQELFontSize, size);
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    });
  }
  std::string Title(HWND d) {
    char t[64] = {};
    GetWindowTextA(d, t, sizeof t);
    return t;
  }

  QELWindowRecord* window_ = nullptr;
  // 0 means no form. Tests that try several tables free this one and put a new form in its place,
  // and TearDown frees the last.
  QELGlobalHandle form_ = 0;
};

// With a single column there is nowhere to go, so Next (1003) and Previous (1004) are both off.
// They start as true here so that the step has to prove them off.
TEST_F(TableDialog, AOneColumnTableHasNoNextOrPrevious) {
  AddTable({DSGetFieldNumber("SOURCE")});
  std::string title;
  bool next = true, previous = true;
  When([&](HWND d) {
    title = Title(d);
    next = IsWindowEnabled(GetDlgItem(d, 1003));
    previous = IsWindowEnabled(GetDlgItem(d, 1004));
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(title, "Table Properties");
  EXPECT_FALSE(next);
  EXPECT_FALSE(previous);
}

// A single selected column narrows the dialog to that column. Cancel drops the edited copy, yet
// the selection that Next moved in the form window stays moved.
TEST_F(TableDialog, OneSelectedColumnOfThreeIsColumnProperties) {
  int32_t source = DSGetFieldNumber("SOURCE");
  AddTable({source, -1, DSGetFieldNumber("MOL")});
  FormObject* table = Table();
  LockFormObj(table);
  // This flag is how the form tells the dialog its scope; with no column flagged the dialog edits
  // the whole table.
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  std::string title;
  bool next = false;
  When([&](HWND d) {
    title = Title(d);
    // Read before Next is sent, while column 1 is current and a further column lies ahead.
    next = IsWindowEnabled(GetDlgItem(d, 1003));
    SendMessageA(d, WM_COMMAND, 1003, 0);  // on to the third column
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(title, "Column Properties");
  EXPECT_TRUE(next);
  table = Table();
  LockFormObj(table);
  std::vector<int32_t> fields;
  for (int32_t c = 0; c < 3; ++c) fields.push_back(TableColumn(table->table, c)->display.field);
  bool left = TableColumn(table->table, 1)->flags & kColumnPartSelected;
  bool reached = TableColumn(table->table, 2)->flags & kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(fields, (std::vector<int32_t>{source, -1, DSGetFieldNumber("MOL")})) << "Cancel: the columns are as they were";
  // The form window's selection followed Next, as the user saw it move.
  EXPECT_FALSE(left);
  EXPECT_TRUE(reached);
}

// Adding the root stands for adding each of its fields that has no column yet. The change of
// columns then throws the query rows back to the start.
TEST_F(TableDialog, AddingTheRootAddsTheMissingColumnsAndDropsTheQueryRows) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t root = DSGetFieldParent(source);
  AddTable({source});
  FormObject* table = Table();
  LockFormObj(table);
  // 7 is a mark: if it is 0 afterwards, the rows were made anew.
  table->table->sets[1].firstRow = 7;
  UnlockFormObj(table);
  Done();
  When([&](HWND d) {
    // "Database fields" is the field tree: the root is its second top
    // item, after "(no field)".
    HTREEITEM item = TreeItem(d, 1);
    ASSERT_NE(item, nullptr);
    // Add works on the tree's selected item, so the root is selected before the button's command
    // is sent.
    SendMessageA(GetDlgItem(d, 110), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageA(d, WM_COMMAND, 113, 0);
    // The root offers MOL and SOURCE; SOURCE is there already, so one column becomes two and not
    // three.
    EXPECT_EQ(SendMessageA(GetDlgItem(d, 111), LB_GETCOUNT, 0, 0), 2);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  (void)root;
  table = Table();
  EXPECT_EQ(GetTableColumnCount(table), 2);
  LockFormObj(table);
  EXPECT_EQ(TableColumn(table->table, 1)->display.field, DSGetFieldNumber("MOL"));
  EXPECT_EQ(table->table->sets[1].firstRow, 0) << "new columns, new rows";
  UnlockFormObj(table);
  Done();
}

// A double click on a field of the tree adds its column, as Add does.
TEST_F(TableDialog, ADoubleClickOnAFieldAddsItsColumn) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({source});
  int32_t columns = 0;
  When([&](HWND d) { DoubleClickField(d, "mol"); });
  // The list is read in a step of its own, so that the dialog can handle the double click before
  // the count is taken.
  When([&](HWND d) {
    columns = static_cast<int32_t>(SendMessageA(GetDlgItem(d, 111), LB_GETCOUNT, 0, 0));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(columns, 2);
  FormObject* table = Table();
  EXPECT_EQ(GetTableColumnCount(table), 2);
  LockFormObj(table);
  EXPECT_EQ(TableColumn(table->table, 1)->display.field, mol);
  UnlockFormObj(table);
  Done();
}

// A double click on a field that already has a column adds nothing.
TEST_F(TableDialog, AFieldThatHasAColumnIsNotAddedAgain) {
  // The table starts with the very field that is double-clicked, so a count of 2 would mean a
  // duplicate column.
  int32_t source = DSGetFieldNumber("SOURCE");
  AddTable({source});
  int32_t columns = 0;
  When([&](HWND d) { DoubleClickField(d, "source"); });
  When([&](HWND d) {
    columns = static_cast<int32_t>(SendMessageA(GetDlgItem(d, 111), LB_GETCOUNT, 0, 0));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(columns, 1);
  FormObject* table = Table();
  EXPECT_EQ(GetTableColumnCount(table), 1);
  Done();
}

// Replace with a field that another column already shows changes nothing:
// neither the list nor the columns.
TEST_F(TableDialog, ReplaceRefusesAFieldAnotherColumnHas) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({source, mol});
  std::string kept;
  When([&](HWND d) {
    HWND tree = GetDlgItem(d, 110);
    HTREEITEM item = FieldItem(d, "mol");
    ASSERT_NE(item, nullptr);
    // Selecting the item alone changes no column; it sets what Replace will try to put into column
    // 0.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageA(d, WM_COMMAND, 115, 0);  // Replace, on column 0
    char text[128] = {};
    // The list is read before OK to show that the refusal is visible in the dialog, not just in
    // the table stored later.
    SendMessageA(GetDlgItem(d, 111), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    kept = text;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_NE(kept.find("SOURCE"), std::string::npos) << kept;
  FormObject* table = Table();
  ASSERT_EQ(GetTableColumnCount(table), 2);
  LockFormObj(table);
  // Both columns are checked because a wrong replace could leave MOL twice or exchange the two.
  EXPECT_EQ(TableColumn(table->table, 0)->display.field, source);
  EXPECT_EQ(TableColumn(table->table, 1)->display.field, mol);
  UnlockFormObj(table);
  Done();
}

// The Field Name page's column list: a typed label stays with its column
// when another column is chosen, the reorder buttons move the chosen
// column, and Delete drops the current one; only OK brings the copy to
// the form.
TEST_F(TableDialog, LabelsFollowTheirColumnsThroughChoosingMovingAndDeleting) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({source, mol, -1});
  // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Without it
  // the page would go on editing the previous column.
  auto choose = [](HWND d, int32_t c) {
    SendMessageA(GetDlgItem(d, 111), LB_SETCURSEL, static_cast<WPARAM>(c), 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(111, LBN_SELCHANGE), 0);
  };
  auto listText = [](HWND d, int32_t c) {
    char text[128] = {};
    SendMessageA(GetDlgItem(d, 111), LB_GETTEXT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  // Everything the page shows is collected during the step and checked after the dialog has
  // closed.
  std::string labelOfMol, firstAfterUp, labelAfterUp, labelAfterDelete;
  int32_t chosenAfterUp = -1, countAfterDelete = 0;
  bool upAtTop = true;
  When([&](HWND d) {
    TypeIntoItem(d, 120, "Origin");  // column 0, SOURCE
    choose(d, 1);                    // MOL
    // Read before anything is typed for MOL, so it would show "Origin" if the first label had
    // leaked into the next column.
    labelOfMol = Text(d, 120);
    TypeIntoItem(d, 120, "Structure");
    SendMessageA(d, WM_COMMAND, 163, 0);  // MOL up
    firstAfterUp = listText(d, 0);
    // The selection has to travel with the moved column. If it stayed on row 1, the next command
    // would act on SOURCE.
    chosenAfterUp = static_cast<int32_t>(SendMessageA(GetDlgItem(d, 111), LB_GETCURSEL, 0, 0));
    labelAfterUp = Text(d, 120);
    SendMessageA(d, WM_COMMAND, 163, 0);  // already at the top: nothing
    upAtTop = listText(d, 0).find("MOL") != std::string::npos;
    choose(d, 2);  // the column without field
    // The order is now MOL, SOURCE, no field. Deleting row 2 leaves two rows, and the last of
    // them, SOURCE, becomes the current one.
    SendMessageA(d, WM_COMMAND, 114, 0);
    countAfterDelete = static_cast<int32_t>(SendMessageA(GetDlgItem(d, 111), LB_GETCOUNT, 0, 0));
    labelAfterDelete = Text(d, 120);  // the new last column, SOURCE
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(labelOfMol, "MOL");  // its own label, not the one typed for SOURCE
  EXPECT_NE(firstAfterUp.find("MOL"), std::string::npos) << firstAfterUp;
  EXPECT_EQ(chosenAfterUp, 0);
  EXPECT_EQ(labelAfterUp, "Structure");
  EXPECT_TRUE(upAtTop);
  EXPECT_EQ(countAfterDelete, 2);
  EXPECT_EQ(labelAfterDelete, "Origin");
  FormObject* table = Table();
  ASSERT_EQ(GetTableColumnCount(table), 2);
  LockFormObj(table);
  char first[64] = {}, second[64] = {};
  EXPECT_EQ(TableColumn(table->table, 0)->display.field, mol);
  EXPECT_EQ(TableColumn(table->table, 1)->display.field, source);
  // A column may have no label, in which case the buffer stays empty and the comparison below
  // fails plainly.
  if (TableColumn(table->table, 0)->label) QELEditTextToStr(TableColumn(table->table, 0)->label, first, sizeof first);
  if (TableColumn(table->table, 1)->label) QELEditTextToStr(TableColumn(table->table, 1)->label, second, sizeof second);
  UnlockFormObj(table);
  Done();
  EXPECT_STREQ(first, "Structure");
  EXPECT_STREQ(second, "Origin");
}

// Next on Chem Display passes over a column whose field shows no
// structure, in either direction, and OK leaves the column reached selected.
TEST_F(TableDialog, NextOnChemDisplayPassesOverAColumnWithoutStructure) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  // The column without a structure sits between two with one, so both directions have to step over
  // it.
  AddTable({mol, source, mol});
  FormObject* table = Table();
  LockFormObj(table);
  TableColumn(table->table, 0)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  // Tab 3 is Chem Display, the page that SOURCE cannot show.
  SetLastTablePropertiesTabForTest(3);
  std::vector<std::string> reached;
  // Which columns of the form's table show selected while the dialog runs.
  auto shownSelected = [&] {
    FormObject* shown = Table();
    LockFormObj(shown);
    std::string marks;
    // A column counts as shown only if all the bits of 0x13008 are set; a part of them gives a
    // dot.
    for (int32_t c = 0; c < 3; ++c) marks += (TableColumn(shown->table, c)->flags & 0x13008u) == 0x13008u ? "x" : ".";
    UnlockFormObj(shown);
    Done();
    return marks;
  };
  std::vector<std::string> marks;
  When([&](HWND d) {
    // The movement wraps round the ends: Next goes from 0 to 2, Next from 2 back to 0, and
    // Previous from 0 to 2 again.
    for (int command : {1003, 1003, 1004}) {
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(command), 0);
      // The page is checked at each stop, since landing on column 1 would force the dialog off
      // Chem Display.
      reached.push_back(QELGetCurrentTabPage(qelRecordOfWindow(d)) == 3 ? "chem" : "other");
      marks.push_back(shownSelected());
    }
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(reached, (std::vector<std::string>{"chem", "chem", "chem"}));
  table = Table();
  LockFormObj(table);
  std::vector<bool> selected;
  for (int32_t c = 0; c < 3; ++c) selected.push_back((TableColumn(table->table, c)->flags & kColumnPartSelected) != 0);
  UnlockFormObj(table);
  Done();
  // 0, then 2 (1 passed over), 0, and back to 2.
  EXPECT_EQ(selected, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(marks, (std::vector<std::string>{"..x", "x..", "..x"})) << "the form window follows";
}

// The Function page: a whole table gives its PL function to every column
// and has no column name to edit; one chosen column takes its column name
// and a Calculation default only once the expression is valid.
TEST_F(TableDialog, TheFunctionPageGivesTheTableOrTheChosenColumnItsSettings) {
  // Runs the dialog twice on one table, first with the whole table as its scope and then with
  // column 1 selected, to show which settings each scope can reach.
  int32_t source = DSGetFieldNumber("SOURCE");
  AddTable({source, -1});
  bool nameOpenForTable = true;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 4));
    nameOpenForTable = IsWindowEnabled(GetDlgItem(d, 413)) != 0;
    // 414 holds the PL function. With the whole table in scope the text goes to both columns.
    TypeIntoItem(d, 414, "Checked");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  FormObject* table = Table();
  LockFormObj(table);
  // The texts are copied into strings before the unlock, as the column records may not be read
  // after it.
  std::string first = TableColumn(table->table, 0)->trigger, second = TableColumn(table->table, 1)->trigger;
  // Narrows the second run to column 1; that run is expected to leave the other column's name
  // empty.
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  EXPECT_FALSE(nameOpenForTable);
  EXPECT_EQ(first, "Checked");
  EXPECT_EQ(second, "Checked");

  bool stayed = false;
  std::string said;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 4));
    TypeIntoItem(d, 413, "TOTAL");
    // A popup choice is sent as the popup's base number plus the item, here item 5 of 28160.
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(28160 + 5), kPopupChoiceEvent);  // Calculation
    TypeIntoItem(d, 412, "1 +");
    // The messages pile up over the whole test, so only the text after this length belongs to the
    // OK that follows.
    size_t before = Messages().size();
    // "1 +" is incomplete, so this OK must report it and keep the dialog; the second OK, with "1 +
    // 2", closes it.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    said = Messages().substr(before);
    // Taken between the two OKs, since the window is gone after the second.
    stayed = IsWindow(d) != 0;
    TypeIntoItem(d, 412, "1 + 2");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_TRUE(stayed);
  EXPECT_NE(said.find("The query"), std::string::npos) << said;
  table = Table();
  LockFormObj(table);
  const ColumnRecord* column = TableColumn(table->table, 1);
  std::string name = column->name, text = column->display.defaultStr;
  int32_t kind = column->display.defaultKind;
  std::string otherName = TableColumn(table->table, 0)->name;
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(name, "TOTAL");
  // The popup's item 5 is stored as kind 4, so item numbers and stored kinds must not be mixed.
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(text, "1 + 2");
  EXPECT_EQ(otherName, "") << "the other column keeps its name";
}

// Border/Pattern: the header bar and row divider boxes open their line
// popups only while they are checked (or grey); a line chosen there and
// the border colour reach the table.
TEST_F(TableDialog, TheHeaderAndRowBoxesOpenTheirLinePopups) {
  AddTable({DSGetFieldNumber("SOURCE")});
  FormObject* table = Table();
  LockFormObj(table);
  // Header on and dividers off give the two popups opposite states. Both clicks then reverse them,
  // so open and closed are each seen for both.
  table->table->showHeader = 1;
  table->table->rowDividers = 0;
  UnlockFormObj(table);
  Done();
  std::vector<bool> open;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 2));
    // Notes one popup of each box, and it is called before and after the clicks; that makes four
    // entries in the order header, row, header, row.
    auto look = [&] {
      open.push_back(IsWindowEnabled(GetDlgItem(d, 11008)) != 0);  // header line width
      open.push_back(IsWindowEnabled(GetDlgItem(d, 12032)) != 0);  // row divider style
    };
    look();
    SendMessageA(d, WM_COMMAND, 229, 0);  // header bar off
    SendMessageA(d, WM_COMMAND, 228, 0);  // row dividers on
    look();
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(12032 + 2), kPopupChoiceEvent);  // dashed
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(12288 + 3), kPopupChoiceEvent);  // red border
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(open, (std::vector<bool>{true, false, false, true}));
  table = Table();
  LockFormObj(table);
  int32_t header = table->table->showHeader, rows = table->table->rowDividers, style = table->table->dataStyle;
  // The border colour is kept in the form object itself, while the header and divider settings are
  // in the table block.
  COLORREF border = table->penColor;
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(header, 0);
  EXPECT_EQ(rows, 1);
  // The popup's item number indexes the pen table, so item 2 is compared with GetPenStyle(2) and
  // item 3 with GetPenColor(3).
  EXPECT_EQ(style, GetPenStyle(2));
  EXPECT_EQ(border, GetPenColor(3));
}

// One chosen column of a table whose columns differ in their dividers:
// the divider box shows that column's own divider, not the table's mixed
// state, and the table's lines stay closed.
TEST_F(TableDialog, OneColumnsDividerBoxShowsItsOwnDivider) {
  int32_t source = DSGetFieldNumber("SOURCE");
  AddTable({source, -1, DSGetFieldNumber("MOL")});
  FormObject* table = Table();
  LockFormObj(table);
  // Column 0 has a divider and the others have none, so the table as a whole is mixed while the
  // chosen column 1 has a clear state of its own.
  TableColumn(table->table, 0)->flags |= kColumnDivider;
  TableColumn(table->table, 1)->flags &= ~kColumnDivider;
  TableColumn(table->table, 2)->flags &= ~kColumnDivider;
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  // 2 is the mixed state. A box that took its state from the table would show grey.
  table->table->dividerState = 2;
  UnlockFormObj(table);
  Done();
  // 99 is no button state, so the check fails if the step never ran.
  UINT shown = 99;
  bool headerOpen = true;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 2));
    shown = IsDlgButtonChecked(d, 227);
    headerOpen = IsWindowEnabled(GetDlgItem(d, 229)) != 0;
    // The box goes from unchecked to checked, and OK gives the divider to column 1 alone; columns
    // 0 and 2 keep theirs as they were.
    SendMessageA(d, WM_COMMAND, 227, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(shown, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(headerOpen);
  table = Table();
  LockFormObj(table);
  bool first = TableColumn(table->table, 0)->flags & kColumnDivider, second = TableColumn(table->table, 1)->flags & kColumnDivider,
       third = TableColumn(table->table, 2)->flags & kColumnDivider;
  UnlockFormObj(table);
  Done();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second) << "the click decided the chosen column";
  EXPECT_FALSE(third);
}

// The Function page of a whole table: columns of different field types
// offer no default data kind but "None"; columns of one type offer what
// suits it, and a column without field everything.
TEST_F(TableDialog, DefaultKindsFollowTheColumnsFieldTypes) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  struct Case {
    std::vector<int32_t> fields;
    std::string offered;  // Today's Date, String, Sketch, Calculation
  };
  // One digit stands for each of four kinds, 1 for offered. SOURCE alone allows String (0100), MOL
  // alone Sketch (0010), and together they have nothing in common (0000).
  const std::vector<Case> cases = {{{source, mol}, "0000"}, {{source}, "0100"}, {{mol}, "0010"}, {{-1}, "1111"}};
  for (const Case& c : cases) {
    // Each case needs a form whose object 0 is its own table, because the dialog is opened on
    // object 0.
    if (form_ != 0) FreeForm(form_);
    form_ = NewEmptyForm(3);
    AddTable(c.fields);
    std::string offered;
    When([&](HWND d) {
      ASSERT_TRUE(GoToTabPage(d, 4));
      // The popup's definition is asked while the page is shown, as the page decides there which
      // items are disabled.
      int32_t def = QELPopupFindDef(28160);
      for (int32_t entry = 2; entry <= 5; ++entry) offered += QELPopupIsItemDisabled(def, entry) ? "0" : "1";
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EditTableProperties(window_, form_, 0, 0);
    EXPECT_EQ(offered, c.offered) << c.fields.size() << " columns, first " << c.fields[0];
  }
}

// Data/Label: one chosen column shows its field, type and label, and a
// structure column has no data font; the whole table shows none of them.
TEST_F(TableDialog, DataLabelShowsTheFieldOfOneChosenColumnOnly) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({source, mol});
  // The texts are empty and the states false at the start, so the checks for true and for
  // non-empty text prove that the step ran.
  struct Seen {
    std::string field, type;
    bool label = false, dataFont = false;
  };
  // Used for both runs so that they read the same controls: field 514, type 515, label 510 and
  // data font 513.
  auto look = [](HWND d, Seen* seen) {
    seen->field = Text(d, 514);
    seen->type = Text(d, 515);
    seen->label = IsWindowEnabled(GetDlgItem(d, 510)) != 0;
    seen->dataFont = IsWindowEnabled(GetDlgItem(d, 513)) != 0;
  };
  Seen whole, one;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 1));
    look(d, &whole);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  FormObject* table = Table();
  LockFormObj(table);
  // The same table is opened again with MOL selected, so any difference from the first run comes
  // from the scope.
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 1));
    look(d, &one);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(whole.field, "");
  EXPECT_FALSE(whole.label);
  // For the whole table the data font stays available although MOL is among the columns; it is
  // shut off when MOL is the one chosen.
  EXPECT_TRUE(whole.dataFont);
  EXPECT_EQ(one.field, "MOL");
  EXPECT_NE(one.type, "");
  EXPECT_TRUE(one.label);
  EXPECT_FALSE(one.dataFont);
}

// Two selected tables: the dialog opens on Border/Pattern whatever tab
// was last.
TEST_F(TableDialog, SeveralTablesOpenOnBorderPattern) {
  // Each call appends an object, so the two tables become objects 0 and 1 of the form.
  AddTable({DSGetFieldNumber("SOURCE")});
  AddTable({DSGetFieldNumber("MOL")});
  auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
  // The selection of the objects, not of their columns, is what EditSelectedTableProperties is
  // given to work on.
  for (int32_t i = 0; i < 2; ++i) FormObjAt(form, i)->flags |= kObjSelected;
  QELGlobalUnlock(form_);
  // The remembered tab is set to a page other than the expected one, so page 2 cannot come from
  // memory.
  SetLastTablePropertiesTabForTest(0);
  int32_t shown = -1;
  When([&](HWND d) {
    shown = static_cast<int32_t>(SendDlgItemMessageA(d, kQELTabControl, kQELTabGetCurrent, 0, 0));
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EditSelectedTableProperties(window_, form_);
  EXPECT_EQ(shown, 2);
}

// The counterpart of adding a column: a change that leaves the fields in place must not cost the
// user the rows reached in the query.
TEST_F(TableDialog, ColumnsThatKeepTheirFieldsKeepTheQueryRows) {
  AddTable({DSGetFieldNumber("SOURCE"), DSGetFieldNumber("MOL")});
  FormObject* table = Table();
  LockFormObj(table);
  // Two different marks, 7 and 3, also show an exchange of the two sets.
  table->table->sets[1].firstRow = 7;
  table->table->sets[2].firstRow = 3;
  table->table->rowDividers = 0;
  UnlockFormObj(table);
  Done();
  When([&](HWND d) {
    QELWindowRecord* r = qelRecordOfWindow(d);
    HWND tabs = GetDlgItem(d, kQELTabControl);
    // These words are the tab control's own window memory, so clearing the bit changes the control
    // directly and no message is involved.
    auto* words = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(tabs, 0));
    words[4] &= ~0x1000u;
    // The page change is played through by hand and the order matters: notification 3 before the
    // page number is set, notification 2 after it.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kQELTabControl, 3), static_cast<LPARAM>(tabs));
    SendMessageA(tabs, 1036, 2, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kQELTabControl, 2), static_cast<LPARAM>(tabs));
    // Row dividers belong to page 2, so the step stops here if the change of page did not succeed.
    ASSERT_EQ(QELGetCurrentTabPage(r), 2);
    SendMessageA(d, WM_COMMAND, 228, 0);  // row dividers on
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  table = Table();
  LockFormObj(table);
  // Shows that OK did store something; without it the kept rows could also mean that nothing was
  // written.
  EXPECT_EQ(table->table->rowDividers, 1);
  EXPECT_EQ(table->table->sets[1].firstRow, 7);
  EXPECT_EQ(table->table->sets[2].firstRow, 3);
  UnlockFormObj(table);
  Done();
}

// Columns with and without dividers: the Border/Pattern page's divider box
// is grey; one click (grey to checked) gives every column its divider.
TEST_F(TableDialog, TheColumnDividerBoxDecidesForEveryColumn) {
  AddTable({DSGetFieldNumber("SOURCE"), DSGetFieldNumber("MOL"), -1});
  FormObject* table = Table();
  LockFormObj(table);
  TableColumn(table->table, 0)->flags |= kColumnDivider;
  TableColumn(table->table, 1)->flags &= ~kColumnDivider;
  UnlockFormObj(table);
  // Checked before the dialog opens: if the columns did not come out mixed, a grey box could not
  // be expected.
  ASSERT_EQ(CalcColumnDividerState(table), 2);  // as the form model keeps it
  Done();
  UINT shown = BST_UNCHECKED, clicked = BST_UNCHECKED;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 2));
    shown = IsDlgButtonChecked(d, 227);
    // A grey box is undecided and OK would leave the columns alone. The click makes it checked,
    // which is a decision for all three columns.
    SendMessageA(d, WM_COMMAND, 227, 0);
    clicked = IsDlgButtonChecked(d, 227);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(shown, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_EQ(clicked, static_cast<UINT>(BST_CHECKED));
  table = Table();
  // 1 means that every column has its divider, so the column that had none and the one without a
  // field are covered too.
  EXPECT_EQ(CalcColumnDividerState(table), 1);
  Done();
}

TEST_F(TableDialog, AllColumnsTakeTheDecidedDataColourAndKeepTheirAlignments) {
  AddTable({DSGetFieldNumber("SOURCE"), -1});
  FormObject* table = Table();
  LockFormObj(table);
  // The two alignments differ, which makes them undecided for the whole table; neither may be
  // written over the other.
  TableColumn(table->table, 0)->labelAlign = 0x110;
  TableColumn(table->table, 1)->labelAlign = 0x440;
  UnlockFormObj(table);
  Done();
  When([&](HWND d) {
    HWND tabs = GetDlgItem(d, kQELTabControl);
    auto* words = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(tabs, 0));
    words[4] &= ~0x1000u;
    // As in any change of page here, notification 3 goes out before the new page number and
    // notification 2 after it.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kQELTabControl, 3), static_cast<LPARAM>(tabs));
    SendMessageA(tabs, 1036, 1, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kQELTabControl, 2), static_cast<LPARAM>(tabs));
    ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), 1);
    SendMessageA(d, WM_COMMAND, 27648 + 5, kPopupChoiceEvent);  // data colour blue
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  table = Table();
  LockFormObj(table);
  EXPECT_EQ(TableColumn(table->table, 0)->labelAlign, 0x110);
  EXPECT_EQ(TableColumn(table->table, 1)->labelAlign, 0x440);
  // A COLORREF keeps blue in its high byte, so 0xFF0000 is blue and not red.
  EXPECT_EQ(TableColumn(table->table, 0)->display.dataColor, 0xFF0000u);
  EXPECT_EQ(TableColumn(table->table, 1)->display.dataColor, 0xFF0000u);
  UnlockFormObj(table);
  Done();
}

// Makes a decision on each of two pages in one run, to show that the first is still held when OK
// is pressed on the second.
TEST_F(TableDialog, ColumnPagesGiveEveryColumnWhatWasDecided) {
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({mol, DSGetFieldNumber("SOURCE")});
  bool chem = false, function = false;
  When([&](HWND d) {
    chem = GoToTabPage(d, 3);
    // Sent while Chem Display is the current page; the whole table is in scope, and the structure
    // column is the one checked for it.
    SendMessageA(d, WM_COMMAND, 26624 + 3, kPopupChoiceEvent);  // Defaults
    function = GoToTabPage(d, 4);
    TypeIntoItem(d, 414, "ONCELL");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_TRUE(chem);
  EXPECT_TRUE(function);
  FormObject* table = Table();
  LockFormObj(table);
  EXPECT_STREQ(TableColumn(table->table, 0)->trigger, "ONCELL");
  EXPECT_STREQ(TableColumn(table->table, 1)->trigger, "ONCELL");
  // Item 3 of the popup is stored as 2, again one less than the item number.
  EXPECT_EQ(TableColumn(table->table, 0)->structure.bondScale, 2) << "the structure column takes the mode";
  UnlockFormObj(table);
  Done();
}

// A page checks its values when it is left, not just on OK, so a wrong value keeps the user on the
// page where it can be corrected.
TEST_F(TableDialog, OneColumnKeepsItsPageUntilItsValuesHold) {
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({DSGetFieldNumber("SOURCE"), mol});
  FormObject* table = Table();
  LockFormObj(table);
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  // Any ruler unit other than 1 is treated as 2, so the test can type a length that fits the
  // running settings.
  int32_t units = GetSettingsRulerUnits() == 1 ? 1 : 2;
  int32_t expected = 0;
  // Both texts come to 79: 0.11 inch is 79.2, and 0.28 cm is 79.4 at 720 to the inch. The expected
  // value is taken from the same reader that the other tests check.
  ASSERT_TRUE(ReadBondLengthText(units == 2 ? "0.11" : "0.28", units, &expected));
  bool keptLength = false, keptSequence = false;
  std::string field;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 3));
    char name[64] = {};
    GetDlgItemTextA(d, 323, name, sizeof name);
    field = name;
    TypeIntoItem(d, 320, units == 2 ? "0.1" : "0.25");
    // A failed change of page is the expected result here. 0.1 inch is exactly the limit of 72 and
    // 0.25 cm is 70.9, and the length must be greater than 72.
    keptLength = !GoToTabPage(d, 4);
    TypeIntoItem(d, 320, units == 2 ? "0.11" : "0.28");
    ASSERT_TRUE(GoToTabPage(d, 4));
    TypeIntoItem(d, 413, "Mol");
    SetDlgItemTextA(d, 10026, "0");
    // Sequence 0 is refused in the same way, so the dialog stays on the Function page until it
    // becomes 1.
    keptSequence = !GoToTabPage(d, 1);
    SetDlgItemTextA(d, 10026, "1");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(field, "MOL");
  EXPECT_TRUE(keptLength) << "a bond length of a tenth of an inch or less";
  EXPECT_TRUE(keptSequence) << "sequence 0";
  table = Table();
  LockFormObj(table);
  EXPECT_EQ(TableColumn(table->table, 1)->structure.bondLength, expected);
  EXPECT_STREQ(TableColumn(table->table, 1)->name, "Mol");
  // The other column's name is still empty, which shows that the selection limited what OK wrote.
  EXPECT_STREQ(TableColumn(table->table, 0)->name, "") << "only the edited column";
  UnlockFormObj(table);
  Done();
}


// Ink of the table drawn into the program window: a larger label font
// draws more of it.
int64_t TableInk(QELWindowRecord* window, FormObject* table) {
  RECT area{};
  GetClientRect(window->window, &area);
  // The area is painted white first, so ink left from an earlier drawing is not counted again.
  HDC dc = GetDC(window->window);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window->window, dc);
  // Pushing the window makes it the drawing target. The pixels are read through that target's DC,
  // so the pop has to wait until the count is done.
  QELPushWindow(window);
  DrawFormObj(table, 1, nullptr, kModeForms);
  int64_t ink = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 400; ++x) {
      COLORREF c = GetPixel(QELGetTargetDC(), x, y);
      // A pixel counts as ink if its channels add up to less than 384, an average below 128. Black
      // text counts, light smoothing at its edges does not, and points outside the clipping area
      // return CLR_INVALID and are skipped.
      if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 384) ++ink;
    }
  }
  QELPopWindow();
  return ink;
}

// Gives a column a label with a known font, so that the tests know which parts of the labels agree
// and which differ.
void SetLabel(FormObject* table, int32_t column, const char* text, const char* face, int32_t size, uint8_t style) {
  LockFormObj(table);
  ColumnRecord* c = TableColumn(table->table, column);
  // The text is laid out to the column's own width, with no height given.
  RECT rect{0, 0, c->width, 0};
  c->label = QELEditTextFromStr(text, &rect, 0x8400, 0);
  QELEditTextRestyleFromHdl(c->label, face, size, 0x3F, style);
  UnlockFormObj(table);
}

struct LabelStyle {
  std::string face;
  int32_t size = 0;
  uint8_t style = 0;
};

// Reads back what SetLabel or the dialog gave a label. The face goes through a local buffer, so
// the result stays valid after the unlock.
LabelStyle StyleOf(FormObject* table, int32_t column) {
  LockFormObj(table);
  char face[32] = {};
  LabelStyle s;
  uint8_t mask = 0;
  QELEditTextGetStyleFromHdl(TableColumn(table->table, column)->label, face, &s.size, &mask, &s.style);
  UnlockFormObj(table);
  s.face = face;
  return s;
}

// The labels share the size 100 but differ in face and style. The font dialog then changes the
// size alone, so face and style must come through unchanged in both.
TEST_F(TableDialog, TheColumnLabelFontButtonRestylesTheEditedLabelsInTheirUndecidedPartsOnly) {
  AddTable({DSGetFieldNumber("SOURCE"), DSGetFieldNumber("MOL")});
  SetLabel(Table(), 0, "Source", "Arial", 100, 0);
  SetLabel(Table(), 1, "Structure", "Times New Roman", 100, 1);
  // Measured with the first labels in place, as the value that the larger labels have to exceed.
  int64_t before = TableInk(window_, Table());
  Done();
  bool enabled = false;
  std::string offeredFace = "?";
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 1));
    enabled = IsWindowEnabled(GetDlgItem(d, 511));
    // The answer is prepared before the button's command, which does not return while the font
    // dialog is open.
    AnswerFontDialog("24", &offeredFace);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(511, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 511)));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(offeredFace, "") << "the columns' faces differ";
  LabelStyle source = StyleOf(Table(), 0), structure = StyleOf(Table(), 1);
  EXPECT_EQ(source.size, 240);
  EXPECT_EQ(structure.size, 240);
  EXPECT_EQ(source.face, "Arial") << "an undecided face stays";
  EXPECT_EQ(structure.face, "Times New Roman");
  EXPECT_EQ(structure.style, 1) << "an undecided style stays";
  // Goes beyond the stored numbers: a style that was stored but not used in drawing would leave
  // the ink the same.
  EXPECT_GT(TableInk(window_, Table()), before) << "the larger labels are drawn";
  Done();
}

// Both labels begin with the same font, so a change that reached the unselected column would be
// seen at once.
TEST_F(TableDialog, OneColumnsLabelFontIsOfferedAndTakenAtOnce) {
  AddTable({DSGetFieldNumber("SOURCE"), DSGetFieldNumber("MOL")});
  SetLabel(Table(), 0, "Source", "Arial", 100, 0);
  SetLabel(Table(), 1, "Structure", "Arial", 100, 0);
  FormObject* table = Table();
  LockFormObj(table);
  TableColumn(table->table, 1)->flags |= kColumnPartSelected;
  UnlockFormObj(table);
  Done();
  std::string offeredFace;
  When([&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, 1));
    // Written out here because this test changes the face, while AnswerFontDialog changes the size
    // and leaves the face as offered.
    VokaAgentWhenWindow(nullptr, "Font", [&](HWND font) {
      char face[40] = {};
      GetDlgItemTextA(font, kQELFontFace, face, sizeof face);
      offeredFace = face;
      SetDlgItemTextA(font, kQELFontFace, "Courier New");
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(511, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 511)));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(offeredFace, "Arial");
  EXPECT_EQ(StyleOf(Table(), 1).face, "Courier New");
  EXPECT_EQ(StyleOf(Table(), 0).face, "Arial") << "the column not selected keeps its label";
  Done();
}

}  // namespace

namespace {

TEST_F(TableDialog, TheDialogOpensOnTheLastTabItsModeAndColumnsCanShow) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  // One row gives the remembered tab, the mode, the table's columns and the page expected. In mode
  // 2, tab 3 opens as 3 with MOL but falls back to 1 with SOURCE; in mode 0 the same fallback goes
  // to page 0, as it does for a table without columns.
  struct Case {
    int32_t last;
    int32_t mode;
    std::vector<int32_t> fields;
    int32_t opens;
  };
  // Pages: 0 Field Name, 1 Data/Label, 2 Border/Pattern, 3 Chem Display,
  // 4 Function, 5 Floating Boxes.
  const Case cases[] = {
      {4, 2, {source}, 1}, {0, 3, {source}, 1}, {5, 2, {source}, 1}, {3, 2, {source}, 1},
      {3, 2, {mol}, 3},    {2, 1, {source}, 2}, {1, 0, {source}, 1}, {3, 0, {source}, 0},
      {3, 0, {mol}, 3},    {1, 0, {}, 0},       {4, 0, {source}, 4},
  };
  for (const Case& c : cases) {
    // The dialog is opened on object 0, so each case starts over with a form of its own.
    if (form_ != 0) FreeForm(form_);
    form_ = NewEmptyForm(3);
    AddTable(c.fields);
    // Set again for each case, so that the page on which the previous dialog closed has no part in
    // the result.
    SetLastTablePropertiesTabForTest(c.last);
    int32_t shown = -1;
    When([&](HWND d) {
      shown = static_cast<int32_t>(SendDlgItemMessageA(d, kQELTabControl, kQELTabGetCurrent, 0, 0));
      // OK outside form editing shows the table again with its settings.
      SendMessageA(d, WM_COMMAND, c.mode != 0 ? IDOK : IDCANCEL, 0);
    });
    EditTableProperties(window_, form_, 0, c.mode);
    EXPECT_EQ(shown, c.opens) << "last tab " << c.last << ", mode " << c.mode << ", " << c.fields.size()
                              << " columns";
  }
}

}  // namespace

namespace {

// Chem Display on a whole table of two structure columns that differ in
// their hydrogen labels, leaving groups, bond lengths and highlight
// colours: the page shows them undecided and no field name, the 3D boxes
// are off for a local database, a cancelled colour chooser decides
// nothing, and only what the user chose reaches both columns.
TEST_F(TableDialog, ChemDisplayGivesEveryColumnOnlyWhatWasChosen) {
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({mol, mol});
  FormObject* table = Table();
  LockFormObj(table);
  for (int32_t c = 0; c < 2; ++c) {
    StructureDisplayOptions& s = TableColumn(table->table, c)->structure;
    // The scale and the atom numbers are equal in both columns, so they count as decided; the
    // values that depend on c are the undecided ones.
    s.bondScale = 2;
    s.bondLength = c == 0 ? 200 : 300;
    s.hydrogenLabels = c == 0 ? 1 : 2;
    s.leavingGroups = c;
    s.atomNumbers = 0;
    s.queryHilite = 1;
    s.queryHiliteColor = GetPenColor(c == 0 ? 3 : 5);
  }
  UnlockFormObj(table);
  Done();
  // The ruler counts in centimetres; the unit text says so even while the
  // bond length is undecided.
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  // Set in the window's own record, which is reached by pushing the window and given back by the
  // pop.
  record->rulers.units = 1;
  PopFormWindow(record);
  SetLastTablePropertiesTabForTest(3);
  // The starting values are ones the page cannot be expected to show, so an empty string or a 0
  // found later was really read.
  std::string field = "?", length = "?", unit = "?";
  int32_t hydrogens = -1, hilite = -1;
  UINT leaving = 99;
  bool threeD = true;
  When([&](HWND d) {
    ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), 3);
    field = Text(d, 323);
    hydrogens = QELPopupGetCurrent(GetDlgItem(d, 25856));
    length = Text(d, 320);
    unit = Text(d, 310);
    leaving = IsDlgButtonChecked(d, 316);
    // The two 3D boxes are joined with "or", so a false result means that both are off.
    threeD = IsWindowEnabled(GetDlgItem(d, 312)) || IsWindowEnabled(GetDlgItem(d, 313));
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(26112 + 2), kPopupChoiceEvent);  // atom numbers On
    SendMessageA(d, WM_COMMAND, 316, 0);  // leaving groups: grey, then checked
    // "Other..." with the chooser cancelled decides no highlight colour.
    VokaAgentWhenWindow("#32770", "Color", [](HWND chooser) { SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0); });
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(26368 + 10), kPopupChoiceEvent);
    // Read before OK, while the popup still shows whether the cancelled chooser left an item
    // behind.
    hilite = QELPopupGetCurrent(GetDlgItem(d, 26368));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  // As the menu command runs it: with the form window current.
  record = PushFormWindow(window_);
  EditTableProperties(window_, form_, 0, 0);
  PopFormWindow(record);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(field, "");
  EXPECT_EQ(hydrogens, 0) << "no item";
  EXPECT_EQ(length, "");
  EXPECT_EQ(unit, "cm");
  EXPECT_EQ(leaving, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_FALSE(threeD);
  table = Table();
  LockFormObj(table);
  std::vector<std::vector<int32_t>> got;
  for (int32_t c = 0; c < 2; ++c) {
    const StructureDisplayOptions& s = TableColumn(table->table, c)->structure;
    // The last number is 1 if the column still has the colour it began with, so the two rows can
    // be compared although their colours differ.
    got.push_back({s.atomNumbers, s.hydrogenLabels, s.leavingGroups, s.bondLength, s.queryHilite,
                   static_cast<int32_t>(s.queryHiliteColor == GetPenColor(c == 0 ? 3 : 5))});
  }
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(hilite, 0) << "no highlight item after the cancelled chooser";
  // Atom numbers and leaving groups were chosen and are 1 in both rows. Hydrogen labels 1 and 2
  // and lengths 200 and 300 stay apart, each column keeping its own.
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{1, 1, 1, 200, 1, 1}, {1, 2, 1, 300, 1, 1}}));
}

// One chosen structure column: the page names its field; a cancelled
// colour chooser turns the highlight on with its old colour; a bond length
// too short keeps the page, a very long one is cut to 32000.
TEST_F(TableDialog, OneColumnsChemDisplayNamesItsFieldAndChecksItsBondLength) {
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({mol, DSGetFieldNumber("SOURCE")});
  FormObject* table = Table();
  LockFormObj(table);
  ColumnRecord* first = TableColumn(table->table, 0);
  first->flags |= kColumnPartSelected;
  first->structure.bondScale = 2;
  first->structure.queryHilite = 0;
  // The highlight is off but has a colour stored, and this is the colour that has to come back
  // when the chooser is cancelled.
  first->structure.queryHiliteColor = GetPenColor(4);
  UnlockFormObj(table);
  Done();
  SetLastTablePropertiesTabForTest(3);
  std::string field, said;
  int32_t hilite = -1;
  bool chooserOpened = false, stayed = false;
  When([&](HWND d) {
    field = Text(d, 323);
    // Prepared before "Other..." is chosen, since the chooser holds up that command until it is
    // closed. The flag proves that it did open.
    VokaAgentWhenWindow("#32770", "Color", [&](HWND chooser) {
      chooserOpened = true;
      SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(26368 + 10), kPopupChoiceEvent);  // Other...
    hilite = QELPopupGetCurrent(GetDlgItem(d, 26368));
    // Exactly a tenth of an inch is still too short, so this OK must leave the dialog open with
    // its message.
    TypeIntoItem(d, 320, "0.1");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    stayed = IsWindow(d) != 0;
    said = Messages();
    // At 720 to the inch, 50 inches would be 36000, which is above the limit and is stored as
    // 32000.
    TypeIntoItem(d, 320, "50");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(field, "MOL");
  EXPECT_TRUE(chooserOpened);
  // None takes the first item, so colour 4 is found at item 5.
  EXPECT_EQ(hilite, 5) << "the kept colour's item (after None)";
  EXPECT_TRUE(stayed);
  EXPECT_NE(said.find("Invalid bond length"), std::string::npos) << said;
  table = Table();
  LockFormObj(table);
  // The options are copied as a whole, so they can be checked after the table is unlocked.
  StructureDisplayOptions s = TableColumn(table->table, 0)->structure;
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(s.queryHilite, 1);
  EXPECT_EQ(s.queryHiliteColor, GetPenColor(4));
  EXPECT_EQ(s.bondLength, 32000);
}

}  // namespace

namespace {

// "A&tom Font..." on a whole table whose structure columns differ in atom
// face and size: the font dialog offers no face, and the size chosen there
// reaches both columns while each keeps its face.
TEST_F(TableDialog, TheAtomFontButtonGivesEveryColumnOnlyTheChosenParts) {
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({mol, mol});
  FormObject* table = Table();
  LockFormObj(table);
  // Two different faces and the sizes 100 and 120 leave both parts undecided when the dialog
  // opens.
  const char* faces[2] = {"Arial", "Courier New"};
  for (int32_t c = 0; c < 2; ++c) {
    StructureDisplayOptions& s = TableColumn(table->table, c)->structure;
    s.bondScale = 2;
    std::snprintf(s.atomFont.face, sizeof s.atomFont.face, "%s", faces[c]);
    s.atomFont.size = c == 0 ? 100 : 120;
  }
  UnlockFormObj(table);
  Done();
  SetLastTablePropertiesTabForTest(3);
  std::string offeredFace = "?";
  When([&](HWND d) {
    // Only a size is typed, so the size becomes decided and the faces do not.
    AnswerFontDialog("14", &offeredFace);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(321, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, 321)));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(offeredFace, "") << "the columns' faces differ";
  table = Table();
  LockFormObj(table);
  std::vector<std::string> got;
  for (int32_t c = 0; c < 2; ++c) {
    const StructureDisplayOptions& s = TableColumn(table->table, c)->structure;
    // Face and size are joined into one text per column, so a mix-up between the columns shows as
    // well: 14 points must appear as 140 beside each old face.
    got.push_back(std::string(s.atomFont.face) + "/" + std::to_string(s.atomFont.size));
  }
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(got, (std::vector<std::string>{"Arial/140", "Courier New/140"}));
}

}  // namespace

namespace {

// The column list's reorder buttons show their arrow pictures, and a click
// on the down arrow moves the chosen column one place down.
TEST_F(TableDialog, TheReorderButtonsShowArrowsAndMoveTheChosenColumn) {
  int32_t source = DSGetFieldNumber("SOURCE");
  int32_t mol = DSGetFieldNumber("MOL");
  AddTable({source, mol});
  bool pictures = false;
  std::string first;
  When([&](HWND d) {
    pictures = true;
    // Both buttons, up (163) and down (162), have to pass; one without a picture makes the result
    // false for good.
    for (int id : {163, 162}) {
      HWND button = GetDlgItem(d, id);
      // The button needs the bitmap style as well as an image, because without the style an image
      // alone would not be drawn as its face.
      pictures = pictures && (GetWindowLongA(button, GWL_STYLE) & BS_BITMAP) &&
                 SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    }
    HWND down = GetDlgItem(d, 162);
    RECT r{};
    GetClientRect(down, &r);
    // A real mouse click in the middle of the button, where the other tests send the command
    // straight to the dialog.
    VokaAgentClick(down, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT);
    // The list is read in a further step, after the dialog has had its turn with the click. The
    // window is captured by value because the outer step has ended by then.
    VokaAgentAddStep([&first, d] {
      char text[128] = {};
      SendMessageA(GetDlgItem(d, 111), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
      first = text;
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  });
  EditTableProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_TRUE(pictures);
  EXPECT_NE(first.find("MOL"), std::string::npos) << first;
  FormObject* table = Table();
  LockFormObj(table);
  // Confirms that OK carried the new order from the dialog's list to the table, where MOL is now
  // column 0.
  int32_t field = TableColumn(table->table, 0)->display.field;
  UnlockFormObj(table);
  Done();
  EXPECT_EQ(field, mol);
}

}  // namespace
