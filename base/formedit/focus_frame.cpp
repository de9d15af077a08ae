// The focus frame: one remembered {window, object, part, column}, drawn
// in XOR grey, so drawing it twice removes it.
#include "base/formedit/focus_frame.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/properties/box_parts.h"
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
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_window_stack.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/window_utils.h"

#include <cstdint>

namespace {

// Keeps one frame on screen by pairing XOR draws: SetFocusFrame erases the old frame, draws the
// new one and records what it drew, and RemoveFrame repeats the recorded draw to erase it. This
// works only while the recorded form pointer is valid and the object still has the same geometry,
// so the frame has to be removed before an object moves or changes shape. The drawn flag says
// whether the pixels are on screen and must change together with them.
struct FocusFrame {
  int32_t enabled = 1;
  int32_t drawn = 0;
  QELWindowRecord* window = nullptr;
  FormRecord* form = nullptr;
  int32_t index = -1;
  int32_t part = 0;
  int32_t column = 0;
};

FocusFrame& Frame() {
  static FocusFrame f;
  return f;
}

// Several part numbers mean the whole object as far as the frame goes. Folding them into one lets
// SetFocusFrame see no change: parts 0 and 8 of a box both become 11, so going from one to the
// other draws nothing.
int32_t NormalizeFocusPart(const FormObject* object, int32_t part) {
  if (object->kind == kObjBox && (part == 0 || part == 1 || part == 8 || part == 11 || part == -1)) return 11;
  if (object->kind == kObjTable &&
      (part == 0 || part == 1 || part == 2 || part == 7 || part == 12 || part == 13 || part == -1))
    return 13;
  return part;
}

// Where the box shows the data of the current mode's set, within the box;
// empty when it shows none.
void BoxDataArea(FormObject* object, RECT* out) {
  *out = RECT{0, 0, 0, 0};
  int32_t set = IsQueryMode(CurrentFormMode()) ? 1 : 0;
  // From here on the rows are locked, so each path has to reach the unlock at the end; a failed
  // lock returns with the area empty.
  if (!LockFormObjRows(object, set)) return;
  BoxRecord* box = object->box;
  if (box->sets[set].entry.data) {
    RECT area{};
    AlignRectInRect(&area, box->display.dataAlign, &object->coords, &box->sets[set].rect);
    // Aligned data can reach past the box, so the area is cut to the box's own rectangle.
    IntersectRect(out, &area, &object->coords);
  }
  UnlockFormObjRows(object, set);
}

void DrawFocusFrameOf(FormRecord* form, int32_t index, int32_t part, int32_t column) {
  if (form == nullptr || index < 0 || index >= form->count) return;
  FormObject* object = FormObjAt(form, index);
  RECT r = object->outer;
  bool line = false;
  if (object->kind == kObjBox && (part == kBoxPartLabel || part == kBoxPartData)) {
    if (part == kBoxPartLabel) GetBoxLabelRect(object, &r);
    else BoxDataArea(object, &r);
    // A label or data area with no size gets no frame, instead of falling back to the outer
    // rectangle.
    if (r.right <= r.left || r.bottom <= r.top) return;
  }
  // The column must be valid even for part 6, whose line crosses the whole table; otherwise the
  // outer rectangle is framed.
  if (object->kind == kObjTable && column >= 0 && column < GetTableColumnCount(object)) {
    RECT inner;
    GetObjInnerRect(object, &inner);
    if (part == 3) {
      // The divider lies at the column's far edge: an edge at 100 and a width of 40 put the line
      // at 140.
      int32_t x = ColumnEdgeX(object, column) + GetColumnWidth(object, column);
      r = {x, inner.top, x, inner.bottom};
      line = true;
    } else if (part == 4) {
      GetColumnHeaderRect(object, column, &r);
    } else if (part == 5) {
      GetColumnFieldNameRect(object, column, &r);
    } else if (part == 6) {
      int32_t y = inner.top + GetTableHeaderHeight(object);
      r = {inner.left, y, inner.right, y};
      line = true;
    }
  }
  int32_t grow = QELXVirtual(2);
  int32_t growY = QELYVirtual(2);
  COLORREF grey = RGB(130, 130, 130);
  QELPenState pen{};
  QELGetPenState(&pen);
  // QELXOR hands back the former mode, which is restored below together with the pen so that later
  // drawing is not affected.
  int was = QELXOR(1);
  QELPenAttribute(0, &grey, 0);
  if (line) {
    QELMoveTo(r.left, r.top);
    QELLineTo(r.right, r.bottom);
  } else {
    // Negative insets enlarge the rectangle, so the frame runs just outside the part.
    QELInsetRect(&r, -grow, -growY);
    QELFrameRect(&r);
  }
  QELXOR(was);
  QELSetPen(&pen);
}

// Has to run before the recorded fields change, since it draws from them.
void RemoveFrame() {
  FocusFrame& f = Frame();
  if (!f.drawn) return;
  DrawFocusFrameOf(f.form, f.index, f.part, f.column);
  f.drawn = 0;
}

}  // namespace

// Switching off erases the frame and forgets the object. Switching on draws nothing; the frame
// returns with the next SetFocusFrame.
void SetFocusFrameEnabled(int32_t on) {
  FocusFrame& f = Frame();
  if (!on) {
    RemoveFrame();
    f.index = -1;
  }
  f.enabled = on ? 1 : 0;
}

int32_t IsFocusFrameEnabled() { return Frame().enabled; }

int32_t SetFocusFrame(FormRecord* form, int32_t index, int32_t part, int32_t column, int32_t) {
  FocusFrame& f = Frame();
  if (form != nullptr && index >= 0 && index < form->count) part = NormalizeFocusPart(FormObjAt(form, index), part);
  // Compared after the part is normalised. An unchanged frame must not be drawn again, because a
  // second XOR would erase it.
  bool same = f.drawn && f.form == form && f.index == index && f.part == part && f.column == column;
  if (!same) RemoveFrame();
  if (!f.enabled || index < 0 || form == nullptr) {
    f.index = -1;
    return 0;
  }
  if (!same) DrawFocusFrameOf(form, index, part, column);
  f.drawn = 1;
  f.window = GetCurFormWindow();
  f.form = form;
  f.index = index;
  f.part = part;
  f.column = column;
  return 1;
}

// Meant for use after a repaint has wiped the frame; if its pixels are still there, this call
// removes them while drawn stays 1.
void RedrawFocusFrame() {
  FocusFrame& f = Frame();
  if (!f.enabled || !f.drawn || f.window != GetCurFormWindow()) return;
  DrawFocusFrameOf(f.form, f.index, f.part, f.column);
}
