// The text tool: a click on a text edits it in place, a click on a box or
// table edits its label or column header, elsewhere a new text starts
// (sized by a drag, or sizing itself after a mere click). The edit ends
// through the browse layer, which calls FinishTextObject or
// DeleteEditedTextObject.
#include "base/formedit/object_commands.h"

#include "base/formedit/form_rulers.h"
#include "base/formedit/table_editing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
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
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/form_font.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "core/drawing/drawing_layer.h"
#include "core/textedit/in_place_edit.h"

#include <cstdint>

namespace {

// The index is a position in the form and stays valid only while no other object is removed or
// reordered. At -1 no edit is running, and both ending functions return at once.
struct TextEdit {
  int32_t index = -1;  // the text object being edited
  RECT rect{};
  // At 0xC000 the text sizes itself, and FinishTextObject fits the object to the typed text. With
  // other values the object keeps its rectangle.
  uint32_t flags = 0;
};

// The click and the two ending functions share this one state, so only one text object can be in
// edit at a time.
TextEdit& Edit() {
  static TextEdit e;
  return e;
}

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// The topmost box or table box under the point, -1 when none.
int32_t FindBoxOrTableAtPoint(FormRecord* form, POINT p) {
  for (int32_t i = form->count - 1; i >= 0; --i) {
    const FormObject* o = FormObjAt(form, i);
    if ((o->kind == kObjBox || o->kind == kObjTable) && PtInRect(&o->outer, p)) return i;
  }
  return -1;
}

// A rectangle that lies wholly outside the form area comes back empty, because IntersectRect
// clears its result when the two do not meet. Without a window record the rectangle stays as it
// was.
void ClipToFormArea(RECT* r) {
  FormWindowRecord* record = PushFormWindow(GetCurFormWindow());
  if (record != nullptr) IntersectRect(r, r, &record->formArea);
  PopFormWindow(record);
}

}  // namespace

void TextToolClick(QELWindowRecord* window, POINT point, QELGlobalHandle handle) {
  if (handle == 0) return;
  FormRecord* form = Lock(handle);
  // The object search gets a copy, so the click point is still at hand for the box search and for
  // the new text.
  POINT at = point;
  int32_t index = DoFormObjs(form, 35, 0, &at);
  if (index < 0) {
    int32_t found = FindBoxOrTableAtPoint(form, point);
    if (found >= 0) {
      FormObject* o = FormObjAt(form, found);
      int32_t column = o->kind == kObjTable ? FindTableColumnAt(o, point) : -1;
      QELGlobalUnlock(handle);
      BeginFormObjEdit(o, IsQueryMode(CurrentFormMode()), found, column, 0);
      return;
    }
    QELGlobalUnlock(handle);
    RECT r{};
    POINT end = point;
    // These flags stand for a text whose rectangle was dragged. They are replaced below when
    // tracking reports that no rectangle was drawn.
    uint32_t flags = 0x2000;
    if (!TrackNewObjRect(kObjText, &end, &r, 0, 1)) {
      char face[40] = "";
      // Sizes are in tenths of a point, so the starting value of 120 is 12 points.
      int32_t size = 120;
      uint8_t style = 0;
      QELEditTextGetDefaultStyle(face, &size, &style);
      int32_t ascent = DeciPointsToPixels(size);
      ascent = QELYVirtual(ascent);
      POINT p = point;
      SnapToRuler(&p);
      // The square stands on the click point and is as high and wide as the font size. With p at
      // (500, 1000) and 160 virtual units, r is {500, 840, 660, 1000}.
      r = {p.x, p.y - ascent, p.x + ascent, p.y};
      // A point above the form's top edge would put the whole square out of sight. The shift moves
      // its bottom to two pixels below the edge: from a bottom of -30 it is 30 plus those two
      // pixels.
      if (p.y < 0) OffsetRect(&r, 0, -r.bottom + QELYVirtual(2));
      flags = 0xC000;
    }
    ClipToFormArea(&r);
    form = Lock(handle);
    int32_t added = -1;
    QELGlobalHandle grown = form->count > form->capacity ? 0 : handle;
    QELGlobalUnlock(handle);
    if (grown == 0) grown = GrowForm(handle, 1);
    if (grown == 0) return;
    form = Lock(grown);
    // A failed add is turned into -1, so the code below can still hand a grown form to the window
    // before it gives up.
    if (AddFormObj(form, kObjText, &r, &added, 0) == nullptr) added = -1;
    QELGlobalUnlock(grown);
    if (grown != handle) {
      // The window shows the grown form from now on.
      FormWindowRecord* record = PushFormWindow(window);
      // The record is changed only if it still shows the form that was replaced, so a window that
      // has moved on to another form keeps it.
      if (record != nullptr && record->form == handle) record->form = grown;
      PopFormWindow(record);
      SetCurForm(grown);
    }
    if (added < 0) return;
    // The edit is noted before the editor opens, because the ending functions find their object
    // through this index alone.
    Edit() = {added, r, flags};
    // The font has to be set before the editor is created. If the setting is missing, the style
    // already in force stays.
    if (const auto* font = static_cast<const FormFont*>(GetSettingPtr(kSetTextFont)))
      QELEditTextStyle(font->face, font->size, static_cast<uint8_t>(font->style));
    CreateInPlaceTextEdit(window, &r, 0, 17, flags);
    return;
  }
  FormObject* o = FormObjAt(form, index);
  RECT r = o->outer;
  // An existing text goes on sizing itself only if it did so before. One with a dragged rectangle
  // gets 0 and keeps its size when the edit ends.
  uint32_t flags = o->data != 0 && QELEditTextGetFlags(o->data) == 0xC000 ? 0xC000 : 0;
  EditTextHandle text = o->data;
  // The text goes to the editor, and the object lets go of it. Otherwise FinishTextObject would
  // find an old handle here and delete it when the editor returns a different one.
  o->data = 0;
  QELGlobalUnlock(handle);
  ClipToFormArea(&r);
  Edit() = {index, r, flags};
  CreateInPlaceTextEdit(window, &r, text, 17, 0);
}

void FinishTextObject(QELGlobalHandle handle, QELGlobalHandle text, int32_t set, int32_t mode, int32_t width,
                      int32_t height) {
  TextEdit& e = Edit();
  if (handle == 0 || e.index < 0) return;
  FormRecord* form = Lock(handle);
  if (e.index < form->count) {
    FormObject* o = FormObjAt(form, e.index);
    // The editor may return the very handle the object holds, and deleting it then would leave the
    // object with a dead text.
    if (o->data != 0 && o->data != text) QELEditTextDelete(o->data);
    o->data = text;
    if (e.flags == 0xC000) {
      // Width and height come in pixels and are converted to virtual units. The left top corner
      // stays put, so the text grows to the right and downward.
      o->coords.right = o->coords.left + QELXVirtual(width);
      o->coords.bottom = o->coords.top + QELYVirtual(height);
      // Hit tests use the outer rectangle, so it must follow each change of the coordinates.
      CalcObjOuterRect(&o->outer, &o->coords, 0);
    }
    InvalidateFormObj(o, 1);
    SelectFormObj(o, set, mode);
    o->flags |= kObjModified;
  }
  QELGlobalUnlock(handle);
  // A second ending call for the same edit finds -1 and does nothing.
  e.index = -1;
}

int32_t IsTextToolEditing() { return Edit().index >= 0 ? 1 : 0; }

void DeleteEditedTextObject(QELGlobalHandle handle) {
  TextEdit& e = Edit();
  if (handle == 0 || e.index < 0) return;
  FormRecord* form = Lock(handle);
  if (e.index < form->count) {
    FormObject* o = FormObjAt(form, e.index);
    FreeFormObjData(o);
    // The area is marked for repainting while the object still exists. After CompactForm this slot
    // may hold another object or none.
    InvalidateFormObj(o, 1);
    // The assignment drops the other flags too, selection included, and leaves just the mark for
    // removal.
    o->flags = kObjRemoved;
    CompactForm(form);
    form->flags |= kFormModified;
  }
  QELGlobalUnlock(handle);
  e.index = -1;
}
