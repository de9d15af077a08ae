// OLE edits of the objects shown in boxes and cells of Sketch/OLE fields:
// a double click hands the object to its server, and the core library
// reports when the server changed it; the change is stored where the edit
// began, unless the window has changed mode since.
#include "base/forms/box_record.h"
#include "base/forms/current_object.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_rows.h"
#include "base/link/box_items.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/program_entry.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_client.h"
#include "vokalib/corelib/sketch_ole.h"
#include "vokalib/ds/ds_fields.h"

#include <array>

namespace {

// Hands an OLE object shown in a box or table cell to its server and puts the changed object back
// later. OpenOleObjectOfCurrentData notes in a slot where the object was found, then passes the
// double click on; BaseOleObjectCallback finds that slot by the object id and stores the new data
// there. The five slots are the only link between the two, so an object for which no slot is free
// is not opened.
constexpr int32_t kOleObjectChanged = 11;
constexpr int32_t kOleFieldType = 15;

// The place is kept as an index, not a pointer, so it can be checked against the form again when
// the change arrives. For a box, row and column stay 0.
struct OleEditSlot {
  int32_t objectId = 0;
  int32_t objectIndex = 0;
  int32_t mode = 0;
  int32_t row = 0;
  int32_t column = 0;
};

// Slots fall free when their object dies; none is cleared.
std::array<OleEditSlot, 5>& Slots() {
  static std::array<OleEditSlot, 5> slots;
  return slots;
}

OleEditSlot* FreeSlot() {
  for (OleEditSlot& slot : Slots())
    if (!ValidSketchObjID(slot.objectId)) return &slot;
  return nullptr;
}

}  // namespace

int32_t BaseOleObjectCallback(int32_t event, int32_t value) {
  if (event != kOleObjectChanged) return 0;
  OleEditSlot* slot = nullptr;
  for (OleEditSlot& s : Slots())
    if (s.objectId == value && value > 0) slot = &s;
  if (slot == nullptr) return 0;
  QELWindowRecord* window = nullptr;
  QELGlobalHandle data = 0;
  if (!GetWndAndDataFromOleObjId(value, &window, &data)) return 0;
  if (window == nullptr) {
    // The data handle belongs to this function from here on, so each way out must delete it or
    // hand it over.
    DeleteSketchHandle(data);
    return 0;
  }
  FormWindowRecord* record = PushFormWindow(window);
  bool stored = false;
  if (record != nullptr && record->mode == slot->mode && record->form != 0) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    // The form may hold fewer objects than when the edit began.
    if (form != nullptr && slot->objectIndex < form->count) {
      FormObject* object = FormObjAt(form, slot->objectIndex);
      QELGlobalUnlock(record->form);
      // The store takes the new sketch over, whatever it keeps of it.
      stored = StoreDDEDataInBox(object, slot->mode, slot->row, slot->column, data, kDDEFormatSketch,
                                 record->form) != 0;
      // Cleared because the store now owns the sketch; the delete below would otherwise free it a
      // second time.
      data = 0;
      // Locked afresh and looked up again for the redraw, since the earlier lock ended before the
      // store.
      form = static_cast<FormRecord*>(QELGlobalLock(record->form));
      if (form != nullptr && slot->objectIndex < form->count) InvalidateFormObj(FormObjAt(form, slot->objectIndex), 1);
    }
    if (form != nullptr) QELGlobalUnlock(record->form);
  }
  // Still set only when nothing was handed to the store, for example after a mode change.
  if (data != 0) DeleteSketchHandle(data);
  PopFormWindow(record);
  return stored ? 1 : 0;
}

int32_t OpenOleObjectOfCurrentData() {
  QELWindowRecord* window = QELGetActiveWindow();
  if (window == nullptr) return 0;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr || record->form == 0) {
    PopFormWindow(record);
    return 0;
  }
  int32_t set = IsQueryMode(record->mode) ? 1 : 0;
  if (DSGetFieldType(GetCurObjField(record->form, set)) != kOleFieldType) {
    PopFormWindow(record);
    return 0;
  }
  int32_t result = 0;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  FormObject* object = form != nullptr ? GetCurFormObj(form) : nullptr;
  QELGlobalHandle data = 0;
  int32_t row = 0, column = 0;
  if (object != nullptr && object->kind == kObjBox && LockFormObj(object)) {
    data = object->box->sets[set].entry.data;
    UnlockFormObj(object);
  } else if (object != nullptr && object->kind == kObjTable) {
    row = GetTableCurRow(object, set);
    column = GetTableCurColumn(object, set);
    DataEntry cell{};
    // Negative positions mean there is no current cell to read.
    if (row >= 0 && column >= 0 && GetTableCell(object, set, row, column, &cell)) data = cell.data;
  }
  if (data != 0 && IsSketchOle(data)) {
    // The slot is filled before the double click is passed on, so a change reported early already
    // finds its place.
    if (OleEditSlot* slot = FreeSlot()) {
      *slot = OleEditSlot{GetSketchOleObjectId(data), form->current, record->mode, row, column};
      RECT bounds = object->coords;
      QELOleDoubleClickOnObj(window, GetSketchOleHandle(data), &bounds);
      result = 1;
    }
  }
  // Held until here because object points into the locked form and its coords are read above.
  if (form != nullptr) QELGlobalUnlock(record->form);
  PopFormWindow(record);
  return result;
}
