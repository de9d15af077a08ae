// Choosing and moving the current object, keeping the form's record path
// on it, and scrolling the view to it.
#include "base/forms/current_object.h"

#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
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
#include "base/settings/settings_store.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>

namespace {

// Gives null for a null handle. Each successful lock needs its own QELGlobalUnlock on the same
// handle.
FormRecord* LockForm(QELGlobalHandle handle) {
  return handle ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
}

// The test for what may become current: a box or table that is not removed and whose field is
// valid. It does not look at the hidden flag.
bool Enterable(FormObject* object) {
  return (object->kind == kObjBox || object->kind == kObjTable) && !(object->flags & kObjRemoved) &&
         IsFormObjFieldValid(object, -1);
}

// Moves the index and the kObjCurrent flag together, without drawing anything. The old index is
// checked against the count because it may be -1 or lie past the end. An index of -1 leaves no
// object current.
void MakeCurrent(FormRecord* form, int32_t index) {
  if (form->current >= 0 && form->current < form->count) FormObjAt(form, form->current)->flags &= ~kObjCurrent;
  form->current = index;
  if (index >= 0) FormObjAt(form, index)->flags |= kObjCurrent;
}

// Goes around by jumping to the other end, not by a remainder: with count 5, both 5 and 6 give 0,
// and -1 gives 4.
int32_t Wrap(int32_t n, int32_t count) {
  if (n >= count) return 0;
  if (n < 0) return count - 1;
  return n;
}

// A table keeps a current column for each data set, so set matters only there. Other kinds of
// object give -1.
int32_t CurrentField(FormObject* object, int32_t set) {
  if (object->kind == kObjBox) return GetBoxField(object);
  if (object->kind == kObjTable) return GetColumnField(object, GetTableCurColumn(object, set));
  return -1;
}

}  // namespace

int32_t GetCurObjField(QELGlobalHandle handle, int32_t set) {
  FormRecord* form = LockForm(handle);
  if (!form) return -1;
  FormObject* object = GetCurFormObj(form);
  int32_t field = object ? CurrentField(object, set) : -1;
  QELGlobalUnlock(handle);
  return field;
}

int32_t GetCurObjFieldType(QELGlobalHandle handle, int32_t set) {
  return DSGetFieldType(GetCurObjField(handle, set));
}

// A box passes row and column 0 to the trigger. The trigger is asked only when flag is set, and
// its refusal gives 0, just as a missing object does. The caller frees the result.
QELGlobalHandle GetFormObjData(QELGlobalHandle handle, int32_t set, int32_t flag) {
  FormRecord* form = LockForm(handle);
  if (!form) return 0;
  FormObject* object = GetCurFormObj(form);
  QELGlobalHandle data = 0;
  if (object && (object->kind == kObjBox || object->kind == kObjTable)) {
    bool table = object->kind == kObjTable;
    int32_t row = table ? GetTableCurRow(object, set) : 0;
    int32_t column = table ? GetTableCurColumn(object, set) : 0;
    if (!flag || FireFormObjAccessTrigger(object, row, column, 2)) {
      data = table ? CopyCurrentCellData(object, set, flag) : CopyBoxSetData(object, set, flag);
    }
  }
  QELGlobalUnlock(handle);
  return data;
}

// Rebuilds the index from the flag and leaves the flags alone. A flagged object that can no longer
// be entered gives -1, which callers take as a sign to choose another.
void FindCurFormObj(FormRecord* form) {
  if (!form) return;
  int32_t index = 0;
  if (DoFormObjs(form, 20, kObjCurrent, &index) && Enterable(FormObjAt(form, index))) form->current = index;
  else form->current = -1;
}

// Walks the tab order by sequence number, which is independent of an object's index in the form.
// With sequences 0 to 3, current at 3 and d=1, the next number tried is Wrap(4, 4) = 0. The
// current object changes in flag and index only; drawing its mark and moving the path are left to
// the caller.
void StepCurFormObj(FormRecord* form, int32_t d) {
  if (!form || form->count == 0) return;
  bool any = false;
  // If nothing can be entered, the current object stays as it is.
  for (int32_t i = 0; i < form->count && !any; ++i) any = Enterable(FormObjAt(form, i));
  if (!any) return;
  FormObject* current = GetCurFormObj(form);
  // With no current object the walk begins at sequence 0, for either direction.
  int32_t n = current ? Wrap(current->sequence + d, form->count) : 0;
  // Each sequence number is tried at most once around the circle.
  for (int32_t tries = 0; tries < form->count; ++tries) {
    int32_t found = -1;
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->sequence == n) {
        found = i;
        break;
      }
    // A gap in the sequence numbers ends the walk. The search by index further down then helps
    // only a form that has no current object yet.
    if (found < 0) break;
    if (Enterable(FormObjAt(form, found))) {
      MakeCurrent(form, found);
      return;
    }
    n = Wrap(n + d, form->count);
  }
  if (form->current < 0) {
    for (int32_t i = 0; i < form->count; ++i)
      if (Enterable(FormObjAt(form, i))) {
        MakeCurrent(form, i);
        return;
      }
  }
}

// Acts only while the current object carries its flag, so switching a mark off leaves the path
// alone. The form owns its path: the old one is deleted when the new one takes its place. If no
// new path can be made, the old one stays in use.
void SyncPathToCurObj(FormRecord* form) {
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  if (!object || !(object->flags & kObjCurrent)) return;
  QELGlobalHandle path = DSGetPath(GetObjParentField(object));
  if (!path) return;
  if (form->path) DSDeletePath(form->path);
  form->path = path;
  DSSetPath(path);
  // The counter counts the entries of the level the current object shows.
  if (CurrentFormMode() != kModeForms) UpdateRecordCounter();
}

// Keeps the flagged object if it can still be entered, otherwise takes the first one in tab order.
// Flag and path are brought into line, but no mark is drawn here.
void InitCurFormObj(FormRecord* form) {
  if (!form) return;
  FindCurFormObj(form);
  if (form->current < 0) StepCurFormObj(form, 1);
  if (form->current < 0) {
    // With nothing to enter, the form still gets a path, the one for field 0.
    QELGlobalHandle root = DSGetPath(0);
    if (root) {
      DSSetPath(root);
      if (form->path) DSDeletePath(form->path);
      form->path = root;
    }
    return;
  }
  FormObjAt(form, form->current)->flags |= kObjCurrent;
  SyncPathToCurObj(form);
}

void InitCurFormObjByHandle(QELGlobalHandle handle) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  InitCurFormObj(form);
  QELGlobalUnlock(handle);
}

void ResetCurFormObj(FormRecord* form) {
  FindCurFormObj(form);
  InitCurFormObj(form);
}

namespace {
// One switch shared by all forms, not a setting of each form.
bool g_objMarking = true;
}  // namespace

// The repaint is asked for even if the switch already had this value.
void SetObjMarking(int32_t on) {
  g_objMarking = on != 0;
  QELInvalidateRect(nullptr, 1);
}

int32_t GetObjMarking() { return g_objMarking ? 1 : 0; }

// The mark is drawn by inversion, so drawing it a second time would remove it. Nothing is done
// unless the state really changes. Neither form->current nor the record path is touched.
void SetCurObjMark(FormObject* object, int32_t on) {
  if (!object) return;
  bool is = (object->flags & kObjCurrent) != 0;
  if (is == (on != 0)) return;
  object->flags ^= kObjCurrent;
  DrawObjSelection(object, kModeBrowse);
}

// Flips flag and mark together. SyncPathToCurObj then has an effect only if the flag has just been
// switched on.
void ToggleCurObjMark(FormRecord* form) {
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  if (!object) return;
  object->flags ^= kObjCurrent;
  DrawObjSelection(object, kModeBrowse);
  SyncPathToCurObj(form);
}

// Switches the mark off but keeps form->current, so a step that follows still knows where it
// started.
void ClearCurObjMark(FormRecord* form) {
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  if (object && (object->flags & kObjCurrent)) ToggleCurObjMark(form);
}

// The mark comes off before the search, which also clears the flag that FindCurFormObj looks for.
// If no other object carries it, the choice starts again from sequence 0.
void RefindCurFormObj(QELGlobalHandle handle) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  ClearCurObjMark(form);
  FindCurFormObj(form);
  if (form->current < 0) StepCurFormObj(form, 1);
  if (FormObject* object = GetCurFormObj(form)) {
    // StepCurFormObj has already set the flag without drawing. It is cleared here so that the
    // toggle turns it on, draws the mark and moves the path; without this line the toggle would
    // switch it off.
    object->flags &= ~kObjCurrent;
    ToggleCurObjMark(form);
  }
  QELGlobalUnlock(handle);
}

// A target already in view gives 0. For a view from 0 to 100, a target from 120 to 150 gives 50,
// just enough to show its right edge, and one from -20 to 10 gives -20. A target wider than the
// view, such as 50 to 200, lines up its left edge and gives 50. The last step converts to device
// units and back, so the shift is a whole number of them.
void CalcScrollToRect(const RECT* t, const RECT* view, int32_t* dx, int32_t* dy) {
  *dx = 0;
  *dy = 0;
  if (t->right - t->left > view->right - view->left || t->left < view->left) *dx = t->left - view->left;
  else if (t->right > view->right) *dx = t->right - view->right;
  if (t->bottom - t->top > view->bottom - view->top || t->top < view->top) *dy = t->top - view->top;
  else if (t->bottom > view->bottom) *dy = t->bottom - view->bottom;
  *dx = QELXVirtual(QELXLocal(*dx));
  *dy = QELYVirtual(QELYLocal(*dy));
}

// In browse mode a table is shown as a whole; in the other modes its current cell is the target.
// If the cell has no usable rectangle, the table's outer rectangle is used after all.
void ScrollToCurFormObj(FormRecord* form, const RECT* view, int32_t, int32_t, int32_t mode) {
  FormObject* object = form ? GetCurFormObj(form) : nullptr;
  if (!object || !view) return;
  RECT target = object->outer;
  if (object->kind == kObjTable && mode != kModeBrowse) {
    int32_t set = IsQueryMode(mode);
    RECT cell{};
    if (GetTableCurCellRect(object, set, &cell) && cell.left >= 0) target = cell;
  }
  int32_t dx = 0, dy = 0;
  CalcScrollToRect(&target, view, &dx, &dy);
  if (dx || dy) ScrollFormView(dx, dy);
}

// The old mark must come off before the step, because afterwards the form no longer knows which
// object carried it. If the step finds nothing else, the same object is simply marked again.
void StepCurFormObjByHandle(QELGlobalHandle handle, const RECT* view, int32_t x, int32_t y, int32_t mode,
                            int32_t d) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  ClearCurObjMark(form);
  StepCurFormObj(form, d);
  if (FormObject* object = GetCurFormObj(form)) {
    object->flags &= ~kObjCurrent;
    ToggleCurObjMark(form);
  }
  ScrollToCurFormObj(form, view, x, y, mode);
  QELGlobalUnlock(handle);
}

// In a query any box or table may be entered. Otherwise the field must pass
// StoreFormObjFieldValue, and a table must also be of the simple kind. The form has to be locked,
// since it is passed on.
int CanEnterFormObj(FormRecord* form, FormObject* object, int32_t set) {
  if (!form || !object) return 0;
  int32_t mode = CurrentFormMode();
  if (object->kind == kObjBox)
    return mode == kModeQuery || StoreFormObjFieldValue(form, set, GetBoxField(object), 1) ? 1 : 0;
  if (object->kind == kObjTable) {
    if (mode == kModeQuery) return 1;
    int32_t field = GetColumnField(object, GetTableCurColumn(object, set));
    return GetTableKind(object) == kTableSimple && StoreFormObjFieldValue(form, set, field, 1) ? 1 : 0;
  }
  return 0;
}

// A coarser test than CanEnterFormObj: it looks at the mode, at DSUpdateOK and at the kind of
// object, but not at the field itself. StoreClipboardData therefore makes the stricter test again.
int CanEnterCurObj(QELGlobalHandle handle) {
  FormRecord* form = LockForm(handle);
  if (!form) return 0;
  int32_t mode = CurrentFormMode();
  FormObject* object = GetCurFormObj(form);
  int ok = object != nullptr && (mode == kModeQuery || DSUpdateOK());
  if (ok && object->kind == kObjTable) ok = mode == kModeQuery || GetTableKind(object) == kTableSimple;
  else if (ok) ok = object->kind == kObjBox;
  QELGlobalUnlock(handle);
  return ok ? 1 : 0;
}

// Inside a table the move goes from column to column first, and only past the last or first one
// does it go on to another object. With objectsOnly set, the columns are skipped.
void MoveToNextEntry(FormRecord* form, const RECT* view, int32_t x, int32_t y, int32_t set, int32_t mode,
                     int32_t objectsOnly, int32_t d) {
  if (!form) return;
  FormObject* object = GetCurFormObj(form);
  if (!objectsOnly && object && object->kind == kObjTable) {
    int32_t columns = GetTableColumnCount(object);
    // In set 0, columns that can't be updated are passed over. With four columns, current 1, d=1
    // and column 2 not updateable, c stops at 3. From column 3 it becomes 4, which is out of
    // range, so the next object is chosen.
    int32_t c = GetTableCurColumn(object, set) + d;
    for (; c >= 0 && c < columns; c += d)
      if (set != 0 || DSFieldIsUpdateable(GetColumnField(object, c))) break;
    if (c >= 0 && c < columns) {
      // The cell mark belongs to the stored current column, so it is taken off before that column
      // changes and put on afterwards.
      ShowTableCurCell(object, set, 0);
      SetTableCurColumn(object, set, c);
      ShowTableCurCell(object, set, 1);
      ScrollToCurFormObj(form, view, x, y, mode);
      if (CanEnterFormObj(form, object, set)) BeginCellEdit(object, set);
      return;
    }
  }
  // Kept to notice a walk that came back to the same object, as in a form with a single box; no
  // entry is begun then.
  int32_t before = form->current;
  ClearCurObjMark(form);
  StepCurFormObj(form, d);
  if (FormObject* now = GetCurFormObj(form)) {
    now->flags &= ~kObjCurrent;
    ToggleCurObjMark(form);
  }
  ScrollToCurFormObj(form, view, x, y, mode);
  FormObject* now = GetCurFormObj(form);
  if (!now || form->current == before) return;
  // A table is entered at its first column, also when moving backwards.
  if (now->kind == kObjTable) SetTableCurColumn(now, set, 0);
  if (!CanEnterFormObj(form, now, set)) return;
  // A value chosen from a word list is stored at once: the other boxes and
  // columns of its field show it too.
  int32_t stored = now->kind == kObjBox ? BeginBoxEntry(now, set) : BeginCellEdit(now, set);
  if (stored > 0) RefreshFieldDisplays(form, form->current, set, stored);
}

// Looks for the first enterable object, in tab order, that shows a field whose parent is 0. It
// does nothing unless the setting is on and the cursor context is not 0.
void GoToRootObj(FormRecord* form, int32_t) {
  if (!form || !GetGoToRootSetting() || DSGetCursorContext() == 0) return;
  // Objects are examined in tab order (sequence 0, 1, ...).
  for (int32_t n = 0; n < form->count; ++n) {
    int32_t index = -1;
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->sequence == n) index = i;
    if (index < 0) continue;
    FormObject* object = FormObjAt(form, index);
    if (!Enterable(object)) continue;
    int32_t column = -1;
    if (object->kind == kObjBox) {
      if (DSGetFieldParent(GetBoxField(object)) != 0) continue;
    } else {
      // A table qualifies through its first column with a field of parent 0, and that column
      // becomes the current one.
      for (int32_t c = 0; c < GetTableColumnCount(object) && column < 0; ++c)
        if (DSGetFieldParent(GetColumnField(object, c)) == 0) column = c;
      if (column < 0) continue;
    }
    // An object that is hidden or already current is not made current again, but it still ends the
    // search and is recorded as last touched.
    if (form->current != index && !object->hidden) {
      MakeCurrent(form, index);
      SyncPathToCurObj(form);
      if (column >= 0) {
        ShowTableCurCell(object, 0, 0);
        SetTableCurColumn(object, 0, column);
      }
    }
    form->lastTouched = index;
    return;
  }
}

// Unlike a step between objects, this does not wrap: a step beyond the first or last column
// changes nothing.
void MoveTableCurColumn(QELGlobalHandle handle, int32_t set, int32_t step) {
  FormRecord* form = LockForm(handle);
  if (!form) return;
  FormObject* object = GetCurFormObj(form);
  if (object && object->kind == kObjTable) {
    int32_t c = GetTableCurColumn(object, set) + step;
    if (c >= 0 && c < GetTableColumnCount(object)) {
      QELGetClipArea(nullptr);
      // Set before the old cell mark is removed and kept until the new one is drawn, so both are
      // drawn under the same clipping.
      ClipToFormObj(form, form->current);
      ShowTableCurCell(object, set, 0);
      SetTableCurColumn(object, set, c);
      ShowTableCurCell(object, set, 1);
      QELSetClipArea(nullptr);
    }
  }
  QELGlobalUnlock(handle);
}
