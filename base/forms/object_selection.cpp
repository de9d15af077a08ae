// Selection marks, selecting and deselecting, moving, resizing, pen
// changes, hit tests and the rubber band of a new object. Every mark is
// drawn by inverting, so drawing it twice removes it.
#include "base/forms/form_drawing.h"
#include "base/forms/mouse_tracking.h"
#include "base/print/page_view.h"

#include "base/forms/box_record.h"
#include "base/forms/current_object.h"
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
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_utils.h"
#include "core/geometry/plane_geometry.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"
#include "platform/windows.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace {

// Selection is kept as flag bits on each object, and the marks on screen must follow those bits.
// For a box in kModeForms, DrawObjSelection looks at the bits itself, so they are set before marks
// are drawn and cleared only after marks are erased. Moves and resizes write coords, derive the
// outer rectangle from them and set kObjModified. A group passes such changes to its nested form
// through DoFormObjs and a command number. The drag for a new object keeps in its rect the shape
// now on screen, so that it can be erased exactly.
constexpr uint32_t kBoxParts = kObjSelected | kObjLabelSelected | kObjDataSelected | kObjFrameSelected;
constexpr uint32_t kMouseUp = 1159;

// The square reaches half to each side of its centre: x = 100 with half = 3 covers 97 to 103.
void InvertSquare(int32_t x, int32_t y, int32_t half) {
  RECT r{x - half, y - half, x + half, y + half};
  QELInvertRect(&r);
}

// Eight handles: corners and side midpoints.
void InvertEightHandles(const RECT& r) {
  int32_t h = -GetSelHandleSize() / 2;
  int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The points depend on the rectangle alone, so marks must be erased before that rectangle
  // changes; afterwards the inversion would hit other places and leave the old marks behind.
  const POINT points[8] = {{r.left, r.top}, {cx, r.top}, {r.right, r.top}, {r.right, cy},
                           {r.right, r.bottom}, {cx, r.bottom}, {r.left, r.bottom}, {r.left, cy}};
  for (const POINT& p : points) InvertSquare(p.x, p.y, h);
}

}  // namespace

// The flags are never changed here; callers use the same call to draw and to erase. Outside
// kModeForms just boxes and table boxes are marked, with four corner squares, and only while
// GetObjMarking allows it.
void DrawObjSelection(FormObject* object, int32_t mode) {
  if (!object) return;
  int32_t h = -GetSelHandleSize();
  if (mode != kModeForms) {
    if (object->kind != kObjBox && object->kind != kObjTable) return;
    if (!GetObjMarking()) return;
    QELGetClipArea(nullptr);
    // Everything inside the outer rectangle, one step in from each edge, is excluded from drawing.
    // The corner squares therefore show only where they reach the rim, and the object's contents
    // are not inverted.
    RECT ring{object->outer.left + QELXVirtual(1), object->outer.top + QELYVirtual(1),
              object->outer.right - QELXVirtual(1), object->outer.bottom - QELYVirtual(1)};
    QELExcludeClipRect(&ring);
    int32_t in = QELXVirtual(3);
    const RECT& o = object->outer;
    InvertSquare(o.left + in, o.top + in, h / 2);
    InvertSquare(o.right - in, o.top + in, h / 2);
    InvertSquare(o.right - in, o.bottom - in, h / 2);
    InvertSquare(o.left + in, o.bottom - in, h / 2);
    QELSetClipArea(nullptr);
    return;
  }
  switch (object->kind) {
    case kObjBox:
      // A box with no part bit set draws nothing, so erasing works only while the bits still
      // stand.
      if (object->flags & kBoxParts) InvertEightHandles(object->coords);
      break;
    case kObjTable:
      DrawTablePartMarks(object);
      break;
    case kObjLine:
      // The coords of a line hold its two ends, not the corners of an area, so two squares are
      // enough.
      InvertSquare(object->coords.left, RoundYToPixel(object->coords.top), h / 2);
      InvertSquare(object->coords.right, RoundYToPixel(object->coords.bottom), h / 2);
      break;
    case kObjGroup:
      InvertEightHandles(object->outer);
      break;
    default:
      InvertEightHandles(object->coords);
      break;
  }
}

// An object that is already selected is not drawn again, because a second inversion would wipe its
// marks. For a box, one selected part counts as selected, and the remaining parts are not added.
// The second parameter is ignored.
void SelectFormObj(FormObject* object, int32_t, int32_t mode) {
  if (!object) return;
  if (object->kind == kObjTable) {
    SelectAllTableParts(object);
    object->flags |= kObjTablePartSelected;
  } else if (object->kind == kObjBox) {
    if ((object->flags & kBoxParts) == 0) {
      // The bits come first, since DrawObjSelection marks a box in kModeForms only when it finds
      // one of them.
      object->flags |= kBoxParts;
      DrawObjSelection(object, mode);
    }
  } else if (!(object->flags & kObjSelected)) {
    object->flags |= kObjSelected;
    DrawObjSelection(object, mode);
  }
}

void DeselectFormObj(FormObject* object, int32_t, int32_t mode) {
  if (!object || !(object->flags & (kObjSelected | kObjTablePartSelected))) return;
  if (object->kind == kObjTable) {
    DeselectTableParts(object);
  } else {
    // The marks are inverted away while the part bits are still set; with the bits cleared first,
    // this call would draw nothing for a box and the marks would stay on screen.
    DrawObjSelection(object, mode);
    if (object->kind == kObjBox) object->flags &= ~kBoxParts;
  }
  object->flags &= ~(kObjSelected | kObjTablePartSelected);
}

// The set argument has no effect: the call flips whatever state the object has. Tables leave both
// the choice of part and the drawing to SelectTablePart.
void ToggleFormObjSelection(FormObject* object, int32_t set, int32_t mode, int32_t part, int32_t column) {
  if (!object) return;
  if (object->kind == kObjTable) {
    SelectTablePart(object, part, column);
    return;
  }
  if (object->kind == kObjBox) {
    // Parts 0 and 8 mean the frame, 9 the label, 10 the data, and other values all three. With
    // frame and label selected, part 9 leaves the frame and the box stays selected; part 0 after
    // that clears the last bit, and kObjSelected goes with it.
    uint32_t bits = part == 0 || part == 8 ? kObjFrameSelected
                    : part == 9            ? kObjLabelSelected
                    : part == 10           ? kObjDataSelected
                                           : kObjFrameSelected | kObjLabelSelected | kObjDataSelected;
    // Erases the marks of the old state, if there were any; the second call below draws them again
    // only if some part is still selected.
    DrawObjSelection(object, mode);
    object->flags ^= bits;
    if (object->flags & (kObjFrameSelected | kObjLabelSelected | kObjDataSelected)) object->flags |= kObjSelected;
    else object->flags &= ~kObjSelected;
    DrawObjSelection(object, mode);
    return;
  }
  (void)set;
  object->flags ^= kObjSelected;
  // One call serves both directions, since for these kinds the marks do not depend on the flag: it
  // shows them after selecting and removes them after deselecting.
  DrawObjSelection(object, mode);
}

void MoveFormObj(FormObject* object, int32_t dx, int32_t dy) {
  if (!object) return;
  RECT& c = object->coords;
  int32_t width = c.right - c.left, height = c.bottom - c.top;
  // The near corner is rounded first and the old size is added to the rounded point, then the far
  // corner is rounded too. Left 10 and width 100 moved by 5 give 15 and, if rounding leaves that
  // alone, 115. Both corners land on pixels, so the size can shift slightly.
  POINT corner{c.left + dx, c.top + dy};
  RoundPointToPixel(&corner);
  POINT far{corner.x + width, corner.y + height};
  RoundPointToPixel(&far);
  c = RECT{corner.x, corner.y, far.x, far.y};
  int32_t pen = object->kind == kObjBox || object->kind == kObjLine ? object->penWidth : 0;
  CalcObjOuterRect(&object->outer, &c, pen);
  object->flags |= kObjModified;
  if (object->kind == kObjTable) {
    // This also computes the outer rectangle again, now with the table's own pen width instead of
    // the 0 used above.
    UpdateTableGeometry(object);
  } else if (object->kind == kObjGroup && object->data) {
    auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
    // The nested objects receive the offset as it was passed in, not the rounded shift of the
    // group.
    int32_t d[2] = {dx, dy};
    DoFormObjs(nested, 6, 0, d);
    QELGlobalUnlock(object->data);
  }
}

void SetFormObjRect(FormObject* object, const RECT* rect, int32_t scale) {
  if (!object || !rect) return;
  // Kept because a group scales its nested objects from the old frame to the new one, and a text
  // scales by the ratio of the heights.
  RECT old = object->coords;
  object->coords = *rect;
  int32_t pen = object->kind == kObjBox || object->kind == kObjLine ? object->penWidth : 0;
  CalcObjOuterRect(&object->outer, &object->coords, pen);
  if (object->kind == kObjGroup && object->data) {
    auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
    RECT frames[2] = {old, *rect};
    DoFormObjs(nested, 8, 0, frames);
    QELGlobalUnlock(object->data);
  } else if (object->kind == kObjText && scale && object->data) {
    int32_t oldHeight = old.bottom - old.top;
    // The scale is in thousandths: a height going from 200 to 300 gives 1500. An old height of 0
    // has no ratio, so the text keeps its size.
    if (oldHeight != 0) QELEditTextScaleFromHdl(object->data, (rect->bottom - rect->top) * 1000 / oldHeight);
  } else if (object->kind == kObjTable) {
    // Unlike a move, a resize asks LayoutTableColumns to scale, by passing 1 instead of 0.
    UpdateTableGeometryScaled(object);
  }
  if (object->kind != kObjLine) RoundRectToPixel(&object->coords);
  object->flags |= kObjModified;
}

// The argument is untyped so that a group can hand the same pointer on through DoFormObjs; it must
// point to a FormPenChange. A property whose flag is 0 keeps its value.
void ApplyFormObjPen(FormObject* object, void* argument) {
  auto* pen = static_cast<const FormPenChange*>(argument);
  if (!object || !pen) return;
  if (object->kind == kObjTable) {
    ApplyPenToTableParts(object, pen->widthFlag, pen->width, pen->styleFlag, pen->style, pen->colorFlag, pen->color);
    object->flags |= kObjModified;
    return;
  }
  if (object->kind == kObjGroup && object->data) {
    auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
    DoFormObjs(nested, 1, 0, nullptr);
    DoFormObjs(nested, 29, 0, argument);
    DoFormObjs(nested, 2, 0, nullptr);
    QELGlobalUnlock(object->data);
    object->flags |= kObjModified;
    return;
  }
  // Invalidated before and after the change, because the outer rectangle depends on the pen. With
  // a one-unit pixel, going from width 5 to 1 pulls the edge in from 3 units to 1, and the old rim
  // would otherwise not be repainted.
  InvalidateFormObj(object, 1);
  bool box = object->kind == kObjBox;
  // A box takes a new width or style only while its frame is selected; its colour goes to
  // SetBoxPartColor whatever the frame's state.
  bool frame = !box || (object->flags & kObjFrameSelected);
  if (pen->widthFlag && frame) object->penWidth = pen->width;
  if (pen->styleFlag && frame) object->penStyle = pen->style;
  if (pen->colorFlag) {
    if (box) SetBoxPartColor(object, pen->color);
    else object->penColor = pen->color;
  }
  int32_t width = box || object->kind == kObjLine ? object->penWidth : 0;
  CalcObjOuterRect(&object->outer, &object->coords, width);
  InvalidateFormObj(object, 1);
  object->flags |= kObjModified;
}

void ReformatObjLabels(FormObject* object) {
  if (!object) return;
  if (object->kind == kObjText && object->data) {
    QELEditTextReformat(object->data, &object->coords);
  } else if (object->kind == kObjBox) {
    EditTextHandle label = GetBoxLabel(object);
    if (label) QELEditTextReformat(label, &object->coords);
  } else if (object->kind == kObjTable) {
    for (int32_t c = 0; c < GetTableColumnCount(object); ++c) {
      EditTextHandle label = GetColumnLabel(object, c);
      // Each column label is reformatted with the rectangle of the whole table, not of its column.
      if (label) QELEditTextReformat(label, &object->coords);
    }
  } else if (object->kind == kObjGroup && object->data) {
    auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
    DoFormObjs(nested, 38, 0, nullptr);
    QELGlobalUnlock(object->data);
  }
}

int HitTestFormObj(FormObject* object, POINT point) {
  if (!object) return 0;
  if (object->kind == kObjLine) {
    int32_t h = -GetSelHandleSize();
    // A line counts as hit when it crosses a square around the point, so a thin line need not be
    // met exactly. Other kinds are hit anywhere within the outer rectangle, edges included.
    RECT square{point.x - h, point.y - h, point.x + h, point.y + h};
    return QELInceptLine(&square, object->coords.left, object->coords.top, object->coords.right,
                         object->coords.bottom) != 0;
  }
  const RECT& r = object->outer;
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

int IsFormObjInRect(FormObject* object, const RECT* rect) {
  return object && rect && QELRectInRect(&object->outer, rect) ? 1 : 0;
}

// Tells which side of r the rectangle s touches: 1 top, 2 right, 4 bottom, 8 left, or 0 if none.
// The first match wins, so a corner gives one side, not a sum. For r from 0 to 100 both ways, s at
// x 95 to 105 gives 1 with y -5 to 5, and 2 with y 45 to 55.
int HitRectSide(const RECT* s, const RECT* r) {
  bool xIn = s->right >= r->left && s->left <= r->right;
  bool yIn = s->bottom >= r->top && s->top <= r->bottom;
  if (xIn && s->top <= r->top && s->bottom >= r->top) return 1;
  if (yIn && s->left <= r->right && s->right >= r->right) return 2;
  if (xIn && s->top <= r->bottom && s->bottom >= r->bottom) return 4;
  if (yIn && s->left <= r->left && s->right >= r->left) return 8;
  return 0;
}

void DrawRubberShape(int32_t kind, const RECT* rect) {
  if (kind == kObjLine) {
    QELMoveTo(rect->left, rect->top);
    QELLineTo(rect->right, rect->bottom);
    return;
  }
  // An empty shape draws nothing, both when drawn and when erased, so the pairs of calls still
  // cancel out.
  if (rect->left == rect->right && rect->top == rect->bottom) return;
  // The drag may run up or to the left, so the corners are put in order for drawing; the caller's
  // rect keeps its direction.
  RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
         std::max(rect->top, rect->bottom)};
  QELFrameRect(&r);
  if (kind == kObjTable) {
    // The header line sits a quarter of the way down, but never lower than half of QELYSize(3): a
    // height of 400 gives 100 unless that limit is smaller.
    int32_t header = std::min((r.bottom - r.top) / 4, QELYSize(3) / 2);
    QELMoveTo(r.left, r.top + header);
    QELLineTo(r.right, r.top + header);
  }
}

// On entry point is where the drag starts, on return where it ended. The rect keeps the drag's
// direction, so right may be less than left.
int TrackNewObjRect(int32_t kind, POINT* point, RECT* rect, int32_t style, int32_t snap) {
  QELPenSize(0);
  QELPenStyle(static_cast<uint32_t>(style));
  QELRubberBand(1);
  POINT start = *point;
  if (snap) SnapToRuler(&start);
  *rect = RECT{start.x, start.y, start.x, start.y};
  MarkRulersRect(rect);
  DrawRubberShape(kind, rect);
  POINT last = start;
  POINT mouse = start;
  // While the point lies outside the view the view scrolls a step at each
  // turn, whether the mouse moves or not.
  bool scrolling = false;
  while (true) {
    POINT next = mouse;
    // A release with no message left ends the drag where the last message
    // put it.
    uint32_t message = scrolling ? PollDragMouse(&next) : NextDragMouse(&next);
    // Code 0 also ends the drag, but its point is not taken and the last drawn position stands.
    if (message == kMouseUp || message == 0) {
      if (message == kMouseUp) last = next;
      break;
    }
    if (message != QELM_NOMOUSE) mouse = next;
    if (!scrolling && mouse.x == last.x && mouse.y == last.y) continue;
    // The old shape is erased before the view can scroll and before rect changes; later it could
    // no longer be inverted at the place where it was drawn.
    DrawRubberShape(kind, rect);
    POINT p = mouse;
    AutoScrollAtEdge(&p);
    // AutoScrollAtEdge reports a scroll by altering the point. The next turn then polls instead of
    // waiting, so scrolling continues with the mouse at rest.
    scrolling = p.x != mouse.x || p.y != mouse.y;
    if (scrolling) {
      // The point moves on with the view; the scroll's repaint leaves the
      // drawing mode as it found it only for its own drawing.
      mouse = p;
      QELXOR(1);
    } else if (snap) {
      SnapToRuler(&p);
    }
    rect->right = p.x;
    rect->bottom = p.y;
    DrawRubberShape(kind, rect);
    MarkRulersRect(rect);
    last = p;
  }
  // Takes the shape off the screen, and must come before rect receives the snapped end point.
  DrawRubberShape(kind, rect);
  if (snap) SnapToRuler(&last);
  MarkRulersPoint(last);
  QELPenStyle(0);
  QELRubberBand(0);
  rect->right = last.x;
  rect->bottom = last.y;
  *point = last;
  return std::abs(rect->right - rect->left) > 1 || std::abs(rect->bottom - rect->top) > 1;
}
