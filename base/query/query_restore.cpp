// Putting a saved query back into a form: each saved box or table item
// goes into the first top-level box or table box of the form bound to the
// same field(s); when nothing fits, the text alone can go to the Query
// Builder.
#include "base/database/object_dialogs.h"
#include "base/forms/box_record.h"
#include "base/forms/form_services.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/query/query_dialogs.h"
#include "base/query/query_save.h"
#include "base/query/query_text.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"

#include <cstdint>
#include <cstring>

namespace {

// Loads a named query object, finds out how much of it the form can take, and puts its text and
// items into the form's data set 1. Unless the type is 5 or 10, which carry text alone,
// RestoreSavedQuery first matches the items just to count them, then chooses between a full
// restore and a dialog. ApplyQueryRecord sets the text and matches again, this time into empty
// places. RestoreItems sets g_partial when an item finds no place; RestoreSavedQuery clears it
// before the full restore and reads it after.
bool g_partial = false;

// A live form field must be the saved one, and an unbound place (negative field) fits only a saved
// item without a field. A deleted form field fits neither way, even when the numbers agree.
bool FieldUsable(int32_t formField, int32_t savedField) {
  if (formField >= 0 && !DSFieldIsDeleted(formField)) return formField == savedField;
  return formField < 0 && savedField < 0;
}

// Stops at the first filled cell: a structure column is judged by its data handle, other columns
// by a string index above 0. Rows that cannot be locked count as empty.
bool TableHasQueryData(FormObject* table) {
  bool holds = false;
  if (!LockFormObjRows(table, 1)) return false;
  TableRecord* record = table->table;
  int32_t rows = GetTableRowCount(table, 1);
  for (int32_t r = 0; r < rows && !holds; ++r) {
    for (int32_t c = 0; c < record->columnCount && !holds; ++c) {
      DataEntry entry{};
      if (!GetTableCell(table, 1, r, c, &entry)) continue;
      holds = TableColumn(record, c)->display.displayClass == kDisplayStructure ? entry.data != 0
                                                                               : entry.stringIndex > 0;
    }
  }
  UnlockFormObjRows(table, 1);
  return holds;
}

// The index of the matching top-level object, -1 when the item has no
// data, -2 when none matches.
int32_t MatchBoxItem(FormRecord* form, const BoxQueryItem* item, bool requireEmpty) {
  // An item without data needs no place: RestoreSavedQuery counts -1 as matched, and RestoreItems
  // passes over it without setting g_partial.
  if (!item->data) return -1;
  int32_t field = DSFieldFromPathName(item->path);
  for (int32_t k = 0; k < form->count; ++k) {
    FormObject* box = FormObjAt(form, k);
    if (box->kind != kObjBox || (box->flags & kObjRemoved) || !LockFormObj(box)) continue;
    const FieldDisplay& display = box->box->display;
    // With requireEmpty, a box that already holds query data is passed over. Two saved items for
    // one field thus go into two boxes, as the first is filled before the second is matched.
    bool fits = display.field == field && display.fieldType == item->fieldType &&
                (!requireEmpty || !box->box->sets[1].entry.data) && FieldUsable(display.field, field);
    UnlockFormObj(box);
    if (fits) return k;
  }
  return -2;
}

// Column count, table kind and each column must agree, position by position. Unlike a box item, a
// table item without contents still has to find a table.
int32_t MatchTableItem(FormRecord* form, const TableQueryItem* item, bool requireEmpty) {
  for (int32_t k = 0; k < form->count; ++k) {
    FormObject* table = FormObjAt(form, k);
    if (table->kind != kObjTable || (table->flags & kObjRemoved)) continue;
    if (requireEmpty && TableHasQueryData(table)) continue;
    if (!LockFormObj(table)) continue;
    TableRecord* record = table->table;
    bool fits = record->columnCount == item->columnCount && record->kind == item->layoutKind;
    for (int32_t c = 0; fits && c < item->columnCount; ++c) {
      const FieldDisplay& display = TableColumn(record, c)->display;
      int32_t field = DSFieldFromPathName(item->columns[c].path);
      fits = display.field == field && display.fieldType == item->columns[c].fieldType &&
             FieldUsable(display.field, field);
    }
    UnlockFormObj(table);
    if (fits) return k;
  }
  return -2;
}

// The form gets a copy of its own, so the record still owns item->data and FreeQueryRecord can
// release it afterwards.
QELGlobalHandle CopyItemData(const BoxQueryItem* item) {
  if (!item->data) return 0;
  if (item->displayClass == kDisplayStructure) return CopySketchHandle(item->data);
  const char* text = static_cast<const char*>(QELGlobalLock(item->data));
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  QELGlobalHandle copy = qelGlobalAlloc(n);
  if (copy && text) std::memcpy(QELGlobalLock(copy), text, static_cast<size_t>(n) + 1), QELGlobalUnlock(copy);
  QELGlobalUnlock(item->data);
  return copy;
}

void RestoreBoxItem(FormObject* box, const BoxQueryItem* item) {
  // The reset comes before the copy is tried, so a failed copy leaves the box reset and not with
  // its former entry.
  ResetFormObjDataSet(box, 1);
  // In as any shown value goes: the box's display triggers hear of it, it
  // is laid out and measured, and a structure is registered for the query.
  if (QELGlobalHandle copy = CopyItemData(item)) SetBoxData(box, 1, copy, item->value);
  InvalidateBoxData(box, 1);
}

void RestoreTableItem(FormObject* table, const TableQueryItem* item) {
  InvalidateTableCells(table, 1, 8, 0, 0);
  ResetTableDataSet(table, 1);
  for (int32_t r = 0; r < item->rowCount; ++r) {
    // A row that cannot be inserted ends the copying; the rows already in stay.
    if (!InsertTableRow(table, 1, r)) break;
    SetTableRowHeight(table, 1, r, item->rows[r].height);
    for (int32_t c = 0; c < item->columnCount; ++c) {
      const QueryCell& cell = item->rows[r].cells[c];
      DataEntry entry{};
      entry.reserved = -1;
      entry.value = cell.value;
      if (item->columns[c].displayClass == kDisplayStructure) {
        entry.data = cell.structure ? CopySketchHandle(cell.structure) : 0;
      } else if (cell.stringIndex > 0 && item->stringTable) {
        char text[4096] = "";
        QELGetSTableString(item->stringTable, cell.stringIndex, text, sizeof text - 1);
        int32_t n = static_cast<int32_t>(std::strlen(text));
        entry.data = qelGlobalAlloc(n);
        if (entry.data) std::memcpy(QELGlobalLock(entry.data), text, static_cast<size_t>(n) + 1), QELGlobalUnlock(entry.data);
      }
      if (entry.data) SetTableCell(table, 1, r, c, &entry, &cell.rect);
    }
  }
  if (LockFormObj(table)) {
    TableDataSet& ds = table->table->sets[1];
    // Saved positions are held to the rows now present. With 5 rows, a saved first row of 8
    // becomes 0 and a saved current row of 8 becomes -1.
    ds.firstRow = item->firstVisibleRow < ds.rowCount ? item->firstVisibleRow : 0;
    ds.curRow = item->currentRow < ds.rowCount ? item->currentRow : -1;
    ds.curColumn = item->currentColumn;
    UnlockFormObj(table);
  }
  UpdateTableGeometry(table);
}

void RestoreItems(QELGlobalHandle formHandle, const QueryRecord* record) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) return;
  for (int32_t i = 0; i < record->count; ++i) {
    const QueryItem& item = record->items[i];
    if (item.kind == kQueryItemBox && item.box) {
      int32_t k = MatchBoxItem(form, item.box, true);
      if (k >= 0) {
        // An item whose path gives a negative field can match an unbound box; nothing is put
        // there.
        if (DSFieldFromPathName(item.box->path) >= 0) RestoreBoxItem(FormObjAt(form, k), item.box);
      } else if (item.box->data) {
        g_partial = true;
      }
    } else if (item.kind == kQueryItemTable && item.table) {
      int32_t k = MatchTableItem(form, item.table, true);
      if (k >= 0) {
        RestoreTableItem(FormObjAt(form, k), item.table);
      } else {
        g_partial = true;
      }
    }
  }
  QELGlobalUnlock(formHandle);
}

void SetTextFromRecord(QELGlobalHandle form, const QueryRecord* record) {
  QELGlobalHandle copy = 0;
  if (record->text) {
    const char* text = static_cast<const char*>(QELGlobalLock(record->text));
    int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    copy = qelGlobalAlloc(n);
    if (copy && text) std::memcpy(QELGlobalLock(copy), text, static_cast<size_t>(n) + 1), QELGlobalUnlock(copy);
    QELGlobalUnlock(record->text);
  }
  SetFormQueryText(form, copy);
}

}  // namespace

// Types 5 and 10 bring only their text into the form, the other listed types their items as well.
// Any other type returns 0 and leaves the form as it was.
int32_t ApplyQueryRecord(QELGlobalHandle form, const QueryRecord* record, int32_t report) {
  int32_t t = record->searchType;
  if (t == 3 || t == 7 || t == 8 || t == 9 || t == 11) {
    SetTextFromRecord(form, record);
    RestoreItems(form, record);
    return 1;
  }
  if (t == 5 || t == 10) {
    SetTextFromRecord(form, record);
    if (report) QELErrorWindow(CurrentFormWindow(), 5069, nullptr, nullptr);
    return 1;
  }
  return 0;
}

int32_t RestoreSavedQuery(QELWindowRecord* window, QELGlobalHandle form, const char* givenName, int32_t report) {
  char name[64] = "";
  if (givenName) {
    std::strncat(name, givenName, sizeof name - 1);
  } else if (!SelectObjectDialog(window, kQueryObjectType, name, sizeof name)) {
    return 0;
  }
  int32_t object = DSGetObjNumberFromName(kQueryObjectType, name);
  if (object < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle data = DSGetObjHandle(object, &size);
  if (!data) return 0;
  if (size <= 0) size = QELGlobalSize(data);
  // The record is used after data is freed below, so it must not point into these bytes.
  QueryRecord* record = UnpackQueryRecord(QELGlobalLock(data), size, 1);
  QELGlobalUnlock(data);
  qelGlobalFree(data);
  if (!record) return 0;
  DSResetQueryNames();
  int32_t done = 0;
  if (record->searchType == 5 || record->searchType == 10) {
    done = ApplyQueryRecord(form, record, report);
  } else {
    // This is a trial count that changes nothing in the form. Filled places are accepted and a
    // place may serve twice, so two saved boxes for one field both match a single form box.
    int32_t matched = 0, items = 0;
    FormRecord* locked = static_cast<FormRecord*>(QELGlobalLock(form));
    for (int32_t i = 0; locked && i < record->count; ++i) {
      const QueryItem& item = record->items[i];
      if (item.kind == kQueryItemBox && item.box) {
        ++items;
        matched += MatchBoxItem(locked, item.box, false) != -2;
      } else if (item.kind == kQueryItemTable && item.table) {
        ++items;
        matched += MatchTableItem(locked, item.table, false) >= 0;
      }
    }
    QELGlobalUnlock(form);
    // A record with a count of 0 does not stop here: matched, items and count are all 0, so it
    // takes the next branch and goes on to ApplyQueryRecord.
    if (matched == 0 && items > 0) {
      if (RestoreErrorDialog(window, record)) SetTextFromRecord(form, record);
    } else if (matched == items && items == record->count) {
      int32_t set = 1;
      DoFormObjsByHandle(form, 43, 0, &set);
      DoFormObjsByHandle(form, 47, 0, &set);
      g_partial = false;
      // Types 1 to 9 become 3, which restores text and items; ApplyQueryRecord would refuse a type
      // 1, for instance, as it stands.
      record->searchType = MapQueryType(record->searchType, 0);
      done = ApplyQueryRecord(form, record, report);
      // Restoring can fall short where the count did not: with two saved boxes for one field and
      // one such box in the form, the second finds it filled, and message 5266 is shown.
      if (g_partial && report) QELErrorWindow(window, 5266, nullptr, nullptr);
    } else {
      // Answer 2 sets the text, yet the result stays 0. Answers other than 1 and 2 leave the form
      // alone.
      int32_t answer = RestoreOptionsDialog(window, record);
      if (answer == 1) {
        DoFormObjsByHandle(form, 43, 0, nullptr);
        DoFormObjsByHandle(form, 47, 0, nullptr);
        done = ApplyQueryRecord(form, record, 1);
      } else if (answer == 2) {
        SetTextFromRecord(form, record);
      }
    }
  }
  FreeQueryRecord(record);
  return done;
}
