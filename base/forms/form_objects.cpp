// The life of forms and form objects: making, growing, duplicating,
// compacting and freeing forms; adding, copying, freeing and locking
// objects. A form number names a form in the trigger form table; a copy
// carries its source's number, so the table is changed only for the form
// an entry really holds.
#include "base/forms/box_record.h"
#include "base/forms/form_defaults.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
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
#include "base/settings/apply_settings.h"
#include "base/settings/settings_ids.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/printing/printing.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstring>

namespace {

// Each form made by NewEmptyForm takes the next number. DuplicateForm takes none, so several
// handles can carry the same number.
int32_t g_nextFormNumber = 1;

// The form's header and every object, locked; null for a null handle.
FormRecord* LockForm(QELGlobalHandle form) {
  return form ? static_cast<FormRecord*>(QELGlobalLock(form)) : nullptr;
}

// Turns a setting counted in 1/scale of a ruler unit into hundredths of that unit. The division is
// done in double, so fractions survive: a setting of 1 at scale 8 gives 12.5. The scale must not
// be 0.
double MarginFromSetting(int32_t id, int32_t scale) {
  return static_cast<double>(FormDefaultInt(id)) * 100.0 / static_cast<double>(scale);
}

// Copies only up to the terminating zero, so the new block may be smaller than the source. A
// result of 0 means either that there was no text or that the allocation failed; the source handle
// stays with the caller.
QELGlobalHandle CopyTextHandle(QELGlobalHandle text) {
  if (!text) return 0;
  const char* source = static_cast<const char*>(QELGlobalLock(text));
  int32_t length = static_cast<int32_t>(std::strlen(source));
  QELGlobalHandle copy = qelGlobalAlloc(length + 1);
  if (copy) {
    std::memcpy(QELGlobalLock(copy), source, static_cast<size_t>(length) + 1);
    QELGlobalUnlock(copy);
  }
  QELGlobalUnlock(text);
  return copy;
}

}  // namespace

QELGlobalHandle NewEmptyForm(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  // A form block has one slot more than its capacity says, so count may reach capacity + 1. A form
  // made with capacity 0 can hold one object. AddFormObj and the transfer operations test count >
  // capacity on the strength of this extra slot.
  QELGlobalHandle handle = qelGlobalAlloc(FormBlockSize(capacity + 1));
  if (!handle) return 0;
  FormRecord* form = LockForm(handle);
  form->capacity = capacity;
  form->number = g_nextFormNumber++;
  form->flags = 0;
  form->current = -1;

  int32_t units = GetSettingsRulerUnits();
  int32_t scale = GetUnitScale(units);
  form->leftMargin = MarginFromSetting(kSetLeftMargin, scale);
  form->rightMargin = MarginFromSetting(kSetRightMargin, scale);
  form->topMargin = MarginFromSetting(kSetTopMargin, scale);
  form->bottomMargin = MarginFromSetting(kSetBottomMargin, scale);
  form->headerMargin = MarginFromSetting(kSetHeaderMargin, scale);
  form->footerMargin = MarginFromSetting(kSetFooterMargin, scale);
  form->horzSpacing = MarginFromSetting(kSetHInterForm, scale);
  form->vertSpacing = MarginFromSetting(kSetVInterForm, scale);
  form->formsAcross = FormDefaultInt(kSetPrintHorz);
  form->formsDown = FormDefaultInt(kSetPrintVert);
  form->legacyLayout = 1;

  QELInitializePrinterSettings();
  QELGetPrintSettingsToStruct(form->printSettings);
  form->version = kFormVersion;
  form->marginUnits = units;
  form->mode = CurrentFormMode();
  InitHeaderFooterItems(form->headerFooter);
  QELGlobalUnlock(handle);
  // Registered only now, when the record is filled in and unlocked, so a lookup by number cannot
  // meet a half-made form.
  RegisterFormNumber(handle);
  return handle;
}

// Makes room for extra more objects and returns the handle to use from then on. The block may
// move, so the old handle and any FormObject pointers into it must be dropped. With count 3, extra
// 1 and capacity 4, needed is 4, which is not below 4, so the block is resized to five slots.
// Returns 0 for a null handle or a failed resize.
QELGlobalHandle GrowForm(QELGlobalHandle handle, int32_t extra) {
  if (!handle) return 0;
  FormRecord* form = LockForm(handle);
  int32_t needed = form->count + extra;
  int32_t capacity = form->capacity;
  int32_t number = form->number;
  QELGlobalUnlock(handle);
  if (needed < capacity) return handle;

  // The table keeps the old handle only when it named this very form; a
  // copy that shares the number must not take its source's entry.
  bool registered = FormOfNumber(number) == handle;
  QELGlobalHandle grown = qelGlobalReAlloc(handle, FormBlockSize(needed + 1));
  if (!grown) return 0;
  form = LockForm(grown);
  form->capacity = needed;
  QELGlobalUnlock(grown);
  if (registered && grown != handle) RegisterFormNumber(grown);
  return grown;
}

// Makes a deep copy: the header is copied whole, then each handle the source owns is replaced by a
// copy, so that freeing one form leaves the other intact. The form number and lastId come over
// unchanged. The objects follow through AppendFormObjs, which may move the block, so its result is
// the handle that counts.
QELGlobalHandle DuplicateForm(QELGlobalHandle handle) {
  if (!handle) return 0;
  QELGlobalHandle copyHandle = qelGlobalAlloc(FormBlockSize(2));
  if (!copyHandle) return 0;
  FormRecord* source = LockForm(handle);
  FormRecord* copy = LockForm(copyHandle);
  *copy = *source;
  copy->count = 0;
  copy->capacity = 1;
  copy->path = source->path ? DSCopyPath(source->path) : 0;
  copy->queryText = CopyTextHandle(source->queryText);
  // The struct copy left the source's text handles in these entries. They are cleared first so
  // that CopyHeaderFooterItems finds none of them in its destination.
  for (HeaderFooterEntry& item : copy->headerFooter) item.text = 0;
  CopyHeaderFooterItems(copy->headerFooter, source->headerFooter);
  QELGlobalUnlock(copyHandle);

  QELGlobalHandle result = AppendFormObjs(copyHandle, source);
  QELGlobalUnlock(handle);
  if (!result) {
    FreeForm(copyHandle);
    return 0;
  }
  return result;
}

// Keeps the sequence numbers dense after a removal: with 0, 1, 2, 3 and number 1 leaving, 2 and 3
// become 1 and 2.
void CloseSequenceGap(FormRecord* form, int32_t sequence) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->sequence > sequence) --object->sequence;
  }
}

// Squeezes out the removed objects in place and keeps the order of the rest. Object data is not
// freed here, because operation 12 has handed it to another form. Indexes and object pointers held
// from before the call are no longer valid.
void CompactForm(FormRecord* form) {
  int32_t kept = 0;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->flags & kObjRemoved) {
      // Later slots are renumbered in place before they are moved down, so several removals add
      // up. With sequences 0 to 3 and objects 1 and 2 removed, the last object goes from 3 to 2
      // and then to 1.
      CloseSequenceGap(form, object->sequence);
      continue;
    }
    if (kept != i) *FormObjAt(form, kept) = *object;
    ++kept;
  }
  // The vacated slots still hold stale copies of moved records, including their data handles, so
  // they are wiped.
  for (int32_t i = kept; i < form->count; ++i) std::memset(FormObjAt(form, i), 0, sizeof(FormObject));
  form->count = kept;
  if (form->count > 0 && form->lastTouched >= form->count) form->lastTouched = form->count - 1;
  form->current = -1;
  // The current index is found again from the object flag, since positions have shifted. Only the
  // first flagged object is considered; if its field is not valid, the form is left with no
  // current object, -1.
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->flags & kObjCurrent) {
      if (IsFormObjFieldValid(object, -1)) form->current = i;
      break;
    }
  }
}

// Frees what the form owns before the block itself, since the handles are stored inside it.
// Operation 3 frees object data and comes back here for the nested form of a group. A null handle
// is accepted and gives 0.
int FreeForm(QELGlobalHandle handle) {
  if (!handle) return 0;
  FormRecord* form = LockForm(handle);
  DoFormObjs(form, 3, 0, nullptr);
  if (form->path) DSDeletePath(form->path);
  form->path = 0;
  if (form->queryText) qelGlobalFree(form->queryText);
  form->queryText = 0;
  DeleteHeaderFooterTexts(form->headerFooter);
  int32_t number = form->number;
  QELGlobalUnlock(handle);
  // A copy shares its source's number: only the form the entry holds leaves
  // the table.
  if (FormOfNumber(number) == handle) UnregisterFormNumber(handle);
  qelGlobalFree(handle);
  return 1;
}

// Appends an object in the next free slot without growing the block, so callers make room with
// GrowForm first; a full form gives null. On success the object takes over the data handle, which
// FreeFormObjData later releases. The returned pointer lies inside the form block and holds only
// while that block stays locked and unmoved.
FormObject* AddFormObj(FormRecord* form, int32_t kind, const RECT* coords, int32_t* index, QELGlobalHandle data) {
  if ((kind == kObjBox || kind == kObjTable) && !data) return nullptr;
  if (form->count > form->capacity) return nullptr;
  int32_t at = form->count;
  if (index) *index = at;
  FormObject* object = FormObjAt(form, at);
  std::memset(object, 0, sizeof *object);
  ++form->count;
  object->kind = kind;
  object->hidden = 0;
  object->flags = kObjModified;
  object->sequence = at;
  object->id = ++form->lastId;
  if (coords) object->coords = *coords;
  object->data = data;

  switch (kind) {
    case kObjBox:
    case kObjTable:
      object->penColor = FormDefaultColor(kSetBorderColor);
      object->penStyle = FormDefaultInt(kSetBorderStyle);
      object->penWidth = FormDefaultInt(kSetBorderWidth);
      CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
      if (kind == kObjTable) {
        UpdateTableGeometry(object);
        ResetTableDataSets(object);
        if (LockFormObj(object)) {
          // TableColumn is asked for column 0 only after the count shows that there is one.
          if (object->table->columnCount > 0) InitColumnDefaults(TableColumn(object->table, 0));
          UnlockFormObj(object);
        }
      }
      break;
    case kObjLine:
      object->penWidth = FormDefaultInt(kSetLineWidth);
      object->penStyle = FormDefaultInt(kSetLineStyle);
      object->penColor = FormDefaultColor(kSetLineColor);
      CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
      break;
    case kObjText:
      object->penColor = FormDefaultColor(kSetTextColor);
      CalcObjOuterRect(&object->outer, &object->coords, 0);
      break;
    default:
      // Groups and metafiles get the default pen too, but their outer rectangle is worked out with
      // width 0, as no border is added around them.
      GetDefaultPen(&object->penWidth, &object->penStyle, &object->penColor);
      CalcObjOuterRect(&object->outer, &object->coords, 0);
      break;
  }
  form->flags |= kFormModified;
  return object;
}

int CopyFormObj(FormObject* to, const FormObject* from) {
  *to = *from;
  // These pointers and the lock count describe the source's lock. Had the copy kept them,
  // LockFormObj would skip locking its own block and hand out the source's record.
  to->box = nullptr;
  to->table = nullptr;
  to->lockCount = 0;
  if (!from->data) return 1;
  switch (from->kind) {
    case kObjBox:
      return CopyBoxData(to, from);
    case kObjGroup:
      to->data = DuplicateForm(from->data);
      break;
    case kObjTable:
      return CopyTableBlock(to, from);
    case kObjText:
      to->data = QELEditTextCopyBuffer(from->data);
      break;
    case kObjMeta:
      to->data = QELCopyMetafile(from->data);
      break;
    default:
      return 1;
  }
  return to->data ? 1 : 0;
}

// Clears the handle after freeing a group, text or metafile, so a second call does nothing for
// them. Lines fall to the default case, having no data to free.
void FreeFormObjData(FormObject* object) {
  switch (object->kind) {
    case kObjGroup:
      FreeForm(object->data);
      object->data = 0;
      break;
    case kObjTable:
      FreeTableBlock(object);
      break;
    case kObjBox:
      FreeBoxData(object);
      break;
    case kObjText:
      if (object->data) QELEditTextDelete(object->data);
      object->data = 0;
      break;
    case kObjMeta:
      if (object->data) QELDeleteMetafile(object->data);
      object->data = 0;
      break;
    default:
      break;
  }
}

// Locks nest. The first call locks the data block and caches the typed pointer; further calls only
// raise the count. Two locks followed by two unlocks give counts 1, 2, 1, 0, and the pointer holds
// until the last. Returns 0 for an object without data; other kinds with data are counted but get
// no pointer.
int LockFormObj(FormObject* object) {
  if (!object || !object->data) return 0;
  if (object->kind == kObjBox) {
    if (!object->box && object->lockCount == 0) object->box = static_cast<BoxRecord*>(QELGlobalLock(object->data));
    object->table = nullptr;
  } else if (object->kind == kObjTable) {
    if (!object->table && object->lockCount == 0)
      object->table = static_cast<TableRecord*>(QELGlobalLock(object->data));
    object->box = nullptr;
  } else {
    object->box = nullptr;
    object->table = nullptr;
  }
  ++object->lockCount;
  return 1;
}

// Only the call that takes the count from 1 to 0 releases the block and drops the cached pointer,
// so box and table must not be used after it. The count never falls below 0.
int UnlockFormObj(FormObject* object) {
  if (!object || !object->data) return 0;
  if (object->kind == kObjBox) {
    if (object->lockCount == 1) {
      QELGlobalUnlock(object->data);
      object->box = nullptr;
    }
    object->table = nullptr;
  } else if (object->kind == kObjTable) {
    if (object->lockCount == 1) {
      QELGlobalUnlock(object->data);
      object->table = nullptr;
    }
    object->box = nullptr;
  }
  if (object->lockCount > 0) --object->lockCount;
  return 1;
}

int LockFormObjRows(FormObject* object, int32_t set) {
  if (!LockFormObj(object)) return 0;
  if (object->kind == kObjTable && !LockTableRows(object, set)) {
    // All or nothing: when the rows cannot be locked, the object lock is given back, and the
    // caller must not unlock after a 0.
    UnlockFormObj(object);
    return 0;
  }
  return 1;
}

int UnlockFormObjRows(FormObject* object, int32_t set) {
  int ok = 1;
  if (object && object->kind == kObjTable) ok = UnlockTableRows(object, set);
  // UnlockFormObj stands first in the expression so that it runs even when unlocking the rows
  // failed.
  return UnlockFormObj(object) && ok;
}

FormObject* GetCurFormObj(FormRecord* form) {
  if (!form || form->current < 0 || form->count == 0 || form->current >= form->count) return nullptr;
  return FormObjAt(form, form->current);
}

int IsQueryMode(int32_t mode) { return mode == kModeQuery ? 1 : 0; }

// Objects flagged as removed still count until CompactForm drops them. A null handle counts as
// empty.
int IsFormEmpty(QELGlobalHandle handle) {
  if (!handle) return 1;
  FormRecord* form = LockForm(handle);
  int empty = form->count == 0;
  QELGlobalUnlock(handle);
  return empty;
}

int32_t GetFormVersion(QELGlobalHandle handle) {
  if (!handle) return 0;
  FormRecord* form = LockForm(handle);
  int32_t version = form->version;
  QELGlobalUnlock(handle);
  return version;
}

int32_t GetFormModeField(QELGlobalHandle handle) {
  if (!handle) return 0;
  FormRecord* form = LockForm(handle);
  int32_t mode = form->mode;
  QELGlobalUnlock(handle);
  return mode;
}

void SetFormMode(QELGlobalHandle handle, int32_t mode) {
  if (!handle) return;
  FormRecord* form = LockForm(handle);
  form->mode = mode;
  QELGlobalUnlock(handle);
}

// Copies each object of a locked source to the end of the destination and returns the handle to
// use afterwards. The source must be a different form, because growing may move the destination
// block; that is also why it is locked anew for every object.
QELGlobalHandle AppendFormObjs(QELGlobalHandle handle, FormRecord* source) {
  if (!handle) return 0;
  for (int32_t i = 0; i < source->count; ++i) {
    QELGlobalHandle grown = GrowForm(handle, 1);
    if (!grown) return 0;
    handle = grown;
    FormRecord* form = LockForm(handle);
    FormObject* to = FormObjAt(form, form->count);
    int copied = CopyFormObj(to, FormObjAt(source, i));
    // A pasted object must not share an id with one already on the form;
    // an undo copy starts empty and so keeps every id.
    int32_t id = to->id < 0 ? -to->id : to->id;
    for (int32_t j = 0; j < form->count; ++j) {
      FormObject* other = FormObjAt(form, j);
      // Ids are compared without their sign, so -7 clashes with 7. On a clash the copy gets a new
      // positive id above lastId.
      if ((other->id < 0 ? -other->id : other->id) == id) {
        to->id = ++form->lastId;
        break;
      }
    }
    if (to->id > form->lastId) form->lastId = to->id;
    to->flags |= kObjModified;
    ++form->count;
    form->flags |= kFormModified;
    QELGlobalUnlock(handle);
    if (!copied) return handle;
  }
  return handle;
}
