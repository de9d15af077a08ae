// The rows a table box keeps while the user pages through long repeating
// data: a table of two structure columns keeps at most 50 rows, so paging
// past the 50th entry drops the first rows; a column of the outer record
// shows its value in the first row of the entries only.
#include "base/browse/table_browse_rows.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_store.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/memory/global_handle.h"
#include "base/browse/tests/structure_values.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kSamples = 2, kFirstStructure = 3, kSecondStructure = 4;
constexpr int32_t kEntries = 60;
// A structure field of the record and a text field of each SAMPLES entry.
constexpr int32_t kRecordStructure = 5, kSampleNote = 6;

class TableRowWindow : public FormWindowDriver {
 protected:
  // One record with 60 SAMPLES entries, each holding a structure in both
  // of its structure fields, and the default form "Samples" with a table
  // of two columns bound to the fields given.
  std::string MakeDatabase(int32_t left, int32_t right) {
    std::string path = Doc("samples.db");
    std::ifstream file(VOKA_SOURCE_ROOT "/samples/benzene.mol");
    std::stringstream text;
    text << file.rdbuf();
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "SAMPLES", 8, 0, 0, -1);
    WSCreateAddField(h, "FIRST", 9, 0, kSamples, -1);
    WSCreateAddField(h, "SECOND", 9, 0, kSamples, -1);
    WSCreateAddField(h, "MOL", 9, 0, 0, -1);
    WSCreateAddField(h, "NOTE", 1, 10, kSamples, -1);
    EXPECT_EQ(WSCreateClose(h), 1);
    int32_t id = DSOpen(path.c_str());
    EXPECT_GE(id, 0);
    EXPECT_EQ(DSPushDB(id), 1);
    DSSetCursorContext(0);
    EXPECT_EQ(DSNewEntry(), 1);
    int32_t one = 1;
    EXPECT_EQ(DSPutField(1, &one, sizeof one), 1);
    for (int32_t entry = 1; entry <= kEntries; ++entry) {
      DSSetCursorContext(kSamples);
      EXPECT_EQ(DSNewEntry(), 1);
      EXPECT_TRUE(PutMolfileText(kFirstStructure, text.str()));
      EXPECT_TRUE(PutMolfileText(kSecondStructure, text.str()));
    }
    EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
    QELGlobalHandle handle = NewEmptyForm(2);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
    FormObject scratch{};
    NewTableBlock(&scratch);
    RECT coords{720, 720, 5040, 4320};
    FormObject* table = AddFormObj(form, kObjTable, &coords, nullptr, scratch.data);
    EXPECT_NE(table, nullptr);
    if (table != nullptr) {
      SetColumnField(table, 0, left);
      SetColumnWidth(table, 0, 2160);
      AppendTableColumn(table, right, 2160);
      CalcTableKind(table);
      UpdateTableGeometry(table);
    }
    QELGlobalUnlock(handle);
    int32_t number = -1;
    EXPECT_EQ(StoreFormByName("Samples", handle, &number, 1), 1);
    EXPECT_EQ(DSSetDefaultFormName("Samples"), 1);
    FreeForm(handle);
    DSPopDB();
    DSClose(id);
    DSEnd();
    return path;
  }
  // The SAMPLES entry of a row of the table's browse data, 0 without.
  int32_t EntryOfRow(int32_t row) {
    int32_t entry = 0;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      if (row < GetTableRowCount(table, 0)) entry = DSGetIndexAtContext(GetTableRowPath(table, 0, row), kSamples);
    });
    return entry;
  }
  // The text a cell of the table's browse data shows ("" none).
  std::string CellText(int32_t row, int32_t column) {
    std::string text;
    WithForm([&](FormRecord* form) {
      QELGlobalHandle copy = CopyTableCellData(FormObjAt(form, 0), 0, row, column, 0);
      if (copy == 0) return;
      text = static_cast<const char*>(QELGlobalLock(copy));
      QELGlobalUnlock(copy);
      qelGlobalFree(copy);
    });
    return text;
  }
  // The program on the database, Browse mode, the table's first row
  // clicked.
  void BrowseTable(int32_t left, int32_t right) {
    ASSERT_EQ(Start(MakeDatabase(left, right)), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
    Mode(kModeBrowse);
    RECT rows{};
    WithForm([&](FormRecord* form) { GetTableRowsRect(FormObjAt(form, 0), &rows); });
    Click(Device(POINT{(rows.left + rows.right) / 2, rows.top + 60}));
    ASSERT_EQ(EntryOfRow(0), 1);
  }
  int32_t Rows() {
    int32_t rows = 0;
    WithForm([&](FormRecord* form) { rows = GetTableRowCount(FormObjAt(form, 0), 0); });
    return rows;
  }
};

TEST_F(TableRowWindow, TwoStructureColumnsKeepAtMostFiftyRows) {
  ASSERT_NO_FATAL_FAILURE(BrowseTable(kFirstStructure, kSecondStructure));
  int32_t most = 0;
  for (int press = 0; press < 80 && EntryOfRow(Rows() - 1) < kEntries; ++press) {
    Key(VK_NEXT);
    most = std::max(most, Rows());
  }
  EXPECT_EQ(EntryOfRow(Rows() - 1), kEntries) << "paged to the last entry";
  EXPECT_EQ(most, 50) << "the store fills to 50 rows and no further";
  EXPECT_GT(EntryOfRow(0), 1) << "the first rows were dropped";
  EXPECT_EQ(EntryOfRow(Rows() - 1) - EntryOfRow(0) + 1, Rows()) << "the rows kept are consecutive entries";
}

// With repeats off, the record's ID shows only in the row of its first
// SAMPLES entry; paging down and back up to the first rows puts it there
// again and nowhere else.
TEST_F(TableRowWindow, AnOuterColumnShowsItsValueInTheFirstRowOnly) {
  ASSERT_NO_FATAL_FAILURE(BrowseTable(1, kFirstStructure));
  WithForm([&](FormRecord* form) { ASSERT_EQ(GetTableRepeats(FormObjAt(form, 0)), 0); });
  EXPECT_EQ(CellText(0, 0), "1");
  EXPECT_EQ(CellText(1, 0), "");
  for (int press = 0; press < 80 && EntryOfRow(0) == 1; ++press) Key(VK_NEXT);
  ASSERT_GT(EntryOfRow(0), 1) << "paging dropped the first rows";
  for (int press = 0; press < 80 && EntryOfRow(0) > 1; ++press) Key(VK_PRIOR);
  ASSERT_EQ(EntryOfRow(0), 1);
  EXPECT_EQ(CellText(0, 0), "1");
  EXPECT_EQ(CellText(1, 0), "");
}

// The row store holds 100 rows without structure columns, or with one
// structure column followed by a column of a deeper field; 50 otherwise.
TEST_F(TableRowWindow, TheRowCapacityFollowsTheStructureColumnsAndTheirLevels) {
  ASSERT_NO_FATAL_FAILURE(BrowseTable(1, kFirstStructure));
  struct Case {
    const char* name;
    int32_t left, right, capacity;
  };
  const Case cases[] = {
      {"no structure", 1, kSampleNote, 100},
      {"a structure, then a deeper text", kRecordStructure, kSampleNote, 100},
      {"a deeper text, then the structure", kSampleNote, kRecordStructure, 50},
      {"a structure, then a text of its level", kRecordStructure, 1, 50},
      {"two structures", kFirstStructure, kSecondStructure, 50},
      {"a structure, then a deeper structure", kRecordStructure, kFirstStructure, 50},
  };
  for (const Case& c : cases) {
    int32_t capacity = 0;
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, 0);
      SetColumnField(table, 0, c.left);
      SetColumnField(table, 1, c.right);
      capacity = TableRowCapacity(table);
    });
    EXPECT_EQ(capacity, c.capacity) << c.name;
  }
}

}  // namespace
