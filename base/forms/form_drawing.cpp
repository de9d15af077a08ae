// Drawing a whole form and each kind of object. Objects are drawn in array
// order, each clipped so that it never paints over a later object, so a
// repaint of one area draws each pixel once.
#include "base/forms/form_drawing.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_screen.h"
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
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/styledtext/edit_text_layout.h"

#include <cstdint>

namespace {

// The yes-or-no answer of IsQueryMode doubles as a data set number: query mode draws set 1, any
// other mode set 0.
int32_t DataSetOfMode(int32_t mode) { return IsQueryMode(mode); }

bool Meets(const RECT& a, const RECT& b) {
  RECT r;
  return QELIntersectRect(&r, &a, &b) != 0;
}

// Pulls each side in by one QELXVirtual or QELYVirtual unit, so that objects which only touch or
// share a border do not clip each other. With units of 1, spans 10 to 20 and 20 to 30 become 11 to
// 19 and 21 to 29, which do not meet.
RECT Shrunk(const RECT& r) {
  int32_t px = QELXVirtual(1), py = QELYVirtual(1);
  return RECT{r.left + px, r.top + py, r.right - px, r.bottom - py};
}

}  // namespace

void ClipToFormObj(FormRecord* form, int32_t index) {
  FormObject* object = FormObjAt(form, index);
  if (object->kind == kObjBox || object->kind == kObjTable) QELIntersectClipRect(&object->outer);
  RECT mine = Shrunk(object->outer);
  for (int32_t j = index + 1; j < form->count; ++j) {
    FormObject* later = FormObjAt(form, j);
    // A later line cuts nothing out: its rectangle can be mostly empty, and excluding it would
    // leave a hole in what lies beneath.
    if (later->kind == kObjLine || (later->flags & kObjRemoved)) continue;
    RECT theirs = Shrunk(later->outer);
    if (Meets(mine, theirs)) QELExcludeClipRect(&theirs);
  }
}

void DrawForm(QELGlobalHandle handle, const RECT* clip, int32_t mode, int32_t marks) {
  SetSelHandleSize(mode == kModeForms ? 0 : 1);
  auto* form = handle ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (!form) return;
  int32_t set = DataSetOfMode(mode);
  int32_t drawMode = mode == kModeForms ? 4 : 3;
  for (int32_t i = 0; i < form->count; ++i) {
    // The clip area is taken before and put back after each object, so the cuts made for one
    // object do not carry over to the next.
    QELGetClipArea(nullptr);
    ClipToFormObj(form, i);
    DrawFormObj(FormObjAt(form, i), set, clip, drawMode);
    QELSetClipArea(nullptr);
  }
  // The marks come after the loop, when the clipping of single objects is gone, so no later object
  // can cover them.
  if (marks) DoFormObjs(form, 7, mode == kModeForms ? kObjSelected | kObjTablePartSelected : kObjCurrent, nullptr);
  QELGlobalUnlock(handle);
  if (mode == kModeForms) RedrawFocusFrame();
}

// Removed objects are skipped in every mode, hidden ones only in mode 3, so Forms mode, which
// DrawForm passes as 4, still shows them. A null clip means no area test.
void DrawFormObj(FormObject* object, int32_t set, const RECT* clip, int32_t mode) {
  if (!object || (object->flags & kObjRemoved)) return;
  if (mode == 3 && object->hidden) return;
  if (clip && !Meets(*clip, object->outer)) return;
  COLORREF savedColor = 0;
  QELGetPenColor(&savedColor);
  int32_t savedWidth = QELGetPenSize();
  switch (object->kind) {
    case kObjBox:
      DrawBox(object, set, mode);
      break;
    case kObjGroup:
      if (object->data) {
        auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
        // The drawing operation takes the mode as its one argument.
        int32_t drawMode = mode;
        // Nested objects are drawn through operation 0, which passes no clip rectangle and works
        // out the data set from the current form mode. A group is therefore redrawn whole once its
        // outer rectangle meets the clip.
        DoFormObjs(nested, 0, 0, &drawMode);
        QELGlobalUnlock(object->data);
      }
      break;
    case kObjTable:
      DrawTableBox(object, set, clip, mode);
      break;
    case kObjLine:
      QELPenSize(object->penWidth);
      QELPenStyle(static_cast<uint32_t>(object->penStyle));
      // In mode 1 the pen keeps the colour the caller set; EraseObjToBackground relies on this to
      // draw a line over in the background colour.
      if (mode != 1) QELSetPenColor(&object->penColor);
      QELMoveTo(object->coords.left, object->coords.top);
      QELLineTo(object->coords.right, object->coords.bottom);
      break;
    case kObjText:
    case kObjMeta:
      if (mode == 2) {
        QELFrameRect(&object->coords);
        break;
      }
      QELEraseRect(&object->coords);
      // The rectangle is already blank at this point, which is all that mode 1 needs.
      if (mode == 1 || !object->data) break;
      QELGetClipArea(nullptr);
      QELIntersectClipRect(&object->coords);
      QELSetPenColor(&object->penColor);
      if (object->kind == kObjMeta) QELDisplayMetafile(object->data, &object->coords);
      else QELDrawFormattedText(object->data, &object->coords);
      QELSetClipArea(nullptr);
      break;
    default:
      break;
  }
  QELPenSize(savedWidth);
  QELSetPenColor(&savedColor);
  QELPenStyle(0);
}

void EraseObjToBackground(FormObject* object, int32_t set) {
  COLORREF saved = 0, background = 0;
  QELGetPenColor(&saved);
  QELGetBackground(&background);
  QELSetPenColor(&background);
  QELFillAttribute(1, &background);
  // DrawFormObj restores the pen colour it found, here the background, so the caller's own colour
  // has to be put back afterwards.
  DrawFormObj(object, set, nullptr, 1);
  QELSetPenColor(&saved);
  InvalidateFormObj(object, 1);
}

void InvalidateFormObj(FormObject* object, int32_t erase) {
  if (!object) return;
  RECT r = object->outer;
  int32_t h = GetSelHandleSize();
  QELInsetRect(&r, h, h);
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  QELInvalidateRect(&r, erase);
}
