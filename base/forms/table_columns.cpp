// The columns of a table box: inserting (with the defaults or its left
// neighbour's look), deleting, moving and splitting them. The block grows
// and shrinks with the column count, and each row record holds one cell per
// column, so a change of the count first empties the rows.
#include "base/forms/box_record.h"
#include "base/forms/form_defaults.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/settings/settings_ids.h"
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstring>

namespace {

// String 5628: the label of a column without a field.
constexpr const char kNoFieldLabel[] = "(no field)";
// Room added to the label text's width: text 100 wide gives a natural column width of 122.
constexpr int32_t kLabelPadding = 22;
constexpr uint32_t kLabelLayoutFlags = 0x8400;
constexpr uint32_t kLabelPlacement = 17;

// One set with rows is enough, since all sets share the columns and their rows depend on the
// column count.
bool RowsHeld(TableRecord* table) {
  for (const TableDataSet& set : table->sets)
    if (set.rowCount > 0) return true;
  return false;
}

// Resizes the block for `columns` columns, keeping the object's lock state.
bool ResizeTableBlock(FormObject* object, int32_t columns) {
  // The block may move when it is resized, so the memory lock is released first and the object's
  // table pointer fetched anew. Pointers to the table or its columns taken before the call are
  // invalid after it. When the resize fails, the old block is locked again and stays in use.
  bool locked = object->lockCount > 0 && object->table;
  if (locked) QELGlobalUnlock(object->data);
  QELGlobalHandle resized = qelGlobalReAlloc(object->data, TableBlockSize(columns));
  if (resized) object->data = resized;
  if (locked) object->table = static_cast<TableRecord*>(QELGlobalLock(object->data));
  return resized != 0;
}

// The label of a column: the field's name, "(no field)" without a field;
// its natural width comes back (0 without a label).
int32_t MakeColumnLabel(ColumnRecord* column, int32_t field) {
  FormFont font;
  FormDefaultFont(kSetLabelFont, &font);
  QELEditTextStyle(font.face, font.size, static_cast<uint8_t>(font.style));
  char name[64] = {};
  // One byte less than the buffer is copied, so the zero fill ends the string. Fields other than
  // -1 are looked up by name, and an empty name leaves the column without a label.
  if (field == -1) std::strncpy(name, kNoFieldLabel, sizeof name - 1);
  else DSGetFieldName(name, field);
  column->label = 0;
  if (!name[0]) return 0;
  RECT rect{};
  EditTextHandle label = QELEditTextFromStr(name, &rect, kLabelPlacement, 0);
  if (!label) return 0;
  QELEditTextSetFlags(label, kLabelLayoutFlags);
  QELEditTextSetAlign(label, AlignToEditTextFlags(static_cast<uint32_t>(column->labelAlign)));
  column->label = label;
  return rect.right - rect.left + kLabelPadding;
}

}  // namespace

// Releases what the column owns but leaves its record in the table. The handles are cleared as
// they go, so they are not released again by a later call.
void FreeColumnRecord(ColumnRecord* column) {
  if (column->label) QELEditTextDelete(column->label);
  column->label = 0;
  SetDisplayFontParts(&column->display, 0, 0, 0, 0, 0, nullptr);
  QFree(column->display.compiledCalc);
  column->display.compiledCalc = nullptr;
  if (column->floatBlock) FreeFloatingBlock(column->floatBlock);
  column->floatBlock = 0;
}

// For a record that owns nothing yet: label and floating block are set to 0 without being freed.
void InitColumnDefaults(ColumnRecord* column) {
  InitStructureDisplay(&column->structure);
  column->patternColor = FormDefaultColor(kSetPatternColor);
  column->patternIndex = FormDefaultInt(kSetPatternStyle);
  column->lineColor = FormDefaultColor(kSetBorderColor);
  column->lineStyle = FormDefaultInt(kSetBorderStyle);
  column->lineWidth = FormDefaultInt(kSetBorderWidth);
  column->labelAlign = FormDefaultInt(kSetLabelAlign);
  column->labelColor = FormDefaultColor(kSetLabelColor);
  column->flags = FormDefaultInt(kSetShowColDividers) ? kColumnDivider : 0;
  column->label = 0;
  column->floatBlock = 0;
  column->name[0] = '\0';
  column->trigger[0] = '\0';
  InitFieldDisplay(&column->display);
}

// The order matters: the display class is worked out from the type just stored, and the format is
// rebuilt once the class is known. For a field below 0, or one the data source does not know,
// type, size and class are not updated here.
void SetColumnFieldDisplay(ColumnRecord* column, int32_t field) {
  SetDisplayField(&column->display, field);
  int32_t type = 0;
  int32_t size = 0;
  if (field >= 0 && DSGetFieldInfo(field, nullptr, &type, &size, nullptr)) {
    column->display.fieldType = type;
    column->display.fieldSize = size;
    column->display.displayClass = DisplayClassOfFieldType(&column->display);
    RebuildDisplayFormat(&column->display);
  }
}

// Expects the new column to be counted in columnCount already. Whatever the slot contains is
// overwritten without being freed, because after an insertion it still holds the bytes of the
// column that was moved right, and that column now owns the handles.
void InitTableColumn(TableRecord* table, int32_t c, int32_t field, int32_t width) {
  ColumnRecord* column = TableColumn(table, c);
  std::memset(column, 0, sizeof *column);
  if (c > 0) {
    *column = *TableColumn(table, c - 1);
    column->label = 0;
    column->floatBlock = 0;
    column->name[0] = '\0';
    column->trigger[0] = '\0';
    // A cached font or compiled calculation belongs to the neighbour.
    column->display.font = 0;
    column->display.compiledCalc = nullptr;
  } else {
    InitColumnDefaults(column);
  }
  // Group links are reset because a copied neighbour would otherwise bring its place in a group
  // along.
  column->nextInGroup = -1;
  column->groupEntry = -1;
  SetColumnFieldDisplay(column, field);
  column->floatBlock = 0;
  // Only a reaction field gets the floating boxes, and they are new ones, not the neighbour's.
  if (field > 0 && DSGetFieldType(field) == kDSReaction) column->floatBlock = NewFloatingBlock();

  int32_t natural = MakeColumnLabel(column, field);
  // A given width wins. Otherwise the column takes the average of the others: beside columns of
  // 100 and 200 it gets 150, before rounding to a pixel. An only column has no others to average
  // and takes its label's natural width.
  if (width > 0) {
    column->width = width;
  } else if (table->columnCount >= 2) {
    // The others' average: for the last column as the rule gives it, and
    // for one inserted before the last the same, not a sum that counts the
    // new column's natural width.
    int64_t sum = 0;
    for (int32_t k = 0; k < table->columnCount; ++k)
      if (k != c) sum += TableColumn(table, k)->width;
    column->width = RoundYToPixel(static_cast<int32_t>(sum / (table->columnCount - 1)));
  } else {
    column->width = natural;
  }
}

// The new column goes to the right of the one named by after; -1 puts it first, and values outside
// the range are brought to the nearest end. When the block cannot grow the answer is 0 and the
// columns are unchanged, but the rows have already been emptied.
int InsertTableColumn(FormObject* object, int32_t after, int32_t field, int32_t width) {
  if (!object || object->kind != kObjTable || !object->data) return 0;
  if (!LockFormObj(object)) return 0;
  int32_t count = object->table->columnCount;
  bool rows = RowsHeld(object->table);
  UnlockFormObj(object);
  // The rows go while the old column count still stands, because ClearTableRows uses it to find
  // and free the cells.
  if (rows) ClearAllTableRows(object);
  if (after < -1) after = -1;
  if (after > count - 1) after = count - 1;
  if (!ResizeTableBlock(object, count + 1)) return 0;
  LockFormObj(object);
  TableRecord* table = object->table;
  ColumnRecord* columns = TableColumns(table);
  int32_t at = after + 1;
  // Opens the gap: with three columns and a new one at 1, columns 1 and 2 move to 2 and 3. The
  // ranges overlap, hence memmove, and the block has already grown to take the last one.
  if (at < count) std::memmove(&columns[at + 1], &columns[at], sizeof(ColumnRecord) * static_cast<size_t>(count - at));
  table->columnCount = count + 1;
  InitTableColumn(table, at, field, width);
  UnlockFormObj(object);
  CalcTableKind(object);
  return 1;
}

// The last column's index is the count less 1, so a count of 0 gives -1 and inserts at the front.
int AppendTableColumn(FormObject* object, int32_t field, int32_t width) {
  return InsertTableColumn(object, GetTableColumnCount(object) - 1, field, width);
}

// An index outside the columns changes nothing. Otherwise held rows are emptied first, as for an
// insertion.
void DeleteTableColumn(FormObject* object, int32_t column) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return;
  int32_t count = object->table->columnCount;
  bool rows = RowsHeld(object->table);
  UnlockFormObj(object);
  if (column < 0 || column >= count) return;
  if (rows) ClearAllTableRows(object);
  LockFormObj(object);
  TableRecord* table = object->table;
  ColumnRecord* columns = TableColumns(table);
  // The column's label, font and floating block are released before the next records slide over it
  // and their handles are lost.
  FreeColumnRecord(&columns[column]);
  if (column < count - 1)
    std::memmove(&columns[column], &columns[column + 1], sizeof(ColumnRecord) * static_cast<size_t>(count - column - 1));
  table->columnCount = count - 1;
  UnlockFormObj(object);
  CalcTableKind(object);
  // Shrinking comes last, since it cuts off the end of the block, which holds live columns until
  // they have moved down. Room for one column is kept even when none is left.
  ResizeTableBlock(object, count - 1 > 0 ? count - 1 : 1);
}

// A positive step count moves right, a negative one left. Answers 0 without moving for 0 steps or
// when either position lies outside the table; the target is not clamped.
int MoveTableColumn(FormObject* object, int32_t column, int32_t steps) {
  if (steps == 0 || !object || object->kind != kObjTable || !LockFormObj(object)) return 0;
  TableRecord* table = object->table;
  int32_t target = column + steps;
  if (column < 0 || column >= table->columnCount || target < 0 || target >= table->columnCount) {
    UnlockFormObj(object);
    return 0;
  }
  // The record is set aside and the columns between slide one place: moving column 1 by 2 brings
  // columns 2 and 3 to 1 and 2, and the saved one lands at 3. Handles travel with their records,
  // so nothing is copied or freed.
  ColumnRecord moving = *TableColumn(table, column);
  ColumnRecord* columns = TableColumns(table);
  if (target > column)
    std::memmove(&columns[column], &columns[column + 1], sizeof(ColumnRecord) * static_cast<size_t>(target - column));
  else
    std::memmove(&columns[target + 1], &columns[target], sizeof(ColumnRecord) * static_cast<size_t>(column - target));
  columns[target] = moving;
  UnlockFormObj(object);
  if (object->flags & kObjUncoupled) CalcTableKind(object);
  return 1;
}

// The width is divided in whole units: 100 in 3 parts gives three columns of 33, and the remainder
// is dropped. The narrower width is set first because InsertColumnCopies reads it for the new
// columns.
void SplitTableColumn(FormObject* object, int32_t column, int32_t parts) {
  if (parts < 1) return;
  int32_t width = GetColumnWidth(object, column);
  if (width < 0) return;
  SetColumnWidth(object, column, width / parts);
  InsertColumnCopies(object, column, parts - 1);
}

// Adds columns without a field to the right of the given one, taking over its width, label colour
// and label alignment. If an insertion fails the answer is 0, and the columns added before it
// stay.
int InsertColumnCopies(FormObject* object, int32_t column, int32_t count) {
  if (!object || object->kind != kObjTable) return 0;
  ClearAllTableRows(object);
  int32_t width = GetColumnWidth(object, column);
  COLORREF labelColor = 0;
  GetColumnLabelColor(object, column, &labelColor);
  int32_t labelAlign = GetColumnLabelAlign(object, column);
  bool all = true;
  for (int32_t k = 0; k < count && all; ++k) {
    if (!InsertTableColumn(object, column, -1, width)) {
      all = false;
      break;
    }
    // Each new column is inserted directly after the original, so it is found at column + 1 in
    // each round.
    SetColumnLabelColor(object, column + 1, labelColor);
    SetColumnLabelAlign(object, column + 1, labelAlign);
  }
  // The object then exchanges its block for a deep copy. The copy is made before the old block is
  // freed, and when it fails the old block stays in use.
  if (all) {
    FormObject copy{};
    if (CopyFormObj(&copy, object) && copy.data) {
      FreeTableBlock(object);
      object->data = copy.data;
    }
  }
  UpdateTableGeometry(object);
  return all ? 1 : 0;
}

// The display's font parts are dropped before the defaults overwrite the record. The column's
// label, width and other settings outside the display stay; an index out of range is ignored.
void ResetColumnDisplay(FormObject* object, int32_t column) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return;
  if (column >= 0 && column < object->table->columnCount) {
    FieldDisplay* display = &TableColumn(object->table, column)->display;
    SetDisplayFontParts(display, 0, 0, 0, 0, 0, nullptr);
    InitFieldDisplay(display);
  }
  UnlockFormObj(object);
}
