// The one dispatcher through which whole-form actions reach every object
// (or the selected ones, or the current one): a numbered operation per
// object, groups passing it on to their nested forms.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/outline_copy.h"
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
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/database/form_scaling.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"
#include "core/geometry/plane_geometry.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Lets an operation run without an argument: a null pointer gives the fallback, anything else must
// point to an int32_t.
int32_t IntArg(void* p, int32_t fallback) { return p ? *static_cast<int32_t*>(p) : fallback; }

// Runs an operation on a group's nested form.
int32_t PassToGroup(FormObject* group, int32_t operation, uint32_t mask, void* argument) {
  // The nested run works out mode and data set afresh from the current form mode. A set chosen by
  // the caller reaches the nested objects only if it is sent as the argument.
  return DoFormObjsByHandle(group->data, operation, mask, argument);
}

void SetObjAlignment(FormObject* object, int32_t alignment, int label) {
  if (object->kind == kObjBox) {
    if (!LockFormObj(object)) return;
    BoxRecord* box = object->box;
    if (label) {
      box->labelAlign = alignment;
      // The label is an edit text with its own alignment, so the value stored in the record has to
      // be set there as well.
      if (box->label) QELEditTextSetAlign(box->label, AlignToEditTextFlags(static_cast<uint32_t>(alignment)));
    } else {
      box->display.dataAlign = alignment;
    }
    UnlockFormObj(object);
  } else if (object->kind == kObjTable) {
    AlignSelectedColumns(object, alignment, label);
  } else if (object->kind == kObjGroup) {
    int32_t word = alignment;
    // Operations 21 and 22 read the value through a pointer, hence the local copy. Mask 5 limits
    // the change to nested objects with one of those flag bits.
    PassToGroup(object, label ? 21 : 22, 5, &word);
  }
  InvalidateFormObj(object, 1);
}

void ClearObjDataSet(FormObject* object, int32_t set) {
  switch (object->kind) {
    case kObjLine:
    // Lines and text hold no data set entries, so they leave before the invalidation at the end.
    case kObjText:
      return;
    case kObjBox:
      ResetFormObjDataSet(object, set);
      break;
    case kObjTable:
      ClearTableRows(object, set);
      break;
    case kObjGroup:
      PassToGroup(object, 31, 0, nullptr);
      break;
    default:
      break;
  }
  InvalidateFormObj(object, 1);
}

void ClearTableRowsOfObj(FormObject* object, int32_t set) {
  if (object->kind == kObjTable) {
    ClearTableRows(object, set);
    ResetTableDataSet(object, set);
  } else if (object->kind == kObjGroup) {
    // The set travels as the argument, so nested tables clear the same one as the outer call.
    PassToGroup(object, 30, 0, &set);
  }
}

void ResetCalculatedData(FormObject* object, int32_t set) {
  if (object->kind == kObjBox) {
    if (!LockFormObj(object)) return;
    // The field and default kind are read under the lock, and the lock is released before
    // ResetFormObjDataSet works on the same object.
    bool calculated = object->box->display.field == -1;
    int32_t kind = object->box->display.defaultKind;
    UnlockFormObj(object);
    if (calculated) {
      if (kind == kDefaultCalc) ResetFormObjDataSet(object, set);
      object->flags &= ~kObjShowsData;
    }
  } else if (object->kind == kObjTable) {
    if (!LockFormObj(object)) return;
    TableRecord* table = object->table;
    for (int32_t c = 0; c < table->columnCount; ++c) {
      ColumnRecord* column = TableColumn(table, c);
      // For a column only the shows-data flag is dropped; the stored cells are not touched here.
      if (column->display.field < 0 && column->display.defaultKind == kDefaultCalc) column->flags &= ~kColumnShowsData;
    }
    UnlockFormObj(object);
  } else if (object->kind == kObjGroup) {
    PassToGroup(object, 33, 0, nullptr);
  }
}

void RedrawReactionData(FormObject* object, int32_t set) {
  if (object->kind == kObjBox) {
    // The field number is tested first, so DSGetFieldType is not called for a box without a
    // database field.
    if (GetBoxField(object) > 0 && DSGetFieldType(GetBoxField(object)) == kDSReaction) InvalidateBoxData(object, set);
  } else if (object->kind == kObjTable) {
    int32_t columns = GetTableColumnCount(object);
    for (int32_t c = 0; c < columns; ++c)
      if (GetColumnFieldType(object, c) == kDSReaction) InvalidateTableCells(object, set, 99, c, 0);
  } else if (object->kind == kObjGroup) {
    PassToGroup(object, 56, 0, nullptr);
  }
}

void RecalcOuterRect(FormObject* object) {
  switch (object->kind) {
    case kObjBox:
    case kObjLine:
      CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
      break;
    case kObjTable:
      UpdateTableGeometry(object);
      break;
    case kObjGroup:
      // The nested rectangles are brought up to date before the group's own, which depends only on
      // its coords and not on its contents.
      PassToGroup(object, 34, 0, nullptr);
      CalcObjOuterRect(&object->outer, &object->coords, 0);
      break;
    default:
      CalcObjOuterRect(&object->outer, &object->coords, 0);
      break;
  }
}

void InvalidateRowsArea(FormObject* table) {
  RECT rows;
  GetTableRowsRect(table, &rows);
  QELInvalidateRect(&rows, 1);
}

// Copies the query entries of a box or table between sets 1 and 2.
void CopyQueryEntries(FormObject* object, int32_t to, int32_t from, int32_t operation) {
  if (object->kind == kObjBox) {
    InvalidateBoxData(object, from);
    CopyBoxDataSet(object, to, from);
    InvalidateBoxData(object, to);
  } else if (object->kind == kObjTable) {
    // The rows rectangle is worked out and invalidated both before and after the copy, so the area
    // is repainted even if the copy changes its extent.
    InvalidateRowsArea(object);
    CopyTableDataSet(object, to, from);
    InvalidateRowsArea(object);
  } else if (object->kind == kObjGroup) {
    // A group gets the operation number rather than the two sets, because that number alone fixes
    // the direction: 44 copies set 1 to 2, 46 copies 2 to 1.
    PassToGroup(object, operation, 0, nullptr);
  }
}

}  // namespace

// Runs one operation over the objects in array order. A mask of 0 takes every object, otherwise
// one shared flag bit is enough. What argument points to depends on the operation, and the caller
// must match it exactly, as it is cast unchecked. The result is a count, a found index or a
// yes-or-no answer, and 0 for operations that report nothing. Removed objects are not skipped in
// general; each operation decides for itself.
int32_t DoFormObjs(FormRecord* form, int32_t operation, uint32_t mask, void* argument) {
  if (!form) return 0;
  int32_t mode = CurrentFormMode();
  int32_t set = IsQueryMode(mode);
  // The three searches return an index, and 0 is a valid one, so they report no match as -1.
  int32_t result = (operation == 35 || operation == 36 || operation == 48) ? -1 : 0;
  int32_t start = 0;
  if (operation == 20) start = IntArg(argument, 0);
  if (start < 0) start = 0;

  for (int32_t i = start; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (mask != 0 && (object->flags & mask) == 0) continue;
    switch (operation) {
      case 0:
        DrawFormObj(object, set, nullptr, IntArg(argument, 3));
        break;
      case 1:
        SelectFormObj(object, set, mode);
        break;
      case 2:
        DeselectFormObj(object, set, mode);
        break;
      case 3:
        // A removed object's data moved on with its record to another form.
        if (!(object->flags & kObjRemoved)) FreeFormObjData(object);
        break;
      case 4:
        if (argument && QELRectInRect(&object->outer, static_cast<RECT*>(argument))) {
          SelectFormObj(object, set, mode);
          ++result;
        }
        break;
      case 5:
        if (argument) {
          RECT* out = static_cast<RECT*>(argument);
          // The running count also marks the first match: that one sets the rectangle and later
          // ones widen it. Without a match the caller's rectangle stays as it was, and with no
          // argument the operation only counts.
          if (result == 0) *out = object->outer;
          else QELUnionRect(out, out, &object->outer);
        }
        ++result;
        break;
      case 6: {
        // The argument is a pair of integers, dx then dy.
        const int32_t* d = static_cast<const int32_t*>(argument);
        if (d) MoveFormObj(object, d[0], d[1]);
        break;
      }
      case 7:
        DrawObjSelection(object, mode);
        break;
      case 8: {
        const RECT* frames = static_cast<const RECT*>(argument);
        if (!frames) break;
        // The argument holds two rectangles in a row, which set the mapping. It is done on a copy,
        // so SetFormObjRect receives the new rectangle while the object still has its old one.
        RECT mapped = object->coords;
        QELMapRect(&mapped, &frames[0], &frames[1]);
        SetFormObjRect(object, &mapped, 1);
        break;
      }
      case 9:
        // One modified object settles the answer, so the loop ends here.
        if (object->flags & kObjModified) return 1;
        break;
      case 10:
        EraseObjToBackground(object, set);
        break;
      case 11:
        InvalidateFormObj(object, IntArg(argument, 1));
        break;
      case 12: {
        // Moves the record bit by bit, so the data handle changes owner instead of being
        // duplicated. The source is flagged as removed only after the copy, which keeps the flag
        // off the moved object. When the destination is full, the object stays where it is.
        FormRecord* destination = static_cast<FormRecord*>(argument);
        if (!destination || destination->count > destination->capacity) break;
        int32_t at = destination->count++;
        FormObject* moved = FormObjAt(destination, at);
        *moved = *object;
        moved->sequence = at;
        moved->id = ++destination->lastId;
        object->flags |= kObjRemoved;
        break;
      }
      case 13:
      case 17: {
        FormRecord* destination = static_cast<FormRecord*>(argument);
        if (!destination || destination->count > destination->capacity) break;
        int32_t at = destination->count++;
        FormObject* copy = FormObjAt(destination, at);
        // Unlike the move above, this duplicates the data and leaves the source unflagged. The
        // copy keeps the id of its source.
        CopyFormObj(copy, object);
        copy->sequence = at;
        break;
      }
      case 14:
        // Counts the objects of the kind given, or all that pass the mask when there is no
        // argument.
        if (!argument || object->kind == *static_cast<int32_t*>(argument)) ++result;
        break;
      case 15:
        // The argument is the set of bits to keep, so a caller clearing a flag passes its
        // complement.
        if (argument) object->flags &= *static_cast<uint32_t*>(argument);
        break;
      case 16: {
        uint32_t value = argument ? *static_cast<uint32_t*>(argument) : 0;
        // A value of 1 stands for selecting the whole object. Tables record this with a different
        // object flag and a flag of their own; any other value is simply added to the object's
        // flags.
        if (value == 1) {
          if (object->kind == kObjTable) {
            object->flags |= kObjTablePartSelected;
            SetTableFlags(object, kTableWholeSelected);
          } else {
            object->flags |= kObjSelected;
          }
        } else {
          object->flags |= value;
        }
        break;
      }
      case 20:
        // Finds the next object that passes the mask, starting at the index passed in and
        // including it. Starting from 2, with object 3 the first to match, it writes 3 and returns
        // 1; to go on, the caller passes 4. With no match the argument is unchanged and the result
        // is 0.
        if (argument) *static_cast<int32_t*>(argument) = i;
        return 1;
      case 21:
      case 22:
        SetObjAlignment(object, IntArg(argument, 0), operation == 21);
        break;
      case 24:
        DetachFormObjData(object);
        break;
      case 25:
        if (object->kind == kObjTable) ShowTableCurCell(object, set, IntArg(argument, 0));
        break;
      case 26:
        // Here the argument is the clip rectangle, not a mode as in operation 0; the mode is fixed
        // at 3.
        DrawFormObj(object, set, static_cast<const RECT*>(argument), 3);
        break;
      case 27:
        if (object->kind == kObjBox) {
          RECT inner;
          GetObjInnerRect(object, &inner);
          QELInvalidateRect(&inner, 1);
        }
        break;
      case 28:
        // Adds up what CountGroupObjs gives for each object, so the result can differ from the
        // number of objects on this level.
        result += CountGroupObjs(object);
        break;
      case 29:
        ApplyFormObjPen(object, argument);
        break;
      case 30:
        ClearTableRowsOfObj(object, IntArg(argument, set));
        break;
      case 31:
        ClearObjDataSet(object, set);
        break;
      case 32:
        SetObjSides(object, IntArg(argument, 0));
        object->flags |= kObjModified;
        break;
      case 33:
        ResetCalculatedData(object, set);
        break;
      case 34:
        RecalcOuterRect(object);
        break;
      case 35:
        // The search runs from the first object upwards, so where several text objects lie under
        // the point, the one drawn earliest is returned.
        if (object->kind == kObjText && argument && HitTestFormObj(object, *static_cast<POINT*>(argument))) return i;
        break;
      case 36:
        if ((object->kind == kObjBox || object->kind == kObjTable) && argument &&
            QELPtInRect(*static_cast<POINT*>(argument), &object->outer))
          return i;
        break;
      case 37:
        AlignFormObjToRect(object, static_cast<const RECT*>(argument));
        break;
      case 38:
        ReformatObjLabels(object);
        break;
      case 43:
        if (object->kind == kObjBox) {
          // The argument does two jobs: its presence asks for a reset, and its value names the
          // set. Without it the box is only redrawn, for the set of the current mode.
          if (argument) ResetFormObjDataSet(object, IntArg(argument, set));
          InvalidateBoxData(object, IntArg(argument, set));
        } else if (object->kind == kObjGroup) {
          PassToGroup(object, 43, 0, argument);
        }
        break;
      case 44:
        CopyQueryEntries(object, 2, 1, 44);
        break;
      case 45:
        if (object->kind == kObjBox) ForgetBoxFont(object);
        else if (object->kind == kObjTable) ReleaseColumnFonts(object);
        else if (object->kind == kObjGroup) PassToGroup(object, 45, mask, nullptr);
        break;
      case 46:
        CopyQueryEntries(object, 1, 2, 46);
        break;
      case 47:
        if (object->kind == kObjTable) InvalidateTableCells(object, IntArg(argument, set), 8, 0, 0);
        else if (object->kind == kObjGroup) PassToGroup(object, 47, 0, argument);
        break;
      case 48:
        // Stored ids may be negative, so the sign is dropped before comparing; the caller must
        // pass a positive id. Objects nested in groups are not searched.
        if (argument && std::abs(object->id) == *static_cast<int32_t*>(argument)) return i;
        break;
      case 49:
        // An argument of 1 forces the preparation; otherwise it happens only when
        // TableRowsNeedPrepare asks for it for set 1.
        if (object->kind == kObjTable && (IntArg(argument, 0) == 1 || TableRowsNeedPrepare(object, 1)))
          PrepareQueryRows(object);
        break;
      case 50:
        FinishFormObj(object);
        break;
      case 51:
        ScaleFormObject(object, set, IntArg(argument, 1000));
        break;
      case 52:
        NotifyObjDDEItems(object);
        break;
      case 53:
        StoreDefaultData(object, IntArg(argument, 0));
        break;
      case 55:
        UpgradeFormObj(object);
        break;
      case 56:
        RedrawReactionData(object, set);
        break;
      default:
        break;
    }
  }
  return result;
}

// Holds the form locked for the whole run, so an operation must not resize or free this form. A
// null handle gives 0, for the searches too.
int32_t DoFormObjsByHandle(QELGlobalHandle handle, int32_t operation, uint32_t mask, void* argument) {
  if (!handle) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  int32_t result = DoFormObjs(form, operation, mask, argument);
  QELGlobalUnlock(handle);
  return result;
}

int FindFormObjByKind(FormRecord* form, int32_t kind, uint32_t mask, int32_t* index) {
  // The index is read as well as written: the search starts at that position, inclusive, and a
  // negative start is skipped up to 0. To find the next match, pass the last result plus one. On
  // failure the index keeps its value.
  for (int32_t i = index ? *index : 0; i < form->count; ++i) {
    if (i < 0) continue;
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kind) continue;
    if (mask != 0 && (object->flags & mask) == 0) continue;
    if (index) *index = i;
    return 1;
  }
  return 0;
}

int FindFormObjByKindByHandle(QELGlobalHandle handle, int32_t kind, uint32_t mask, int32_t* index) {
  if (!handle) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  int found = FindFormObjByKind(form, kind, mask, index);
  QELGlobalUnlock(handle);
  return found;
}

int IsFormModified(QELGlobalHandle handle) {
  if (!handle) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  // The form's own flag is tried first; the objects are scanned only when it is clear.
  int modified = (form->flags & kFormModified) || DoFormObjs(form, 9, 0, nullptr);
  QELGlobalUnlock(handle);
  return modified ? 1 : 0;
}

int32_t ClearFormModified(QELGlobalHandle handle) {
  if (!IsFormModified(handle)) return 0;
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  form->flags &= ~kFormModified;
  // Operation 15 keeps the bits it is given, so this is every bit except the modified one, and the
  // other flags survive.
  uint32_t keep = ~kObjModified;
  int32_t result = DoFormObjs(form, 15, 0, &keep);
  QELGlobalUnlock(handle);
  return result;
}

void MoveAllFormObjs(QELGlobalHandle handle, int32_t dx, int32_t dy) {
  // The order of the two values is the one operation 6 reads.
  int32_t d[2] = {dx, dy};
  DoFormObjsByHandle(handle, 6, 0, d);
}

void InvalidateFormArea(QELGlobalHandle handle) {
  // Without objects operation 5 would leave the rectangle at zero, and there would be nothing to
  // repaint.
  if (IsFormEmpty(handle)) return;
  RECT area{};
  DoFormObjsByHandle(handle, 5, 0, &area);
  int32_t handleSize = GetSelHandleSize();
  QELInsetRect(&area, handleSize, handleSize);
  QELInvalidateRect(&area, 1);
}

// Operation 17 takes all objects, the others only those with a flag bit of mask 5. The rectangle
// receives the bounds of the same objects, and a null destination stops there, which makes the
// call a plain measurement. Room must be made in the destination beforehand, since it is locked
// here and the transfer operations pass over objects that do not fit.
void TransferFormObjs(FormRecord* source, int32_t operation, QELGlobalHandle destination, RECT* rect) {
  uint32_t mask = operation == 17 ? 0 : 5;
  DoFormObjs(source, 5, mask, rect);
  if (!destination) return;
  FormRecord* target = static_cast<FormRecord*>(QELGlobalLock(destination));
  DoFormObjs(source, operation, mask, target);
  QELGlobalUnlock(destination);
}

void ClearObjDataSets(FormObject* object) {
  // A line or text object returns from each pass untouched; a box or table is cleared and
  // invalidated once per set.
  for (int32_t set = 0; set < kDataSets; ++set) ClearObjDataSet(object, set);
}
