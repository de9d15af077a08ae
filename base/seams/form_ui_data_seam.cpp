// The least of the data boxes that browsing relies on: values go between
// the data source and the boxes' data sets; nothing is drawn.
#include "base/seams/form_ui_data_seam.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/form_services.h"
#include "base/triggers/object_triggers.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstring>

namespace {


}  // namespace

void LoadBoxData(FormObject* object, int32_t set) {
  if (!LockFormObj(object)) return;
  FieldDisplay& d = object->box->display;
  QELGlobalHandle data = 0;
  if (set == 0 && d.field >= 0) {
    int32_t saved = DSGetCursorContext();
    DSSetCursorContext(DSGetFieldParent(d.field));
    data = DSGetFormattedField(d.field, d.formatStr, 0);
    DSSetCursorContext(saved);
    if (DSGraphicType(d.field)) data = SketchHandleFromPacked(data);
  } else if (set != 0) {
    data = CopyBoxSetData(object, set, 0);
  }
  UnlockFormObj(object);
  SetBoxData(object, set, data, 0);
}

void SetBoxData(FormObject* object, int32_t set, QELGlobalHandle data, int32_t value) {
  if (FireObjTrigger(object, 0, 0, kTriggerBeforeDisplay) == 1 || !LockFormObj(object)) {
    if (data != 0) {
      FieldDisplay d{};
      GetBoxFieldDisplay(object, &d);
      DataEntry e{-1, 0, 0, data, 0};
      FreeDataEntry(&d, &e, 0);
    }
    return;
  }
  BoxRecord* box = object->box;
  FreeDataEntry(&box->display, &box->sets[set].entry, 0);
  if (box->display.field >= 0 && DSGraphicType(box->display.field)) box->display.displayClass = kDisplayStructure;
  else if (box->display.displayClass == kDisplayNone || box->display.displayClass == kDisplayStructure)
    box->display.displayClass = kDisplayText;
  box->sets[set].entry.data = data;
  box->sets[set].entry.value = value;
  box->sets[set].entry.displayCopy = box->display.displayClass == kDisplayStructure ? CopySketchHandle(data) : 0;
  object->flags |= kObjShowsData;
  UnlockFormObj(object);
  FireObjTrigger(object, 0, 0, kTriggerAfterDisplay);
}

int32_t PutFieldValue(int32_t field, QELGlobalHandle* value) {
  if (field < 0 || value == nullptr) return 0;
  if (*value == 0) return DSPutField(field, nullptr, 0);
  if (DSGraphicType(field)) {
    return PutSketchField(field, *value);
  }
  const char* text = static_cast<const char*>(QELGlobalLock(*value));
  int32_t ok = 0;
  bool blank = true;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    if (*p != ' ') blank = false;
  if (blank) {
    ok = DSPutField(field, nullptr, 0);
  } else if (DSStringType(field)) {
    ok = DSPutField(field, text, static_cast<int32_t>(std::strlen(text)));
  } else {
    QData q{};
    int32_t type = QConvertData(DSGetFieldType(field), text, &q);
    if (type == 3 || type == 6) ok = DSPutField(field, &q.integer, 4);
    else if (type == 4) ok = DSPutField(field, &q.real, 8);
    else if (type == 1) QFreeData(&q, type);
  }
  QELGlobalUnlock(*value);
  return ok;
}

int32_t EnsureParentUpdatable(FormRecord*, int32_t, int32_t field, int32_t) {
  // A group without an entry yet is made inside the record above it.
  int32_t saved = DSGetCursorContext();
  int32_t parent = DSGetFieldParent(field);
  while (parent > 0 && DSSetCursorContext(parent) && DSGetCursorTot(1) == 0) parent = DSGetFieldParent(parent);
  DSSetCursorContext(saved);
  if (parent < 0 || DSParentUpdateOK(parent)) return 1;
  return DSMarkParentForUpdate(parent) >= 0 ? 1 : 0;
}

int32_t StoreFormObjFieldValue(FormRecord* form, int32_t set, int32_t field, int32_t ask) {
  if (!DSFieldIsUpdateable(field) || !EnsureParentUpdatable(form, set, field, ask)) return 0;
  return !DSGraphicType(field) || DSBinaryUpdateOK(field) ? 1 : 0;
}

int32_t StoreBoxData(FormObject* object, int32_t set, QELGlobalHandle* handle) {
  if (handle == nullptr || *handle == 0) return -1;
  FieldDisplay d{};
  GetBoxFieldDisplay(object, &d);
  int32_t mode = CurrentFormMode();
  int32_t result = d.field;
  if (mode == kModeUpdate && DSValidField(d.field) && !PutFieldValue(d.field, handle)) {
    DataEntry e{-1, 0, 0, *handle, 0};
    FreeDataEntry(&d, &e, 0);
    *handle = 0;
    return -1;
  }
  SetBoxData(object, set, *handle, 0);
  *handle = 0;
  return result;
}

int32_t BeginBoxEntry(FormObject*, int32_t) { return -1; }
void CloseZoomWindow() {}
void OpenZoomWindow(FormObject*, int32_t) {}

void PutCellData(FormObject* table, int32_t set, int32_t row, int32_t column, const DataEntry* value,
                 const RECT* rect) {
  SetTableCell(table, set, row, column, value, rect);
}

void MoveTableCurRow(FormObject* table, int32_t set, int32_t row, int32_t) { SetTableCurRow(table, set, row); }
void ClipToFormObj(FormRecord*, int32_t) {}

int32_t FindTableCellAt(FormObject* table, int32_t set, POINT point, int32_t* column) {
  if (column != nullptr) *column = -1;
  RECT area{};
  GetTableRowsRect(table, &area);
  int32_t rows = GetTableRowCount(table, set);
  int32_t top = area.top;
  for (int32_t r = GetTableFirstRow(table, set); r < rows && top < area.bottom; ++r) {
    int32_t bottom = top + GetTableRowHeight(table, set, r);
    if (point.y >= top && point.y < bottom && point.x >= area.left && point.x <= area.right) {
      for (int32_t c = 0; c < GetTableColumnCount(table) && column != nullptr; ++c) {
        RECT extent{};
        GetColumnExtent(table, c, &extent);
        if (point.x >= extent.left && point.x <= extent.right) *column = c;
      }
      return r;
    }
    top = bottom;
  }
  return -1;
}

void StripMarkChars(char* text) {
  if (text == nullptr) return;
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != 1) *out++ = *p;
  *out = '\0';
}

int32_t ActivateCurObjOle() { return 0; }

int32_t GetCurObjField(QELGlobalHandle handle, int32_t set) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return -1;
  int32_t field = -1;
  if (FormObject* object = GetCurFormObj(form)) {
    if (object->kind == kObjBox) {
      field = GetBoxField(object);
    } else if (object->kind == kObjTable) {
      int32_t column = GetTableCurColumn(object, set);
      field = GetColumnField(object, column >= 0 ? column : 0);
    }
  }
  QELGlobalUnlock(handle);
  return field;
}
