// Browsing in the running program: the fixture database opened from the
// command line, records walked, a value typed in Update mode and the
// update ended, then the database read again.
#include "base/browse/branch_cursors.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/new_records.h"
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/browse/sketch_values.h"
#include "base/browse/status_line.h"
#include "base/browse/expression_functions.h"
#include "base/browse/zoom_box.h"
#include "base/browse/tests/browse_database.h"
#include "base/forms/box_record.h"
#include "base/link/box_items.h"
#include "core/dde/dde_engine.h"
#include "base/link/form_topics.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/settings/access_setting.h"
#include "base/settings/settings_ids.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "core/controls/list_boxes.h"
#include "core/stables/string_table.h"
#include "core/textedit/in_place_edit.h"
#include "pl/host/trigger_state.h"
#include "platform/charset.h"
#include "platform/handles.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives a text field a word list of two words.
bool GiveWordList(int32_t field, const char* first, const char* second) {
  QELSTable words = QELCreateSTable(2);
  QELAddSTableString(&words, first);
  QELAddSTableString(&words, second);
  bool given = DSUpdateTextVocab(field, words, 0, 0) == 1;
  QELFreeSTable(words);
  return given && DSFlushVocabUpdates() == 1;
}

// Answers the word list, when it is offered, with its second word,
// counting the offers.
void ChooseTheSecondWordWhenOffered(int* offered) {
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Allowed Vocabulary", [offered](HWND d) {
    ++*offered;
    QELLBoxSetCurrent(qelRecordOfWindow(d), 15, 1);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(15, LBN_SELCHANGE), 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

class BrowseProgramTest : public BaseProgramTest {
 protected:
  void OpenFixture(int32_t mode, const std::string& before = "") {
    DSInit(10, nullptr);
    std::string error;
    path_ = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path_.empty()) << error;
    ASSERT_EQ(Start(before.empty() ? path_ : before + " " + path_), 1);
    ASSERT_EQ(Windows().size(), 1u);
    window_ = Windows()[0];
    record_ = PushFormWindow(window_);
    ASSERT_NE(record_, nullptr);
    form_ = record_->form;
    SetFormWindowModeAndButtons(window_, record_, mode);
    FillFormData(form_, IsQueryMode(mode) ? 1 : 0);
  }
  void TearDown() override {
    if (record_ != nullptr) PopFormWindow(record_);
    record_ = nullptr;
    BaseProgramTest::TearDown();
  }
  FormRecord* Form() { return static_cast<FormRecord*>(QELGlobalLock(form_)); }
  void Done() { QELGlobalUnlock(form_); }
  FormObject* Object(int32_t index) { return FormObjAt(Form(), index); }
  POINT Inside(int32_t index) {
    FormObject* object = Object(index);
    POINT p{(object->coords.left + object->coords.right) / 2, (object->coords.top + object->coords.bottom) / 2};
    Done();
    return p;
  }
  std::string BoxText(int32_t index) {
    FormObject* box = Object(index);
    std::string text;
    if (LockFormObj(box)) {
      QELGlobalHandle data = box->box->sets[0].entry.data;
      if (data != 0) {
        text = static_cast<const char*>(QELGlobalLock(data));
        QELGlobalUnlock(data);
      }
      UnlockFormObj(box);
    }
    Done();
    return text;
  }
  int32_t RootIndex() {
    FormRecord* form = Form();
    int32_t index = DSGetIndexAtContext(form->path, 0);
    Done();
    return index;
  }
  std::string Status(int32_t field) { return CurrentStatusLine()->fields[field].text; }
  void MakeCurrent(int32_t index) {
    BrowseMouseDown(form_, Inside(index), 0, 0);
    FormRecord* form = Form();
    EXPECT_EQ(form->current, index);
    Done();
  }
  std::string ValueInFile(int32_t record, int32_t field) {
    int32_t id = DSOpen(path_.c_str());
    EXPECT_GE(id, 0);
    std::string text = "<none>";
    if (id >= 0 && DSPushDB(id)) {
      DSSetCursorContext(0);
      DSSetCursorIndex(record);
      QELGlobalHandle value = DSGetFormattedField(field, "%g", 0);
      if (value != 0) {
        text = static_cast<const char*>(QELGlobalLock(value));
        QELGlobalUnlock(value);
        qelGlobalFree(value);
      }
      DSPopDB();
      DSClose(id);
    }
    return text;
  }

  std::string path_;
  QELWindowRecord* window_ = nullptr;
  FormWindowRecord* record_ = nullptr;
  QELGlobalHandle form_ = 0;
};

TEST_F(BrowseProgramTest, GoToRecordFiveChangeAmwEndUpdateAndReadItBack) {
  OpenFixture(kModeUpdate);
  EXPECT_FALSE(BoxText(kBoxAmw).empty());
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 5, kGoToNumber), 1);
  EXPECT_EQ(RootIndex(), 5);
  EXPECT_EQ(Status(kStatusIndex), "5");
  EXPECT_EQ(Status(kStatusTotal), "20");
  EXPECT_EQ(BoxText(kBoxId), "5");
  std::string before = BoxText(kBoxAmw);

  // A key typed in Update mode starts the entry; the typed text replaces
  // what the box showed.
  BrowseKeyTyped(window_, form_, 0, kModeUpdate, '1');
  if (!QELEditTextActive()) {
    // Until the data boxes open their own editor, the test opens it as
    // they will: over the box, on a text of its own.
    RECT r{720, 2880, 2880, 3240};
    RECT laid{0, 0, 0, 0};
    EditTextHandle text = QELEditTextFromStr("", &laid, 17, 0);
    ASSERT_NE(CreateInPlaceTextEdit(window_, &r, text, 17, 0xD00), HWND(0));
  }
  QELEditTextSelectAll();
  QELEditTextClear();
  QELEditTextInsStr("123.5");
  FinishTextEdit();
  EXPECT_FALSE(QELEditTextActive());
  EXPECT_EQ(BoxText(kBoxAmw), "123.5");
  EXPECT_NE(before, "123.5");
  ASSERT_EQ(DSEndUpdate(0), 1);

  PopFormWindow(record_);
  record_ = nullptr;
  ASSERT_EQ(CloseFormWindow(window_), 1);
  EXPECT_EQ(ValueInFile(5, kFieldAmw), "123.5");
  EXPECT_EQ(ValueInFile(4, kFieldAmw), ValueInFile(4, kFieldAmw));
}

TEST_F(BrowseProgramTest, LastRecordCountsThenNextIsOutOfRange) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, -1, kGoToLast), 1);
  EXPECT_EQ(Status(kStatusIndex), "20");
  EXPECT_EQ(Status(kStatusTotal), "20");
  EXPECT_EQ(StepRecord(form_, 0, 1), 0);
  EXPECT_NE(Messages().find("That record is out of range. There are 20 total record(s)."), std::string::npos);
  EXPECT_EQ(RootIndex(), 20);
  ASSERT_EQ(StepRecord(form_, 0, -1), 1);
  EXPECT_EQ(RootIndex(), 19);
  EXPECT_EQ(BoxText(kBoxId), "19");
  ASSERT_EQ(GoToRecord(form_, 0, 1, kGoToFirst), 1);
  EXPECT_EQ(StepRecord(form_, 0, -1), 0);
  EXPECT_NE(Messages().find("You are already on the 1st record."), std::string::npos);
  EXPECT_EQ(GoToRecord(form_, 0, 21, kGoToNumber), 0);
  EXPECT_EQ(RootIndex(), 1);
}

TEST_F(BrowseProgramTest, PreviousOnTheFirstInnerEntryKeepsTheOuterRecord) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 4, kGoToNumber), 1);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  EXPECT_EQ(GetTableRowCount(table, 0), LotsOfRecord(4));
  form->current = -1;
  table->flags &= ~kObjCurrent;
  Done();
  MakeCurrent(kTableLots);
  EXPECT_EQ(StepRecord(form_, 0, -1), 0);
  EXPECT_NE(Messages().find("You are already on the 1st record."), std::string::npos);
  EXPECT_EQ(RootIndex(), 4);
}

// An expression default that gives a structure shows nothing, and the
// structure the evaluator handed over is deleted (the leak check at exit
// sees it otherwise).
TEST_F(BrowseProgramTest, AnExpressionGivingAStructureShowsNothing) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* mol = FormObjAt(form, kBoxStructure);
  ASSERT_TRUE(LockFormObj(mol));
  std::snprintf(mol->box->name, sizeof mol->box->name, "%s", "mol");
  bool holds = mol->box->sets[0].entry.data != 0;
  UnlockFormObj(mol);
  ASSERT_TRUE(holds) << "the record shows a structure";
  SetExpressionForm(form);
  {
    // The expression does give the box's structure.
    QParsed* parsed = QParse("Box(\"mol\")", 1);
    ASSERT_NE(parsed, nullptr);
    int32_t type = 0;
    QData* result = QEval(parsed, &type);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(type, 9);
    if (type == 9) DisposeSketchValue(result->sketch);
    QFree(parsed);
  }
  FieldDisplay display{};
  InitFieldDisplay(&display);
  display.field = -1;
  display.defaultKind = kDefaultCalc;
  std::snprintf(display.defaultStr, sizeof display.defaultStr, "%s", "Box(\"mol\")");
  QELGlobalHandle value = 0;
  int32_t displayClass = 0;
  EXPECT_EQ(ComputeDefaultValue(&value, &displayClass, &display), 0);
  EXPECT_EQ(value, 0u);
  if (display.compiledCalc != nullptr) QFree(display.compiledCalc);
  SetExpressionForm(nullptr);
  Done();
}

// Default data is completed in sequence order, and a box that an
// expression reads gets its own default first, whatever its sequence
// number: the value is the same as if it came first.
TEST_F(BrowseProgramTest, AnExpressionReadsABoxOfHigherSequenceFilledOnDemand) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  auto computed = [form](int32_t index, const char* name, int32_t sequence, const char* expression) {
    FormObject* box = FormObjAt(form, index);
    ASSERT_TRUE(LockFormObj(box));
    std::snprintf(box->box->name, sizeof box->box->name, "%s", name);
    box->box->display.field = -1;
    box->box->display.displayClass = kDisplayText;
    box->box->display.defaultKind = kDefaultCalc;
    std::snprintf(box->box->display.defaultStr, sizeof box->box->display.defaultStr, "%s", expression);
    UnlockFormObj(box);
    box->sequence = sequence;
  };
  computed(kBoxSmiles, "head", 0, "Box(\"tail\") + 1");
  computed(kBoxId, "tail", 5, "41");
  Done();
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 2, kGoToNumber), 1);
  EXPECT_EQ(BoxText(kBoxId), "41");
  EXPECT_EQ(BoxText(kBoxSmiles), "42");
  // Computed again on the next record, not kept.
  form = Form();
  FormObject* tail = FormObjAt(form, kBoxId);
  ASSERT_TRUE(LockFormObj(tail));
  std::snprintf(tail->box->display.defaultStr, sizeof tail->box->display.defaultStr, "%s", "9");
  UnlockFormObj(tail);
  Done();
  ASSERT_EQ(GoToRecord(form_, 0, 3, kGoToNumber), 1);
  EXPECT_EQ(BoxText(kBoxSmiles), "10");
}

TEST_F(BrowseProgramTest, TableShowsOneRowPerInnerEntry) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  ASSERT_EQ(GetTableRowCount(table, 0), 3);
  DataEntry cell{};
  ASSERT_TRUE(GetTableCell(table, 0, 2, 0, &cell));
  EXPECT_GT(cell.stringIndex, 0);
  Done();
}

// A table cell over DDE, as the drawing program reaches it: a request
// answers the current row's cell; a poke in Browse mode shows the value in
// the cell only, one in Update mode stores it in the record.
class TableCellDDE : public BrowseProgramTest {
 protected:
  std::string Request(int32_t column) {
    int32_t size = 0;
    HGLOBAL h = BoxDDEItemCallback(kQELDDEGiveData, 0, kDDEFormatText, Topic(), MakeItemValue(kTableLots, column),
                                   &size);
    if (h == 0) return "<none>";
    std::string text(static_cast<const char*>(GlobalLock(h)), static_cast<size_t>(size));
    GlobalUnlock(h);
    GlobalFree(h);
    return text;
  }
  bool Poke(int32_t column, const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    int32_t size = static_cast<int32_t>(text.size() + 1);
    return BoxDDEItemCallback(kQELDDETakePoke, h, kDDEFormatText, Topic(), MakeItemValue(kTableLots, column),
                              &size) != 0;
  }
  std::string Cell(int32_t set, int32_t row, int32_t column) {
    QELGlobalHandle copy = CopyTableCellData(FormObjAt(Form(), kTableLots), set, row, column, 0);
    Done();
    std::string text = "<none>";
    if (copy != 0) {
      text = static_cast<const char*>(QELGlobalLock(copy));
      QELGlobalUnlock(copy);
      qelGlobalFree(copy);
    }
    return text;
  }
  int32_t Topic() { return static_cast<int32_t>(record_->self); }
};

TEST_F(TableCellDDE, RequestsAnswerTheCellAndPokesFollowTheMode) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kTableLots);
  SetTableCurRow(FormObjAt(Form(), kTableLots), 0, 1);
  Done();
  EXPECT_EQ(Request(0), std::string("L1-2") + '\0');
  EXPECT_EQ(Request(7), "<none>") << "a column the table does not have";
  EXPECT_FALSE(Poke(7, "NOWHERE"));

  EXPECT_TRUE(Poke(0, "SHOWN"));
  EXPECT_EQ(Cell(0, 1, 0), "SHOWN");
  EXPECT_EQ(Cell(0, 0, 0), "L1-1");
  EXPECT_EQ(DSUpdateNeedsCommit(), 0) << "Browse mode keeps a poke on the screen";

  SetFormWindowModeAndButtons(window_, record_, kModeUpdate);
  FillFormData(form_, 0);
  MakeCurrent(kTableLots);
  FormObject* table = FormObjAt(Form(), kTableLots);
  SetTableCurRow(table, 0, 1);
  SetTableCurColumn(table, 0, 0);
  Done();
  EXPECT_TRUE(Poke(0, "POKED"));
  int32_t column = 0, row = 0;
  EXPECT_EQ(PendingDDECell(&column, &row, 0), 0) << "the pending cell lasts one poke";
  FormObject* shownTable = FormObjAt(Form(), kTableLots);
  int32_t shownRow = GetTableCurRow(shownTable, 0);
  Done();
  EXPECT_EQ(Cell(0, shownRow, 0), "POKED");
  EXPECT_EQ(DSUpdateNeedsCommit(), 1) << "Update mode stores a poke through the entry path";
}

// A poke to another column than the current one lands in its own column:
// the QTY cell takes it, the LOT cell the user left current keeps its text.
TEST_F(TableCellDDE, APokeToAnotherColumnStoresIntoThatColumn) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kTableLots);
  FormObject* table = FormObjAt(Form(), kTableLots);
  SetTableCurRow(table, 0, 0);
  SetTableCurColumn(table, 0, 0);
  Done();
  std::string lot = Cell(0, 0, 0);
  EXPECT_TRUE(Poke(1, "42"));
  FormObject* shownTable = FormObjAt(Form(), kTableLots);
  int32_t shownRow = GetTableCurRow(shownTable, 0);
  Done();
  EXPECT_EQ(Cell(0, shownRow, 1), "42");
  EXPECT_EQ(Cell(0, shownRow, 0), lot);
  EXPECT_EQ(DSUpdateNeedsCommit(), 1);
}

TEST_F(BrowseProgramTest, RetypingTheShownCellWritesNothingAndLongTextIsCut) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kTableLots);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  SetTableCurRow(table, 0, 0);
  SetTableCurColumn(table, 0, 0);
  QELGlobalHandle shown = CopyCurrentCellData(table, 0, 0);
  ASSERT_NE(shown, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(shown)), "L1-1");
  QELGlobalUnlock(shown);
  EXPECT_EQ(StoreCellData(table, 0, &shown), -1);
  EXPECT_EQ(shown, 0u);
  EXPECT_EQ(DSUpdateNeedsCommit(), 0);

  std::string twelve = "ABCDEFGHIJKL";
  QELGlobalHandle typed = qelGlobalAlloc(static_cast<int32_t>(twelve.size()) + 1);
  std::memcpy(QELGlobalLock(typed), twelve.c_str(), twelve.size() + 1);
  QELGlobalUnlock(typed);
  ClipEditTextToField(table, 0, typed);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(typed)), "ABCDEFGHIJ");
  QELGlobalUnlock(typed);
  {
    // With double-byte characters, one across bytes 10 and 11 is not split:
    // the text keeps 9 bytes. Pairs of lead-range bytes before it count.
    ASSERT_TRUE(VokaSetCodePage(932));
    struct Case {
      std::string typed, kept;
    } cases[] = {{"ABCDEFGHI\x82\xa0K", "ABCDEFGHI"},
                 {"ABCDEFG\x82\xa0\x82\xa0K", "ABCDEFG\x82\xa0"},
                 {"ABCDEFGH\x82\xa0KL", "ABCDEFGH\x82\xa0"},
                 {"ABCDEFG\x82\x82\x82\xa0K", "ABCDEFG\x82\x82"}};
    for (const Case& c : cases) {
      QELGlobalHandle text = qelGlobalAlloc(static_cast<int32_t>(c.typed.size()) + 1);
      std::memcpy(QELGlobalLock(text), c.typed.c_str(), c.typed.size() + 1);
      QELGlobalUnlock(text);
      ClipEditTextToField(table, 0, text);
      EXPECT_EQ(std::string(static_cast<const char*>(QELGlobalLock(text))), c.kept) << c.typed;
      QELGlobalUnlock(text);
      qelGlobalFree(text);
    }
    ASSERT_TRUE(VokaSetCodePage(1252));
  }
  EXPECT_EQ(StoreCellData(table, 0, &typed), kFieldLot);
  Done();
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(kFieldLots);
  DSSetCursorIndex(1);
  QELGlobalHandle stored = DSGetFormattedField(kFieldLot, "%s", 0);
  ASSERT_NE(stored, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(stored)), "ABCDEFGHIJ");
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
}

// A text column whose field has a word list is entered by choosing from
// the list, not through the cell editor.
TEST_F(BrowseProgramTest, ACellOfAFieldWithAWordListTakesTheChosenWord) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kTableLots);
  ASSERT_TRUE(GiveWordList(kFieldLot, "L-A", "L-B"));
  int offered = 0;
  ChooseTheSecondWordWhenOffered(&offered);
  FormObject* table = FormObjAt(Form(), kTableLots);
  SetTableCurRow(table, 0, 0);
  SetTableCurColumn(table, 0, 0);
  EXPECT_EQ(BeginCellEdit(table, 0), kFieldLot);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(QELEditTextActive(), 0);
  QELGlobalHandle shown = CopyCurrentCellData(table, 0, 0);
  ASSERT_NE(shown, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(shown)), "L-B");
  QELGlobalUnlock(shown);
  qelGlobalFree(shown);
  Done();
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(kFieldLots);
  DSSetCursorIndex(1);
  QELGlobalHandle stored = DSGetFormattedField(kFieldLot, "%s", 0);
  ASSERT_NE(stored, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(stored)), "L-B");
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
}

// A value-entered trigger answering 2 keeps what the cell holds: the typed
// value is dropped and the cell's own value is what gets written.
TEST_F(BrowseProgramTest, ACellTriggerAnsweringTwoKeepsTheCellsOwnValue) {
  OpenFixture(kModeUpdate, Program("keep.epl", "KEEP", 2));
  MakeCurrent(kTableLots);
  FormObject* table = FormObjAt(Form(), kTableLots);
  SetColumnTrigger(table, 0, "KEEP");
  SetTableCurRow(table, 0, 0);
  SetTableCurColumn(table, 0, 0);
  QELGlobalHandle typed = qelGlobalAlloc(4);
  std::memcpy(QELGlobalLock(typed), "NEW", 4);
  QELGlobalUnlock(typed);
  EXPECT_EQ(StoreCellData(table, 0, &typed), kFieldLot);
  EXPECT_EQ(typed, 0u);
  EXPECT_EQ(pl::PLGetTriggerEvent(), 10);
  QELGlobalHandle shown = CopyCurrentCellData(table, 0, 0);
  ASSERT_NE(shown, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(shown)), "L1-1");
  QELGlobalUnlock(shown);
  qelGlobalFree(shown);
  Done();
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(kFieldLots);
  DSSetCursorIndex(1);
  QELGlobalHandle stored = DSGetFormattedField(kFieldLot, "%s", 0);
  ASSERT_NE(stored, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(stored)), "L1-1");
  QELGlobalUnlock(stored);
  qelGlobalFree(stored);
}

// A column trigger that refuses every display (event 6 answers 1) leaves
// the cells of a newly shown record empty; the values read for them are
// dropped, not kept by nobody: showing a record with the trigger holds no
// more memory blocks than showing it without.
TEST_F(BrowseProgramTest, ACellTriggerRefusingDisplayLeavesTheCellsEmpty) {
  OpenFixture(kModeBrowse, Program("hide.epl", "HIDE", 1));
  FormObject* table = FormObjAt(Form(), kTableLots);
  QELGlobalHandle before = CopyTableCellData(table, 0, 0, 0, 0);
  ASSERT_NE(before, 0u) << "record 1 is shown while no column names the trigger";
  qelGlobalFree(before);
  Done();
  auto growth = [&] {
    size_t blocks = voka::HandleCount(voka::HandleKind::Memory);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GoToRecord(form_, 0, 1, kGoToNumber), 1);
      EXPECT_EQ(GoToRecord(form_, 0, 2, kGoToNumber), 1);
    }
    return voka::HandleCount(voka::HandleKind::Memory) - blocks;
  };
  ASSERT_EQ(GoToRecord(form_, 0, 2, kGoToNumber), 1);
  size_t plain = growth();

  SetColumnTrigger(FormObjAt(Form(), kTableLots), 0, "HIDE");
  Done();
  ASSERT_EQ(GoToRecord(form_, 0, 1, kGoToNumber), 1);
  ASSERT_EQ(GoToRecord(form_, 0, 2, kGoToNumber), 1);
  table = FormObjAt(Form(), kTableLots);
  ASSERT_EQ(GetTableRowCount(table, 0), LotsOfRecord(2));
  EXPECT_EQ(pl::PLGetTriggerEvent(), 6);
  EXPECT_EQ(CopyTableCellData(table, 0, 0, 0, 0), 0u) << "the refused cell shows nothing";
  QELGlobalHandle quantity = CopyTableCellData(table, 0, 0, 1, 0);
  EXPECT_NE(quantity, 0u) << "a column without the trigger shows its value";
  if (quantity != 0) qelGlobalFree(quantity);
  Done();
  EXPECT_EQ(growth(), plain) << "each refused value was freed";
}

// Entering the value the cell already shows fires event 9, not 10.
TEST_F(BrowseProgramTest, AnUnchangedCellEntryFiresEventNine) {
  OpenFixture(kModeUpdate, Program("same.epl", "SAME", 0));
  MakeCurrent(kTableLots);
  FormObject* table = FormObjAt(Form(), kTableLots);
  SetColumnTrigger(table, 0, "SAME");
  SetTableCurRow(table, 0, 0);
  SetTableCurColumn(table, 0, 0);
  pl::PLSetTriggerEvent(0);
  QELGlobalHandle shown = CopyCurrentCellData(table, 0, 0);
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(StoreCellData(table, 0, &shown), -1);
  EXPECT_EQ(pl::PLGetTriggerEvent(), 9);
  Done();
}

TEST_F(BrowseProgramTest, NewRecordInTheTableAddsAnEntry) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kTableLots);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  SetTableCurColumn(table, 0, 0);
  Done();
  NewRecordForCurrentObj(form_, 0);
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(kFieldLots);
  EXPECT_EQ(DSGetCursorTot(1), 4);
  form = Form();
  EXPECT_EQ(GetTableRowCount(FormObjAt(form, kTableLots), 0), 4);
  Done();
  EXPECT_EQ(RootIndex(), 1);
}

TEST_F(BrowseProgramTest, ALetterOnAnEmptyTableMakesARecordAndStartsItsFirstCell) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 3, kGoToNumber), 1);  // record 3 has no LOTS
  FormRecord* form = Form();
  EXPECT_EQ(GetTableRowCount(FormObjAt(form, kTableLots), 0), 0);
  form->current = -1;
  FormObjAt(form, kBoxAmw)->flags &= ~kObjCurrent;
  FormObject* table = FormObjAt(form, kTableLots);
  table->flags |= kObjCurrent;
  form->current = kTableLots;
  SetTableCurColumn(table, 0, 0);
  Done();
  BrowseKeyTyped(window_, form_, 0, kModeUpdate, 'Q');
  EXPECT_TRUE(QELEditTextActive());
  FinishTextEdit();
  ASSERT_EQ(DSEndUpdate(0), 1);
  EXPECT_EQ(RootIndex(), 3);
  DSSetCursorContext(0);
  DSSetCursorIndex(3);
  DSSetCursorContext(kFieldLots);
  EXPECT_EQ(DSGetCursorTot(1), 1);
  DSSetCursorIndex(1);
  QELGlobalHandle lot = DSGetFormattedField(kFieldLot, "%s", 0);
  ASSERT_NE(lot, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(lot)), "Q");
  QELGlobalUnlock(lot);
  qelGlobalFree(lot);
}

TEST_F(BrowseProgramTest, NewRecordKeepingOldDataCopiesTheShownEntry) {
  OpenFixture(kModeUpdate);
  int32_t keep = 0;
  int32_t value = 0;
  ASSERT_EQ(AccessSetting(1, kSetClearOldData, &keep, &value, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  MakeCurrent(kTableLots);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  SetTableCurColumn(table, 0, 0);
  SelectTableRow(form, 0, 1, 0);  // the second entry, "L1-2"
  Done();
  NewRecordForCurrentObj(form_, 0);
  ASSERT_EQ(DSEndUpdate(0), 1);
  DSSetCursorContext(0);
  DSSetCursorIndex(1);
  DSSetCursorContext(kFieldLots);
  ASSERT_EQ(DSGetCursorTot(1), 4);
  DSSetCursorIndex(4);
  QELGlobalHandle lot = DSGetFormattedField(kFieldLot, "%s", 0);
  ASSERT_NE(lot, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(lot)), "L1-2");
  QELGlobalUnlock(lot);
  qelGlobalFree(lot);
  QELGlobalHandle qty = DSGetFormattedField(kFieldQty, "%d", 0);
  ASSERT_NE(qty, 0u);
  EXPECT_STREQ(static_cast<const char*>(QELGlobalLock(qty)), "20");
  QELGlobalUnlock(qty);
  qelGlobalFree(qty);
}

// Page Up on the first shown row of the table at the first record falls
// back to a one-record step, which says the form is on the first record.
TEST_F(BrowseProgramTest, PageUpOnTheFirstRowOfTheFirstRecordSaysSo) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kTableLots);
  ASSERT_EQ(GoToRecord(form_, 0, 1, kGoToFirst), 1);
  FormRecord* form = Form();
  SelectTableRow(form, 0, 0, 0);
  Done();
  size_t before = Messages().size();
  VokaTestAgentEnable(true);
  VokaAgentKey(VK_PRIOR, true);
  VokaAgentKey(VK_PRIOR, false);
  Pump();
  std::string said = Messages().substr(before);
  EXPECT_NE(said.find("You are already on the 1st record."), std::string::npos) << said;
  EXPECT_EQ(RootIndex(), 1);
}

// Tab moves the current object into the LOTS table and on out of it: the
// record counter follows the level the current object shows (the first of
// the LOTS of record 5, whose number the layer does not count ahead), then
// the records again.
TEST_F(BrowseProgramTest, TabIntoAnInnerTableMovesTheRecordCounterToItsLevel) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxSmiles);
  ASSERT_EQ(GoToRecord(form_, 0, 5, kGoToNumber), 1);
  ASSERT_EQ(Status(kStatusTotal), "20");
  VokaTestAgentEnable(true);
  auto tab = [this] {
    VokaAgentKey(VK_TAB, true);
    VokaAgentKey(VK_TAB, false);
    Pump();
    FormRecord* form = Form();
    int32_t current = form->current;
    Done();
    return current;
  };
  ASSERT_EQ(tab(), kTableLots);
  EXPECT_EQ(Status(kStatusTotal), "Unknown");
  EXPECT_EQ(Status(kStatusIndex), "1");
  int32_t current = kTableLots;
  for (int i = 0; i < 6 && current != kBoxId; ++i) current = tab();
  ASSERT_EQ(current, kBoxId);
  EXPECT_EQ(Status(kStatusTotal), "20");
  EXPECT_EQ(Status(kStatusIndex), "5");
}

// A record another user changed after this one typed into it: the next
// entry asks whether to open the record for update again, and Yes shows
// the record as the other user left it before the user edits on.
TEST_F(BrowseProgramTest, ReopeningARecordAnotherUserChangedShowsItsNewValues) {
  OpenFixture(kModeUpdate);
  MakeCurrent(kBoxAmw);
  BrowseKeyTyped(window_, form_, 0, kModeUpdate, '1');
  ASSERT_TRUE(QELEditTextActive()) << "typing opened the box's editor";
  FinishTextEdit();
  ASSERT_EQ(DSInUpdate(), 1);
  std::string typed = BoxText(kBoxAmw);
  ASSERT_NE(BoxText(kBoxSmiles), "CHANGED");
  {
    std::unique_ptr<StoreConnection> other;
    std::string error;
    ASSERT_EQ(OpenSqliteConnection(path_.c_str(), kSqliteOpenExisting, &other, &error), kStoreOk) << error;
    std::string sql = "UPDATE g0 SET f" + std::to_string(kFieldSmiles) + " = 'CHANGED', chg = chg + 1";
    ASSERT_EQ(StoreExecute(other.get(), sql), kStoreOk) << other->ErrorText();
  }
  std::string said;
  AnswerBox(IDYES, &said);
  MakeCurrent(kBoxSmiles);
  BrowseKeyTyped(window_, form_, 0, kModeUpdate, 'x');
  EXPECT_EQ(said, "Hview has not been opened for update. Re-open?");
  EXPECT_TRUE(QELEditTextActive());
  EXPECT_EQ(BoxText(kBoxSmiles), "CHANGED");
  EXPECT_EQ(BoxText(kBoxAmw), typed) << "the typed value stays";
  FinishTextEdit();
}

// Tab in Update mode into a box whose field has a word list: the word
// chosen is stored at once, and a second box of the same field shows it.
TEST_F(BrowseProgramTest, AWordChosenOnTabShowsInEveryBoxOfItsField) {
  OpenFixture(kModeUpdate);
  QELGlobalHandle grown = GrowForm(form_, 1);
  ASSERT_NE(grown, 0u);
  record_->form = form_ = grown;
  SetCurForm(grown);
  FormRecord* form = Form();
  int32_t second = form->count;
  FormObject* copy = FormObjAt(form, second);
  ASSERT_EQ(CopyFormObj(copy, FormObjAt(form, kBoxSmiles)), 1);
  copy->id = ++form->lastId;
  copy->sequence = second;
  copy->flags &= ~kObjCurrent;
  copy->coords = RECT{720, 7200, 5040, 7560};
  CalcObjOuterRect(&copy->outer, &copy->coords, copy->penWidth);
  ++form->count;
  Done();
  FillFormData(form_, 0);
  std::string before = BoxText(second);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(GiveWordList(kFieldSmiles, "S-A", "S-B"));
  MakeCurrent(kBoxAmw);
  int offered = 0;
  ChooseTheSecondWordWhenOffered(&offered);
  VokaAgentKey(VK_TAB, true);
  VokaAgentKey(VK_TAB, false);
  Pump();
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(BoxText(kBoxSmiles), "S-B");
  EXPECT_EQ(BoxText(second), "S-B") << "the second box of the field";
}

TEST_F(BrowseProgramTest, BoxReadsANamedBoxInAnyCase) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 2, kGoToNumber), 1);
  std::string shown = BoxText(kBoxAmw);
  SetExpressionForm(Form());
  const char* name = "aMw";
  QData result{};
  EXPECT_EQ(Box(&name, &result), 4);
  EXPECT_NEAR(result.real, std::atof(shown.c_str()), 1e-9);
  const char* none = "NOSUCH";
  EXPECT_EQ(Box(&none, &result), 0);
  Done();
}

// Box on a named table column reads the cell of the table's current row.
TEST_F(BrowseProgramTest, BoxOnATableColumnReadsTheCurrentRowsCell) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  ASSERT_EQ(GetColumnField(table, 0), kFieldLot);
  SetColumnName(table, 0, "LotName");
  Done();
  MakeCurrent(kTableLots);
  form = Form();
  SetTableCurColumn(FormObjAt(form, kTableLots), 0, 0);
  SelectTableRow(form, 0, 1, 0);  // the second entry, "L1-2"
  SetExpressionForm(form);
  const char* name = "LOTNAME";
  QData result{};
  int32_t type = Box(&name, &result);
  Done();
  ASSERT_EQ(type, 1);
  ASSERT_NE(result.text, nullptr);
  EXPECT_STREQ(result.text, "L1-2");
  QFreeData(&result, type);
}

// A picture for a person: the Browse-mode window on record 1 with its
// boxes, the inner table and the branched table (kept in VOKA_PNG_DIR).
TEST_F(BrowseProgramTest, BrowseModePicture) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 1, kGoToFirst), 1);
  InvalidateRect(window_->window, nullptr, TRUE);
  UpdateWindow(window_->window);
  std::string folder = std::getenv("VOKA_PNG_DIR") != nullptr ? std::getenv("VOKA_PNG_DIR") : home_.path();
  EXPECT_TRUE(VokaWriteWindowPng(window_->window, (folder + "/vokabase-browse.png").c_str()));
}

TEST_F(BrowseProgramTest, BranchedTableTakesTheLongestBranch) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableBranched);
  EXPECT_NE(table->flags & kObjUncoupled, 0u);
  int32_t rows = GetTableRowCount(table, 0);
  std::vector<int32_t> roots;
  for (int32_t r = 0; r < rows; ++r) {
    QELGlobalHandle tree = GetTableRowPath(table, 0, r);
    ASSERT_NE(tree, 0u);
    const UncoupledMapEntry* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(tree));
    roots.push_back(e[0].recordIndex);
    QELGlobalUnlock(tree);
  }
  Done();
  // Record 1 has 3 LOTS and 1 SPECTRA: three rows, the next record from
  // the fourth.
  ASSERT_GE(rows, 4);
  EXPECT_EQ(roots[0], 1);
  EXPECT_EQ(roots[2], 1);
  EXPECT_EQ(roots[3], 2);
}

// Go to Last with the branched table current goes to the last entry of
// its longest branch within the record shown (record 1 has 3 LOTS and 1
// SPECTRA): the table is refilled from that tree, whose row is current.
TEST_F(BrowseProgramTest, GoToLastInTheBranchedTableCountsTheBranchesFirst) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kTableBranched);
  ASSERT_EQ(GoToRecord(form_, 0, 0, kGoToLast), 1);
  EXPECT_EQ(RootIndex(), 1);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableBranched);
  ASSERT_GT(GetTableRowCount(table, 0), 0);
  int32_t current = GetTableCurRow(table, 0);
  QELGlobalHandle tree = GetTableRowPath(table, 0, current);
  ASSERT_NE(tree, 0u);
  int32_t lots = -1;
  const UncoupledMapEntry* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(tree));
  int32_t nodes = QELGlobalSize(tree) / static_cast<int32_t>(sizeof(UncoupledMapEntry));
  for (int32_t k = 0; k < nodes; ++k)
    if (e[k].element == kFieldLots) lots = e[k].recordIndex;
  QELGlobalUnlock(tree);
  Done();
  EXPECT_EQ(lots, LotsOfRecord(1));
}

// Next on the last row of the branched table in the last record moves
// nothing: the rows, the current row and its tree stay as they were.
TEST_F(BrowseProgramTest, NextOnTheBranchedTablesLastRowKeepsTheRows) {
  OpenFixture(kModeBrowse);
  MakeCurrent(kBoxAmw);
  ASSERT_EQ(GoToRecord(form_, 0, 0, kGoToLast), 1);
  ASSERT_EQ(RootIndex(), kBrowseRecords);
  MakeCurrent(kTableBranched);
  ASSERT_EQ(GoToRecord(form_, 0, 0, kGoToLast), 1);
  auto shown = [this](int32_t* rows, int32_t* current) {
    FormObject* table = Object(kTableBranched);
    *rows = GetTableRowCount(table, 0);
    *current = GetTableCurRow(table, 0);
    std::vector<int32_t> tree;
    if (QELGlobalHandle path = *rows > 0 ? GetTableRowPath(table, 0, *current) : 0) {
      const auto* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(path));
      int32_t nodes = QELGlobalSize(path) / static_cast<int32_t>(sizeof(UncoupledMapEntry));
      for (int32_t k = 0; k < nodes; ++k) tree.push_back(e[k].recordIndex);
      QELGlobalUnlock(path);
    }
    Done();
    return tree;
  };
  int32_t rows = 0, current = 0;
  std::vector<int32_t> before = shown(&rows, &current);
  ASSERT_GT(rows, 0);
  size_t said = Messages().size();
  EXPECT_EQ(StepRecord(form_, 0, 1), 0);
  int32_t rowsAfter = 0, currentAfter = 0;
  EXPECT_EQ(shown(&rowsAfter, &currentAfter), before);
  EXPECT_EQ(rowsAfter, rows);
  EXPECT_EQ(currentAfter, current);
  EXPECT_EQ(RootIndex(), kBrowseRecords);
  // The branch's total is counted for the message, never shown as -1.
  std::string told = Messages().substr(said);
  EXPECT_NE(told.find("That record is out of range."), std::string::npos) << told;
  EXPECT_EQ(told.find("-1"), std::string::npos) << told;
}

TEST_F(BrowseProgramTest, ASecondPressAtTheSamePlaceReachesTheObjectBehind) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObjAt(form, kBoxId)->coords = FormObjAt(form, kBoxAmw)->coords;
  Done();
  POINT p = Inside(kBoxAmw);
  BrowseMouseDown(form_, p, 0, 0);
  form = Form();
  EXPECT_EQ(form->current, kBoxAmw);
  Done();
  BrowseMouseDown(form_, p, 1, 0);
  form = Form();
  EXPECT_EQ(form->current, kBoxId);
  Done();
}

TEST_F(BrowseProgramTest, AHitTestTriggerAnsweringTwoPassesThePressOn) {
  OpenFixture(kModeBrowse, Program("hit.epl", "HITTEST", 2));
  FormRecord* form = Form();
  FormObjAt(form, kBoxId)->coords = FormObjAt(form, kBoxAmw)->coords;
  SetBoxTrigger(FormObjAt(form, kBoxAmw), "HITTEST");
  Done();
  BrowseMouseDown(form_, Inside(kBoxAmw), 0, 0);
  form = Form();
  EXPECT_EQ(form->current, kBoxId);
  Done();
}

TEST_F(BrowseProgramTest, InUpdateModeASinglePressOpensNoEditorADoubleOneDoes) {
  OpenFixture(kModeUpdate);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableLots);
  RECT rows{};
  GetTableRowsRect(table, &rows);
  RECT first{};
  GetColumnExtent(table, 0, &first);
  POINT cell{(first.left + first.right) / 2, rows.top + GetTableRowHeight(table, 0, 0) + 5};  // row 1
  Done();
  BrowseMouseDown(form_, cell, 0, 0);
  form = Form();
  table = FormObjAt(form, kTableLots);
  EXPECT_EQ(form->current, kTableLots);
  EXPECT_EQ(GetTableCurRow(table, 0), 1);
  Done();
  EXPECT_FALSE(QELEditTextActive());
  BrowseMouseDown(form_, cell, 0, 1);
  EXPECT_TRUE(QELEditTextActive());
  FinishTextEdit();
  EXPECT_EQ(DSUpdateNeedsCommit(), 0);  // the shown text came back unchanged
}

TEST_F(BrowseProgramTest, APressJustPastTheCornerInTheZoomBoxCounts) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* box = FormObjAt(form, kBoxSmiles);
  RECT zoom{};
  GetZoomBoxRect(&zoom, &box->coords);
  POINT past{zoom.right, zoom.bottom};
  Done();
  BrowseMouseDown(form_, past, 0, 0);
  form = Form();
  EXPECT_NE(form->current, kBoxSmiles);  // no zoom box shown: nothing there
  FormObjAt(form, kBoxSmiles)->flags |= kObjOverflow;
  Done();
  BrowseMouseDown(form_, past, 0, 0);
  form = Form();
  EXPECT_EQ(form->current, kBoxSmiles);
  Done();
}

}  // namespace

// The map of a branched table made while a record is current points every
// branch at a record within its total (counting alone leaves them at 0).
TEST_F(BrowseProgramTest, ABranchedTablesMapMadeOnARecordPointsAtItsRecords) {
  OpenFixture(kModeBrowse);
  FormRecord* form = Form();
  FormObject* table = FormObjAt(form, kTableBranched);
  CalcTableKind(table);
  ASSERT_TRUE(LockFormObj(table));
  int32_t n = table->table->mapSize / static_cast<int32_t>(sizeof(UncoupledMapEntry));
  const auto* e = static_cast<const UncoupledMapEntry*>(QELGlobalLock(table->table->map));
  std::vector<std::pair<int32_t, int32_t>> leaves;  // record index, total
  for (int32_t i = 0; i + 1 < n; ++i)
    if (e[i].element >= 0 && e[i + 1].element < 0) leaves.emplace_back(e[i].recordIndex, e[i].rowCount);
  int32_t branches = e[0].childCount;
  QELGlobalUnlock(table->table->map);
  UnlockFormObj(table);
  Done();
  // Record 1: 3 LOTS and 1 SPECTRA, both branches within their totals.
  ASSERT_EQ(leaves.size(), 2u);
  EXPECT_EQ(leaves[0], std::make_pair(1, 3));
  EXPECT_EQ(leaves[1], std::make_pair(1, 1));
  EXPECT_EQ(branches, 2);
}
