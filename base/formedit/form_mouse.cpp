// Form editing by mouse in Forms mode: the tools' presses, new objects of
// the box, table and line tools, moving the selection and resizing one
// object. Points are virtual units and snap to the ruler; the ruler's
// tracking marks follow every drag.
#include "base/formedit/object_commands.h"

#include "base/formedit/focus_frame.h"
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_rulers.h"
#include "base/forms/mouse_tracking.h"
#include "base/forms/outline_copy.h"
#include "base/formedit/form_undo.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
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
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/database/form_scaling.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"
#include "base/forms/form_defaults.h"
#include "base/settings/settings_ids.h"
#include "base/shell/form_window_stack.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace {

// Turns mouse presses in a form into edits: new objects, moved or resized ones, or a properties or
// font dialog. MouseDownInForm picks the action by tool and returns the form handle, which callers
// must use from then on, since adding an object can replace it. The drags run their own loops,
// reading mouse positions until the release. They draw outlines in rubber-band mode meanwhile, and
// take the undo copy only when a change really begins. Functions that get a FormRecord pointer
// rely on the caller keeping the form locked.
constexpr uint32_t kSelectedAny = 0x1 | 0x4;

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

uint32_t NextMouse(POINT* p) { return NextDragMouse(p); }

// Lets the box and table set-up work on a temporary object and hands over just the data handle,
// which then belongs to the caller. Other kinds, such as lines, get 0.
QELGlobalHandle NewToolData(int32_t kind) {
  FormObject scratch{};
  scratch.kind = kind;
  if (kind == kObjBox) InitNewBox(&scratch);
  else if (kind == kObjTable) NewTableBlock(&scratch);
  return scratch.data;
}

// A new table's one column spans the dragged rectangle: the table's
// width follows its columns, so a column of no width would leave a
// sliver of a table.
void FillTableWithFirstColumn(QELGlobalHandle data, const RECT& r) {
  auto* table = static_cast<TableRecord*>(QELGlobalLock(data));
  if (table == nullptr) return;
  // The layout puts the table's right side at the inner left + the column
  // widths + the pen width.
  FormObject scratch{};
  scratch.penWidth = FormDefaultInt(kSetBorderWidth);
  scratch.coords = r;
  RECT inner{};
  GetObjInnerRect(&scratch, &inner);
  int32_t width = RoundYToPixel(r.right - inner.left - scratch.penWidth);
  // A width already set by the new table block is kept. A drag narrower than the border and pen
  // would give a negative width, which is raised to 0.
  if (table->columnCount > 0 && TableColumn(table, 0)->width <= 0) TableColumn(table, 0)->width = std::max(width, 0);
  QELGlobalUnlock(data);
}

void DeselectAll(QELGlobalHandle form) { DoFormObjsByHandle(form, 2, 0, nullptr); }

// Selects what lies under the point as a plain click would.
void SelectUnderPoint(QELGlobalHandle form, POINT point) { FormEditMouseDown(form, point, 0, 0); }

// Returns the form unchanged when nothing was made, and otherwise the handle from AddToolObject,
// which may be a new one.
QELGlobalHandle DragNewObject(QELGlobalHandle form, POINT point, int32_t kind) {
  DeselectAll(form);
  RECT r{};
  POINT end = point;
  TrackNewObjRect(kind, &end, &r, 0, 1);
  // A line's rectangle runs from the snapped press to the end point and keeps its direction: left
  // may be greater than right, or top greater than bottom. Sorting the sides, as is done for the
  // other kinds below, would turn some lines to the other diagonal.
  if (kind == kObjLine) {
    POINT start = point;
    SnapToRuler(&start);
    r = {start.x, start.y, end.x, end.y};
  }
  int32_t w = std::abs(r.right - r.left) + 1;
  int32_t h = std::abs(r.bottom - r.top) + 1;
  // The sizes include both ends, so a press without movement gives 1 by 1 and makes nothing. A
  // level line of size 40 by 1 passes, because both sides must be 1 to be refused.
  if (w <= 1 && h <= 1) return form;
  if (kind != kObjLine) r = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                             std::max(r.top, r.bottom)};
  QELGlobalHandle data = NewToolData(kind);
  // Only boxes and tables need data, so 0 means a failure for them but is normal for a line.
  if ((kind == kObjBox || kind == kObjTable) && data == 0) return form;
  if (kind == kObjTable) FillTableWithFirstColumn(data, r);
  return AddToolObject(form, kind, &r, data);
}

// Moves the edges named by the bits to the point.
void MoveEdges(RECT* r, POINT p, int32_t edges) {
  // The bits add up: 5 is top and right, 10 is bottom and left. The edges aren't sorted
  // afterwards, so a point beyond the opposite side leaves left greater than right, or top greater
  // than bottom.
  if (edges & 1) r->top = p.y;
  if (edges & 2) r->bottom = p.y;
  if (edges & 4) r->right = p.x;
  if (edges & 8) r->left = p.x;
}

// A corner is one vertical bit (1 or 2) plus one horizontal bit (4 or 8). Single bits are sides.
bool IsCorner(int32_t edges) { return edges == 5 || edges == 6 || edges == 9 || edges == 10; }

}  // namespace

// Works from the rectangle at the start of the drag, so repeated calls don't add up rounding
// errors. For a start of 0, 0, 200, 100 with edges 6 and the point 300, 120, the width gives 300 *
// 100 = 30000 against 120 * 200 = 24000. The width decides, the height becomes 150, and the result
// is 0, 0, 300, 150.
void ResizeRectToPoint(RECT* r, const RECT& start, POINT p, int32_t edges, int keepAspect) {
  MoveEdges(r, p, edges);
  if (!keepAspect || !IsCorner(edges)) return;
  int64_t w0 = start.right - start.left;
  int64_t h0 = start.bottom - start.top;
  // A start without width or height has no aspect to keep and would lead to a division by zero
  // below, so the freely moved rectangle stands.
  if (w0 <= 0 || h0 <= 0) return;
  // The absolute value lets a point beyond the fixed corner count by its distance, so a rectangle
  // with kept aspect grows back on its own side and doesn't flip. The products below are taken in
  // 64 bits, where large coordinates don't overflow.
  int64_t w = std::abs(static_cast<int64_t>(r->right - r->left));
  int64_t h = std::abs(static_cast<int64_t>(r->bottom - r->top));
  // The larger change decides; the other side follows the start's aspect.
  if (w * h0 >= h * w0) h = w * h0 / w0;
  else w = h * w0 / h0;
  // The corner opposite the dragged one is taken from the start rectangle, so it stays exactly in
  // place during the whole drag.
  switch (edges) {
    case 5:  // top right: bottom-left stays
      *r = {start.left, start.bottom - static_cast<int32_t>(h), start.left + static_cast<int32_t>(w), start.bottom};
      break;
    case 6:  // bottom right: top-left stays
      *r = {start.left, start.top, start.left + static_cast<int32_t>(w), start.top + static_cast<int32_t>(h)};
      break;
    case 9:  // top left: bottom-right stays
      *r = {start.right - static_cast<int32_t>(w), start.bottom - static_cast<int32_t>(h), start.right, start.bottom};
      break;
    default:  // 10, bottom left: top-right stays
      *r = {start.right - static_cast<int32_t>(w), start.top, start.right, start.top + static_cast<int32_t>(h)};
      break;
  }
}

// Takes over the data handle: it goes into the new object or, when the form can't grow, is freed
// here. The undo copy comes first, so that it holds the form without the new object.
QELGlobalHandle AddToolObject(QELGlobalHandle form, int32_t kind, const RECT* rect, QELGlobalHandle data) {
  TakeFormUndo(GetCurFormWindow(), kUndoNewObject);
  int32_t index = -1;
  QELGlobalHandle grown = GrowForm(form, 1);
  if (grown == 0) {
    if (data != 0) {
      FormObject scratch{};
      // FreeFormObjData works on an object, so the loose handle is wrapped in a temporary one with
      // its kind.
      scratch.kind = kind;
      scratch.data = data;
      FreeFormObjData(&scratch);
    }
    return form;
  }
  FormRecord* f = Lock(grown);
  // The record must be locked through the grown handle, as the old one may no longer be valid.
  FormObject* object = AddFormObj(f, kind, rect, &index, data);
  if (object != nullptr) {
    SelectFormObj(object, IsQueryMode(CurrentFormMode()), CurrentFormMode());
    InvalidateFormObj(object, 1);
    f->lastTouched = index;
  }
  QELGlobalUnlock(grown);
  return grown;
}

QELGlobalHandle AddMetafileObject(QELGlobalHandle form, const RECT* deviceRect, QELGlobalHandle metafile) {
  if (deviceRect == nullptr) return form;
  // The conversion works on a copy, so the caller's rectangle stays in device units.
  RECT r = *deviceRect;
  QELLocalToVirtualRect(&r);
  return AddToolObject(form, kObjMeta, &r, metafile);
}

// Runs the whole action of a press, including any drag up to the release, before it returns.
QELGlobalHandle MouseDownInForm(QELWindowRecord* window, POINT point, QELGlobalHandle form, int32_t tool,
                                int32_t doubleClick, int32_t extend, int32_t modifier) {
  int32_t was = IsFocusFrameEnabled();
  // The focus frame is enabled only for the select and data tools while the press is handled. The
  // earlier setting is put back at the end, so the branches must not return early.
  SetFocusFrameEnabled(tool == kToolSelect || tool == kToolData ? 1 : 0);
  switch (tool) {
    case kToolSelect:
      if (doubleClick) {
        // The double-click handler looks for selected objects under the point, so the object has
        // to be selected first.
        SelectUnderPoint(form, point);
        DoubleClickInForm(window, point, form, tool);
      } else {
        FormEditMouseDown(form, point, extend, modifier);
      }
      break;
    case kToolBox:
    case kToolTable:
      if (doubleClick) {
        SelectUnderPoint(form, point);
        DoubleClickInForm(window, point, form, tool);
      } else {
        form = DragNewObject(form, point, tool == kToolBox ? kObjBox : kObjTable);
      }
      break;
    case kToolLine:
      form = DragNewObject(form, point, kObjLine);
      break;
    case kToolText:
      DeselectAll(form);
      FreeUndoForm(window);
      {
        // The text edit keeps no copy: its own undo serves while it lasts.
        FormWindowRecord* record = PushFormWindow(window);
        if (record != nullptr) SetUndoMenuText(record, kUndoText);
        PopFormWindow(record);
      }
      TextToolClick(window, point, form);
      {
        // A new text may have grown the form.
        FormWindowRecord* record = PushFormWindow(window);
        // The text tool is given the handle by value and can't report a new one, so the handle is
        // read again from the window's record. Returning the old one could leave the caller with a
        // form that has been replaced.
        if (record != nullptr && record->form != 0) form = record->form;
        PopFormWindow(record);
      }
      break;
    case kToolData:
      BrowseMouseDown(form, point, modifier, doubleClick);
      break;
    default:
      break;
  }
  SetFocusFrameEnabled(was);
  return form;
}

// Returns 1 only when a drag really took place. A plain click leaves the form and its undo copy as
// they were.
int32_t MoveSelectionByMouse(POINT point, FormRecord* form) {
  if (form == nullptr) return 0;
  int32_t pen = QELGetPenSize();
  POINT start = point;
  SnapToRuler(&start);
  // Three device units are turned into virtual units for each axis, so the distance that starts a
  // drag looks the same on screen at any scale.
  const int32_t tx = QELXVirtual(3);
  const int32_t ty = QELYVirtual(3);
  POINT previous = start;
  bool dragging = false;
  POINT p = point;
  // Every position counts, the release's too.
  for (uint32_t code = 0; code != QELM_MOUSEUP;) {
    code = NextMouse(&p);
    SnapToRuler(&p);
    if (!dragging) {
      // Both distances must be exceeded by neither axis to keep waiting; movement along one axis
      // is enough to start. If the release comes while still waiting, the loop ends here with
      // nothing moved.
      if (std::abs(p.x - start.x) <= tx && std::abs(p.y - start.y) <= ty) continue;
      dragging = true;
      // Taken at the moment the drag begins, before the first object moves, so that undo goes back
      // to the old positions.
      TakeFormUndo(GetCurFormWindow(), kUndoMoveObject);
      DoFormObjs(form, 7, kSelectedAny, nullptr);
      DoFormObjs(form, 10, kSelectedAny, nullptr);
      QELRubberBand(1);
      int32_t outline = 2;
      DoFormObjs(form, 0, kSelectedAny, &outline);
    }
    int32_t outline = 2;
    // Drawing the outline again at its old place in rubber-band mode takes it off the screen. The
    // objects are then moved and the outline is drawn at the new place, so the order of these
    // three calls must stay.
    DoFormObjs(form, 0, kSelectedAny, &outline);
    // The step is counted from the last position. With the start at 100 and positions 110 and 125,
    // the steps are 10 and 15. As the first step is counted from the start, the distance spent
    // waiting isn't lost.
    int32_t d[2] = {p.x - previous.x, p.y - previous.y};
    DoFormObjs(form, 6, kSelectedAny, d);
    DoFormObjs(form, 0, kSelectedAny, &outline);
    RECT area{};
    DoFormObjs(form, 5, kSelectedAny, &area);
    MarkRulersRect(&area);
    previous = p;
  }
  if (dragging) {
    MoveRulerMark(1, p);
    QELRubberBand(0);
    int32_t erase = 1;
    DoFormObjs(form, 11, kSelectedAny, &erase);
  }
  // Restores the pen size saved at the top, whether or not a drag took place.
  QELPenSize(pen);
  return dragging ? 1 : 0;
}

namespace {

// The outline drawn while an object is resized shows what the object looks
// like (a text's text, a table's columns, a group's objects) without its
// data; without memory for that, its bare frame.
void OutlineOf(FormObject* outline, const FormObject* object) {
  if (CopyFormObjOutline(outline, object)) return;
  *outline = *object;
  // A plain copy would share the object's handle and pointers, and freeing the outline later would
  // then free the real object's data. Clearing them and the lock count makes the outline
  // independent.
  outline->data = 0;
  outline->box = nullptr;
  outline->table = nullptr;
  outline->lockCount = 0;
}

}  // namespace

// The drag works on a separate outline, and the object itself gets its new rectangle only after
// the release. An index outside the form is ignored.
void ResizeObjectByMouse(POINT point, FormRecord* form, int32_t index, int32_t set, int32_t mode, int32_t edges) {
  if (form == nullptr || index < 0 || index >= form->count) return;
  FormObject* object = FormObjAt(form, index);
  bool isText = object->kind == kObjText;
  bool started = false;
  RECT start = object->coords;
  RECT work = start;
  FormObject outline{};
  POINT p = point;
  for (uint32_t code = 0; code != QELM_MOUSEUP;) {
    code = NextMouse(&p);
    // A release where the press was resizes nothing; one elsewhere is the
    // whole drag (a display may have merged the moves into it).
    if (code == QELM_MOUSEUP && !started && p.x == point.x && p.y == point.y) break;
    if (!started) {
      started = true;
      TakeFormUndo(GetCurFormWindow(), kUndoResize);
      SnapToRuler(&point);
      // The object is looked up again after the undo copy and again after the drag, so no pointer
      // from before those steps is relied on.
      object = FormObjAt(form, index);
      start = work = object->coords;
      DrawObjSelection(object, mode);
      EraseObjToBackground(object, set);
      InvalidateFormObj(object, 1);
      QELRubberBand(1);
      MarkRulersRect(&work);
      OutlineOf(&outline, object);
      DrawFormObj(&outline, set, nullptr, 2);
    } else {
      // From the second position on, this removes the outline drawn last. It has to happen before
      // the outline's rectangle changes.
      DrawFormObj(&outline, set, nullptr, 2);
    }
    SnapToRuler(&p);
    // Texts keep their aspect when dragged by a corner; other kinds resize freely.
    ResizeRectToPoint(&work, start, p, edges, isText ? 1 : 0);
    if (isText) {
      outline.coords = work;
      CalcObjOuterRect(&outline.outer, &outline.coords, outline.penWidth);
    } else {
      // A group's objects are mapped from where they stand in the object,
      // not from the last outline, so that they neither drift nor stay
      // collapsed after the rectangle passed through zero width.
      if (outline.kind == kObjGroup) {
        // OutlineOf overwrites the outline, so its old data must be freed first, or each mouse
        // step would lose one copy.
        FreeFormObjData(&outline);
        OutlineOf(&outline, FormObjAt(form, index));
      }
      SetFormObjRect(&outline, &work, 0);
    }
    DrawFormObj(&outline, set, nullptr, 2);
    MarkRulersRect(&work);
  }
  // Without a drag there is no outline to free, no undo copy taken and no rubber-band mode to
  // leave.
  if (!started) return;
  MoveRulerMark(1, p);
  QELRubberBand(0);
  // The outline stands at the new place and the object still at the old one, so the two
  // invalidations cover both areas. This one must come before the outline's data is freed, the
  // other before the object's rectangle changes.
  InvalidateFormObj(&outline, 1);
  FreeFormObjData(&outline);
  object = FormObjAt(form, index);
  InvalidateFormObj(object, 1);
  // A side drag of a text, such as edges 4, changes only its frame, so the coordinates are set
  // directly and the outer rectangle is worked out from them. A corner drag goes through
  // SetFormObjRect, as for the other kinds.
  if (isText && !IsCorner(edges)) {
    object->coords = work;
    CalcObjOuterRect(&object->outer, &object->coords, 0);
  } else {
    SetFormObjRect(object, &work, 1);
  }
  object->flags |= kObjModified;
  ReformatObjLabels(object);
  DrawObjSelection(object, mode);
}

// The form is unlocked before a dialog opens, so what is needed from it, the index and the kind,
// is read beforehand.
void DoubleClickInForm(QELWindowRecord* window, POINT point, QELGlobalHandle handle, int32_t tool) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  POINT at = point;
  if (tool == kToolSelect) {
    // The properties search comes first, and its result decides between the table and the box
    // dialog. Only when it finds nothing does the second search run, and a hit there opens the
    // Font command.
    int32_t index = DoFormObjs(form, 36, kSelectedAny, &at);
    if (index >= 0) {
      int32_t kind = FormObjAt(form, index)->kind;
      QELGlobalUnlock(handle);
      TakeFormUndo(window, kind == kObjTable ? kUndoTable : kUndoBox);
      if (kind == kObjTable) EditTableProperties(window, handle, index, 0);
      else EditBoxProperties(window, handle, index, 0);
      return;
    }
    index = DoFormObjs(form, 35, kSelectedAny, &at);
    QELGlobalUnlock(handle);
    if (index >= 0) FontCommandWithUndo(window, handle);
    return;
  }
  // The box tool accepts plainly selected objects, the table tool tables with a selected part. A
  // double click that finds neither does nothing.
  uint32_t filter = tool == kToolBox ? kObjSelected : kObjTablePartSelected;
  int32_t index = DoFormObjs(form, 36, filter, &at);
  QELGlobalUnlock(handle);
  if (index < 0) return;
  if (tool == kToolBox) EditBoxProperties(window, handle, index, 0);
  else if (tool == kToolTable) EditTableProperties(window, handle, index, 0);
}

// One selected box or table opens its own dialog, and several selected objects open the shared box
// dialog. A single object of another kind, or no selection, opens nothing.
void OpenObjProperties(QELWindowRecord* window, QELGlobalHandle handle) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  int32_t selected = DoFormObjs(form, 14, kObjSelected | kObjTablePartSelected, nullptr);
  int32_t only = -1;
  // Stops at the first selected object. Its index is used only when the count is 1, where the
  // first is also the only one.
  for (int32_t i = 0; i < form->count && only < 0; ++i)
    if (FormObjAt(form, i)->flags & (kObjSelected | kObjTablePartSelected)) only = i;
  int32_t kind = only >= 0 ? FormObjAt(form, only)->kind : 0;
  QELGlobalUnlock(handle);
  if (selected == 1 && kind == kObjBox) EditBoxProperties(window, handle, only, 0);
  else if (selected == 1 && kind == kObjTable) EditTableProperties(window, handle, only, 0);
  else if (selected > 1) EditSelectedBoxProperties(window, handle);
}

// Exactly one table with a selected part gets its own dialog; none or several go to the dialog for
// the selected tables. The index is read before the unlock, as the dialogs take the handle.
void TableObjectProperties(QELWindowRecord* window, QELGlobalHandle handle) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  int32_t kind = kObjTable;
  int32_t tables = DoFormObjs(form, 14, kObjTablePartSelected, &kind);
  int32_t first = 0;
  bool found = FindFormObjByKind(form, kObjTable, kObjTablePartSelected, &first) != 0;
  QELGlobalUnlock(handle);
  if (tables == 1 && found) EditTableProperties(window, handle, first, 0);
  else EditSelectedTableProperties(window, handle);
}
