// Rectangles and selection of a box's parts. A rectangle that cannot be
// computed is all zero, and a zero rectangle gets no handles.
#include "base/properties/box_parts.h"

#include "base/browse/selection_handles.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "core/framework/window_table.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "vokalib/corelib/structure_display.h"
#include "core/styledtext/edit_text.h"

#include <cstdint>

namespace {

// Works out where a box's label and data lie, tells which part a point hits, and keeps the part
// bits in step with the handles on screen. Hit testing and handle drawing both take their
// rectangles from GetBoxLabelRect and GetBoxDataRect, so a click lands where the handles show. The
// shared state is the object's flag word, where kObjSelected goes along with the part bits. A
// change to the part bits sits between two DrawBoxPartHandles calls, the first of which must still
// see the old bits.
bool IsBox(const FormObject* object) { return object != nullptr && object->kind == kObjBox; }

// Edges count as inside, but a rectangle without width or height contains no point; otherwise the
// zero rectangle of a missing label would be hit at 0,0.
bool Inside(POINT p, const RECT& r) {
  return r.right > r.left && r.bottom > r.top && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// A negative pen width counts as 0. Coordinates 10 to 110 with a pen of 3 leave 13 to 107.
RECT InsetByPen(const FormObject* object) {
  RECT r = object->coords;
  int32_t pen = object->penWidth > 0 ? object->penWidth : 0;
  r.left += pen;
  r.top += pen;
  r.right -= pen;
  r.bottom -= pen;
  return r;
}

}  // namespace

void GetBoxLabelRect(FormObject* object, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!IsBox(object) || !LockFormObj(object)) return;
  EditTextHandle label = object->box->label;
  if (label != 0 && !QELEditTextIsEmpty(label)) {
    uint32_t flags = QELEditTextGetFlags(label);
    RECT inner = InsetByPen(object);
    AlignTextInRect(label, object->box->labelAlign, &inner, 0, rect);
    // Puts back the flags read before the alignment call, so that measuring leaves the label's
    // flags as they were.
    QELEditTextSetFlags(label, flags);
  }
  UnlockFormObj(object);
}

void GetBoxDataRect(FormObject* object, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!IsBox(object) || !LockFormObj(object)) return;
  // A negative field means the box shows none, and the data rectangle stays zero.
  if (object->box->display.field >= 0) {
    RECT inner = InsetByPen(object);
    AlignFieldNameInRect(&object->box->display, &inner, 0, rect);
  }
  UnlockFormObj(object);
}

int32_t HitTestBoxPart(FormObject* object, POINT point) {
  if (!IsBox(object)) return kBoxPartNone;
  RECT r{};
  GetBoxLabelRect(object, &r);
  if (Inside(point, r)) return kBoxPartLabel;
  GetBoxDataRect(object, &r);
  if (Inside(point, r)) return kBoxPartData;
  if (Inside(point, object->coords)) return kBoxPartFrame;
  return kBoxPartNone;
}

void DrawBoxPartHandles(FormObject* object) {
  if (!IsBox(object)) return;
  RECT label{};
  RECT data{};
  GetBoxLabelRect(object, &label);
  GetBoxDataRect(object, &data);
  if ((object->flags & kObjLabelSelected) && label.right > label.left && label.bottom > label.top)
    InvertSelectionHandles(&label);
  if (object->flags & kObjFrameSelected) InvertSelectionHandles(&object->coords);
  if ((object->flags & kObjDataSelected) && data.right > data.left && data.bottom > data.top)
    InvertSelectionHandles(&data);
}

void ToggleBoxPart(FormObject* object, int32_t part) {
  if (!IsBox(object)) return;
  // Cleared here and set again below only if a part bit remains, so toggling off the last selected
  // part also deselects the box.
  object->flags &= ~kObjSelected;
  DrawBoxPartHandles(object);
  // Part 0 counts as the frame; a code that is none of the three parts flips all the part bits
  // together.
  uint32_t bit = part == kBoxPartFrame || part == 0 ? kObjFrameSelected
                 : part == kBoxPartLabel           ? kObjLabelSelected
                 : part == kBoxPartData            ? kObjDataSelected
                                                   : kBoxPartBits;
  object->flags ^= bit;
  if (object->flags & kBoxPartBits) object->flags |= kObjSelected;
  DrawBoxPartHandles(object);
}

void SelectAllBoxParts(FormObject* object) {
  if (!IsBox(object)) return;
  // Erases the handles of parts already selected; without this the second call would invert them
  // away instead of showing them.
  DrawBoxPartHandles(object);
  object->flags |= kBoxPartBits | kObjSelected;
  DrawBoxPartHandles(object);
}

void DeselectBoxParts(FormObject* object) {
  if (!IsBox(object)) return;
  // Must run before the bits are cleared, since they tell which handles are there to erase.
  DrawBoxPartHandles(object);
  object->flags &= ~(kBoxPartBits | kObjSelected);
  DrawBoxPartHandles(object);
}

int32_t IsSelectedBox(FormObject* object) { return IsBox(object) && (object->flags & kObjSelected) ? 1 : 0; }

int32_t PrepareBoxFieldUpdate(FormRecord* form, int32_t set, FormObject* box) {
  if (!IsBox(box)) return 0;
  return StoreFormObjFieldValue(form, set, GetBoxField(box), 1);
}
