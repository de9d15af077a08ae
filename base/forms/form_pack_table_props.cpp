// Handlers of a table box's own records: header and data lines, flags and
// the column count, which carries every column's records after it.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_pack_records.h"
#include "base/forms/form_pack_tables.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "core/styledtext/edit_text.h"
#include "sketch/file/pack_primitives.h"

namespace {

// Carries a table box's own properties between the form and the record stream, one code per call.
// HandleTableProp picks the direction from FormPack().packing: WriteTableProp packs one value of
// the locked TableRecord, ReadTableProp unpacks one and stores it. Code 31, the column count, does
// more both ways: writing it runs on through the records of the columns, reading it appends that
// many columns. Both sides share the pack state, where curCol names the column in hand.
constexpr int32_t kNewColumnWidth = 720;

int PackTableColumns(QELGlobalHandle* form, int32_t pos, int32_t count) {
  FormPackState& st = FormPack();
  int32_t rows = FormPackRowCount();
  for (int32_t i = 0; i < count; ++i) {
    // Each column opens with record 32 and its zero-based index, so three columns write 0, 1 and
    // 2. On reading, ReadTableProp puts that index back into curCol.
    if (!BeginFormRecord(32) || !FormPackWrote(PackWord(i))) return 0;
    // HandleFieldProp gets no column argument, so curCol has to be set before the row loop.
    st.curCol = i;
    for (int32_t r = 0; r < rows; ++r) {
      if (FormPackRowFilter(r) != kFilterColumn) continue;
      if (!HandleFieldProp(FormPackRowCode(r), form, pos)) return 0;
    }
  }
  st.curCol = 0;
  return 1;
}

int WriteTableProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  LockedForm lf(*form);
  if (!lf.form) return 0;
  FormObject* o = FormObjAt(lf.form, pos);
  // An object of another kind writes nothing and still counts as success.
  if (o->kind != kObjTable || !LockFormObj(o)) return 1;
  TableRecord* t = o->table;
  int ok = 1;
  // Stays -1 for each code but 31, so only the count record starts the column loop at the end. A
  // table of 0 columns writes its count and stops there.
  int32_t columns = -1;
  switch (code) {
    case 27: ok = BeginFormRecord(code) && PackWord(t->headerHeight); break;
    case 123: ok = BeginFormRecord(code) && PackFormColor(t->headerColor); break;
    case 29: ok = BeginFormRecord(code) && PackWord(t->headerWidth); break;
    case 59: ok = BeginFormRecord(code) && PackFormStyleToken(t->headerStyle); break;
    case 31:
      columns = t->columnCount;
      ok = BeginFormRecord(code) && PackWord(columns);
      break;
    case 33: ok = BeginFormRecord(code) && PackFormFlag(t->rowDividers); break;
    case 34: ok = BeginFormRecord(code) && PackFormFlag(t->repeats); break;
    case 81: ok = BeginFormRecord(code) && PackFormFlag(t->showHeader); break;
    case 82: ok = BeginFormRecord(code) && PackWord(t->dataWidth); break;
    case 83: ok = BeginFormRecord(code) && PackFormColor(t->dataColor); break;
    case 85: ok = BeginFormRecord(code) && PackFormStyleToken(t->dataStyle); break;
    case 32:
      // Column indexes are written only inside the column loop.
      FormPack().formatError = true;
      ok = 0;
      break;
    default:  // 28, 30 and 84 are read only
      break;
  }
  // The failing case 32 also comes through here, so the lock is always given back. The count was
  // copied out, and the column loop needs no pointer into the table.
  UnlockFormObj(o);
  if (!FormPackWrote(ok)) return 0;
  return columns > 0 ? PackTableColumns(form, pos, columns) : 1;
}

// Appends the n columns first and then drops the starter columns if this is the first count read.
// With one starter column and n = 3 the table grows to 4, index 0 is deleted once, and the new
// columns end at 0 to 2. Once columnsRead is set, a further count adds its columns behind those
// present.
void AppendReadColumns(FormObject* o, int32_t n) {
  FormPackState& st = FormPack();
  int32_t first = 0;
  if (LockFormObj(o)) {
    first = o->table ? o->table->columnCount : 0;
    UnlockFormObj(o);
  }
  // Tested before anything is appended, so a refused count leaves the table as it was.
  if (n < 0 || first + n > kFormMaxColumns) {
    st.formatError = true;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!AppendTableColumn(o, -1, kNewColumnWidth)) {
      st.memoryError = true;
      return;
    }
  }
  // A new table block comes with the column a user starts from; the
  // columns read take its place.
  if (!st.columnsRead && n > 0) {
    // Index 0 each time, because the columns behind a deleted one move down.
    for (int32_t i = 0; i < first; ++i) DeleteTableColumn(o, 0);
    first = 0;
  }
  st.columnsRead = true;
  if (!LockFormObj(o)) return;
  for (int32_t c = first; o->table && c < o->table->columnCount; ++c) {
    ColumnRecord* col = TableColumn(o->table, c);
    if (col->label) QELEditTextDelete(col->label);
    col->label = 0;
    if (st.version <= 2) {
      col->display.textFormat = 1;
      col->display.scientific = 0;
    }
  }
  UnlockFormObj(o);
}

void ReadTableProp(int32_t code, QELGlobalHandle* form) {
  FormPackState& st = FormPack();
  int32_t word = 0;
  COLORREF color = 0;
  // The value is unpacked before the target is looked up, so a record without a table to go to is
  // still consumed and the next read starts in the right place.
  switch (code) {
    case 28: case 123: case 83: color = UnpackFormColor(); break;
    case 33: case 34: case 81: word = UnpackFormFlag(); break;
    case 59: case 85: word = UnpackFormStyleToken(); break;
    default: word = UnpackWord(); break;
  }
  LockedForm lf(*form);
  FormObject* o = ReadTarget(lf.form, kObjTable);
  if (!o) return;
  // Codes 31 and 32 leave before the lock below: AppendReadColumns does its own locking, and 32
  // touches only the pack state.
  if (code == 31) {
    AppendReadColumns(o, word);
    return;
  }
  if (code == 32) {
    st.curCol = word;
    return;
  }
  if (!LockFormObj(o)) return;
  TableRecord* t = o->table;
  if (t) {
    switch (code) {
      case 27: t->headerHeight = word; break;
      case 28: case 123: t->headerColor = color; break;
      // Both widths of a version 2 or older form go through OldPenWidth; the header height is
      // taken as read.
      case 29: t->headerWidth = st.version <= 2 ? OldPenWidth(word) : word; break;
      case 30: case 59: t->headerStyle = word; break;
      case 33: t->rowDividers = word; break;
      case 34: t->repeats = word; break;
      case 81: t->showHeader = word; break;
      case 82: t->dataWidth = st.version <= 2 ? OldPenWidth(word) : word; break;
      case 83: t->dataColor = color; break;
      case 84: case 85: t->dataStyle = word; break;
      default: break;
    }
  }
  UnlockFormObj(o);
}

}  // namespace

int HandleTableProp(int32_t code, QELGlobalHandle* form, int32_t pos) {
  if (FormPack().packing) return pos < 0 ? 1 : WriteTableProp(code, form, pos);
  ReadTableProp(code, form);
  return 1;
}
