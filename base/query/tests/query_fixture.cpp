/*
 * Builds the database and forms that the query tests run on, and reads query texts and hit lists
 * back from them. SetUp has to come before OpenDatabase, which writes into the folder made there
 * and uses the session started there. The form helpers lock a form's handle, reach an object
 * through the index that AddBox or AddTable returned, and put query data into its set 1. Forms
 * made by NewForm are kept in forms_, from which TearDown frees them before it ends the session.
 * Run parses and searches a text, then leaves it to HitIds to walk the hit list.
 */
#include "base/query/tests/query_fixture.h"

#include "base/forms/sketch_handles.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

QELGlobalHandle TextHandle(const std::string& text) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(text.size()));
  std::memcpy(QELGlobalLock(handle), text.c_str(), text.size() + 1);
  QELGlobalUnlock(handle);
  return handle;
}

}  // namespace

void QueryTest::SetUp() {
  folder_ = home_.path() + "/db";
  std::filesystem::create_directories(folder_);
  DSInit(10, nullptr);
}

void QueryTest::TearDown() {
  for (QELGlobalHandle form : forms_) FreeForm(form);
  DSEnd();
}

// The fields must be added in this order, because the number each call returns is checked against
// its kField constant. NAME and MP name kFieldData as parent, so DATA has to exist before them. A
// failed ASSERT leaves only this function, but when it is called from SetUp, GoogleTest then skips
// the test body.
void QueryTest::OpenDatabase(bool records) {
  std::string path = folder_ + "/nci.db";
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  ASSERT_GE(h, 0);
  ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
  ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), kFieldId);
  ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), kFieldMol);
  ASSERT_EQ(WSCreateAddField(h, "AMW", 4, 0, 0, -1), kFieldAmw);
  ASSERT_EQ(WSCreateAddField(h, "SMILES", 2, 0, 0, -1), kFieldSmiles);
  ASSERT_EQ(WSCreateAddField(h, "DATA", 8, 0, 0, -1), kFieldData);
  ASSERT_EQ(WSCreateAddField(h, "NAME", 2, 0, kFieldData, -1), kFieldName);
  ASSERT_EQ(WSCreateAddField(h, "MP", 4, 0, kFieldData, -1), kFieldMp);
  // The new database is closed as a creation first and then opened by its path for use.
  ASSERT_EQ(WSCreateClose(h), 1);
  ASSERT_GE(DSOpen(path.c_str()), 0);
  if (records) {
    std::string sdfile = folder_ + "/nci-200.sdf";
    std::filesystem::copy_file(VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf", sdfile,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(DSLoadSDFile(sdfile.c_str(), 1, 1, 1), 1);
  }
  // This has to succeed for the empty database too, as many tests open it without records.
  ASSERT_EQ(DSFindAll(), 1);
}

QELGlobalHandle QueryTest::NewForm() {
  QELGlobalHandle form = NewEmptyForm(4);
  forms_.push_back(form);
  return form;
}

int32_t QueryTest::AddBox(QELGlobalHandle form, int32_t field, int32_t sequence) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  int32_t index = -1;
  FormObject scratch{};
  scratch.kind = kObjBox;
  InitNewBox(&scratch);
  // Objects are stacked by their count: the first box runs from 720 to 1260 and the second from
  // 1440 to 1980, so neighbours don't overlap.
  RECT coords{720, 720 * (record->count + 1), 4320, 720 * (record->count + 1) + 540};
  if (record->count >= record->capacity) {
    // The form is unlocked before it grows, since GrowForm returns a handle that may differ. The
    // entry in forms_ is replaced so that TearDown frees the current one.
    QELGlobalUnlock(form);
    QELGlobalHandle grown = GrowForm(form, 4);
    for (QELGlobalHandle& f : forms_)
      if (f == form) f = grown;
    form = grown;
    record = static_cast<FormRecord*>(QELGlobalLock(form));
  }
  FormObject* box = AddFormObj(record, kObjBox, &coords, &index, scratch.data);
  if (box && LockFormObj(box)) {
    SetBoxField(box, field);
    // The display class is worked out from the field type, so the field has to be set first.
    box->box->display.displayClass = DisplayClassOfFieldType(&box->box->display);
    UnlockFormObj(box);
  }
  // The default of -1 keeps the sequence number the new box already has.
  if (box && sequence >= 0) box->sequence = sequence;
  QELGlobalUnlock(form);
  return index;
}

int32_t QueryTest::AddTable(QELGlobalHandle form, const std::vector<int32_t>& fields) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  int32_t index = -1;
  RECT coords{720, 720 * (record->count + 1), 7200, 720 * (record->count + 1) + 2160};
  FormObject scratch{};
  scratch.kind = kObjTable;
  NewTableBlock(&scratch);
  FormObject* table = AddFormObj(record, kObjTable, &coords, &index, scratch.data);
  for (size_t c = 0; table && c < fields.size(); ++c) {
    // A new table block already has its first column, so the first field is set up in column 0 and
    // the others are appended behind it.
    if (c == 0) {
      if (LockFormObj(table)) {
        InitTableColumn(table->table, 0, fields[0], 1440);
        UnlockFormObj(table);
      }
    } else {
      AppendTableColumn(table, fields[c], 1440);
    }
  }
  // The kind is worked out once the last column is in place, and set 1 is reset after that, ready
  // for TypeIntoCell.
  if (table) CalcTableKind(table);
  if (table) ResetTableDataSet(table, 1);
  QELGlobalUnlock(form);
  return index;
}

void QueryTest::TypeIntoBox(QELGlobalHandle form, int32_t index, const std::string& text) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* box = FormObjAt(record, index);
  ASSERT_TRUE(LockFormObj(box));
  // Set 1 holds the query data of a box, the same set number that the table helpers use.
  box->box->sets[1].entry.data = TextHandle(text);
  UnlockFormObj(box);
  QELGlobalUnlock(form);
}

void QueryTest::PutStructure(QELGlobalHandle form, int32_t index, QELGlobalHandle sketch) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* box = FormObjAt(record, index);
  ASSERT_TRUE(LockFormObj(box));
  box->box->sets[1].entry.data = sketch;
  UnlockFormObj(box);
  QELGlobalUnlock(form);
}

// Rows are appended until the wanted one exists: for row 2 of a table without rows, three are
// inserted.
void QueryTest::TypeIntoCell(QELGlobalHandle form, int32_t index, int32_t row, int32_t column,
                             const std::string& text) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* table = FormObjAt(record, index);
  while (GetTableRowCount(table, 1) <= row) InsertTableRow(table, 1, GetTableRowCount(table, 1));
  DataEntry entry{};
  entry.reserved = -1;
  entry.data = TextHandle(text);
  SetTableCell(table, 1, row, column, &entry, nullptr);
  QELGlobalUnlock(form);
}

// A form without a query text gives an empty string. The form stays locked while its text is
// copied.
std::string QueryTest::QueryText(QELGlobalHandle form) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  std::string text;
  if (record->queryText) {
    text = static_cast<const char*>(QELGlobalLock(record->queryText));
    QELGlobalUnlock(record->queryText);
  }
  QELGlobalUnlock(form);
  return text;
}

std::vector<int32_t> QueryTest::HitIds() {
  std::vector<int32_t> ids;
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  // Cursor positions count from 1, so the loop includes total.
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorContext(0);
    DSSetCursorIndex(i);
    QELGlobalHandle text = DSGetFormattedField(kFieldId, "%g", 0);
    // A hit without an ID value is listed as 0, which keeps one entry for each hit.
    ids.push_back(text ? std::atoi(static_cast<const char*>(QELGlobalLock(text))) : 0);
    if (text) QELGlobalUnlock(text), qelGlobalFree(text);
  }
  DSSetCursorContext(0);
  return ids;
}

std::string QueryTest::Path(int32_t field) {
  char path[120] = "";
  DSGetPathName(path, sizeof path, field);
  return path;
}

// Failures come back as values that can't be mistaken for a result: {-1} when the text doesn't
// parse, {-2} when the search fails. An empty list means that the search ran and found nothing.
std::vector<int32_t> QueryTest::Run(const std::string& text) {
  QParsed* parsed = QParse(text.c_str(), 0);
  if (!parsed) return {-1};
  int32_t ok = QSearch(parsed);
  // Freed before the result is looked at, so a failed search releases the parsed query as well.
  QFree(parsed);
  if (!ok) return {-2};
  return HitIds();
}
