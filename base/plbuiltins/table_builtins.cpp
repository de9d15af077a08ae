// Table box built-ins: rows and columns, switches, the current cell,
// widths, the header height and the RTF rendering of a table into a PL
// text file. Members pass over objects that are not table boxes.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/browse/table_browse_rows.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/print/rtf_table.h"
#include "base/shell/form_window_stack.h"
#include "pl/core/pl_files.h"
#include "vokalib/ds/ds_fields.h"

namespace {

// The locked table box of an object id, or null (objects of other kinds
// are passed over).
class TableStep {
 public:
  // table_ is set only for a locked table object that has data. The lock is a member, so the table
  // pointer is valid for as long as the step lives. Handlers that must tell a failed lock from an
  // object of another kind ask lock() as well.
  explicit TableStep(int32_t objId) : lock_(objId) {
    if (lock_.ok() && lock_.object()->kind == kObjTable && lock_.object()->data != 0) table_ = lock_.object();
  }
  FormObject* table() const { return table_; }
  int32_t set() const { return lock_.dataSet(); }
  const PLFormObjLockFrame& lock() const { return lock_; }
  // The null test comes first, because the lock's form is read only once the lock is known to have
  // succeeded.
  bool shown() const { return table_ != nullptr && IsPLFormShown(lock_.form()->number); }

 private:
  PLFormObjLockFrame lock_;
  FormObject* table_ = nullptr;
};

// Hides the current-cell frame of a shown table for the span of a change
// (the frame is drawn by inverting, so it must go before the cells move).
class CellFrameHidden {
 public:
  // Holds a reference to the step, so it must be declared after it: it is then destroyed first and
  // redraws the frame while the table is still locked.
  explicit CellFrameHidden(const TableStep& step) : step_(step) {
    if (!step.shown()) return;
    // Makes the current form window the one drawn into; the destructor pops it only after the
    // frame has been drawn again.
    record_ = PushFormWindow(GetCurFormWindow());
    pushed_ = true;
    ShowTableCurCell(step.table(), step.set(), 0);
  }
  ~CellFrameHidden() {
    // Relies on the recorded push instead of asking shown() again, so hiding and showing stay
    // paired. The inverted frame would otherwise be left wrong.
    if (!pushed_) return;
    ShowTableCurCell(step_.table(), step_.set(), 1);
    PopFormWindow(record_);
  }
  CellFrameHidden(const CellFrameHidden&) = delete;
  CellFrameHidden& operator=(const CellFrameHidden&) = delete;

 private:
  const TableStep& step_;
  FormWindowRecord* record_ = nullptr;
  bool pushed_ = false;
};

// Empty row stores for every data set; in Query data the grid gets its
// empty query rows again.
void RecreateRowStores(FormObject* table, int32_t set) {
  ResetTableDataSets(table);
  // Set 1 is Query data. Callers empty the old rows with ClearAllTableRows before coming here.
  if (set == 1) PrepareQueryRows(table);
}

void ResetTableRows(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  if (step.table() == nullptr) return;
  ClearAllTableRows(step.table());
  RecreateRowStores(step.table(), step.set());
}

void InsertTableBoxRow(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  int32_t row = a.Int(1);
  // PL counts rows from 1 and the row functions from 0, so row 1 becomes index 0. Only the lower
  // bound is tested here; the result of InsertTableRow decides the rest.
  if (step.table() == nullptr || row < 1) return a.SetBool(false);
  a.SetBool(InsertTableRow(step.table(), step.set(), row - 1) != 0);
}

void DeleteTableBoxRow(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  int32_t row = a.Int(1);
  if (step.table() == nullptr || row < 1 || row > GetTableRowCount(step.table(), step.set())) return;
  DropTableRow(step.table(), step.set(), row - 1);
}

void InsertTableBoxColumn(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  int32_t position = a.Int(1);
  if (step.table() == nullptr || position < 1) return;
  FormObject* table = step.table();
  int32_t count = GetTableColumnCount(table);
  // Zero-based place of the new column, with positions past the end appended: in a table of 3
  // columns, position 2 gives 1 and position 9 gives 3. The insert call gets the column before it,
  // which is -1 for position 1.
  int32_t at = position > count ? count : position - 1;
  int32_t width = PLUnitsToDeciPoints(a.Real(3));
  // Every row is dropped before the set of columns changes and the stores are built anew
  // afterwards, so inserting a column empties the table's rows.
  ClearAllTableRows(table);
  if (!InsertTableColumn(table, at - 1, a.Int(2), width)) BuiltinError(kBuiltinErrMemory);
  else SetColumnWidth(table, at, width);
  // Also runs when the insertion failed, because the rows have been cleared by then.
  RecreateRowStores(table, step.set());
  UpdateTableGeometry(table);
  table->flags |= kObjModified;
}

void DeleteTableBoxColumn(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  int32_t column = a.Int(1);
  if (step.table() == nullptr || column < 1 || column > GetTableColumnCount(step.table())) return;
  FormObject* table = step.table();
  // As with insertion, the rows go first and the row stores are recreated once the column is gone,
  // so no row outlives the column layout it was made for.
  ClearAllTableRows(table);
  DeleteTableColumn(table, column - 1);
  RecreateRowStores(table, step.set());
  UpdateTableGeometry(table);
  table->flags |= kObjModified;
}

void GetTableBoxColumnCount(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  a.SetInt(step.table() != nullptr ? GetTableColumnCount(step.table()) : 0);
}

void SetTableOptions(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  if (step.table() == nullptr) return;
  SetTableRowDividers(step.table(), a.Bool(1) ? 1 : 0);
  SetTableRepeats(step.table(), a.Bool(2) ? 1 : 0);
  step.table()->flags |= kObjModified;
}

void GetTableOptions(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  if (step.table() == nullptr) return;
  // Either output may be left out: a null reference is skipped.
  if (uint8_t* dividers = a.ByteRef(1)) *dividers = GetTableRowDividers(step.table()) ? 1 : 0;
  if (uint8_t* repeats = a.ByteRef(2)) *repeats = GetTableRepeats(step.table()) ? 1 : 0;
}

void SetTableCurrentCell(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  int32_t row = a.Int(1), column = a.Int(2);
  if (step.table() == nullptr || column < 1 || column > GetTableColumnCount(step.table())) return;
  // Covers both the column and the row change, so the frame is removed at the old cell and drawn
  // again at the new one.
  CellFrameHidden hidden(step);
  SetTableCurColumn(step.table(), step.set(), column - 1);
  // A shown table moves its current row through the screen code; otherwise the row is just
  // recorded.
  if (step.shown()) {
    MoveTableCurRow(step.table(), step.set(), row - 1, 1);
  } else {
    SetTableCurRow(step.table(), step.set(), row - 1);
  }
}

void GetTableCurrentCell(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  if (step.table() == nullptr) return;
  // Converts back to PL's counting from 1.
  a.SetIntRef(1, GetTableCurRow(step.table(), step.set()) + 1);
  a.SetIntRef(2, GetTableCurColumn(step.table(), step.set()) + 1);
}

void GetTableBoxRowCount(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  // -1 marks an object that is no table box, which keeps it apart from a table with 0 rows.
  if (step.table() == nullptr) return a.SetInt(-1);
  FormObject* table = step.table();
  // The window's data set, not the fixed one of the data built-ins.
  int32_t set = CurrentFormMode() == kModeQuery ? 1 : 0;
  // Only a visible table with a valid context field answers with its stored row count; a hidden
  // one, or one without such a field, has its visible rows counted instead.
  if (!GetObjHidden(table) && DSValidField(GetTableContextField(table)))
    return a.SetInt(GetTableRowCount(table, set));
  a.SetInt(CountVisibleTableRows(table, set));
}

void SetTableColumnWidth(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  // An object that cannot be locked ends the call here, before the kind test, so it does not also
  // report a wrong object type.
  if (!step.lock().ok()) return;
  int32_t column = a.Int(1);
  if (step.table() == nullptr) return BuiltinError(kBuiltinErrObjectType);
  if (!IsPLColumn(column - 1)) return BuiltinError(kBuiltinErrRowColumn);
  // A new width shifts the cells, so the frame stays hidden until the geometry has been updated.
  CellFrameHidden hidden(step);
  SetColumnWidth(step.table(), column - 1, PLUnitsToDeciPoints(a.Real(2)));
  UpdateTableGeometry(step.table());
  step.table()->flags |= kObjModified;
}

void GetTableColumnWidth(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(0));
  if (!lock.ok()) return a.SetReal(0.0);
  int32_t column = a.Int(1);
  if (lock.object()->kind != kObjTable || !IsPLColumn(column - 1)) {
    // The condition above covers two failures: a table here means the column was bad, anything
    // else means the object was of the wrong kind.
    BuiltinError(lock.object()->kind == kObjTable ? kBuiltinErrRowColumn : kBuiltinErrObjectType);
    return a.SetReal(0.0);
  }
  a.SetReal(DeciPointsToPLUnits(GetColumnWidth(lock.object(), column - 1)));
}

void WriteRTFTableFile(const BuiltinArgs& a) {
  PLFormObjLockFrame lock(a.Int(1));
  if (!lock.ok()) return a.SetBool(false);
  if (lock.object()->kind != kObjTable) {
    BuiltinError(kBuiltinErrObjectType);
    return a.SetBool(false);
  }
  // The file id arrives by reference; a null reference is looked up as id 0, and an id without an
  // open file gives false.
  FILE* file = pl::GetFilePtrFromPLFileID(a.IntRef(0) != nullptr ? *a.IntRef(0) : 0);
  if (file == nullptr) return a.SetBool(false);
  WriteRTFTable(file, lock.object(), CurrentFormMode() == kModeQuery ? 1 : 0);
  a.SetBool(true);
}

void GetTableHeaderHeightBuiltin(const BuiltinArgs& a) {
  TableStep step(a.Int(0));
  a.SetReal(step.table() != nullptr ? DeciPointsToPLUnits(GetTableHeaderHeight(step.table())) : 0.0);
}

}  // namespace

// Gives 1 for a number of this group even when the handler passed over the object, and 0 for any
// other number.
int ServeTableBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 8051: ResetTableRows(a); return 1;
    case 8052: InsertTableBoxRow(a); return 1;
    case 8053: DeleteTableBoxRow(a); return 1;
    case 8054: InsertTableBoxColumn(a); return 1;
    case 8055: DeleteTableBoxColumn(a); return 1;
    case 8056: GetTableBoxColumnCount(a); return 1;
    case 8057: SetTableOptions(a); return 1;
    case 8058: GetTableOptions(a); return 1;
    case 8059: SetTableCurrentCell(a); return 1;
    case 8060: GetTableCurrentCell(a); return 1;
    case 8111: GetTableBoxRowCount(a); return 1;
    case 8138: SetTableColumnWidth(a); return 1;
    case 8139: GetTableColumnWidth(a); return 1;
    case 8146: WriteRTFTableFile(a); return 1;
    case 8177: GetTableHeaderHeightBuiltin(a); return 1;
    default: return 0;
  }
}
