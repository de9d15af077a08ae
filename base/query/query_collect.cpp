// Building a saved query record from a form: one item per data box and
// table box, groups entered, in list order, each holding what its query
// data set (or the last executed query's) shows.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/query/query_form_reading.h"
#include "base/query/query_save.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// Copies a form's query conditions into a new record and reports whether they hold anything.
// CollectFormQuery first has CountItems size the record, then Collect walks the form a second time
// and fills the items through SaveBoxItem and SaveTableItem. Both walks enter groups and skip
// removed objects by the same tests, and these must stay alike or the count no longer fits the
// items. The has-data result comes from the item savers, so even the plain question of
// FormHasQueryData builds a whole record.
int32_t CountItems(QELGlobalHandle formHandle) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) return 0;
  int32_t n = 0;
  for (int32_t k = 0; k < form->count; ++k) {
    FormObject* object = FormObjAt(form, k);
    if (object->flags & kObjRemoved) continue;
    if (object->kind == kObjBox || object->kind == kObjTable) ++n;
    if (object->kind == kObjGroup && object->data) n += CountItems(object->data);
  }
  QELGlobalUnlock(formHandle);
  return n;
}

// Tests just the first character, so a text of blanks counts as holding something.
bool TextHolds(QELGlobalHandle text) {
  if (!text) return false;
  const char* p = static_cast<const char*>(QELGlobalLock(text));
  bool holds = p && p[0];
  QELGlobalUnlock(text);
  return holds;
}

// The result tells whether the box holds a condition, not whether saving worked: an empty box
// gives false but still takes up its item.
bool SaveBoxItem(FormObject* box, QueryItem* item, int32_t set) {
  item->kind = kQueryItemBox;
  item->box = NewBoxQueryItem();
  BoxQueryItem* b = item->box;
  if (!b || !LockFormObj(box)) return false;
  BoxRecord* record = box->box;
  // The field is saved by path, not by number; a box without a field leaves the path as
  // NewBoxQueryItem made it.
  if (record->display.field >= 0) DSGetPathName(b->path, kQueryPathMax, record->display.field);
  b->fieldType = record->display.fieldType;
  b->displayClass = record->display.displayClass;
  b->rect = record->sets[set].rect;
  // The item gets its own copy of the data, so it does not depend on the box after the unlock.
  b->data = CopyDisplayedData(&record->sets[set].entry, &record->display, 0, 0);
  UnlockFormObj(box);
  if (!b->data) return false;
  return b->displayClass == kDisplayStructure ? QueryStructureHolds(b->data) != 0 : TextHolds(b->data);
}

// Works in two stages: the layout and columns under the object's lock, then the cells under the
// lock on its rows. A failure between them leaves an item with columns but no rows.
bool SaveTableItem(FormObject* table, QueryItem* item, int32_t set) {
  item->kind = kQueryItemTable;
  if (!LockFormObj(table)) return false;
  TableRecord* record = table->table;
  int32_t columns = record->columnCount;
  item->table = NewTableQueryItem(columns);
  TableQueryItem* t = item->table;
  if (!t) {
    UnlockFormObj(table);
    return false;
  }
  t->layoutKind = record->kind;
  const TableDataSet& ds = record->sets[set];
  t->firstVisibleRow = ds.firstRow;
  t->headerRowCount = ds.rowCount;
  t->rowCapacity = ds.rowCapacity;
  t->currentRow = ds.curRow;
  t->currentColumn = ds.curColumn;
  t->rect = ds.curCellRect;
  // The string table is copied whole, which lets the cells below keep their string indexes
  // unchanged. Without a cache an empty table stands in.
  t->stringTable = ds.cache ? QELCopySTable(ds.cache) : QELCreateSTable(1);
  for (int32_t c = 0; c < columns; ++c) {
    const FieldDisplay& display = TableColumn(record, c)->display;
    if (display.field >= 0) DSGetPathName(t->columns[c].path, kQueryPathMax, display.field);
    t->columns[c].fieldType = display.fieldType;
    t->columns[c].displayClass = display.displayClass;
  }
  UnlockFormObj(table);
  bool holds = false;
  if (!LockFormObjRows(table, set)) return false;
  int32_t rows = GetTableRowCount(table, set);
  if (AllocTableQueryRows(t, rows)) {
    for (int32_t r = 0; r < rows; ++r) {
      t->rows[r].height = GetTableRowHeight(table, set, r);
      for (int32_t c = 0; c < columns; ++c) {
        DataEntry entry{};
        // A cell that cannot be fetched keeps the state AllocTableQueryRows gave it.
        if (!GetTableCell(table, set, r, c, &entry)) continue;
        QueryCell& cell = t->rows[r].cells[c];
        GetStoredCellRect(table, set, r, c, &cell.rect);
        cell.value = entry.value;
        if (t->columns[c].displayClass == kDisplayStructure) {
          // Structures are copied one by one, as they are handles and not entries of the string
          // table.
          cell.structure = entry.data ? CopySketchHandle(entry.data) : 0;
          holds = holds || (cell.structure && QueryStructureHolds(cell.structure));
        } else {
          cell.stringIndex = entry.stringIndex;
          // Index 0 or below means no text. One filled cell is enough to make the table count as
          // holding data.
          holds = holds || entry.stringIndex > 0;
        }
      }
    }
  }
  UnlockFormObjRows(table, set);
  return holds;
}

// at is shared by the nested calls, so the items of a group follow directly on those before it.
// hasData is just set here, and the caller must clear it first.
void Collect(QELGlobalHandle formHandle, QueryRecord* record, int32_t* at, int32_t set, int* hasData) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) return;
  // The bound on at keeps the writes inside the items that were counted.
  for (int32_t k = 0; k < form->count && *at < record->count; ++k) {
    FormObject* object = FormObjAt(form, k);
    if (object->flags & kObjRemoved) continue;
    if (object->kind == kObjBox) {
      if (SaveBoxItem(object, &record->items[(*at)++], set)) *hasData = 1;
    } else if (object->kind == kObjTable) {
      if (SaveTableItem(object, &record->items[(*at)++], set)) *hasData = 1;
    } else if (object->kind == kObjGroup && object->data) {
      Collect(object->data, record, at, set, hasData);
    }
  }
  QELGlobalUnlock(formHandle);
}

}  // namespace

// The caller owns the record and frees it with FreeQueryRecord; null means it could not be made,
// with hasData at 0. dataSet picks which of the form's data sets is read.
QueryRecord* CollectFormQuery(QELGlobalHandle form, int32_t dataSet, int32_t searchType, int32_t field,
                              int* hasData) {
  *hasData = 0;
  QueryRecord* record = NewQueryRecord(CountItems(form), searchType, field);
  if (!record) return nullptr;
  int32_t at = 0;
  Collect(form, record, &at, dataSet, hasData);
  return record;
}

// Reads data set 1 into a throwaway record and keeps just the flag.
int32_t FormHasQueryData(QELGlobalHandle form) {
  int hasData = 0;
  QueryRecord* record = CollectFormQuery(form, 1, 3, -1, &hasData);
  FreeQueryRecord(record);
  return hasData;
}

// Looks at whether a text handle exists, not at what the text says.
int32_t FormHasQueryText(QELGlobalHandle formHandle) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) return 0;
  int32_t has = form->queryText != 0;
  QELGlobalUnlock(formHandle);
  return has;
}
