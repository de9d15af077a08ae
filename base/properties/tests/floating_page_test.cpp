// The Floating Boxes page of Box Properties on a reaction box: a position
// takes a field the rules allow, refuses a structure field, and a typed
// number of decimal places is stored without a range check.
#include "base/forms/box_record.h"
#include "base/properties/box_properties.h"
#include "base/properties/floating_page.h"
#include "base/properties/table_properties.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/tests/base_program.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "devtools/basedriver/sample_database.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class FloatingPage : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    std::string sdfile = Doc("collection.sdf");
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/collection.sdf", sdfile);
    std::string error;
    DSInit(10, nullptr);
    ASSERT_EQ(MakeSampleDatabase(Doc("r.db"), {{"MOL", 9, 0}, {"YIELD", 4, 0}, {"RXN", 10, 0}}, sdfile, 1,
                                 "Sample", &error),
              1)
        << error;
    DSEnd();
    ASSERT_EQ(Start(Doc("r.db")), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    form_ = NewEmptyForm(2);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    RECT coords{720, 720, 2880, 1440};
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    FormObject* box = AddFormObj(form, kObjBox, &coords, nullptr, scratch.data);
    ASSERT_NE(box, nullptr);
    LockFormObj(box);
    int32_t rxn = DSGetFieldNumber("RXN");
    box->box->display.fieldType = DSGetFieldType(rxn);
    SetDisplayField(&box->box->display, rxn);
    box->box->floatBlock = NewFloatingBlock();
    UnlockFormObj(box);
    QELGlobalUnlock(form_);
    SetLastBoxPropertiesTabForTest(kBoxPageFloating);
    SetFloatPositionForTest(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    if (form_ != 0) FreeForm(form_);
    BaseProgramTest::TearDown();
  }
  // What position p of the box's block holds.
  FieldDisplay Entry(int32_t p) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* box = FormObjAt(form, 0);
    LockFormObj(box);
    auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(box->box->floatBlock));
    FieldDisplay entry = block->entries[p];
    QELGlobalUnlock(box->box->floatBlock);
    UnlockFormObj(box);
    QELGlobalUnlock(form_);
    return entry;
  }
  // Selects the field tree's item of a field as a click on it does (id:
  // 413 on the box page, 613 on the column page); "(no field)" by that
  // text. The tree labels fields in lower case, parents in angle brackets.
  void ChooseField(HWND dialog, const char* name, int32_t id = 413) {
    HWND tree = GetDlgItem(dialog, id);
    std::string wanted = name;
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    HTREEITEM found = nullptr;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
      for (; item != nullptr && found == nullptr;
           item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        char text[64] = {};
        TVITEMA tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (wanted == text) found = item;
        walk(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
      }
    };
    walk(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    ASSERT_NE(found, nullptr) << name;
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found));
  }

  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
};

TEST_F(FloatingPage, APositionTakesAllowedFieldsAndTypedDecimals) {
  std::string said;
  std::string caption;
  VokaAgentAddStep([&] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text == "Box Properties") dialog = w.hwnd;
    }
    ASSERT_NE(dialog, 0u);
    ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(dialog)), kBoxPageFloating);
    ChooseField(dialog, "MOL");  // a structure field: refused
    said = Messages();
    SendMessageA(dialog, WM_COMMAND, 406, 0);  // above the arrow
    ChooseField(dialog, "YIELD");
    char text[64] = {};
    GetDlgItemTextA(dialog, 406, text, sizeof text);
    caption = text;
    SetDlgItemTextA(dialog, 10020, "25");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10020, EN_CHANGE), 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EditBoxProperties(window_, form_, 0, 0);
  EXPECT_NE(said.find("Graphic fields are not valid"), std::string::npos) << said;
  EXPECT_EQ(Entry(0).field, -1) << "the refused field left the position as it was";
  EXPECT_EQ(Entry(2).field, DSGetFieldNumber("YIELD"));
  EXPECT_EQ(caption, "YIELD");
  EXPECT_EQ(Entry(2).decimals, 25) << "stored without the range check";
}

// The data label takes at most the 260 characters a position stores: what
// is typed beyond them never shows, so nothing shown is lost on OK.
TEST_F(FloatingPage, TheDataLabelTakesNoMoreThanItStores) {
  size_t shown = 0;
  VokaAgentAddStep([&] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text == "Box Properties") dialog = w.hwnd;
    }
    ASSERT_NE(dialog, 0u);
    SetFocus(GetDlgItem(dialog, 410));
    VokaAgentTypeText(std::string(300, 'x').c_str());
    VokaAgentAddStep([&shown, dialog] {
      char text[512] = {};
      GetDlgItemTextA(dialog, 410, text, sizeof text);
      shown = std::strlen(text);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
  });
  EditBoxProperties(window_, form_, 0, 0);
  EXPECT_EQ(shown, 260u);
  EXPECT_EQ(std::string(Entry(0).defaultStr), std::string(260, 'x'));
}

// "(no field)" chosen for a position names it so at once; shown again,
// the box page calls a position without field "No field".
TEST_F(FloatingPage, NoFieldIsNamedNoFieldWhenThePageIsShownAgain) {
  std::string chosen, again;
  VokaAgentAddStep([&] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text == "Box Properties") dialog = w.hwnd;
    }
    ASSERT_NE(dialog, 0u);
    SendMessageA(dialog, WM_COMMAND, 406, 0);  // above the arrow
    ChooseField(dialog, "YIELD");
    ChooseField(dialog, "(no field)");
    char text[64] = {};
    GetDlgItemTextA(dialog, 406, text, sizeof text);
    chosen = text;
    ASSERT_TRUE(GoToTabPage(dialog, kBoxPageDataLabel));
    ASSERT_TRUE(GoToTabPage(dialog, kBoxPageFloating));
    GetDlgItemTextA(dialog, 406, text, sizeof text);
    again = text;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EditBoxProperties(window_, form_, 0, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(chosen, "(no field)");
  EXPECT_EQ(again, "No field");
  EXPECT_EQ(Entry(2).field, -1);
}

}  // namespace

namespace {

// The same page in Table Properties, on a table beside the box.
class ColumnFloatingPage : public FloatingPage {
 protected:
  void SetUp() override {
    FloatingPage::SetUp();
    if (HasFatalFailure()) return;
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    scratch.kind = kObjTable;
    NewTableBlock(&scratch);
    RECT r{0, 2000, 4000, 4000};
    FormObject* table = AddFormObj(form, kObjTable, &r, nullptr, scratch.data);
    ASSERT_NE(table, nullptr);
    while (GetTableColumnCount(table) > 0) DeleteTableColumn(table, 0);
    int32_t rxn = DSGetFieldNumber("RXN");
    for (int32_t c = 0; c < 2; ++c) AppendTableColumn(table, rxn, 1000);
    LockFormObj(table);
    for (int32_t c = 0; c < 2; ++c) {
      ColumnRecord* column = TableColumn(table->table, c);
      if (column->floatBlock == 0) column->floatBlock = NewFloatingBlock();
    }
    UnlockFormObj(table);
    QELGlobalUnlock(form_);
    SetLastTablePropertiesTabForTest(5);
  }
  template <typename F>
  auto WithColumn(int32_t c, F f) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* table = FormObjAt(form, 1);
    LockFormObj(table);
    ColumnRecord* column = TableColumn(table->table, c);
    auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(column->floatBlock));
    auto result = f(column, block);
    QELGlobalUnlock(column->floatBlock);
    UnlockFormObj(table);
    QELGlobalUnlock(form_);
    return result;
  }
  static HWND Dialog() {
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text == "Table Properties" || w.text == "Column Properties") return w.hwnd;
    }
    return 0;
  }
};

// Two reaction columns whose "Below Products:" labels and fields differ:
// the label edit is empty and the field tree has no item selected; leaving
// the label so keeps each label while a typed text gives both columns that
// label, and each column keeps its field, also after a refused choice.
TEST_F(ColumnFloatingPage, DifferingLabelsStayUnlessOneIsTyped) {
  struct Case {
    const char* typed;
    std::vector<std::string> labels;
  };
  const Case cases[] = {{nullptr, {"first", "second"}}, {"both", {"both", "both"}}};
  for (const Case& c : cases) {
    for (int32_t col = 0; col < 2; ++col) {
      WithColumn(col, [&](ColumnRecord*, RxnFloatBlock* b) {
        std::snprintf(b->entries[5].defaultStr, sizeof b->entries[5].defaultStr, "%s", col == 0 ? "first" : "second");
        b->entries[5].field = col == 0 ? DSGetFieldNumber("YIELD") : -1;
        return 0;
      });
    }
    SetFloatPositionForTest(5);
    std::string shown = "?", name = "?", position = "?";
    LRESULT selected = -1;
    VokaAgentAddStep([&] {
      HWND d = Dialog();
      ASSERT_NE(d, 0u);
      ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(d)), 5);
      char t[300] = {};
      GetDlgItemTextA(d, 610, t, sizeof t);
      shown = t;
      GetDlgItemTextA(d, 600, t, sizeof t);
      name = t;
      GetDlgItemTextA(d, 614, t, sizeof t);
      position = t;
      selected = SendDlgItemMessageA(d, 613, TVM_GETNEXTITEM, TVGN_CARET, 0);
      ChooseField(d, "MOL", 613);  // a structure field is refused
      if (c.typed != nullptr) SetDlgItemTextA(d, 610, c.typed);
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EditTableProperties(window_, form_, 1, 0);
    EXPECT_EQ(VokaAgentFailures(), 0);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(name, "") << "no field name for a whole table";
    EXPECT_EQ(position, "Below Products:");
    EXPECT_EQ(selected, 0) << "no field item for an undecided field";
    for (int32_t col = 0; col < 2; ++col) {
      std::string label = WithColumn(col, [](ColumnRecord*, RxnFloatBlock* b) { return std::string(b->entries[5].defaultStr); });
      EXPECT_EQ(label, c.labels[static_cast<size_t>(col)]) << (c.typed ? c.typed : "(nothing typed)") << ", column " << col;
      int32_t field = WithColumn(col, [](ColumnRecord*, RxnFloatBlock* b) { return b->entries[5].field; });
      EXPECT_EQ(field, col == 0 ? DSGetFieldNumber("YIELD") : -1) << "column " << col;
    }
  }
}

// One chosen reaction column: the page names its field; "(no field)"
// and a field name their positions as the column pages do; a field
// without reaction component asks before it goes above the reactants, not
// above the arrow; -1 typed as decimal places shows "Auto".
TEST_F(ColumnFloatingPage, OneColumnsPositionsTakeTheirFields) {
  WithColumn(0, [](ColumnRecord* column, RxnFloatBlock* b) {
    column->flags |= kColumnPartSelected;
    b->entries[0].field = DSGetFieldNumber("YIELD");
    return 0;
  });
  SetFloatPositionForTest(0);
  std::string name, before, none, arrow, decimals, asked;
  VokaAgentAddStep([&] {
    HWND d = Dialog();
    ASSERT_NE(d, 0u);
    char t[64] = {};
    GetDlgItemTextA(d, 600, t, sizeof t);
    name = t;
    GetDlgItemTextA(d, 604, t, sizeof t);
    before = t;
    ChooseField(d, "(no field)", 613);
    GetDlgItemTextA(d, 604, t, sizeof t);
    none = t;
    SendMessageA(d, WM_COMMAND, 605, 0);  // below the reactants
    AnswerBox(IDNO, &asked);
    ChooseField(d, "YIELD", 613);
    SendMessageA(d, WM_COMMAND, 606, 0);  // above the arrow: no question
    ChooseField(d, "YIELD", 613);
    GetDlgItemTextA(d, 606, t, sizeof t);
    arrow = t;
    SetDlgItemTextA(d, 10030, "-1");
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(10030, EN_CHANGE), 0);
    GetDlgItemTextA(d, 10030, t, sizeof t);
    decimals = t;
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EditTableProperties(window_, form_, 1, 0);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(name, "RXN");
  EXPECT_EQ(before, "YIELD");
  EXPECT_EQ(none, "(no field)");
  EXPECT_EQ(arrow, "YIELD");
  EXPECT_EQ(decimals, "Auto");
  EXPECT_NE(asked.find("YIELD is not correlated with reactants or products"), std::string::npos) << asked;
  std::vector<int32_t> fields = WithColumn(0, [](ColumnRecord*, RxnFloatBlock* b) {
    return std::vector<int32_t>{b->entries[0].field, b->entries[1].field, b->entries[2].field, b->entries[2].decimals};
  });
  EXPECT_EQ(fields, (std::vector<int32_t>{-1, -1, DSGetFieldNumber("YIELD"), -1}));
}

}  // namespace
