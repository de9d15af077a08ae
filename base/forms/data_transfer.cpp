// Checks of clipboard data before it reaches a box or cell: the size of a
// pasted text, its line ends, and whether a structure suits the field.
#include "base/forms/data_transfer.h"

#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/browse/new_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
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
#include "core/clipboard/custom_data.h"
#include "core/dialogs/message_boxes.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/ole/ole1_client.h"
#include "core/textedit/clipboard_text.h"
#include "platform/clipboard.h"
#include "vokalib/corelib/sketch_clipboard.h"
#include "vokalib/corelib/structure_display.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The first message shows the data set's own error text, the second the two error numbers when
// there is no text.
constexpr int32_t kMsgDSErrorText = 5239;
constexpr int32_t kMsgDSUnexpected = 5240;

}  // namespace

// The count is bounded by the block's size, so a block without a NUL is not read past its end. A
// text of exactly kPasteTextMax bytes still passes, and a null handle is not too large.
int IsTextTooLarge(QELGlobalHandle text) {
  if (!text) return 0;
  const char* chars = static_cast<const char*>(QELGlobalLock(text));
  size_t length = chars ? strnlen(chars, static_cast<size_t>(QELGlobalSize(text))) : 0;
  QELGlobalUnlock(text);
  return length > static_cast<size_t>(kPasteTextMax) ? 1 : 0;
}

// Turns CR LF and a lone CR into LF, in place: "a\r\nb\rc" becomes "a\nb\nc". The result is never
// longer than the source, so writing can't overtake reading. The text must end in NUL.
void NormalizeLineEnds(QELGlobalHandle text) {
  char* chars = text ? static_cast<char*>(QELGlobalLock(text)) : nullptr;
  if (!chars) return;
  char* out = chars;
  for (char* in = chars; *in; ++in) {
    if (*in == '\r') {
      *out++ = '\n';
      if (in[1] == '\n') ++in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
  QELGlobalUnlock(text);
}

// Fields that hold no graphics pass without a look at the handle, so text can be sent through the
// same check. For a graphic field a null handle fails, type 15 is tested for size, and structure
// types go on to the chemistry check.
int CheckStructureForField(int32_t flag, int32_t field, int32_t, QELGlobalHandle sketch) {
  int32_t type = DSGetFieldType(field);
  if (!DSGraphicType(field)) return 1;
  if (!sketch) return 0;
  if (type == 15 && SketchTooBig(sketch)) {
    QELErrorWindow(nullptr, kMsgSketchTooLarge, nullptr, nullptr);
    return 0;
  }
  if (DSStructType(type)) return CheckMolForChemistry(flag, type, sketch);
  return 1;
}

namespace {

FormRecord* LockForm(QELGlobalHandle handle) {
  return handle ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
}

// Decides throughout this file whether a handle is treated as a sketch or as plain text.
bool Structure(int32_t field) { return DSGraphicType(field) != 0; }

// The field must be the one the data was made for, since it alone decides which way the handle is
// freed.
void DropData(int32_t field, QELGlobalHandle data) {
  if (!data) return;
  if (Structure(field)) DeleteSketchHandle(data);
  else qelGlobalFree(data);
}

// The clipboard's text whole, so that its real length is judged; 0 when
// there is none.
QELGlobalHandle ClipboardTextWhole() {
  if (!QELClipboardHasText()) return 0;
  int32_t length = 0;
  HGLOBAL block = QELGetCustomDataFromClipboard(CF_TEXT, &length);
  if (!block || length < 0) return 0;
  const char* bytes = static_cast<const char*>(QELGlobalLock(block));
  // The clipboard block may be larger than its text, so the length stops at the first NUL and at
  // the block's end at the latest.
  size_t used = bytes ? strnlen(bytes, static_cast<size_t>(length)) : 0;
  QELGlobalHandle text = qelGlobalAlloc(static_cast<int32_t>(used) + 1);
  if (text) {
    // The handle is locked twice here, so it is unlocked twice below.
    std::memcpy(QELGlobalLock(text), bytes, used);
    static_cast<char*>(QELGlobalLock(text))[used] = '\0';
    QELGlobalUnlock(text);
    QELGlobalUnlock(text);
  }
  QELGlobalUnlock(block);
  // The block is the caller's own copy to free; only the new text handle is passed on.
  qelGlobalFree(block);
  return text;
}

// The current object, its row and column and its field, with the form
// unlocked again; null when there is none.
struct Current {
  FormObject* object = nullptr;
  int32_t row = 0, column = 0, field = -1;
};

// The form must be locked during the call. An object that is neither box nor table is reported as
// none, so callers need to test only the object pointer. For a box, row and column stay 0.
Current CurrentOf(FormRecord* form, int32_t set) {
  Current c;
  c.object = form ? GetCurFormObj(form) : nullptr;
  if (!c.object) return c;
  if (c.object->kind == kObjTable) {
    c.row = GetTableCurRow(c.object, set);
    c.column = GetTableCurColumn(c.object, set);
    c.field = GetColumnField(c.object, c.column);
  } else if (c.object->kind == kObjBox) {
    c.field = GetBoxField(c.object);
  } else {
    c.object = nullptr;
  }
  return c;
}

// A table cell may keep its text in the string cache and have no handle, so the index counts as
// data too. For a box only the handle counts.
bool HasData(FormObject* object, int32_t set) {
  if (object->kind == kObjBox) {
    DataEntry entry{};
    return GetBoxDataEntry(object, set, &entry) && entry.data != 0;
  }
  DataEntry cell{};
  return GetTableCell(object, set, GetTableCurRow(object, set), GetTableCurColumn(object, set), &cell) &&
         (cell.data != 0 || cell.stringIndex > 0);
}

// Test and copy share the same checks, so a command is offered on the same terms as it is carried
// out. The test returns before the clipboard is touched.
int CopyOrTest(QELGlobalHandle handle, int32_t set, bool copy) {
  FormRecord* form = LockForm(handle);
  Current c = CurrentOf(form, set);
  bool has = c.object && HasData(c.object, set);
  if (form) QELGlobalUnlock(handle);
  if (!has) return 0;
  if (!copy) return 1;
  if (!Structure(c.field)) {
    QELGlobalHandle text = GetFormObjData(handle, set, 0);
    if (!text) return 0;
    // This works on the copy made by GetFormObjData, so the stored text keeps its mark characters.
    StripMarkChars(static_cast<char*>(QELGlobalLock(text)));
    QELGlobalUnlock(text);
    int ok = QELCopyTextToClipboard(text);
    qelGlobalFree(text);
    return ok ? 1 : 0;
  }
  QELGlobalHandle stored = GetFormObjData(handle, set, 0);
  // The flag makes this call ask the access trigger. A refusal leaves shown at 0, and nothing is
  // exported.
  QELGlobalHandle shown = GetFormObjData(handle, set, 1);
  int result = 0;
  if (shown) {
    int32_t type = DSGetFieldType(c.field);
    int32_t setting = GetCTFileToClipboard();
    // The user's setting applies to types 9 and 10 only. For others it is switched off during the
    // export and then put back.
    SetCTFileToClipboard(type == 9 || type == 10 ? setting : 0);
    ExportSketchToClipboard(stored, shown);
    SetCTFileToClipboard(setting);
    result = 1;
  }
  DeleteSketchHandle(stored);
  DeleteSketchHandle(shown);
  return result;
}

int PasteOrTest(QELGlobalHandle handle, int32_t set, int32_t mode, bool paste) {
  if (!CanEnterCurObj(handle)) return 0;
  FormRecord* form = LockForm(handle);
  Current c = CurrentOf(form, set);
  if (form) QELGlobalUnlock(handle);
  if (!c.object || c.field == -1) return 0;
  // Asked only for a real paste; a mere test must not run the form's trigger.
  if (paste && !FireFormObjAccessTrigger(c.object, c.row, c.column, 4)) return 0;
  int32_t type = DSGetFieldType(c.field);
  if (Structure(c.field)) {
    bool sketch = IsSketchOnClipboard() != 0;
    // A sketch is preferred, and a picture is accepted only for type 15 and only when no sketch is
    // on the clipboard.
    bool picture = type == 15 && !sketch && QELClipboardHasMetafile();
    if (!paste) return sketch || picture;
    QELGlobalHandle data = 0;
    if (sketch) data = ImportSketchFromClipboard();
    else if (picture) data = QELOleClipboardHasOleObj() ? ConvertClipboardOleObjToSketch() : ConvertClipboardMetaToSketch();
    if (!data) return 0;
    // The handle belongs to StoreClipboardData from here on, whether or not it stores the value.
    // The result 1 tells that data was read, not that it was stored.
    StoreClipboardData(handle, data, set, mode);
    return 1;
  }
  if (!QELClipboardHasText()) return 0;
  if (!paste) return 1;
  QELGlobalHandle text = ClipboardTextWhole();
  if (!text) return 0;
  // Measured before the line ends are changed, so a CR LF pair counts as two bytes. The check
  // comes first because StoreClipboardData does not test the size.
  if (IsTextTooLarge(text)) {
    QELErrorWindow(nullptr, kMsgTooMuchText, nullptr, nullptr);
    qelGlobalFree(text);
    return 0;
  }
  NormalizeLineEnds(text);
  StoreClipboardData(handle, text, set, mode);
  return 1;
}

// A value into the current box or cell; the box takes the handle over,
// a cell takes it when it stores it (what it leaves is freed here).
int32_t StoreCurrentData(FormObject* object, int32_t set, int32_t field, QELGlobalHandle data) {
  // The box path ends here without freeing anything. For a cell, data is passed by address, so
  // whatever handle it holds afterwards is dropped.
  if (object->kind == kObjBox) return StoreBoxData(object, set, data);
  int32_t stored = StoreCellData(object, set, &data);
  DropData(field, data);
  return stored;
}

// The other boxes and columns of the field show the stored value too.
void RefreshOtherDisplays(QELGlobalHandle handle, int32_t set, int32_t field) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  RefreshFieldDisplays(form, form->current, set, field);
  QELGlobalUnlock(handle);
}

}  // namespace

int CanCopyCurrentData(QELGlobalHandle form, int32_t set) { return CopyOrTest(form, set, false); }
int CopyCurrentData(QELGlobalHandle form, int32_t set) { return CopyOrTest(form, set, true); }
int CanPasteCurrentData(QELGlobalHandle form, int32_t set, int32_t mode) { return PasteOrTest(form, set, mode, false); }
int PasteCurrentData(QELGlobalHandle form, int32_t set, int32_t mode) { return PasteOrTest(form, set, mode, true); }

// Owns data from the start: every way out either stores it or frees it, and the caller must not
// use it again. The result is the stored field number, or 0 if nothing was stored.
int32_t StoreClipboardData(QELGlobalHandle handle, QELGlobalHandle data, int32_t set, int32_t mode) {
  if (!data) return 0;
  FormRecord* form = LockForm(handle);
  Current c = CurrentOf(form, set);
  // Asked while the form is locked, because CanEnterFormObj needs the record. The result is kept
  // for use after the unlock.
  bool enter = c.object && CanEnterFormObj(form, c.object, set);
  if (form) QELGlobalUnlock(handle);
  if (!c.object || !CheckStructureForField(1, c.field, set, data) || !enter) {
    DropData(c.field, data);
    return 0;
  }
  // With no list present, a new record is started for the field before the value is stored. A
  // query doesn't need one.
  if (mode != kModeQuery && !DSHaveList()) {
    if (FormRecord* locked = LockForm(handle)) {
      NewFormRecord(locked, c.field, 0);
      QELGlobalUnlock(handle);
    }
  }
  int32_t stored = StoreCurrentData(c.object, set, c.field, data);
  if (stored > 0) {
    InvalidateFormObj(c.object, 1);
    // Only in update mode can other boxes and columns show the same stored value, so a query
    // redraws just its own object.
    if (mode == kModeUpdate) RefreshOtherDisplays(handle, set, stored);
  }
  return stored > 0 ? stored : 0;
}

int CanClearCurrentData(QELGlobalHandle handle, int32_t mode) {
  if (mode != kModeUpdate) return 0;
  FormRecord* form = LockForm(handle);
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  int layered = object && object->kind == kObjTable && GetTableKind(object) == kTableLayered;
  if (form) QELGlobalUnlock(handle);
  return layered ? 1 : 0;
}

// Graphic fields are deleted from the record and then emptied on screen, while text is replaced by
// an empty value. The access trigger can refuse either, with action 3 for a cut and 1 for a clear.
void ClearCurrentData(QELGlobalHandle handle, int32_t set, int32_t cut) {
  int32_t mode = CurrentFormMode();
  if (mode == kModeBrowse || !handle) return;
  FormRecord* form = LockForm(handle);
  Current c = CurrentOf(form, set);
  QELGlobalUnlock(handle);
  if (!c.object || !FireFormObjAccessTrigger(c.object, c.row, c.column, cut ? 3 : 1)) return;
  bool table = c.object->kind == kObjTable;
  if (Structure(c.field)) {
    int32_t answer = 0;
    if (mode == kModeUpdate || mode == kModeQuery) {
      // Published only for the duration of the trigger and reset straight after it. An answer of 0
      // goes on with the deletion, 1 stops, and 2 puts the current value into the field and
      // redraws.
      PublishLastEntry(0, c.field, 3);
      answer = FireFormObjTrigger(c.object, c.row, c.column, 10);
      PublishLastEntry(0, 0, 0);
    }
    // The copy has to be made while the data still exists. It is made before the answer is looked
    // at, so a cut fills the clipboard even when the trigger stops the deletion.
    if (cut) CopyCurrentData(handle, set);
    if (answer == 2) {
      if (mode == kModeUpdate) {
        QELGlobalHandle current = GetFormObjData(handle, set, 0);
        PutFieldValue(c.field, &current);
        DropData(c.field, current);
      }
      InvalidateFormObj(c.object, 1);
      return;
    }
    if (answer == 1) return;
    // In a query there is no record to delete from, so only the display is emptied. If the
    // deletion fails, the error is shown and the display keeps its data.
    if (mode == kModeUpdate && c.field > 0 && DSDelField(c.field) != 1) {
      char text[512] = "";
      int32_t major = 0, minor = 0;
      if (DSGetErrorText(text, static_cast<int32_t>(sizeof text), &major, &minor) && text[0]) {
        QELErrorWindow(nullptr, kMsgDSErrorText, text, nullptr);
      } else {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "%d", major);
        std::snprintf(b, sizeof b, "%d", minor);
        QELErrorWindow(nullptr, kMsgDSUnexpected, a, b);
      }
      return;
    }
    if (table) {
      // The cell mark is off while the contents change, then drawn again over the empty cell.
      ShowTableCurCell(c.object, set, 0);
      DataEntry empty{};
      // An empty cell carries -1 here, as any new entry does.
      empty.reserved = -1;
      RECT rect{};
      GetStoredCellRect(c.object, set, c.row, c.column, &rect);
      SetTableCell(c.object, set, c.row, c.column, &empty, &rect);
      ShowTableCurCell(c.object, set, 1);
    } else {
      ResetFormObjDataSet(c.object, set);
      c.object->flags &= ~kObjShowsData;
    }
    InvalidateFormObj(c.object, 1);
    return;
  }
  if (c.field <= 0 || (mode != kModeUpdate && mode != kModeQuery)) return;
  if (cut) CopyCurrentData(handle, set);
  QELGlobalHandle empty = qelGlobalAlloc(1);
  if (!empty) return;
  // Text is cleared along the same path as a paste. StoreCurrentData takes the handle over or
  // drops it, so it isn't freed here.
  int32_t stored = StoreCurrentData(c.object, set, c.field, empty);
  if (stored > 0) {
    InvalidateFormObj(c.object, 1);
    if (mode == kModeUpdate) RefreshOtherDisplays(handle, set, stored);
  }
}

// Works on data set 1 and on types 9, 10 and 15 only. Each box is covered, but a table only
// through its current cell. The entries are local copies whose handles are borrowed, so nothing is
// freed here.
void RecontractQueryStructures(QELGlobalHandle handle) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind == kObjBox) {
      int32_t type = DSGetFieldType(GetBoxField(object));
      DataEntry entry{};
      if ((type == 9 || type == 10 || type == 15) && GetBoxDataEntry(object, 1, &entry) && entry.data)
        RecontractSketchHandle(entry.data);
    } else if (object->kind == kObjTable) {
      int32_t column = GetTableCurColumn(object, 1);
      int32_t type = DSGetFieldType(GetColumnField(object, column));
      DataEntry cell{};
      if ((type == 9 || type == 10 || type == 15) &&
          GetTableCell(object, 1, GetTableCurRow(object, 1), column, &cell) && cell.data)
        RecontractSketchHandle(cell.data);
    }
  }
  QELGlobalUnlock(handle);
}
