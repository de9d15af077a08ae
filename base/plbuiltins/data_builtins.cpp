// Box data built-ins: text, PL buffers and PL sketches into and out of data
// boxes and table cells, either shown (as a browse fill shows them) or
// entered as if typed (the entry trigger, validation and, in Update mode,
// the write into the record); the choice of data set, repaints, clipboard
// copy and paste of one object, query structures and fitting a sketch.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/browse/cell_entry.h"
#include "base/browse/table_browse_rows.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/plbuiltins/pl_sketch_values.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/object_triggers.h"
#include "core/memory/global_handle.h"
#include "pl/core/pl_buffers.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>
#include <string>

namespace {

// As object id of a get built-in, this asks for the value of the last entry instead of a box's
// data. If GetLastEntry returns no handle, GetValue goes on and looks the id up like any other.
constexpr int32_t kEnteredValueId = -99;
// Not a data set number: SetFormDataSet turns it into data set 0 with asEntry set, so later puts
// go through entry.
constexpr int32_t kEntryDataSet = 100;
constexpr uint32_t kColumnHasData = 0x800;
constexpr int32_t kQueryRowIndex = 1;
// These bounds keep the shift in SetFieldHighlightCollection within bits 1 to 15; a column outside
// them gives an empty mask, not an error.
constexpr int32_t kFirstCollectionColumn = 2;
constexpr int32_t kLastCollectionColumn = 16;
constexpr size_t kTextResultMax = 255;

// The kind is fixed by the built-in's number and checked against the target by KindFits. It also
// decides how a value handle is made, read and freed: structures are sketch handles, the other two
// plain global memory.
enum class ValueKind { kText, kBuffer, kStructure };

bool IsStructureType(int32_t type) { return type == 9 || type == 10 || type == 15; }

// The box, or the column of a table box, that a data built-in addresses.
struct Target {
  FormObject* object = nullptr;
  bool table = false;
  // May be out of range, since ResolveTarget doesn't check it: a PL row of 0 arrives here as -1.
  // The table paths find that out once the rows are locked.
  int32_t row = 0;     // 0-based
  int32_t column = 0;  // 0-based
  // A copy of the object's or column's display settings. Changes reach the object only through
  // SetBoxFieldDisplay or SetColumnDisplayBlock.
  FieldDisplay display{};
};

// Errors 20 (a table box without that column) and 19 (any other kind).
bool ResolveTarget(FormObject* object, int32_t row, int32_t column, Target* t) {
  t->object = object;
  t->row = row - 1;
  t->column = column - 1;
  // A plain box has one value, so the row and column passed for it are neither checked nor used.
  if (object->kind == kObjBox) {
    GetBoxFieldDisplay(object, &t->display);
    return true;
  }
  // IsPLColumn is given the 0-based column, so the subtraction above has to come first.
  if (object->kind == kObjTable && IsPLColumn(t->column)) {
    t->table = true;
    GetColumnFieldDisplay(object, t->column, &t->display);
    return true;
  }
  BuiltinError(object->kind == kObjTable ? kBuiltinErrRowColumn : kBuiltinErrObjectType);
  return false;
}

// A bound field takes structures or texts by its type; an unbound one by
// its display class.
bool KindFits(int32_t field, int32_t fieldType, int32_t displayClass, ValueKind kind) {
  // For example, a field of type 9 fits kStructure alone, whatever the box shows now, while an
  // unbound text box fits kText and kBuffer.
  bool structure = field != -1 ? IsStructureType(fieldType) : displayClass == kDisplayStructure;
  return structure == (kind == ValueKind::kStructure);
}

// Returns a new handle that the caller owns, or 0 if the allocation fails. With n of 0 nothing is
// copied, but the handle is still returned.
QELGlobalHandle CopyBytes(const void* bytes, int32_t n) {
  QELGlobalHandle h = qelGlobalAlloc(n);
  if (h == 0) return 0;
  if (n > 0) std::memcpy(QELGlobalLock(h), bytes, static_cast<size_t>(n));
  else QELGlobalLock(h);
  QELGlobalUnlock(h);
  return h;
}

// The value handle of a put built-in; 0 when it cannot be made.
QELGlobalHandle MakeValue(const BuiltinArgs& a, ValueKind kind) {
  switch (kind) {
    case ValueKind::kText: {
      const char* text = a.Str(3);
      // The terminator is stored too: "abc" makes a handle of 4 bytes, and an empty text still
      // makes a valid one of 1 byte.
      return CopyBytes(text, static_cast<int32_t>(std::strlen(text)) + 1);
    }
    case ValueKind::kBuffer: {
      int32_t n = 0;
      const uint8_t* bytes = pl::PLBufferBytes(a.Int(3), a.Int(4), &n);
      // Buffer bytes are copied as they are, with no terminator added, so readers of the handle
      // must stop at its size as well as at a zero byte.
      return bytes != nullptr ? CopyBytes(bytes, n) : 0;
    }
    case ValueKind::kStructure: return CopyPLSketchToHandle(a.Int(3));
  }
  return 0;
}

// The display class follows the kind of value put; data shown in the
// other class is discarded first.
void SetDisplayClassFor(Target& t, int32_t displayClass) {
  if (t.display.displayClass == displayClass) return;
  // The local copy changes too, because FreeValue later picks the way to free the new value from
  // this class.
  t.display.displayClass = displayClass;
  if (!t.table) {
    // The data sets are emptied while the object still carries its old display class; the new
    // class is written only after that.
    ResetBoxDataSets(t.object);
    SetBoxFieldDisplay(t.object, &t.display);
    return;
  }
  // Every cell of the column in the three data sets.
  for (int32_t set : {1, 0, 2}) InvalidateTableCells(t.object, set, 99, t.column, 0);
  SetColumnDisplayBlock(t.object, t.column, &t.display);
}

// Valid only once SetDisplayClassFor has matched the target's class to the value. Before that, the
// class could describe the old data and the wrong kind of free would be used.
void FreeValue(const Target& t, QELGlobalHandle value) {
  if (value == 0) return;
  if (t.display.displayClass == kDisplayStructure) DeleteSketchHandle(value);
  else qelGlobalFree(value);
}

// Takes over the value: the refusals and the entry path free it here, while the layout path hands
// it to LayoutCell and doesn't touch it again. The target's row is checked under the row lock,
// where rowCount is read.
void PutIntoCell(const Target& t, int32_t set, QELGlobalHandle value, bool asEntry) {
  if (!LockFormObjRows(t.object, set)) {
    BuiltinError(kBuiltinErrObjectType);
    return FreeValue(t, value);
  }
  // A row the data set does not hold takes nothing.
  if (t.row < 0 || t.row >= t.object->table->sets[set].rowCount) {
    UnlockFormObjRows(t.object, set);
    BuiltinError(kBuiltinErrRowColumn);
    return FreeValue(t, value);
  }
  if (asEntry) {
    // StoreCellData takes no row or column and works on the table's current cell. So the target is
    // made current for the call, and the user's own cell is put back afterwards.
    ShowTableCurCell(t.object, set, 0);
    int32_t oldRow = GetTableCurRow(t.object, set);
    int32_t oldColumn = GetTableCurColumn(t.object, set);
    SetTableCurRow(t.object, set, t.row);
    SetTableCurColumn(t.object, set, t.column);
    StoreCellData(t.object, set, &value);
    // StoreCellData got the address of the handle, so what is freed is whatever it left there; a
    // handle it set to 0 is skipped.
    FreeValue(t, value);
    SetTableCurColumn(t.object, set, oldColumn);
    SetTableCurRow(t.object, set, oldRow);
    ShowTableCurCell(t.object, set, 1);
  } else {
    LayoutCell(t.object, set, t.row, t.column, value);
    SetColumnFlagBits(t.object, t.column, kColumnHasData);
  }
  UnlockFormObjRows(t.object, set);
}

// Common path of the three put built-ins: lock the object, resolve the target, check the kind,
// make the value, switch the display class, then store. Each check that can refuse the value's
// kind or content comes before the class switch, because that switch discards shown data.
void PutValue(const BuiltinArgs& a, ValueKind kind) {
  PLFormObjLockFrame f(a.Int(0));
  if (!f.ok()) return;
  Target t;
  if (!ResolveTarget(f.object(), a.Int(1), a.Int(2), &t)) return;
  // Only bound fields are checked. An unbound box or column accepts any kind, since
  // SetDisplayClassFor adapts it; the kDisplayText passed here has no effect when a field is
  // bound.
  if (t.display.field != -1 && !KindFits(t.display.field, t.display.fieldType, kDisplayText, kind)) {
    return BuiltinError(kBuiltinErrFieldType);
  }
  QELGlobalHandle value = MakeValue(a, kind);
  if (value == 0) return BuiltinError(kBuiltinErrFailed);
  SetDisplayClassFor(t, kind == ValueKind::kStructure ? kDisplayStructure : kDisplayText);
  // The choice outlives this call: it was made by an earlier SetFormDataSet and holds until the
  // next one.
  bool asEntry = PLDataSetChoiceState().asEntry != 0;
  int32_t set = f.dataSet();
  if (!t.table) {
    if (asEntry) StoreBoxData(t.object, set, value);
    else SetBoxData(t.object, set, value, 0);
    return;
  }
  PutIntoCell(t, set, value, asEntry);
}

// What a get built-in hands back of a value handle.
void GiveValue(const BuiltinArgs& a, ValueKind kind, QELGlobalHandle value, int32_t fieldType) {
  if (kind == ValueKind::kStructure) {
    (void)fieldType;
    // An id of 0 means no sketch was made; the result then stays at the 0 that GetValue stored
    // beforehand.
    int32_t id = MakePLSketchFromHandle(value);
    if (id != 0) a.SetInt(id);
    return;
  }
  std::string text;
  if (value != 0) {
    const char* p = static_cast<const char*>(QELGlobalLock(value));
    // The length is bounded by the handle's size because a value put from a PL buffer may hold no
    // zero byte.
    text.assign(p, strnlen(p, static_cast<size_t>(QELGlobalSize(value))));
    QELGlobalUnlock(value);
  }
  // The marks of the box's line breaks are the display's, not the value's.
  std::erase(text, kSoftBreak);
  if (kind == ValueKind::kText) {
    // Only the text form is cut: a value of 300 characters comes back as its first 255 here, but
    // whole through the buffer built-in.
    if (text.size() > kTextResultMax) text.resize(kTextResultMax);
    return a.SetStr(text);
  }
  // A buffer of the text and its terminator.
  int32_t id = 0;
  // A text of 5 characters gives a size of 6, and no data at all still gives a buffer of 1 byte
  // holding the terminator.
  int32_t size = static_cast<int32_t>(text.size()) + 1;
  uint8_t* buffer = pl::PLAllocatePLBuffer(static_cast<uint32_t>(size), &id);
  if (buffer == nullptr) return;
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(size));
  a.SetIntRef(3, size);
  a.SetInt(id);
}

void GetValue(const BuiltinArgs& a, ValueKind kind) {
  // Results are cleared first, so that every early return below leaves the PL program an empty
  // text or a 0 id and size instead of old contents.
  if (kind == ValueKind::kText) a.SetStr("");
  else a.SetInt(0);
  if (kind == ValueKind::kBuffer) a.SetIntRef(3, 0);

  int32_t field = 0, displayClass = 0;
  QELGlobalHandle entered = a.Int(0) == kEnteredValueId ? GetLastEntry(&field, &displayClass) : 0;
  if (entered != 0) {
    int32_t type = field != -1 ? DSGetFieldType(field) : 0;
    if (!KindFits(field, type, displayClass, kind)) return BuiltinError(kBuiltinErrFieldType);
    // The entered handle is only read and isn't freed, unlike the copy made further down.
    return GiveValue(a, kind, entered, type);
  }

  PLFormObjLockFrame f(a.Int(0));
  if (!f.ok()) return;
  Target t;
  if (!ResolveTarget(f.object(), a.Int(1), a.Int(2), &t)) return;
  // Unlike a put, a get can't change the display class, so an unbound target is judged by the
  // class it has now.
  if (!KindFits(t.display.field, t.display.fieldType, t.display.displayClass, kind)) {
    return BuiltinError(kBuiltinErrFieldType);
  }
  int32_t set = f.dataSet();
  QELGlobalHandle copy = 0;
  if (!t.table) {
    DataEntry entry{};
    // A box without a data entry leaves copy at 0, which GiveValue treats as an empty value. A
    // missing table cell is an error instead.
    if (GetBoxDataEntry(t.object, set, &entry)) copy = CopyDisplayedData(&entry, &t.display, 0, 0);
  } else {
    if (!LockFormObjRows(t.object, set)) return BuiltinError(kBuiltinErrObjectType);
    DataEntry entry{};
    bool exists = GetTableCell(t.object, set, t.row, t.column, &entry) != 0;
    if (exists) copy = CopyDisplayedData(&entry, &t.display, t.object->table->sets[set].cache, 0);
    // The copy has its own handle, so the rows can be unlocked before the value is converted and
    // before the error return below.
    UnlockFormObjRows(t.object, set);
    if (!exists) return BuiltinError(kBuiltinErrFailed);
  }
  GiveValue(a, kind, copy, t.display.fieldType);
  if (copy != 0) {
    if (t.display.displayClass == kDisplayStructure) DeleteSketchHandle(copy);
    else qelGlobalFree(copy);
  }
}

void SetFormDataSet(int32_t value) {
  PLDataSetChoice& c = PLDataSetChoiceState();
  // Cleared first, so any choice other than 100 also ends entry mode. For example, 100 gives data
  // set 0 as entry, 2 gives data set 2 shown, and 5 gives -1.
  c.asEntry = 0;
  if (value >= 0 && value <= 2) {
    c.dataSet = value;
  } else if (value == kEntryDataSet) {
    c.dataSet = 0;
    c.asEntry = 1;
  } else {
    c.dataSet = -1;
  }
}

void RefreshObjData(const BuiltinArgs& a) {
  PLFormObjLockFrame f(a.Int(0));
  if (!f.ok()) return;
  FormObject* object = f.object();
  int32_t row = a.Int(1), column = a.Int(2);
  // For a box the row and column are ignored. Data sets 1 and 0 are reset; 2 is left alone, as in
  // the table loop below.
  if (object->kind == kObjBox) {
    ResetFormObjDataSet(object, 1);
    ResetFormObjDataSet(object, 0);
    return;
  }
  if (object->kind != kObjTable) return;
  for (int32_t set : {1, 0}) {
    // A column takes precedence over a row: column 3 with row 2 passes 2 and 1, while row 2 alone
    // goes to the next branch. With both below 1, the last branch is taken.
    if (column > 0) InvalidateTableCells(object, set, 6, column - 1, row - 1);
    else if (row > 0) InvalidateTableCells(object, set, 7, 0, row - 1);
    else InvalidateTableCells(object, set, 8, 0, 0);
  }
}

// The window's mode; -1 without a form window, 0 (Forms) refuses.
int32_t DataModeOfCurrentWindow() {
  QELWindowRecord* w = GetTargetFormWindow();
  if (w == nullptr || GetFormWindowRecordHandle(w) == 0) return -1;
  return GetWindowFormMode(w);
}

// Makes the object (and the cell) the form's current one for a clipboard
// command, and puts the previous ones back afterwards.
class CurrentObjectSwap {
 public:
  CurrentObjectSwap(FormRecord* form, FormObject* object, int32_t set, int32_t row, int32_t column)
      : form_(form), object_(object), set_(set), oldCurrent_(form->current) {
    // The form stores its current object as an index, found here by pointer distance, so the
    // object must lie in this form's own object array.
    form->current = static_cast<int32_t>(object - FormObjects(form));
    // A row of 0 leaves the table's current cell as it is and swaps only the object.
    if (object->kind == kObjTable && row > 0 && IsPLColumn(column - 1) && LockFormObjRows(object, set)) {
      bool held = row - 1 < object->table->sets[set].rowCount;
      UnlockFormObjRows(object, set);
      if (!held) {
        // table_ is still false at this point, so the destructor puts back the current object
        // without touching the cell.
        valid_ = false;
        return;
      }
      table_ = true;
      oldRow_ = GetTableCurRow(object, set);
      oldColumn_ = GetTableCurColumn(object, set);
      SetTableCurRow(object, set, row - 1);
      SetTableCurColumn(object, set, column - 1);
    }
  }
  ~CurrentObjectSwap() {
    if (table_) {
      SetTableCurColumn(object_, set_, oldColumn_);
      SetTableCurRow(object_, set_, oldRow_);
    }
    form_->current = oldCurrent_;
  }
  CurrentObjectSwap(const CurrentObjectSwap&) = delete;
  CurrentObjectSwap& operator=(const CurrentObjectSwap&) = delete;
  // False for a cell the data set does not hold.
  bool valid() const { return valid_; }

 private:
  FormRecord* form_;
  FormObject* object_;
  int32_t set_;
  int32_t oldCurrent_;
  bool table_ = false;
  bool valid_ = true;
  int32_t oldRow_ = 0;
  int32_t oldColumn_ = 0;
};

void ClipboardCommand(const BuiltinArgs& a, bool paste) {
  int32_t mode = DataModeOfCurrentWindow();
  // Stops both without a form window (-1) and in Forms mode (0), before any object is locked.
  if (mode <= 0) return;
  PLFormObjLockFrame f(a.Int(0));
  if (!f.ok()) return;
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  // A paste passes 0 for the cell and so goes to the table's current one. The swap is declared
  // after the lock frame and therefore undone first, while the form is still held.
  CurrentObjectSwap swap(f.form(), f.object(), set, paste ? 0 : a.Int(1), paste ? 0 : a.Int(2));
  if (!swap.valid()) return;
  if (paste) PasteCurrentData(f.formHandle(), set, mode);
  else CopyCurrentData(f.formHandle(), set);
}

bool SendQueryStructure(const BuiltinArgs& a) {
  if (!PLSketchExists(a.Int(2))) return false;
  PLFormObjLockFrame f(a.Int(0));
  if (!f.ok()) return false;
  FormObject* object = f.object();
  int32_t column = a.Int(1) - 1;
  // Tested ahead of ResolveTarget so that an unsuitable object just returns false, without the
  // error ResolveTarget would raise.
  if (object->kind != kObjBox && !(object->kind == kObjTable && IsPLColumn(column))) return false;
  Target t;
  // The row of 1 is only a filler: the target's row isn't used here, the table's current query row
  // is read below.
  if (!ResolveTarget(object, 1, a.Int(1), &t) || !IsStructureType(t.display.fieldType)) return false;
  // The object's query structure: a box's of data set 1, a table's cell of
  // the current query row (nothing is sent when that cell is missing).
  QELGlobalHandle query = 0;
  bool rows = false;
  if (!t.table) {
    DataEntry entry{};
    if (GetBoxDataEntry(object, 1, &entry)) query = entry.data;
  } else if (LockFormObjRows(object, 1)) {
    rows = true;
    int32_t row = GetTableCurRow(object, 1);
    DataEntry entry{};
    if (row >= 0 && GetTableCell(object, 1, row, t.column, &entry)) query = entry.data;
  }
  // The query handle still belongs to the data set. It isn't freed here, and a table's rows stay
  // locked until the sketch has been sent.
  bool sent = SendPLSketchAsQuery(a.Int(2), query, t.display.field);
  if (rows) UnlockFormObjRows(object, 1);
  return sent;
}

struct HighlightRequest {
  int32_t field = -1;
  int32_t sketch = 0;
  uint32_t mask = 0;
};

// One request serves the whole process; each accepted call overwrites the one before, and a
// refused call leaves it unchanged.
HighlightRequest& Highlight() {
  static HighlightRequest request;
  return request;
}

bool SetFieldHighlightCollection(const BuiltinArgs& a) {
  int32_t field = a.Int(0);
  if (!PLSketchExists(a.Int(1))) return false;
  if (!IsStructureType(DSGetFieldType(field))) return false;
  int32_t col = a.Int(2);
  HighlightRequest& r = Highlight();
  r.field = field;
  r.sketch = a.Int(1);
  // Column 2 gives 1 << 1, or 0x2, and column 16 gives 1 << 15, or 0x8000.
  r.mask = col >= kFirstCollectionColumn && col <= kLastCollectionColumn ? 1u << (col - 1) : 0u;
  return true;
}

bool FitSketchToObj(const BuiltinArgs& a) {
  if (!PLSketchExists(a.Int(2))) return false;
  PLFormObjLockFrame f(a.Int(0));
  FormObject* object = f.ok() ? f.object() : nullptr;
  int32_t column = a.Int(1) - 1;
  bool box = object != nullptr && object->kind == kObjBox;
  bool table = object != nullptr && object->kind == kObjTable && IsPLColumn(column);
  // The kind is tested first, so LockFormObj is never reached with a null object. The lock is
  // needed to read the structure settings through object->box or object->table.
  if (!(box || table) || !LockFormObj(object)) return false;
  // The object's own structure settings are put in force before the fit below, which is given only
  // the sketch and the rectangle.
  ApplyStructureDisplayOptions(box ? object->box->structure : TableColumn(object->table, column)->structure);
  UnlockFormObj(object);
  RECT inner{};
  GetObjInnerRect(object, &inner);
  return FitPLSketchIntoRect(a.Int(2), inner);
}

}  // namespace

// Returns 1 when the number belongs to this group, even if the built-in itself failed, and 0 so
// the caller can tell it wasn't handled. Failures are reported through BuiltinError or the PL
// result.
int ServeDataBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 8041: PutValue(a, ValueKind::kText); return 1;
    case 8042: GetValue(a, ValueKind::kText); return 1;
    case 8043: PutValue(a, ValueKind::kBuffer); return 1;
    case 8044: GetValue(a, ValueKind::kBuffer); return 1;
    case 8045: PutValue(a, ValueKind::kStructure); return 1;
    case 8046: GetValue(a, ValueKind::kStructure); return 1;
    case 8160: SetFormDataSet(a.Int(0)); return 1;
    case 8109: RefreshObjData(a); return 1;
    case 7008: ClipboardCommand(a, false); return 1;
    case 7009: ClipboardCommand(a, true); return 1;
    case 8197: a.SetBool(SendQueryStructure(a)); return 1;
    case 8198: a.SetBool(SetFieldHighlightCollection(a)); return 1;
    case 8213: a.SetBool(FitSketchToObj(a)); return 1;
    default: return 0;
  }
}
