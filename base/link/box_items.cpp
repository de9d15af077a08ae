// Requests and pokes of box items. A poke is outside input: its bytes go
// through the checked sketch and connection-table readers, its target is
// an object index checked against the form, and its value is stored only
// through the entry path (StoreBoxData, StoreCellData) after the field's
// structure check, so a poke can do nothing typing could not.
#include "base/link/box_items.h"

#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/link/dde_sketches.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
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
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "core/dde/dde_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_host.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kMsgCopyForIAC = 5795;
constexpr int32_t kMsgCopyFromIAC = 5796;
constexpr int32_t kMsgEmptySketch = 5797;
constexpr int32_t kSgroupBufferStart = 1024;
constexpr int32_t kSgroupBufferMax = 1 << 24;

int32_t g_poking = 0;
int32_t g_pendingColumn = -1;
int32_t g_pendingRow = -1;

HGLOBAL BytesToBlock(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  if (block == 0) return 0;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

int32_t FieldOf(FormObject* object, int32_t column) {
  return object->kind == kObjBox ? GetBoxField(object) : GetColumnField(object, column);
}

// A copy of the stored value (not the fitted display copy) of a box or
// of the cell (current row, column) of a table box.
QELGlobalHandle CopyObjValue(FormObject* object, int32_t set, int32_t column) {
  if (object->kind == kObjBox) return CopyBoxSetData(object, set, 0);
  if (object->kind != kObjTable || column < 0 || column >= GetTableColumnCount(object)) return 0;
  return CopyTableCellData(object, set, GetTableCurRow(object, set), column, 0);
}

int32_t DisplayClassOf(FormObject* object, int32_t column, int32_t format) {
  FieldDisplay display{};
  if (object->kind == kObjBox) {
    GetBoxFieldDisplay(object, &display);
    if (display.displayClass == kDisplayNone) {
      display.displayClass = format == kDDEFormatSketch ? kDisplayStructure : kDisplayText;
      SetBoxFieldDisplay(object, &display);
    }
  } else {
    GetColumnFieldDisplay(object, column, &display);
  }
  return display.displayClass;
}

void DropValue(QELGlobalHandle value, int32_t format) {
  if (value == 0) return;
  if (format == kDDEFormatSketch || format == kDDEFormatCtab) {
    DeleteSketchHandle(value);
  } else {
    qelGlobalFree(value);
  }
}

// A checked value into a box or the current cell of a table; 1 when kept.
int32_t StoreDDEValue(FormRecord* form, FormObject* object, int32_t mode, int32_t set, int32_t row, int32_t column,
                      int32_t field, QELGlobalHandle value, int32_t format) {
  int32_t stored = 0;
  if (object->kind == kObjBox) {
    if (mode == kModeQuery || mode == kModeUpdate) {
      stored = StoreBoxData(object, set, value) >= 0 ? 1 : 0;
      if (stored && mode == kModeUpdate) RefreshFieldDisplays(form, form->current, set, field);
    } else {
      SetBoxData(object, set, value, 0);
      RedrawFormObjData(object, set);
      stored = 1;
    }
    return stored;
  }
  ShowTableCurCell(object, set, 0);
  if (mode == kModeQuery || mode == kModeUpdate) {
    PendingDDECell(&column, &row, 1);
    int32_t n = StoreCellData(object, set, &value);
    DropValue(value, format);  // what the cell did not take
    int32_t none = -1;
    PendingDDECell(&none, &none, 1);
    if (n > 0) InvalidateFormObj(object, 1);
    if (n > 0 && mode == kModeUpdate) RefreshFieldDisplays(form, form->current, set, n);
    stored = n > 0 ? 1 : 0;
  } else if (row >= 0) {
    // Browse and Forms mode show the value in the cell and keep it
    // nowhere else, as a box shows a poked value.
    LayoutCell(object, set, row, column, value);
    InvalidateRowsFrom(object, set, row);
    stored = 1;
  } else {
    DropValue(value, format);
  }
  ShowTableCurCell(object, set, 1);
  return stored;
}

// An empty structure poked into a box or cell clears it; in Update mode
// the record's field is emptied as the box's is, or nothing changes.
int32_t StoreEmptyStructure(QELGlobalHandle handle, FormObject* object, int32_t mode, int32_t set, int32_t row,
                            int32_t column, int32_t field) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  if (form == nullptr) return 0;
  bool table = object->kind == kObjTable;
  int32_t stored = 1;
  if (mode == kModeQuery || mode == kModeUpdate) {
    PublishLastEntry(0, field, kDisplayStructure);
    int32_t answer = FireFormObjTrigger(object, table ? row : 0, table ? column : 0, 10);
    PublishLastEntry(0, 0, 0);
    if (answer == 1) stored = 0;
    if (answer == 2) {
      // The trigger took the value in hand; the box shows what it left.
      QELGlobalUnlock(handle);
      InvalidateFormObj(object, 1);
      return 1;
    }
  }
  if (stored && mode == kModeUpdate && DSValidField(field)) {
    // As Clear empties a structure field of the record.
    if (!CanEnterFormObj(form, object, set)) {
      stored = 0;
    } else {
      if (!DSHaveList()) NewFormRecord(form, field, 0);
      stored = DSDelField(field) == 1 ? 1 : 0;
    }
  }
  if (stored) {
    if (table) {
      ShowTableCurCell(object, set, 0);
      DataEntry empty{};
      empty.reserved = -1;
      RECT rect{};
      GetStoredCellRect(object, set, row, column, &rect);
      SetTableCell(object, set, row, column, &empty, &rect);
      ShowTableCurCell(object, set, 1);
    } else {
      SetBoxData(object, set, 0, 0);
    }
    if (mode == kModeUpdate) RefreshFieldDisplays(form, form->current, set, field);
    InvalidateFormObj(object, 1);
  }
  QELGlobalUnlock(handle);
  return stored;
}

}  // namespace

int32_t IsDDEPokeInProgress() { return g_poking; }

int32_t PendingDDECell(int32_t* column, int32_t* row, int32_t set) {
  if (set) {
    g_pendingColumn = column != nullptr ? *column : -1;
    g_pendingRow = row != nullptr ? *row : -1;
    return 1;
  }
  if (column != nullptr) *column = g_pendingColumn;
  if (row != nullptr) *row = g_pendingRow;
  return g_pendingColumn >= 0 ? 1 : 0;
}

HGLOBAL GetSgroupDataFieldsForDDE(int32_t* size) {
  if (!DSRemote()) return 0;
  for (int32_t bufferSize = kSgroupBufferStart; bufferSize <= kSgroupBufferMax; bufferSize *= 2) {
    std::string buffer(static_cast<size_t>(bufferSize), '\0');
    if (!HSGetSgroupDataFields(buffer.data(), bufferSize)) return 0;
    size_t length = strnlen(buffer.data(), buffer.size()) + 1;
    if (length < static_cast<size_t>(bufferSize)) {
      if (size != nullptr) *size = static_cast<int32_t>(length);
      return BytesToBlock(buffer.data(), length);
    }
  }
  return 0;
}

HGLOBAL GetBoxDataForDDE(FormObject* object, int32_t mode, int32_t column, int32_t format, int32_t* size) {
  // A column the table does not have is no item.
  if (object->kind == kObjTable && (column < 0 || column >= GetTableColumnCount(object))) return 0;
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  int32_t field = FieldOf(object, column);
  QELGlobalHandle value = 0;
  HGLOBAL result = 0;
  if (DSGraphicType(field)) {
    if (format != kDDEFormatSketch && format != kDDEFormatCtab) return 0;
    value = CopyObjValue(object, set, column);
    if (value == 0) return 0;
    result = StructureToDDEBlock(value, format, DSGetFieldType(field) == 10, size);
    DeleteSketchHandle(value);
    // A structure that exists but could not be copied is said so; the
    // other formats of a structure box simply answer nothing.
    if (result == 0) QELErrorWindow(QELGetActiveWindow(), kMsgCopyForIAC, nullptr, nullptr);
    return result;
  }
  value = CopyObjValue(object, set, column);
  std::string text;
  if (value != 0) {
    const char* p = static_cast<const char*>(QELGlobalLock(value));
    for (; p != nullptr && *p != '\0'; ++p)
      if (*p != '\x01') text += *p;
    QELGlobalUnlock(value);
    qelGlobalFree(value);
  }
  if (size != nullptr) *size = static_cast<int32_t>(text.size() + 1);
  return BytesToBlock(text.c_str(), text.size() + 1);
}

int32_t StoreDDEDataInBox(FormObject* object, int32_t mode, int32_t row, int32_t column, QELGlobalHandle value,
                          int32_t format, QELGlobalHandle form) {
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  if (value == 0 || form == 0 || object == nullptr) {
    DropValue(value, format);
    return 0;
  }
  // In Update mode the form's current object must take data at all, as
  // for typing or pasting.
  if (mode == kModeUpdate && !CanEnterCurObj(form)) {
    DropValue(value, format);
    return 0;
  }
  if (object->kind == kObjTable && (column < 0 || column >= GetTableColumnCount(object))) {
    DropValue(value, format);
    return 0;
  }
  int32_t field = FieldOf(object, column);
  if (format == kDDEFormatSketch) {
    if (!CheckStructureForField(1, field, set, value)) {
      DropValue(value, format);
      return 0;
    }
    if (IsSketchHandleEmpty(value)) {
      DeleteSketchHandle(value);
      if (object->kind == kObjTable) QELErrorWindow(QELGetActiveWindow(), kMsgEmptySketch, nullptr, nullptr);
      return StoreEmptyStructure(form, object, mode, set, row, column, field);
    }
  }
  int32_t wanted = format == kDDEFormatSketch ? kDisplayStructure : kDisplayText;
  // A text box takes text only: the bytes of a picture or of any other
  // format are no value of its field.
  if (DisplayClassOf(object, column, format) != wanted || (wanted == kDisplayText && format != kDDEFormatText)) {
    DropValue(value, format);
    return 0;
  }
  FormRecord* locked = static_cast<FormRecord*>(QELGlobalLock(form));
  if (locked == nullptr) {
    DropValue(value, format);
    return 0;
  }
  if (mode == kModeUpdate && DSValidField(field)) {
    // The field and its record must be open for update (the user may be
    // asked); a refusal stores nothing, as a refused paste does.
    if (!CanEnterFormObj(locked, object, set)) {
      QELGlobalUnlock(form);
      DropValue(value, format);
      return 0;
    }
    if (!DSHaveList()) {
      NewFormRecord(locked, field, 0);
      ++row;
    }
  }
  int32_t stored = StoreDDEValue(locked, object, mode, set, row, column, field, value, format);
  QELGlobalUnlock(form);
  return stored;
}

HGLOBAL BoxDDEItemCallback(int32_t operation, HGLOBAL data, int32_t format, int32_t topicValue,
                           int32_t itemValue, int32_t* size) {
  if (itemValue == kSgroupItemValue) {
    if (operation == kQELDDETakePoke && data != 0) GlobalFree(data);
    if (operation != kQELDDEGiveData) return 0;
    return GetSgroupDataFieldsForDDE(size);
  }
  int32_t incoming = size != nullptr ? *size : 0;
  if (size != nullptr) *size = 0;
  if (format == -1) {
    if (operation == kQELDDETakePoke && data != 0) GlobalFree(data);
    return 0;
  }
  QELGlobalHandle handle = static_cast<QELGlobalHandle>(topicValue);
  FormWindowRecord* locked = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  QELWindowRecord* window = locked != nullptr ? locked->window : nullptr;
  if (locked != nullptr) QELGlobalUnlock(handle);
  if (window == nullptr) {
    if (operation == kQELDDETakePoke && data != 0) GlobalFree(data);
    return 0;
  }
  SetCurFormWindow(window);
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = record != nullptr && record->form != 0
                         ? static_cast<FormRecord*>(QELGlobalLock(record->form))
                         : nullptr;
  int32_t index = ItemObjectIndex(itemValue);
  int32_t column = ItemColumn(itemValue);
  FormObject* object = form != nullptr && index < form->count ? FormObjAt(form, index) : nullptr;
  HGLOBAL result = 0;
  int32_t outSize = 0;
  if (object == nullptr || (object->kind != kObjBox && object->kind != kObjTable)) {
    if (operation == kQELDDETakePoke && data != 0) GlobalFree(data);
  } else if (operation == kQELDDEGiveData) {
    QELWaitCursor();
    result = GetBoxDataForDDE(object, record->mode, column, format, &outSize);
    QELResetCursor();
  } else if (operation == kQELDDETakePoke) {
    QELWaitCursor();
    QELGlobalHandle value = 0;
    int32_t kind = format;
    if (format == kDDEFormatSketch || format == kDDEFormatCtab) {
      value = ReadPokedStructure(data, incoming, format);
      if (value == 0) QELErrorWindow(QELGetActiveWindow(), kMsgCopyFromIAC, nullptr, nullptr);
      kind = kDDEFormatSketch;
    } else if (data != 0) {
      // Text arrives with or without its zero; it is kept only up to it.
      const char* p = static_cast<const char*>(GlobalLock(data));
      size_t n = p != nullptr ? strnlen(p, static_cast<size_t>(incoming > 0 ? incoming : 0)) : 0;
      value = qelGlobalAlloc(static_cast<int32_t>(n) + 1);
      if (value != 0) {
        char* q = static_cast<char*>(QELGlobalLock(value));
        std::memcpy(q, p, n);
        q[n] = '\0';
        QELGlobalUnlock(value);
      }
      GlobalUnlock(data);
    }
    if (data != 0) GlobalFree(data);
    g_poking = 1;
    int32_t row = object->kind == kObjTable ? GetTableCurRow(object, IsQueryMode(record->mode) ? 1 : 0) : 0;
    int32_t stored =
        value != 0 ? StoreDDEDataInBox(object, record->mode, row, column, value, kind, record->form) : 0;
    g_poking = 0;
    result = stored ? static_cast<HGLOBAL>(1) : 0;
    if (stored) UpdateTransferButtonState(record);
    QELResetCursor();
  }
  if (form != nullptr) QELGlobalUnlock(record->form);
  if (size != nullptr) *size = outSize;
  PopFormWindow(record);
  return result;
}
