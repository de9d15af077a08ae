// The object clipboard of Forms mode: Cut, Copy and Duplicate take the
// selected objects out into a form of their own; Paste and Duplicate
// append such a form's objects to a window's form. Ids stay unique within
// a form: an appended object whose id the destination already uses gets
// the destination's next id.
#include "base/formedit/form_undo.h"

#include "base/formedit/focus_frame.h"
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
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
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"

#include <cstdint>
#include <unordered_set>

namespace {

// Moves objects between forms held in global handles. CopySelectedObjects transfers the selection
// into a new form and returns its handle, and AppendFormObjs grows a destination, transfers a
// source's objects into it and settles clashing ids. Growing can yield a different handle, so
// callers must go on with the returned one. Pointers from Lock are good only until the matching
// unlock, which is why forms are unlocked and locked again around calls that grow or fill them.
FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// Gives every object from index `first` on whose id an earlier object of
// the form holds the form's next id.
void RenumberDuplicateIds(FormRecord* form, int32_t first) {
  // Works in two passes: the first collects the earlier ids and raises lastId to at least the
  // highest of them, so that new ids cannot clash with these. Ids are compared without their sign.
  // With earlier ids 1, 2, 5 and lastId 5, appended ids 2, 7, 7 become 6, 7, 8.
  std::unordered_set<int32_t> used;
  for (int32_t i = 0; i < form->count; ++i) {
    int32_t id = FormObjAt(form, i)->id;
    if (id < 0) id = -id;
    if (i < first) {
      used.insert(id);
      if (id > form->lastId) form->lastId = id;
    }
  }
  for (int32_t i = first; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    int32_t id = object->id < 0 ? -object->id : object->id;
    if (used.count(id) != 0) {
      object->id = ++form->lastId;
      id = object->id;
    } else if (id > form->lastId) {
      form->lastId = id;
    }
    used.insert(id);
  }
}

}  // namespace

// Returns 1 if at least one label was removed, not how many. Each removed label is also
// deselected.
int32_t DeleteSelectedLabels(QELGlobalHandle handle, int32_t) {
  if (handle == 0) return 0;
  FormRecord* form = Lock(handle);
  int32_t deleted = 0;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind == kObjTable) {
      int32_t columns = GetTableColumnCount(object);
      for (int32_t c = 0; c < columns; ++c) {
        if (!TestColumnFlags(object, c, kColumnLabelSelected)) continue;
        MaskColumnFlags(object, c, ~kColumnLabelSelected);
        // The column counts as selected while its divider or data still is; otherwise the general
        // flag goes with the label's.
        if (!TestColumnFlags(object, c, kColumnDividerSelected | kColumnDataSelected))
          MaskColumnFlags(object, c, ~kColumnPartSelected);
        RECT header;
        // The header area is taken and invalidated while the label is still there.
        GetColumnHeaderRect(object, c, &header);
        QELInvalidateRect(&header, 1);
        SetColumnLabel(object, c, 0);
        deleted = 1;
      }
    } else if (object->kind == kObjBox && (object->flags & kObjLabelSelected) &&
               !(object->flags & kObjFrameSelected)) {
      object->flags &= ~kObjLabelSelected;
      if (!(object->flags & kObjDataSelected)) object->flags &= ~kObjSelected;
      InvalidateFormObj(object, 1);
      DeleteBoxLabel(object);
      deleted = 1;
    }
  }
  QELGlobalUnlock(handle);
  return deleted;
}

// Removes selected columns from tables that are only partly selected; tables selected as a whole
// are skipped.
void DeleteSelectedColumns(QELGlobalHandle handle, int32_t, int32_t) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjTable || TestTableFlags(object, kTableWholeSelected)) continue;
    int32_t columns = GetTableColumnCount(object);
    int32_t selected = 0;
    for (int32_t c = 0; c < columns; ++c)
      if (TestColumnFlags(object, c, kColumnPartSelected)) ++selected;
    // A table never loses its last column here: with 2 of 3 columns selected it goes on, with 3 of
    // 3 it is left alone.
    if (selected == 0 || selected >= columns) continue;
    // Invalidated before the table shrinks, so that the area it gives up is repainted too.
    InvalidateFormObj(object, 1);
    ClearAllTableRows(object);
    // Runs from the last column to the first because a deletion shifts those after it: removing
    // column 1 first would turn column 2 into column 1.
    for (int32_t c = columns - 1; c >= 0; --c)
      if (TestColumnFlags(object, c, kColumnPartSelected) && !TestColumnFlags(object, c, kColumnLabelSelected))
        DeleteTableColumn(object, c);
    DeselectTableParts(object);
    ResetTableDataSets(object);
    UpdateTableGeometry(object);
  }
  QELGlobalUnlock(handle);
}

QELGlobalHandle CopySelectedObjects(QELGlobalHandle handle, int32_t set, int32_t mode, int32_t cut, int32_t keep,
                                    RECT* rect) {
  if (handle == 0) return 0;
  if (cut && !keep) {
    // The XOR frame could not be erased correctly once columns or labels have changed its
    // geometry, so it is off during the deletions. Restoring the setting does not bring the frame
    // back by itself.
    int32_t was = IsFocusFrameEnabled();
    SetFocusFrameEnabled(0);
    // Labels go first: this clears their selection flags, and DeleteSelectedColumns passes over
    // any column whose label is still selected.
    DeleteSelectedLabels(handle, mode);
    DeleteSelectedColumns(handle, set, mode);
    SetFocusFrameEnabled(was);
  }
  FormRecord* form = Lock(handle);
  int32_t count = DoFormObjs(form, 14, kObjSelected | kObjTablePartSelected, nullptr);
  QELGlobalHandle copy = 0;
  if (count > 0) {
    // The count of selected objects sizes the new form. If it cannot be made, nothing is
    // transferred or compacted, and rect is not written.
    copy = NewEmptyForm(count);
    if (copy != 0) {
      RECT area{};
      TransferFormObjs(form, cut ? 12 : 13, copy, &area);
      if (rect != nullptr) *rect = area;
      uint32_t keepFlags = 0x1002C0;
      DoFormObjsByHandle(copy, 15, 0, &keepFlags);
      if (cut) {
        DoFormObjs(form, 2, kObjSelected | kObjTablePartSelected, nullptr);
        CompactForm(form);
      }
    }
  }
  // Set for any cut, even when no object was transferred, since labels or columns may have been
  // deleted above.
  if (cut) form->flags |= kFormModified;
  QELGlobalUnlock(handle);
  return copy;
}

// Returns the handle to use from now on. If the form cannot grow, that is the unchanged
// destination, and rect is not written.
QELGlobalHandle AppendFormObjs(QELGlobalHandle destination, QELGlobalHandle source, RECT* rect, int32_t select,
                               int32_t finish) {
  if (source == 0 || destination == 0) return destination;
  FormRecord* from = Lock(source);
  int32_t extra = from->count;
  QELGlobalUnlock(source);
  QELGlobalHandle grown = GrowForm(destination, extra);
  if (grown == 0) return destination;
  from = Lock(source);
  FormRecord* to = Lock(grown);
  if (finish) {
    DoFormObjs(from, 50, 0, nullptr);
    DoFormObjs(to, 50, 0, nullptr);
  }
  if (select) DoFormObjs(from, 1, 0, nullptr);
  // Taken before the transfer, this is the index where the appended objects begin and where
  // renumbering has to start.
  int32_t first = to->count;
  QELGlobalUnlock(grown);
  RECT area{};
  TransferFormObjs(from, 17, grown, &area);
  QELGlobalUnlock(source);
  to = Lock(grown);
  RenumberDuplicateIds(to, first);
  to->flags |= kFormModified;
  QELGlobalUnlock(grown);
  int32_t handleSize = GetSelHandleSize();
  // Positive insets shrink the area by the handle size on each side: with a size of 4, a span of
  // 10 to 50 becomes 14 to 46.
  QELInsetRect(&area, handleSize, handleSize);
  if (rect != nullptr) *rect = area;
  return grown;
}

// Adds one object and reports its index, or -1 on failure. The returned handle replaces the one
// passed in, even when the form grew but the object could not be added.
QELGlobalHandle AddFormObjToForm(QELGlobalHandle handle, int32_t kind, const RECT* rect, int32_t* index,
                                 QELGlobalHandle data) {
  if (index != nullptr) *index = -1;
  QELGlobalHandle grown = GrowForm(handle, 1);
  if (grown == 0) return handle;
  FormRecord* form = Lock(grown);
  DoFormObjs(form, 2, 0, nullptr);
  int32_t at = -1;
  if (AddFormObj(form, kind, rect, &at, data) == nullptr) at = -1;
  QELGlobalUnlock(grown);
  if (index != nullptr) *index = at;
  return grown;
}
