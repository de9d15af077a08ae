// Presses and keys of form windows. The hit test runs backward from the
// front object; a repeated press (cycle) starts behind the object hit last,
// so pressing again reaches the objects underneath.
#include "base/browse/browse_mouse.h"

#include "base/browse/cell_entry.h"
#include "base/browse/new_records.h"
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/browse/selection_handles.h"
#include "base/browse/zoom_box.h"
#include "base/forms/box_record.h"
#include "base/forms/current_object.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/properties/box_parts.h"
#include "base/forms/box_display.h"
#include "base/forms/field_values.h"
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
#include "base/link/transfer_link.h"
#include "base/shell/program_entry.h"
#include "base/triggers/object_triggers.h"
#include "core/framework/startup.h"
#include "core/textedit/in_place_edit.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <algorithm>

namespace {

// Holds BrowseMouseDown's double-click argument while that press is handled and goes back to 0 at
// each way out after it is set. It is set before the hit test, which reads it to skip the hit-test
// trigger.
int32_t g_doubleClick = 0;
constexpr int32_t kSketchFieldType = 15;
// Runs parallel to g_cursors: LoadFormCursors fills slot i from id i, and SetFormCursorShape picks
// slots by number, so changing the order changes the shapes shown.
constexpr int32_t kCursorIds[4] = {129, 130, 133, 134};
HCURSOR g_cursors[4] = {};

// Both far edges count as inside, unlike PtInRect, which leaves out right and bottom: with a
// rectangle from 10 to 20, a point at 20 still hits. The corners must be in order, since a
// rectangle with left beyond right contains no point.
bool Inside(POINT p, const RECT& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// A box shows its zoom box beyond its corner; a press there is a press on
// the box.
bool UnderPoint(FormObject* object, POINT p) {
  if (Inside(p, object->coords)) return true;
  if (object->kind != kObjBox || (object->flags & kObjOverflow) == 0) return false;
  RECT zoom{};
  GetZoomBoxRect(&zoom, &object->coords);
  return Inside(p, zoom);
}

// A negative column stands for column 0 of a table, and an object without a field (a negative
// number) gives type 0 without asking for a type.
int32_t ObjectFieldType(FormObject* object, int32_t column) {
  int32_t field = object->kind == kObjBox ? GetBoxField(object) : GetColumnField(object, column >= 0 ? column : 0);
  return field >= 0 ? DSGetFieldType(field) : 0;
}

bool IsExpressionBox(FormObject* object) {
  if (object->kind != kObjBox) return false;
  FieldDisplay d{};
  GetBoxFieldDisplay(object, &d);
  return d.defaultKind == kDefaultCalc;
}

int32_t ObjField(FormObject* object, int32_t column) {
  return object->kind == kObjBox ? GetBoxField(object) : GetColumnField(object, column >= 0 ? column : 0);
}

// Opens the entry of a box or of a table's current cell, then refreshes the displays of the field
// concerned. A positive result of the opening call names that field; otherwise it is the object's
// own, for a table that of the current column. A field of 0 or less refreshes nothing.
void OpenEditor(FormRecord* form, FormObject* object, int32_t index, int32_t set) {
  int32_t stored = object->kind == kObjBox ? BeginBoxEntry(object, set) : BeginCellEdit(object, set);
  int32_t field = stored > 0 ? stored : ObjField(object, object->kind == kObjTable ? GetTableCurColumn(object, set) : -1);
  if (field > 0) RefreshFieldDisplays(form, index, set, field);
}

// A press on nothing drags a dotted rectangle; the objects wholly inside
// it join the selection.
void SelectByRubberBand(FormRecord* form, POINT point) {
  RECT band{};
  POINT end = point;
  if (!TrackNewObjRect(0, &end, &band, 2, 0)) return;
  // The corners are put in order before objects are compared with the band: one with left 80 and
  // right 20 becomes 20 to 80.
  RECT r{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
         std::max(band.top, band.bottom)};
  DoFormObjs(form, 4, 0, &r);
}

// A plain press selects the pressed object alone: a table part pressed
// on its own is selected as that part, anything else of a table the
// whole table.
void SelectPressedPart(FormObject* object, int32_t part, int32_t column) {
  bool tablePart = part == kTablePartDivider || part == kTablePartLabel || part == kTablePartData ||
                   part == kTablePartHeader || part == kTablePartColumn;
  // The part is toggled, not set, so it ends up selected only because both callers clear the
  // selection first. A table handle is not among the parts above and selects the whole table.
  if (object->kind == kObjTable && tablePart) ToggleFormObjSelection(object, 0, kModeForms, part, column);
  else if (object->kind == kObjBox) SelectAllBoxParts(object);
  else SelectFormObj(object, 0, kModeForms);
}

// The drag that follows a press on a selected object: a table's divider
// or header line sets column widths or the header height, a handle
// resizes the object, anything else moves the selection. True when the
// drag changed something.
bool DragPressedObject(FormRecord* form, int32_t index, int32_t part, int32_t code, POINT point) {
  FormObject* object = FormObjAt(form, index);
  if (object->kind == kObjTable && (part == kTablePartDivider || part == kTablePartHeader)) {
    RECT before = object->coords;
    uint32_t modified = object->flags & kObjModified;
    // The flag is cleared so that finding it set after tracking means this drag set it. The
    // earlier state is merged back below, so a table modified before and not touched now returns
    // false yet stays marked as modified.
    object->flags &= ~kObjModified;
    TrackTableLine(object, 0, part, code, point);
    // The object is looked up again by its index, so nothing here relies on the earlier pointer
    // still holding after the tracking call.
    object = FormObjAt(form, index);
    bool changed = (object->flags & kObjModified) != 0 || !EqualRect(&before, &object->coords);
    object->flags |= modified;
    return changed;
  }
  // Part codes are read according to the kind of object, so each kind is paired with its own
  // handle code. The exact handle is worked out only for such a press; with no handle found, the
  // press falls through to moving the selection.
  int32_t edges = kHandleNone;
  if ((object->kind == kObjTable && part == kTablePartHandle) || (object->kind == kObjBox && part == kBoxPartFrame) ||
      (object->kind != kObjTable && object->kind != kObjBox && part == kPartHandle))
    edges = HitTestObjHandle(point, object);
  if (edges != kHandleNone) {
    RECT before = object->coords;
    ResizeObjectByMouse(point, form, index, 0, kModeForms, edges);
    // A resize that ends on the same rectangle counts as no change, which lets FormEditMouseDown
    // treat the press as a plain click.
    return !EqualRect(&before, &FormObjAt(form, index)->coords);
  }
  return MoveSelectionByMouse(point, form) != 0;
}

}  // namespace

int32_t IsDoubleClickPress() { return g_doubleClick; }

// Returns the index of the object hit, or -1. What part and column receive depends on dataModes:
// with it they are a table's row and column, both -1 for a box; without it they are a part code
// and, for a box, the handle, or for a table the extra code of HitTestTableBox. Either pointer may
// be null.
int32_t HitTestFormObjs(FormRecord* form, POINT point, int32_t cycle, int32_t* part, int32_t* column,
                        int32_t dataModes, int32_t set) {
  if (part != nullptr) *part = -1;
  if (column != nullptr) *column = -1;
  int32_t n = form->count;
  if (n <= 0) return -1;
  int32_t start = n - 1;
  // Starting one place behind the last object makes that object the last one tried: with 5 objects
  // and lastTouched 2 the order is 1, 0, 4, 3, 2. A lastTouched outside the list is ignored and
  // the search starts at the front.
  if (cycle && form->lastTouched >= 0 && form->lastTouched < n) start = form->lastTouched - 1;
  for (int32_t k = 0; k < n; ++k) {
    // The remainder of a negative number is not positive in C++, so n is added before the second
    // remainder: with n = 5 and start = -1 the first index is 4.
    int32_t i = ((start - k) % n + n) % n;
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0) continue;
    // For data only boxes and tables can be hit; a press on another kind of object goes through to
    // what lies behind it.
    if (dataModes) {
      if (object->kind != kObjBox && object->kind != kObjTable) continue;
      if (!UnderPoint(object, point)) continue;
      int32_t row = -1;
      int32_t col = -1;
      if (object->kind == kObjTable) row = FindTableCellAt(object, set, point, &col);
      bool hit;
      if (g_doubleClick) {
        hit = true;
      } else {
        // An answer of 1 takes the press, 0 leaves it to whether the object's field is valid, and
        // any other answer refuses it, so the search goes on to the objects behind. This runs a
        // trigger during the hit test, before the object becomes current.
        int32_t answer = FireObjTriggerAtPoint(object, row, col, kEventHitTest, point);
        hit = answer == 1 || (answer == 0 && IsFormObjFieldValid(object, col));
      }
      if (!hit) continue;
      if (part != nullptr) *part = row;
      if (column != nullptr) *column = col;
      return i;
    }
    if (object->kind == kObjBox) {
      int32_t p = HitTestBoxPart(object, point);
      int32_t handle = HitTestObjHandle(point, object);
      // A box is passed over only when neither a part nor a handle is under the point, since the
      // handle is tested apart from the box's parts.
      if (p == kBoxPartNone && handle == kHandleNone) continue;
      // A handle is the box's frame part, which a drag resizes; inside the
      // box away from its label and data the press is on the box itself.
      if (handle != kHandleNone) p = kBoxPartFrame;
      else if (p != kBoxPartLabel && p != kBoxPartData) p = kPartInsideBox;
      if (part != nullptr) *part = p;
      if (column != nullptr) *column = handle;
      return i;
    }
    if (object->kind == kObjTable) {
      int32_t out = 0;
      int32_t p = HitTestTableBox(object, point, &out);
      if (p == kTablePartNone) continue;
      if (part != nullptr) *part = p;
      if (column != nullptr) *column = out;
      return i;
    }
    // Handles are tested before the interior, because a point that lies on a handle and also
    // within the rectangle would otherwise be reported as part 0 and move the object instead of
    // resizing it.
    if (HitTestObjHandle(point, object) != kHandleNone) {
      if (part != nullptr) *part = kPartHandle;
      return i;
    }
    if (Inside(point, object->coords)) {
      if (part != nullptr) *part = 0;
      return i;
    }
  }
  return -1;
}

// The index must be the object's own place in the form, as it is stored without a check. An object
// already flagged as current only becomes the last touched one. A table with a valid field also
// gets its current row selected, except in set 1, the query set.
void MakeObjCurrent(FormRecord* form, FormObject* object, int32_t set, int32_t index) {
  if (form == nullptr || object == nullptr) return;
  if ((object->flags & kObjCurrent) == 0) {
    if (FormObject* old = GetCurFormObj(form)) SetCurObjMark(old, 0);
    SetCurObjMark(object, 1);
    object->flags |= kObjCurrent;
    form->current = index;
    if (object->kind == kObjTable && IsFormObjFieldValid(object, -1) && set != 1)
      SelectTableRow(form, set, GetTableCurRow(object, set), 1);
  }
  form->lastTouched = index;
}

// Handles a press on data in a fixed order: find the object, make it current, let its trigger
// answer a double click, and only then fall back to the built-in action. The form stays locked
// throughout, so each way out after the lock has to unlock it.
void BrowseMouseDown(QELGlobalHandle handle, POINT point, int32_t cycle, int32_t doubleClick) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  g_doubleClick = doubleClick;
  int32_t mode = form->mode;
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  int32_t row = -1;
  int32_t column = -1;
  int32_t index = HitTestFormObjs(form, point, cycle, &row, &column, 1, set);
  if (index < 0) {
    g_doubleClick = 0;
    QELGlobalUnlock(handle);
    return;
  }
  FormObject* object = FormObjAt(form, index);
  bool valid = IsFormObjFieldValid(object, column) != 0;
  bool expression = IsExpressionBox(object);
  // Applies to update mode alone; query mode is tested separately below and opens an entry on a
  // single press too.
  bool editable = doubleClick && mode == kModeUpdate && DSUpdateOK() && valid && !expression;
  // A hidden object is not made current. The branch for valid fields below asks for the current
  // object, so a press on a hidden one that was not current goes no further than lastTouched.
  if (index != form->current && !object->hidden) {
    if (FormObject* old = GetCurFormObj(form)) {
      SetCurObjMark(old, 0);
      old->flags &= ~kObjCurrent;
    }
    SetCurObjMark(object, 1);
    object->flags |= kObjCurrent;
    form->current = index;
    if (object->kind == kObjTable && column >= 0 && valid) {
      // Called before the column changes, while the table's current cell is still the old one.
      ShowTableCurCell(object, set, 0);
      SetTableCurColumn(object, set, column);
      if (row >= 0) SelectTableRow(form, set, row, 1);
    }
  }
  // Both numbers are needed: a press on a table outside its cells leaves one at -1, and the
  // trigger is then given 0, 0 instead.
  bool cellPress = object->kind == kObjTable && row >= 0 && column >= 0;
  if (valid && index == form->current) {
    // A single press fires no trigger here and counts as answer 0, which leads to the built-in
    // action. An answer that is neither 0 nor kAnswerOpenEditor ends the handling without any
    // action.
    int32_t answer = doubleClick ? FireObjTrigger(object, cellPress ? row : 0, cellPress ? column : 0,
                                                  kEventDoubleClick)
                                 : 0;
    if (answer == kAnswerOpenEditor) {
      OpenEditor(form, object, index, set);
    } else if (answer == 0) {
      int32_t type = ObjectFieldType(object, column);
      // The order of these cases matters: sketch and structure fields are opened by their own
      // commands before an editor is considered. ZoomBoxHit acts within its condition, and its
      // branch is empty on purpose, so that a press it takes does not also open the editor.
      if (doubleClick && type == kSketchFieldType) {
        OpenOleObjectOfCurrentData();
      } else if (doubleClick && DSStructType(type)) {
        TransferCurObjToDraw();
      } else if (!cellPress && object->kind == kObjBox && ZoomBoxHit(object, set, point)) {
      } else if (cellPress) {
        if (!doubleClick) {
          SetTableCurColumn(object, set, column);
          // A table on the root's only record needs no flush first.
          bool only = row == 0 && DSGetCursorIndex() == 1 && DSGetCursorTot(0) == 1 && DSGetCursorContext() == 0 &&
                      GetTableContextField(object) == 0;
          // Rows count from 0 but the cursor index from 1: row 0 with index 1 in a total of 1
          // passes 0, while row 0 in a total of 3 passes 1.
          SelectTableRow(form, set, row, only ? 0 : 1);
        }
        // Query mode opens the cell without asking. In update mode CanEditCurrentCell is reached
        // only for an editable double click, because the conditions are evaluated from left to
        // right.
        if (mode == kModeQuery || (editable && CanEditCurrentCell(form, object, set))) OpenEditor(form, object, index, set);
      } else if (!expression && (mode == kModeQuery || (editable && PrepareBoxFieldUpdate(form, set, object)))) {
        OpenEditor(form, object, index, set);
      }
    }
  } else if (!valid) {
    // Without a valid field there is no built-in editing: an editor opens only if the trigger asks
    // for it, and a single press can do no more than work a box's zoom box.
    if (doubleClick) {
      if (FireObjTrigger(object, cellPress ? row : 0, cellPress ? column : 0, kEventDoubleClick) ==
          kAnswerOpenEditor)
        OpenEditor(form, object, index, set);
    } else if (object->kind == kObjBox) {
      ZoomBoxHit(object, set, point);
    }
  }
  // Recorded even when nothing was opened, so that a repeated press starts behind this object.
  form->lastTouched = index;
  g_doubleClick = 0;
  QELGlobalUnlock(handle);
}

void FormEditMouseDown(QELGlobalHandle handle, POINT point, int32_t extend, int32_t cycle) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  int32_t part = -1;
  int32_t code = 0;
  int32_t index = HitTestFormObjs(form, point, cycle, &part, &code, 0, 0);
  if (index < 0) {
    // With extend the present selection is kept, and the rubber band adds to it.
    if (!extend) DoFormObjs(form, 2, 0, nullptr);
    SelectByRubberBand(form, point);
    QELGlobalUnlock(handle);
    return;
  }
  FormObject* object = FormObjAt(form, index);
  bool selectedByPress = false;
  if (extend) {
    // Only part codes from kBoxPartFrame to kBoxPartData toggle a single part; a press elsewhere
    // in the box selects all its parts.
    if (object->kind == kObjBox && part >= kBoxPartFrame && part <= kBoxPartData) ToggleBoxPart(object, part);
    else if (object->kind == kObjBox) SelectAllBoxParts(object);
    else if (object->kind == kObjTable) ToggleFormObjSelection(object, 0, kModeForms, part, code);
    else if (object->flags & kObjSelected) DeselectFormObj(object, 0, kModeForms);
    else SelectFormObj(object, 0, kModeForms);
  } else if (!((object->flags & (kObjSelected | kObjTablePartSelected)) && part != kPartHandle &&
               part != kBoxPartFrame && part != kTablePartHandle)) {
    // Reached when the object is not yet selected or when a handle is pressed. A press elsewhere
    // on a selected object skips this, which keeps a group of selected objects together for the
    // drag.
    DoFormObjs(form, 2, 0, nullptr);
    SelectPressedPart(object, part, code);
    selectedByPress = true;
  }
  SetFormCursorShape(1, point, handle, form);
  form->lastTouched = index;
  // A press that took the object out of the selection drags nothing.
  if ((object->flags & (kObjSelected | kObjTablePartSelected)) == 0) {
    QELGlobalUnlock(handle);
    return;
  }
  // Marking stays off only for the drag and must be back on before the selection is redone below.
  SetObjMarking(0);
  bool changed = DragPressedObject(form, index, part, code, point);
  SetObjMarking(1);
  // A press on a selected object that dragged nothing turns into a plain click: with three objects
  // selected, pressing one without moving leaves that one alone selected. After extend, or when
  // this press made the selection, there is nothing to redo.
  if (!changed && !selectedByPress && !extend) {
    DoFormObjs(form, 2, 0, nullptr);
    SelectPressedPart(FormObjAt(form, index), part, code);
  }
  QELGlobalUnlock(handle);
}

// A press that only selects or makes current: it starts no drag, opens no editor and fires no
// double-click trigger. The text edit is finished before the form is locked and searched.
void FormMouseDown(QELGlobalHandle handle, int32_t mode, POINT point) {
  SetSelHandleSize(mode == kModeForms ? 0 : 1);
  FinishTextEdit(handle, mode);
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  int32_t set = IsQueryMode(mode) ? 1 : 0;
  int32_t part = -1;
  int32_t column = -1;
  int32_t index = HitTestFormObjs(form, point, 0, &part, &column, mode != kModeForms, set);
  if (index >= 0) {
    FormObject* object = FormObjAt(form, index);
    if (mode == kModeForms) {
      DoFormObjs(form, 2, 0, nullptr);
      SelectFormObj(object, 0, kModeForms);
    } else if (!object->hidden) {
      MakeObjCurrent(form, object, set, index);
      // Outside kModeForms the hit test returns a table's row in part, so this selects the pressed
      // row; -1 means no row was hit.
      if (object->kind == kObjTable && part >= 0) SelectTableRow(form, set, part, 1);
    }
  } else if (mode == kModeForms) {
    DoFormObjs(form, 2, 0, nullptr);
  }
  QELGlobalUnlock(handle);
}

void FormWindowMouseDown(QELWindowRecord*, POINT point, QELGlobalHandle form, int32_t mode, int32_t,
                         int32_t doubleClick, int32_t shift, int32_t) {
  static POINT last{-1, -1};
  static QELGlobalHandle lastForm = 0;
  // Only a press at exactly the same point of the same form cycles. Two presses at (40, 30) reach
  // first the front object and then the one behind it; a press at (41, 30) starts from the front
  // again. Point and form are remembered for each press, whether or not it hits anything.
  bool cycle = form == lastForm && point.x == last.x && point.y == last.y;
  last = point;
  lastForm = form;
  SetSelHandleSize(mode == kModeForms ? 0 : 1);
  // An open text edit is finished before the press is passed on, so the hit test and any new
  // editor start without it.
  FinishTextEdit(form, mode);
  EnableCellFrame(mode != kModeForms ? 1 : 0);
  if (mode == kModeForms) FormEditMouseDown(form, point, shift, cycle ? 1 : 0);
  else BrowseMouseDown(form, point, cycle ? 1 : 0, doubleClick);
}

// Opens the current object's entry with the first typed character. Characters up to 31 are control
// codes and are ignored, as are modes other than query and update. Query mode needs no permission,
// while update mode first asks whether the record and then the cell or box may be changed.
void BrowseKeyTyped(QELWindowRecord*, QELGlobalHandle handle, int32_t set, int32_t mode, int32_t character) {
  if ((mode != kModeQuery && mode != kModeUpdate) || character <= 31) return;
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  FormObject* object = GetCurFormObj(form);
  bool go = object != nullptr;
  if (go && mode == kModeUpdate) {
    go = DSUpdateOK() != 0;
    if (go) go = object->kind == kObjTable ? CanEditCurrentCell(form, object, set) != 0
                                           : PrepareBoxFieldUpdate(form, set, object) != 0;
  }
  bool poke = true;
  int32_t field = -1;
  // Keys typed faster than the focus moves to a just-opened edit still
  // reach this window: they go on after the first one.
  const bool wasOpen = QELEditTextActive() != 0;
  if (go && object->kind == kObjTable) {
    if (GetTableRowCount(object, set) > 0) {
      BeginCellEdit(object, set);
    } else {
      // A table without rows has no cell to open, so a new record is begun first and typing goes
      // on in it.
      NewRecordForCurrentObj(handle, 1);
      field = GetCurObjField(handle, set);
      // The record's key field takes no typed first character.
      if (!DSRemote() && field == 1) poke = false;
    }
    // Replaces the field number used for the key test above: from here on it is the field of the
    // table's current column, for the refresh below.
    field = GetColumnField(object, GetTableCurColumn(object, set));
  } else if (go && object->kind == kObjBox) {
    BeginBoxEntry(object, set);
    field = GetBoxField(object);
  }
  // Opening can fail, so the character is passed on only when an edit is really active.
  if (go && QELEditTextActive()) {
    if (field > 0) RefreshFieldDisplays(form, form->current, set, field);
    // A key typed into a filled entry starts a new value, as in a
    // spreadsheet: the shown text opens selected, so the key replaces it
    // and the caret follows the key (with the caret at the start the old
    // text would trail what is typed). A click still edits the text.
    if (poke) {
      // If the entry shows 120 and 7 and then 5 are typed, the 7 replaces the selected text, and
      // the 5, finding the edit open, is added to give 75. Selecting again for the 5 would lose
      // the 7.
      if (!wasOpen) QELEditTextSelectAll();
      QELEditTextPokeChar(character);
    }
  }
  QELGlobalUnlock(handle);
}

// Kind 1 picks the shape from what lies under the point, kinds 2 to 5 name a fixed shape, and any
// other value gives the arrow. The arrow also remains when the hit test of kind 1 finds nothing.
void SetFormCursorShape(int32_t kind, POINT point, QELGlobalHandle handle, FormRecord* form) {
  HCURSOR cursor = LoadCursorA(0, IDC_ARROW);
  // The window's mouse moves pass the handle alone.
  bool locked = kind == 1 && form == nullptr && handle != 0;
  if (locked) form = static_cast<FormRecord*>(QELGlobalLock(handle));
  if (kind == 1 && form != nullptr) {
    SetSelHandleSize(0);
    int32_t part = -1;
    int32_t code = 0;
    int32_t index = HitTestFormObjs(form, point, 0, &part, &code, 0, 0);
    if (index >= 0 && (part == kPartHandle || part == kBoxPartFrame || part == 12)) cursor = LoadCursorA(0, IDC_CROSS);
    else if (index >= 0 && part == 3) cursor = g_cursors[1];
    else if (index >= 0 && part == 6) cursor = g_cursors[0];
  } else if (kind == 2) {
    cursor = g_cursors[2];
  } else if (kind == 3) {
    cursor = g_cursors[3];
  } else if (kind == 4) {
    cursor = LoadCursorA(0, IDC_CROSS);
  } else if (kind == 5) {
    cursor = LoadCursorA(0, IDC_IBEAM);
  }
  if (locked) QELGlobalUnlock(handle);
  // A slot of g_cursors that was not loaded is 0; the present cursor is then kept, as SetCursor
  // with 0 would remove it from the screen.
  if (cursor != 0) SetCursor(cursor);
}

void DeselectAllFormObjs(QELGlobalHandle form) { DoFormObjsByHandle(form, 2, 0, nullptr); }
void SelectAllFormObjs(QELGlobalHandle form) { DoFormObjsByHandle(form, 1, 0, nullptr); }

// Stops at the first object that is not removed and has either of the two flag bits in 5 set. A
// form that can't be locked counts as having none.
int32_t AnyFormObjSelected(QELGlobalHandle handle) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return 0;
  int32_t any = 0;
  for (int32_t i = 0; i < form->count && !any; ++i)
    if ((FormObjAt(form, i)->flags & kObjRemoved) == 0 && (FormObjAt(form, i)->flags & 5) != 0) any = 1;
  QELGlobalUnlock(handle);
  return any;
}

// A cursor that fails to load does not stop the loop, so the others can still be used; the result
// is 0 if at least one is lacking.
int32_t LoadFormCursors() {
  HINSTANCE instance = QELGetInstance();
  int32_t all = 1;
  for (int i = 0; i < 4; ++i) {
    g_cursors[i] = LoadCursorA(instance, MAKEINTRESOURCE(kCursorIds[i]));
    if (g_cursors[i] == 0) all = 0;
  }
  return all;
}
