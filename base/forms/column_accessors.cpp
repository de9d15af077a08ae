// One field of one column at a time, under the table's lock. Without a
// block (or for a column out of range) getters answer their default and
// setters do nothing.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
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
#include "core/fonts/font_cache.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <cstring>

namespace {

// Runs body on the column while the table is locked and reports whether it ran. Columns count from
// 0, so a table of three accepts 0 to 2. The record pointer is good only inside body: nothing may
// keep it after the unlock.
template <typename Body>
bool WithColumn(FormObject* object, int32_t column, Body body) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return false;
  // The range is tested under the lock, because the column count lives in the locked block.
  bool inRange = column >= 0 && column < object->table->columnCount;
  if (inRange) body(TableColumn(object->table, column));
  UnlockFormObj(object);
  return inRange;
}

// The target must hold max + 1 bytes. Longer text is cut and null becomes an empty string; strncpy
// also fills the rest with zeros, so nothing of an older, longer text remains in the field.
void CopyText(char* to, const char* from, int32_t max) {
  std::strncpy(to, from ? from : "", static_cast<size_t>(max));
  to[max] = '\0';
}

}  // namespace

// Needs no column, so it takes the lock itself; 0 stands for an empty table as well as for an
// object that is not a table.
int32_t GetTableColumnCount(FormObject* object) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return 0;
  int32_t count = object->table->columnCount;
  UnlockFormObj(object);
  return count;
}

// The default is -1, which tells a missing column from one whose width is 0.
int32_t GetColumnWidth(FormObject* object, int32_t column) {
  int32_t width = -1;
  WithColumn(object, column, [&](ColumnRecord* c) { width = c->width; });
  return width;
}

void SetColumnWidth(FormObject* object, int32_t column, int32_t width) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->width = width; });
}

uint32_t TestColumnFlags(FormObject* object, int32_t column, uint32_t mask) {
  // Without a block no flag is set: answering the mask would make every
  // tested flag read as set.
  uint32_t bits = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { bits = c->flags & mask; });
  return bits;
}

// The mask names the bits to keep, not those to clear. Flags 7 with the mask ~2 become 5; passing
// 2 itself would clear everything but that bit.
void MaskColumnFlags(FormObject* object, int32_t column, uint32_t mask) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->flags &= mask; });
}

// Can only switch bits on; clearing goes through MaskColumnFlags.
void SetColumnFlagBits(FormObject* object, int32_t column, uint32_t bits) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->flags |= bits; });
}

// Hands out the column's own handle, not a copy. The column keeps it, and a later SetColumnLabel
// with another text deletes it.
EditTextHandle GetColumnLabel(FormObject* object, int32_t column) {
  EditTextHandle label = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { label = c->label; });
  return label;
}

// The column takes the text over, so the caller must not delete it afterwards. Null removes the
// label.
void SetColumnLabel(FormObject* object, int32_t column, EditTextHandle text) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    // The new text takes on the column's alignment, so that it agrees with the stored word
    // whatever it was created with.
    if (text) QELEditTextSetAlign(text, AlignToEditTextFlags(static_cast<uint32_t>(c->labelAlign)));
    // Setting the same handle again must not delete it, or the column would be left holding a dead
    // label.
    if (c->label && c->label != text) QELEditTextDelete(c->label);
    c->label = text;
  });
}

int32_t GetColumnLabelAlign(FormObject* object, int32_t column) {
  int32_t word = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { word = c->labelAlign; });
  return word;
}

// Keeps the word and the label's own alignment in step. Without a label only the word is stored,
// and SetColumnLabel applies it when one arrives.
void SetColumnLabelAlign(FormObject* object, int32_t column, int32_t word) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    c->labelAlign = word;
    if (c->label) QELEditTextSetAlign(c->label, AlignToEditTextFlags(static_cast<uint32_t>(word)));
  });
}

// Leaves out untouched when there is no such column, so the caller should give it a value first.
void GetColumnLabelColor(FormObject* object, int32_t column, COLORREF* out) {
  WithColumn(object, column, [&](ColumnRecord* c) { *out = c->labelColor; });
}

void SetColumnLabelColor(FormObject* object, int32_t column, COLORREF color) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->labelColor = color; });
}

// Answers 0 without a column, which cannot be told from a stored index of 0.
int32_t GetColumnPatternIndex(FormObject* object, int32_t column) {
  int32_t index = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { index = c->patternIndex; });
  return index;
}

void SetColumnPatternIndex(FormObject* object, int32_t column, int32_t index) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->patternIndex = index; });
}

COLORREF GetColumnPatternColor(FormObject* object, int32_t column) {
  COLORREF color = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { color = c->patternColor; });
  return color;
}

void SetColumnPatternColor(FormObject* object, int32_t column, COLORREF color) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->patternColor = color; });
}

// Reads up to three pen values under one lock. Null skips a value, and without a column none is
// written, which is why the single getters below preset their results.
void GetColumnPen(FormObject* object, int32_t column, int32_t* width, int32_t* style, COLORREF* color) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    if (width) *width = c->lineWidth;
    if (style) *style = c->lineStyle;
    if (color) *color = c->lineColor;
  });
}

int32_t GetColumnPenWidth(FormObject* object, int32_t column) {
  int32_t width = 0;
  GetColumnPen(object, column, &width, nullptr, nullptr);
  return width;
}

void SetColumnPenWidth(FormObject* object, int32_t column, int32_t width) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->lineWidth = width; });
}

int32_t GetColumnPenStyle(FormObject* object, int32_t column) {
  int32_t style = 0;
  GetColumnPen(object, column, nullptr, &style, nullptr);
  return style;
}

void SetColumnPenStyle(FormObject* object, int32_t column, int32_t style) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->lineStyle = style; });
}

// Has no preset of its own: without a column, out keeps what the caller put there.
void GetColumnPenColor(FormObject* object, int32_t column, COLORREF* out) {
  GetColumnPen(object, column, nullptr, nullptr, out);
}

// The colour comes by pointer and is read only once the column is found; it must not be null then.
void SetColumnPenColor(FormObject* object, int32_t column, const COLORREF* color) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->lineColor = *color; });
}

void GetColumnDataColor(FormObject* object, int32_t column, COLORREF* out) {
  WithColumn(object, column, [&](ColumnRecord* c) { *out = c->display.dataColor; });
}

void SetColumnDataColor(FormObject* object, int32_t column, COLORREF color) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->display.dataColor = color; });
}

// Only stores the number. Of its values, 1 is the one for which WrapTextToWidth puts in soft
// breaks; text already wrapped is not changed here.
void SetColumnTextFormat(FormObject* object, int32_t column, int32_t format) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->display.textFormat = format; });
}

int32_t GetColumnDataAlign(FormObject* object, int32_t column) {
  int32_t word = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { word = c->display.dataAlign; });
  return word;
}

void SetColumnDataAlign(FormObject* object, int32_t column, int32_t word) {
  WithColumn(object, column, [&](ColumnRecord* c) { c->display.dataAlign = word; });
}

// Leaves out as it was when the column does not exist, so a caller that cannot be sure of the
// column should initialise the block first.
void GetColumnFieldDisplay(FormObject* object, int32_t column, FieldDisplay* out) {
  WithColumn(object, column, [&](ColumnRecord* c) { CopyFieldDisplay(out, &c->display); });
}

void SetColumnDisplayBlock(FormObject* object, int32_t column, const FieldDisplay* block) {
  WithColumn(object, column, [&](ColumnRecord* c) { CopyFieldDisplay(&c->display, block); });
}

void SetColumnNumberFormat(FormObject* object, int32_t column, int32_t decimals, int32_t scientific) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    c->display.decimals = decimals;
    c->display.scientific = scientific;
    // The rebuild comes after both values are stored, so it works from the new pair and not from
    // one new and one old value.
    RebuildDisplayFormat(&c->display);
  });
}

// A missing column gives 0, while an existing column without a field gives -1.
int32_t GetColumnField(FormObject* object, int32_t column) {
  int32_t field = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { field = c->display.field; });
  return field;
}

int32_t GetColumnFieldType(FormObject* object, int32_t column) {
  int32_t field = 0;
  // Only the number is fetched under the lock. The data source is asked after the unlock, and not
  // at all when the column is missing, so the preset 0 is not looked up as a field.
  if (!WithColumn(object, column, [&](ColumnRecord* c) { field = c->display.field; })) return 0;
  return DSGetFieldType(field);
}

// Binds the field, then takes type and size from the data source. When that knows nothing of the
// field, type, size and class stay as SetDisplayField left them.
void SetColumnField(FormObject* object, int32_t column, int32_t field) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    SetDisplayField(&c->display, field);
    int32_t type = 0;
    int32_t size = 0;
    if (DSGetFieldInfo(field, nullptr, &type, &size, nullptr)) {
      c->display.fieldType = type;
      c->display.fieldSize = size;
      // The class is worked out from the block itself, so type and size have to be in place before
      // this call.
      c->display.displayClass = DisplayClassOfFieldType(&c->display);
    }
  });
}

// Walks the columns under a single lock and stops at the first match, so with a field shown twice
// the lower column number is answered. Searching for -1 finds the first column without a field.
int32_t FindColumnByField(FormObject* object, int32_t field) {
  int32_t found = -1;
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return -1;
  for (int32_t c = 0; c < object->table->columnCount && found < 0; ++c)
    if (TableColumn(object->table, c)->display.field == field) found = c;
  UnlockFormObj(object);
  return found;
}

int HasColumnWithField(FormObject* object, int32_t field) { return FindColumnByField(object, field) >= 0 ? 1 : 0; }

// Each output may be null. A face buffer needs 33 bytes, and without a column nothing is written.
void GetColumnFont(FormObject* object, int32_t column, int32_t* size, int32_t* style, char* face) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    if (size) *size = c->display.fontSize;
    if (style) *style = c->display.fontStyle;
    if (face) CopyText(face, c->display.faceName, kFaceNameMax);
  });
}

// The block holds a cached font beside face, size and style, so the change goes through
// SetDisplayFontParts and not straight into the fields. The set arguments say which parts are
// meant.
void SetColumnFont(FormObject* object, int32_t column, int setSize, int32_t size, int setStyle, int32_t style,
                   int setFace, const char* face) {
  WithColumn(object, column,
             [&](ColumnRecord* c) { SetDisplayFontParts(&c->display, setSize, size, setStyle, style, setFace, face); });
}

// Text may be null when only the kind is wanted; otherwise it needs 261 bytes. It is emptied
// first, so a missing column reads as kind 0 with an empty string.
int32_t GetColumnDefault(FormObject* object, int32_t column, char* text) {
  int32_t kind = 0;
  if (text) text[0] = '\0';
  WithColumn(object, column, [&](ColumnRecord* c) {
    kind = c->display.defaultKind;
    if (text) CopyText(text, c->display.defaultStr, kDefaultStrMax);
  });
  return kind;
}

// Either half can be left alone: null text keeps the string, and a negative kind keeps the kind. A
// call with -1 and "abc" changes only the string.
void SetColumnDefault(FormObject* object, int32_t column, int32_t kind, const char* text) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    if (text) CopyText(c->display.defaultStr, text, kDefaultStrMax);
    // The string is stored first, so the kind is set on a block that already holds the new text.
    if (kind >= 0) SetDisplayDefaultKind(&c->display, kind);
  });
}

// The buffer needs 11 bytes and is emptied first, so it holds a valid string even without a
// column.
void GetColumnName(FormObject* object, int32_t column, char* out) {
  out[0] = '\0';
  WithColumn(object, column, [&](ColumnRecord* c) { CopyText(out, c->name, kObjNameMax); });
}

// Names are cut at ten characters: "Temperature" is kept as "Temperatur". Null clears the name.
void SetColumnName(FormObject* object, int32_t column, const char* name) {
  WithColumn(object, column, [&](ColumnRecord* c) { CopyText(c->name, name, kObjNameMax); });
}

// Needs a buffer of 33 bytes, which is left empty when the column does not exist.
void GetColumnTrigger(FormObject* object, int32_t column, char* out) {
  out[0] = '\0';
  WithColumn(object, column, [&](ColumnRecord* c) { CopyText(out, c->trigger, kTriggerNameMax); });
}

void SetColumnTrigger(FormObject* object, int32_t column, const char* name) {
  WithColumn(object, column, [&](ColumnRecord* c) { CopyText(c->trigger, name, kTriggerNameMax); });
}

// Answers the column's own block, not a copy; a caller that wants to keep it past the next change
// must use CopyFloatingBlock.
QELGlobalHandle GetColumnRxnFloat(FormObject* object, int32_t column) {
  QELGlobalHandle block = 0;
  WithColumn(object, column, [&](ColumnRecord* c) { block = c->floatBlock; });
  return block;
}

// The column takes the block over and frees the one it held, unless both are the same handle.
// Passing 0 removes the floating boxes. If the column does not exist, the block is not taken and
// stays with the caller.
void SetColumnRxnFloat(FormObject* object, int32_t column, QELGlobalHandle block) {
  WithColumn(object, column, [&](ColumnRecord* c) {
    if (c->floatBlock && c->floatBlock != block) FreeFloatingBlock(c->floatBlock);
    c->floatBlock = block;
  });
}
