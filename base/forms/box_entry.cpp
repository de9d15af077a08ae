// A value typed into a box: compared with what the box shows (event 9 when
// unchanged), offered to the value-entered trigger (event 10), written into
// the current record in Update mode and shown; and the checks that decide
// whether a field of the current record may be updated at all.
#include "base/forms/box_display.h"
#include "vokalib/ds/ds_session.h"

#include "base/forms/field_values.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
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
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kEntryEditFlags = 0x8400;

std::string TextOf(QELGlobalHandle handle) {
  if (!handle) return {};
  std::string text = static_cast<const char*>(QELGlobalLock(handle));
  QELGlobalUnlock(handle);
  return text;
}

std::string Unmarked(QELGlobalHandle handle) {
  std::string text = TextOf(handle);
  std::string out;
  for (char c : text)
    if (c != kSoftBreak) out += c;
  return out;
}

void DropValue(const FieldDisplay& display, QELGlobalHandle handle) {
  DataEntry dropped{};
  dropped.data = handle;
  FreeDataEntry(&display, &dropped, 0);
}

bool EntryMode(int32_t mode) { return mode == kModeUpdate || mode == kModeQuery; }

}  // namespace

int IsDataChanged(const FieldDisplay* display, QELGlobalHandle shown, QELGlobalHandle typed) {
  if (DSGraphicType(display->field)) return 1;
  if (!shown) return typed && !TextOf(typed).empty();
  if (!typed) return 0;
  return Unmarked(typed) != Unmarked(shown) ? 1 : 0;
}

int32_t StoreBoxData(FormObject* object, int32_t set, QELGlobalHandle handle) {
  int32_t result = -1;
  if (!handle || !object || object->kind != kObjBox || set < 0 || set >= kDataSets) return result;
  if (!LockFormObj(object)) {
    qelGlobalFree(handle);
    return result;
  }
  FieldDisplay display = object->box->display;
  DataEntry shown = object->box->sets[set].entry;
  UnlockFormObj(object);
  int32_t mode = CurrentFormMode();

  if (!IsDataChanged(&display, shown.data, handle)) {
    if (EntryMode(mode)) FireFormObjTrigger(object, 0, 0, 9);
    DropValue(display, handle);
    RedrawFormObjData(object, set);
    return result;
  }
  int32_t answer = 0;
  if (EntryMode(mode)) {
    PublishLastEntry(handle, display.field, display.displayClass);
    answer = FireFormObjTrigger(object, 0, 0, 10);
    PublishLastEntry(0, 0, 0);
  }
  bool valid = DSValidField(display.field) != 0;
  if (answer == 2) {
    DropValue(display, handle);
    if (mode == kModeUpdate && valid && LockFormObj(object)) {
      QELGlobalHandle current = object->box->sets[set].entry.data;
      QELGlobalHandle copy = current ? CopyDisplayedData(&object->box->sets[set].entry, &display, 0, 0) : 0;
      UnlockFormObj(object);
      // The wrap marks are the box's own: the record gets the text as typed.
      if (copy && display.displayClass != kDisplayStructure) {
        StripMarkChars(static_cast<char*>(QELGlobalLock(copy)));
        QELGlobalUnlock(copy);
      }
      PutFieldValue(display.field, &copy);
      DropValue(display, copy);
    }
    result = display.field;
  } else if (answer == 1 || (mode == kModeUpdate && valid && !PutFieldValue(display.field, &handle))) {
    DropValue(display, handle);
  } else {
    result = display.field;
    SetBoxData(object, set, handle, 0);
  }
  RedrawFormObjData(object, set);
  return result;
}

int32_t BeginBoxEntry(FormObject* object, int32_t set) {
  int32_t mode = CurrentFormMode();
  if (mode == kModeBrowse || !object || object->kind != kObjBox) return -1;
  if (FireFormObjTrigger(object, 0, 0, 8) != 0) return -1;
  if (!LockFormObjRows(object, set)) return -1;
  BoxRecord* box = object->box;
  if (!DSValidField(box->display.field)) box->display.displayClass = kDisplayText;
  FieldDisplay display = box->display;
  QELGlobalHandle shown = box->sets[set].entry.data;
  std::string text = shown && display.displayClass != kDisplayStructure ? Unmarked(shown) : std::string();
  UnlockFormObjRows(object, set);

  int32_t field = display.field;
  if (mode == kModeUpdate && DSStringType(field) && DSFieldHasVocab(field)) {
    QELGlobalHandle value = ChooseFromVocabulary(field);
    if (!value) return -1;
    int32_t stored = StoreBoxData(object, set, value);
    RECT outer = object->outer;
    QELInvalidateRect(&outer, 1);
    return stored;
  }
  if (DSGraphicType(field)) return -1;
  QELWindowRecord* window = CurrentFormWindow();
  if (!window) return -1;
  RECT inner;
  GetObjInnerRect(object, &inner);
  QELEditTextStyle(display.faceName, display.fontSize, static_cast<uint8_t>(display.fontStyle));
  RECT textRect = inner;
  EditTextHandle editText = QELEditTextFromStr(text.c_str(), &textRect, 0, 0);
  // The editor takes its flags and alignment from the text: Tab and
  // Alt+Enter end the entry only when the text reports them.
  uint32_t align = AlignToEditTextFlags(static_cast<uint32_t>(display.dataAlign));
  if (editText) {
    QELEditTextSetFlags(editText, kEntryEditFlags);
    QELEditTextSetAlign(editText, align);
  }
  CreateInPlaceTextEdit(window, &inner, editText, align, kEntryEditFlags);
  return -1;
}

int EnsureParentUpdatable(FormRecord* form, int32_t set, int32_t field, int32_t ask) {
  int32_t parent = DSGetFieldParent(field);
  bool local = !DSRemote();
  if (DSParentUpdateOK(parent)) {
    // A record of a local file opens for update as the user starts to
    // change it, so that another user's save from then on is seen when
    // this one's change is saved, not written over.
    if (local) DSMarkParentForUpdate(parent);
    return 1;
  }
  // Keys typed before the question came up still reach the form while it
  // stands: they are not asked about again (one question, not one per
  // key); they are not taken, as the answer is not known yet.
  static bool asking = false;
  if (ask && asking) return 0;
  if (ask) {
    asking = true;
    bool reopen = QELYesNo(CurrentFormWindow(), kMsgParentNotOpen, nullptr, nullptr) != 0;
    asking = false;
    if (!reopen) return 0;
  }
  // A parent without an entry yet cannot be marked; the entry made for it
  // later is, so the answer stands. A record another user changed since
  // the form showed it is shown again as it now stands, before the user
  // edits it further.
  if (DSMarkParentForUpdate(parent) > 0 && form != nullptr && form->path != 0) {
    DSSetPath(form->path);
    ShowFormRecord(form, set, parent, 0, 1, 1, -1);
  }
  return 1;
}

int StoreFormObjFieldValue(FormRecord* form, int32_t set, int32_t field, int32_t ask) {
  // The data source answers for structure (binary) fields only; it
  // refuses every other field, which it has no reason to.
  return DSFieldIsUpdateable(field) && EnsureParentUpdatable(form, set, field, ask) &&
         (!DSGraphicType(field) || DSBinaryUpdateOK(field));
}

void StoreDefaultData(FormObject* object, int32_t context) {
  if (!object) return;
  if (object->kind == kObjGroup) {
    if (!object->data) return;
    auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
    int32_t argument[1] = {context};
    DoFormObjs(nested, 53, 0, argument);
    QELGlobalUnlock(object->data);
    return;
  }
  auto store = [&](const FieldDisplay& display) {
    if (display.field < 0 || DSGetFieldParent(display.field) != context || display.defaultKind == kDefaultCalc ||
        display.defaultKind <= 0)
      return;
    // Calculated defaults are left out above, so the display block is only read.
    QELGlobalHandle value = 0;
    int32_t displayClass = display.displayClass;
    if (!ComputeDefaultValue(&value, &displayClass, const_cast<FieldDisplay*>(&display)) || !value) return;
    PutFieldValue(display.field, &value);
    if (displayClass == kDisplayStructure) DeleteSketchHandle(value);
    else qelGlobalFree(value);
  };
  if (object->kind == kObjBox) {
    if (!LockFormObj(object)) return;
    FieldDisplay display = object->box->display;
    UnlockFormObj(object);
    store(display);
  } else if (object->kind == kObjTable) {
    if (!LockFormObj(object)) return;
    std::vector<FieldDisplay> columns;
    for (int32_t c = 0; c < object->table->columnCount; ++c) columns.push_back(TableColumn(object->table, c)->display);
    UnlockFormObj(object);
    for (const FieldDisplay& display : columns) store(display);
  }
}
