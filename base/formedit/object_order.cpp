// Bring to Front, Send to Back, Group and Ungroup: the drawing order of a
// form's objects and their nesting in groups. The tab order (sequence
// numbers) is left as it is.
#include "base/formedit/object_commands.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kSelectedAny = 0x1 | 0x4;

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// The current object index again: the object with the current flag that
// can take data, else -1.
void RefindCurrent(FormRecord* form) {
  // Starts from -1, so a form without a fitting object ends with no current one. An object of
  // another kind is passed over even if it has the flag.
  form->current = -1;
  for (int32_t i = 0; i < form->count; ++i) {
    const FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjCurrent) && (object->kind == kObjBox || object->kind == kObjTable)) {
      form->current = i;
      return;
    }
  }
}

// Splits the objects into selected and others and writes the two lists back one after the other,
// each in its old order. With b and d selected, A b C d becomes A C b d to the front and b d A C
// to the back.
void Reorder(QELGlobalHandle handle, bool toFront) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  std::vector<FormObject> selected;
  std::vector<FormObject> others;
  RECT area{};
  bool any = false;
  for (int32_t i = 0; i < form->count; ++i) {
    const FormObject& object = *FormObjAt(form, i);
    if (object.flags & kSelectedAny) {
      // The first selected object sets the area, which keeps the zero rectangle out of the union.
      if (!any) area = object.outer;
      else QELUnionRect(&area, &area, &object.outer);
      any = true;
      selected.push_back(object);
    } else {
      others.push_back(object);
    }
  }
  if (any) {
    std::vector<FormObject>& first = toFront ? others : selected;
    std::vector<FormObject>& last = toFront ? selected : others;
    int32_t at = 0;
    // The index runs on through both loops. The two lists together hold exactly form->count
    // objects, so each slot is written once.
    for (const FormObject& o : first) *FormObjAt(form, at++) = o;
    for (const FormObject& o : last) *FormObjAt(form, at++) = o;
    // The objects have moved, so the stored index of the current one must be found again by its
    // flag.
    RefindCurrent(form);
    QELInvalidateRect(&area, 1);
  }
  QELGlobalUnlock(handle);
}

}  // namespace

void BringToFront(QELGlobalHandle form) { Reorder(form, true); }
void SendToBack(QELGlobalHandle form) { Reorder(form, false); }

// Counts the selected objects, moves them into a new form of that size and puts one group object
// in their place that holds this form. The outer form is unlocked while the new one is made, so
// its pointer is taken again afterwards.
void GroupCommand(QELGlobalHandle handle, int32_t) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  int32_t count = DoFormObjs(form, 14, kSelectedAny, nullptr);
  QELGlobalUnlock(handle);
  if (count == 0) return;
  QELGlobalHandle nested = NewEmptyForm(count);
  if (nested == 0) return;
  form = Lock(handle);
  RECT area{};
  TransferFormObjs(form, 12, nested, &area);
  // The mask leaves out the selection and modified bits, so the objects do not carry these marks
  // into the group.
  uint32_t keep = ~(kObjSelected | kObjTablePartSelected | kObjModified);
  DoFormObjsByHandle(nested, 15, 0, &keep);
  CompactForm(form);
  form->flags |= kFormModified;
  int32_t index = -1;
  // The removed objects made room for the group object.
  FormObject* group = AddFormObj(form, kObjGroup, &area, &index, nested);
  if (group == nullptr) {
    QELGlobalUnlock(handle);
    FreeForm(nested);
    return;
  }
  CalcObjOuterRect(&group->outer, &group->coords, 0);
  group->flags |= kObjSelected;
  // Grouping shrinks the form: with three of five objects grouped, three remain, and a last
  // touched index of 4 goes down to 2.
  if (form->lastTouched >= form->count) form->lastTouched = form->count - 1;
  InvalidateFormObj(group, 1);
  QELGlobalUnlock(handle);
}

// The caller must go on with the returned handle, since growing may give a new one. The form grows
// before any group is opened, so a failure there leaves it unchanged.
QELGlobalHandle UngroupCommand(QELGlobalHandle handle, int32_t) {
  if (handle == 0) return handle;
  FormRecord* form = Lock(handle);
  int32_t inside = DoFormObjs(form, 28, kObjSelected, nullptr);
  QELGlobalUnlock(handle);
  if (inside == 0) return handle;
  QELGlobalHandle grown = GrowForm(handle, inside);
  if (grown == 0) return handle;
  form = Lock(grown);
  std::vector<QELGlobalHandle> groups;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->kind != kObjGroup || !(o->flags & kObjSelected) || o->data == 0) continue;
    DeselectFormObj(o, 0, 0);
    o->flags &= ~kObjSelected;
    InvalidateFormObj(o, 1);
    o->flags |= kObjRemoved;
    groups.push_back(o->data);
    // The nested form now belongs to the list, and the removed group object no longer refers to
    // it.
    o->data = 0;
  }
  CompactForm(form);
  // The groups were collected first and are emptied only now, so the walk above never meets the
  // objects that come out of them.
  for (QELGlobalHandle nested : groups) {
    // Every nested object comes out selected whole (a table with its
    // whole-table mark), and operation 12 moves them all.
    FormRecord* inner = Lock(nested);
    uint32_t whole = 1;
    DoFormObjs(inner, 16, 0, &whole);
    RECT area{};
    DoFormObjs(inner, 5, 0, &area);
    DoFormObjs(inner, 12, 0, form);
    // The objects now belong to the outer form. With the count at 0, freeing the nested form does
    // not reach them.
    inner->count = 0;
    QELGlobalUnlock(nested);
    FreeForm(nested);
  }
  form->flags |= kFormModified;
  QELGlobalUnlock(grown);
  return grown;
}
