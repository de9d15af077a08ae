// New entries and deleted records. Values kept across New Record live in
// the data source's variable-length record store meanwhile, and go back
// in through the entry path so triggers and checks run as for typed
// values.
#include "base/browse/new_records.h"

#include "base/browse/cell_entry.h"
#include "base/browse/record_display.h"
#include "base/browse/status_line.h"
#include "base/browse/table_browse_rows.h"
#include "base/query/query_save.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "base/shell/menu_states.h"
#include "base/shell/menu_commands.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/access_setting.h"
#include "base/settings/settings_ids.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The kept values of the form being given a new entry: one slot per box,
// then one per table column, in form order; 0 or a record-store id.
std::vector<int32_t> g_slots;

constexpr int32_t kKeyField = 1;
constexpr int32_t kMsgUpdateFailed = 5047;

int32_t ClearOldData() {
  int32_t flag = 1;
  int32_t value = 0;
  if (!AccessSetting(0, kSetClearOldData, &flag, &value, nullptr, nullptr, nullptr, nullptr, nullptr)) return 1;
  return flag != 0 ? 1 : 0;
}

void ReplacePath(FormRecord* form, QELGlobalHandle path) {
  if (path == 0) return;
  if (form->path != 0 && form->path != path) DSDeletePath(form->path);
  form->path = path;
}

int32_t KeepValue(int32_t field, const char* format, int32_t context) {
  if (field < 0 || DSGetFieldParent(field) != context) return 0;
  QELGlobalHandle value = DSGetFormattedField(field, format, 0);
  if (value == 0) return 0;
  const void* bytes = QELGlobalLock(value);
  int32_t size = DSGraphicType(field) ? QELGlobalSize(value)
                                      : static_cast<int32_t>(std::strlen(static_cast<const char*>(bytes))) + 1;
  int32_t id = VPutRL(bytes, size);
  QELGlobalUnlock(value);
  qelGlobalFree(value);
  return id;
}

// The kept bytes as a value to enter: a sketch for structure fields.
QELGlobalHandle TakeValue(int32_t id, int32_t field) {
  QELGlobalHandle block = VBlockMem(id);
  VBlockFree(id);
  if (block == 0 || !DSGraphicType(field)) return block;
  return SketchHandleFromPacked(block);
}

void FreeTaken(QELGlobalHandle value, int32_t field) {
  if (value == 0) return;
  if (DSGraphicType(field)) DeleteSketchHandle(value);
  else qelGlobalFree(value);
}

}  // namespace

int32_t SaveDisplayedValues(FormRecord* form) {
  for (int32_t id : g_slots)
    if (id != 0) VBlockFree(id);
  g_slots.clear();
  int32_t context = DSGetCursorContext();
  int32_t ok = 1;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->kind != kObjBox) continue;
    FieldDisplay d{};
    GetBoxFieldDisplay(object, &d);
    int32_t id = KeepValue(d.field, d.formatStr, context);
    if (id == 0 && d.field >= 0 && DSGetFieldParent(d.field) == context) ok = 0;
    g_slots.push_back(id);
  }
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->kind != kObjTable) continue;
    for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
      MaskColumnFlags(object, c, ~kColumnShowsData);
      FieldDisplay d{};
      GetColumnFieldDisplay(object, c, &d);
      g_slots.push_back(KeepValue(d.field, d.formatStr, context));
    }
  }
  return ok;
}

void RestoreDisplayedValues(FormRecord* form) {
  int32_t set = IsQueryMode(form->mode) ? 1 : 0;
  size_t slot = 0;
  for (int32_t i = 0; i < form->count && slot <= g_slots.size(); ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->kind != kObjBox) continue;
    int32_t id = slot < g_slots.size() ? g_slots[slot] : 0;
    ++slot;
    if (id == 0) continue;
    int32_t field = GetBoxField(object);
    QELGlobalHandle value = TakeValue(id, field);
    if (field == kKeyField || !StoreFormObjFieldValue(form, set, field, 1)) {
      FreeTaken(value, field);
      continue;
    }
    StoreBoxData(object, set, value);  // the box takes the value over
    InvalidateFormObj(object, 1);
  }
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->kind != kObjTable) continue;
    for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
      int32_t id = slot < g_slots.size() ? g_slots[slot] : 0;
      ++slot;
      if (id == 0) continue;
      int32_t field = GetColumnField(object, c);
      QELGlobalHandle value = TakeValue(id, field);
      if (field == kKeyField || !StoreFormObjFieldValue(form, set, field, 1)) {
        FreeTaken(value, field);
        continue;
      }
      int32_t saved = GetTableCurColumn(object, set);
      SetTableCurColumn(object, set, c);
      StoreCellData(object, set, &value);
      FreeTaken(value, field);
      SetTableCurColumn(object, set, saved);
      InvalidateFormObj(object, 1);
    }
  }
  g_slots.clear();
}

void InsertNewEntryRows(FormRecord* form, int32_t set, int32_t field, QELGlobalHandle path) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->kind != kObjTable) continue;
    int32_t context = GetTableContextField(object);
    if (context < 0) continue;
    if (context != field && DSIsParent(field, context)) {
      // The table shows entries inside the entry the form stood on; the new
      // entry has none yet, and a row left standing would be typed into.
      ClearTableRows(object, set);
      ResetTableDataSet(object, set);
      InvalidateFormObj(object, 1);
      continue;
    }
    if (!DSIsParent(context, field)) continue;
    if (GetTableKind(object) == kTableSimple) {
      InsertRowAfterCurrent(object, set, field, path);
    } else {
      ClearTableRows(object, set);
      ResetTableDataSet(object, set);
    }
    InvalidateFormObj(object, 1);
  }
}

int32_t CreateEntry(FormRecord* form, int32_t field) {
  int32_t parent = DSGetFieldParent(field);
  if (parent >= 0) {
    DSSetCursorContext(parent);
    // A parent whose own parent has no entry either cannot be counted (-1):
    // it has no entry just the same, and the levels above are made first.
    if (DSGetCursorTot(1) <= 0 && !CreateEntry(form, parent)) return 0;
  }
  DSSetCursorContext(field);
  if (!DSNewEntry()) return 0;
  DoFormObjs(form, 53, 0, &field);
  QELGlobalHandle path = DSGetPath(field);
  InsertNewEntryRows(form, 0, field, path);
  if (path != 0) DSDeletePath(path);
  return 1;
}

int32_t NewFormRecord(FormRecord* form, int32_t field, int32_t beginEdit) {
  if (form == nullptr || form->mode != kModeUpdate) return 0;
  int32_t clearOld = ClearOldData();
  int32_t set = IsQueryMode(form->mode) ? 1 : 0;
  int32_t context = field > 0 ? DSGetFieldParent(field) : 0;
  if (context < 0) context = 0;
  // The values kept are those of the record on screen: they are read
  // before the path is cleared, which would put the cursor on the first
  // record.
  DSSetPath(form->path);
  DSSetCursorContext(context);
  if (!clearOld) SaveDisplayedValues(form);
  if (!DSHaveList()) {
    DoFormObjs(form, 30, 0, &set);
    DSClearPath(form->path);
  }
  DSSetPath(form->path);
  DSSetCursorContext(context);
  if (!CreateEntry(form, context)) {
    g_slots.clear();
    QELErrorWindow(GetCurFormWindow(), kMsgCannotCreateRecord, nullptr, nullptr);
    return 0;
  }
  ReplacePath(form, DSGetPath(context));
  ToggleCurObjMark(form);
  RefreshFieldDisplays(form, -1, set, kKeyField);
  ToggleCurObjMark(form);
  ShowFormRecord(form, set, context, 1, 0, 1, -1);
  if (!clearOld) RestoreDisplayedValues(form);
  UpdateRecordCounter();
  if (beginEdit) {
    FormObject* object = GetCurFormObj(form);
    int32_t edited = -1;
    if (object != nullptr && object->kind == kObjBox) {
      edited = BeginBoxEntry(object, set);
    } else if (object != nullptr && object->kind == kObjTable) {
      GoToFirstColumn(object, set);
      edited = BeginCellEdit(object, set);
    }
    if (edited > 0) RefreshFieldDisplays(form, form->current, set, edited);
  }
  return 1;
}

namespace {

// The field whose context a new entry is made in: the current object's,
// or for a table without a bound current column its first bound column's.
int32_t NewRecordField(QELGlobalHandle handle, FormRecord* form) {
  int32_t field = GetCurObjField(handle, 0);
  FormObject* object = GetCurFormObj(form);
  if (field < 0 && object != nullptr && object->kind == kObjTable) {
    for (int32_t c = 0; c < GetTableColumnCount(object) && field < 0; ++c)
      if (GetColumnField(object, c) > 0) field = GetColumnField(object, c);
  }
  return field;
}

}  // namespace

int32_t CanStartNewRecord(QELGlobalHandle handle) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  // A parent not yet open for update is asked about when the command runs,
  // so it does not keep the item away.
  int32_t can = form->mode == kModeUpdate && DSUpdateOK() != 0 && NewRecordField(handle, form) >= 0 ? 1 : 0;
  QELGlobalUnlock(handle);
  return can;
}

int32_t CanDeleteCurrentRecord(QELGlobalHandle handle) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  int32_t can = form->mode == kModeUpdate && DSUpdateOK() != 0 && GetCurObjField(handle, 0) > 0 ? 1 : 0;
  QELGlobalUnlock(handle);
  return can;
}

void NewRecordForCurrentObj(QELGlobalHandle handle, int32_t beginEdit) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  QELWaitCursor();
  int32_t field = NewRecordField(handle, form);
  if (field >= 0 && EnsureParentUpdatable(form, 0, field, 1)) NewFormRecord(form, field, beginEdit);
  QELResetCursor();
  QELGlobalUnlock(handle);
}

void DeleteFormRecord(QELWindowRecord* window, QELGlobalHandle handle) {
  int32_t field = GetCurObjField(handle, 0);
  if (field <= 0) return;
  FlushFormUpdates(window, handle, 0);
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  if (form == nullptr) return;
  if (!EnsureParentUpdatable(form, 0, field, 1)) {
    QELGlobalUnlock(handle);
    return;
  }
  int32_t context = DSGetFieldParent(field);
  if (context < 0) context = 0;
  char name[40] = {};
  DSGetFieldName(name, context);
  if (!QELYesNo(window, kMsgDeleteRecordAt, name, nullptr)) {
    QELGlobalUnlock(handle);
    return;
  }
  QELWaitCursor();
  DSSetPath(form->path);
  DSSetCursorContext(context);
  // A delete the file refuses says why (the form then shows what stands).
  if (!DSDelRecord(context)) ReportDSFailure(window, kMsgUpdateFailed);
  if (DSSetPath(form->path) != context) ReplacePath(form, DSGetPath(context));
  QELGlobalUnlock(handle);
  DoFormObjsByHandle(handle, 50, 0, nullptr);
  RedisplayFormRecord(handle, 0, context, 1);
  QELResetCursor();
}
