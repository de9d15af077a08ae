// One field of a table box's block at a time, under its lock; without a
// block setters do nothing and getters answer their default.
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "core/files/resource_strings.h"

#include <cstring>

namespace {

// Reads and writes single settings of a table box while its block is locked. WithTable checks that
// the object is a table, locks it, hands the record to the caller's lambda and unlocks it again; a
// return inside a lambda leaves just the lambda, so the unlock still happens. Getters set their
// default before the call and let the lambda replace it, which is how a missing block yields the
// default. The row count takes the row lock instead, and the divider functions also keep a summary
// in the record in step with the column flags.
template <typename Body>
bool WithTable(FormObject* object, Body body) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return false;
  body(object->table);
  UnlockFormObj(object);
  return true;
}

// The set number indexes the record's array of data sets directly, so it is checked before use.
bool ValidSet(int32_t set) { return set >= 0 && set < kDataSets; }

// Strings 5031-5033: "(Simple table)", "(Layered table)", "(Uncoupled table)".
constexpr int32_t kKindNames = 5031;

}  // namespace

// The -1 answer is outside the range of kinds that GetTableKindName accepts, so a missing table
// ends up with an empty name.
int32_t GetTableKind(FormObject* object) {
  int32_t kind = -1;
  WithTable(object, [&](TableRecord* t) { kind = t->kind; });
  return kind;
}

// The buffer is emptied before the kind is known, so the caller gets a terminated string in each
// case where size is positive. The string number is the kind added to 5031: a kind of 2 loads
// 5033.
void GetTableKindName(FormObject* object, char* buffer, int32_t size) {
  if (size <= 0) return;
  buffer[0] = '\0';
  int32_t kind = GetTableKind(object);
  if (kind >= kTableSimple && kind <= kTableUncoupled) QELLoadString(kKindNames + kind, buffer, size);
}

int32_t GetTableContextField(FormObject* object) {
  int32_t field = -1;
  WithTable(object, [&](TableRecord* t) { field = t->contextField; });
  return field;
}

// Each output pointer may be null when the caller does not want that value. The others are zeroed
// first, so they are defined even when there is no block to read.
void GetTableHeader(FormObject* object, int32_t* height, int32_t* width, int32_t* style, COLORREF* color) {
  if (height) *height = 0;
  if (width) *width = 0;
  if (style) *style = 0;
  if (color) *color = 0;
  WithTable(object, [&](TableRecord* t) {
    if (height) *height = t->headerHeight;
    if (width) *width = t->headerWidth;
    if (style) *style = t->headerStyle;
    if (color) *color = t->headerColor;
  });
}

void SetTableHeaderHeight(FormObject* object, int32_t height) {
  WithTable(object, [&](TableRecord* t) { t->headerHeight = height; });
}

int32_t GetTableHeaderHeight(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->headerHeight; });
  return v;
}

// The colour is read through the pointer once the table is locked, so a null pointer is not
// allowed for a real table.
void SetTableHeaderColor(FormObject* object, const COLORREF* color) {
  WithTable(object, [&](TableRecord* t) { t->headerColor = *color; });
}

// Without a block the caller's colour stays as it was, unlike GetTableHeader, which sets it to 0.
// Callers should give it a value beforehand.
void GetTableHeaderColor(FormObject* object, COLORREF* out) {
  WithTable(object, [&](TableRecord* t) { *out = t->headerColor; });
}

void SetTableHeaderWidth(FormObject* object, int32_t width) {
  WithTable(object, [&](TableRecord* t) { t->headerWidth = width; });
}

int32_t GetTableHeaderWidth(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->headerWidth; });
  return v;
}

void SetTableHeaderStyle(FormObject* object, int32_t style) {
  WithTable(object, [&](TableRecord* t) { t->headerStyle = style; });
}

int32_t GetTableHeaderStyle(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->headerStyle; });
  return v;
}

void SetTableDataWidth(FormObject* object, int32_t width) {
  WithTable(object, [&](TableRecord* t) { t->dataWidth = width; });
}

int32_t GetTableDataWidth(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->dataWidth; });
  return v;
}

void SetTableDataStyle(FormObject* object, int32_t style) {
  WithTable(object, [&](TableRecord* t) { t->dataStyle = style; });
}

int32_t GetTableDataStyle(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->dataStyle; });
  return v;
}

void SetTableDataColor(FormObject* object, const COLORREF* color) {
  WithTable(object, [&](TableRecord* t) { t->dataColor = *color; });
}

void GetTableDataColor(FormObject* object, COLORREF* out) {
  WithTable(object, [&](TableRecord* t) { *out = t->dataColor; });
}

// Leaves the rectangle untouched when there is no table block, so it needs a starting value.
void GetTableRowsRect(FormObject* object, RECT* out) {
  WithTable(object, [&](TableRecord* t) { *out = t->rowsRect; });
}

void SetTableRowsRect(FormObject* object, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  WithTable(object, [&](TableRecord* t) { t->rowsRect = RECT{left, top, right, bottom}; });
}

// Answers 1 and fills the rectangle only when the set has a current row. With an invalid set, no
// block or a current row below 0 it answers 0 and leaves the rectangle alone.
int GetTableCurCellRect(FormObject* object, int32_t set, RECT* out) {
  int ok = 0;
  if (!ValidSet(set)) return 0;
  WithTable(object, [&](TableRecord* t) {
    if (t->sets[set].curRow < 0) return;
    *out = t->sets[set].curCellRect;
    ok = 1;
  });
  return ok;
}

// Adds bits and clears none: flags 0x1 with bits 0x4 become 0x5.
void SetTableFlags(FormObject* object, uint32_t bits) {
  WithTable(object, [&](TableRecord* t) { t->flags |= bits; });
}

// The answer is the matching bits themselves, not 0 or 1. With a mask of several bits, a nonzero
// answer means at least one of them is set; compare with the mask to learn whether all are.
uint32_t TestTableFlags(FormObject* object, uint32_t mask) {
  // Without a block no flag is set: answering the mask would make every
  // tested flag read as set.
  uint32_t bits = 0;
  WithTable(object, [&](TableRecord* t) { bits = t->flags & mask; });
  return bits;
}

// Takes the row lock of the set rather than the plain block lock, so a set whose rows cannot be
// locked counts as having 0 rows.
int32_t GetTableRowCount(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !LockFormObjRows(object, set)) return 0;
  int32_t rows = object->table->sets[set].rowCount;
  UnlockFormObjRows(object, set);
  return rows;
}

// The row is stored as given, with no check against the row count; the caller keeps it in range.
void SetTableFirstRow(FormObject* object, int32_t set, int32_t row) {
  if (!ValidSet(set)) return;
  WithTable(object, [&](TableRecord* t) { t->sets[set].firstRow = row; });
}

int32_t GetTableFirstRow(FormObject* object, int32_t set) {
  int32_t row = 0;
  if (!ValidSet(set)) return 0;
  WithTable(object, [&](TableRecord* t) { row = t->sets[set].firstRow; });
  return row;
}

void SetTableRepeats(FormObject* object, int32_t on) {
  WithTable(object, [&](TableRecord* t) { t->repeats = on; });
}

int32_t GetTableRepeats(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->repeats; });
  return v;
}

void SetTableRowDividers(FormObject* object, int32_t on) {
  WithTable(object, [&](TableRecord* t) { t->rowDividers = on; });
}

int32_t GetTableRowDividers(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->rowDividers; });
  return v;
}

void SetTableShowHeader(FormObject* object, int32_t on) {
  WithTable(object, [&](TableRecord* t) { t->showHeader = on; });
}

int32_t GetTableShowHeader(FormObject* object) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->showHeader; });
  return v;
}

// The second argument is ignored, because the map belongs to the table and not to one of its data
// sets. The value is the map's length in bytes, as CopyTableBlock uses it.
int32_t GetTableMapSize(FormObject* object, int32_t) {
  int32_t v = 0;
  WithTable(object, [&](TableRecord* t) { v = t->mapSize; });
  return v;
}

// Answers 0 for no dividers, 1 for dividers throughout and 2 for a mixture, and stores the answer
// in the record as well. The last column is not counted: of four columns three are considered, so
// three marked give 1 and two give 2. A single column leaves nothing to consider and gives 0,
// because the test for none comes first.
int32_t CalcColumnDividerState(FormObject* object) {
  int32_t state = 0;
  WithTable(object, [&](TableRecord* t) {
    int32_t on = 0;
    int32_t considered = t->columnCount - 1;
    for (int32_t c = 0; c < considered; ++c)
      if (TableColumn(t, c)->flags & kColumnDivider) ++on;
    state = on == 0 ? 0 : on == considered ? 1 : 2;
    t->dividerState = state;
  });
  return state;
}

// Changes just the divider bit of each column, the last one included, and leaves its other flags
// alone.
void SetAllColumnDividers(FormObject* object, int32_t on) {
  WithTable(object, [&](TableRecord* t) {
    t->dividerState = on == 1 ? 1 : 0;
    for (int32_t c = 0; c < t->columnCount; ++c) {
      if (on) TableColumn(t, c)->flags |= kColumnDivider;
      else TableColumn(t, c)->flags &= ~kColumnDivider;
    }
  });
}

// Resets the font parts of each column's data display; labels and the rest of the column stay.
void ReleaseColumnFonts(FormObject* object) {
  WithTable(object, [&](TableRecord* t) {
    for (int32_t c = 0; c < t->columnCount; ++c) SetDisplayFontParts(&TableColumn(t, c)->display, 0, 0, 0, 0, 0, nullptr);
  });
}
