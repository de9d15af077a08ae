// Object > Align: the selected objects lined up at the sides or centres
// of the union of their outer rectangles, after the Alignment Options
// dialog with a preview of three boxes.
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
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kAlignDialog = 4518;
constexpr int32_t kPreviewControl = 16;
constexpr int32_t kPreviewWidth = 150;
constexpr int32_t kPreviewHeight = 90;

struct AlignChoices {
  int32_t horizontal = 7;
  int32_t vertical = 11;
  int32_t previewing = 0;  // set while the preview form is aligned
};

AlignChoices& Choices() {
  static AlignChoices c;
  return c;
}

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// The three boxes of the preview, offset by the control's top-left.
QELGlobalHandle MakePreviewForm(int32_t x, int32_t y) {
  QELGlobalHandle handle = NewEmptyForm(3);
  if (handle == 0) return 0;
  FormRecord* form = Lock(handle);
  const RECT boxes[3] = {{10, 70, 30, 80}, {50, 45, 80, 60}, {100, 10, 140, 40}};
  for (RECT r : boxes) {
    OffsetRect(&r, x, y);
    // Texts without text stand for the boxes: the preview shows only
    // their rectangles.
    if (FormObject* o = AddFormObj(form, kObjText, &r, nullptr, 0)) {
      o->penWidth = 0;
      o->outer = r;
    }
  }
  QELGlobalUnlock(handle);
  return handle;
}

// The radio button checked in a group, or the group's first.
int32_t CheckedIn(HWND dialog, int32_t first, int32_t last) {
  for (int32_t b = first; b <= last; ++b)
    if (IsDlgButtonChecked(dialog, b)) return b;
  return first;
}

// Paints the preview into the control: the area erased and framed, the
// three boxes aligned as the dialog's buttons choose now.
void PaintPreview(HWND control, HDC dc) {
  HWND dialog = GetParent(control);
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  QELGlobalHandle preview = MakePreviewForm(0, 0);
  if (preview == 0) return;
  AlignChoices kept = Choices();
  Choices().horizontal = CheckedIn(dialog, 7, 10);
  Choices().vertical = CheckedIn(dialog, 11, 14);
  Choices().previewing = 1;
  FormRecord* form = Lock(preview);
  RECT target{};
  DoFormObjs(form, 5, 0, &target);
  for (int32_t i = 0; i < form->count; ++i) AlignFormObj(FormObjAt(form, i), &target);
  Choices() = kept;
  HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
  SelectClipRgn(dc, clip);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The preview's boxes span 150 x 90 units; they are shown whole, scaled
  // into the control, which is lower than that in pixels.
  double scale = std::min((area.right - area.left - 2) / double(kPreviewWidth),
                          (area.bottom - area.top - 2) / double(kPreviewHeight));
  auto at = [scale](int32_t v) { return static_cast<int>(v * scale + 0.5); };
  for (int32_t i = 0; i < form->count; ++i) {
    const RECT& r = FormObjAt(form, i)->coords;
    Rectangle(dc, at(r.left), at(r.top), at(r.right) + 1, at(r.bottom) + 1);
  }
  SelectObject(dc, brush);
  SelectClipRgn(dc, 0);
  DeleteObject(clip);
  QELGlobalUnlock(preview);
  FreeForm(preview);
}

WNDPROC g_previewBase = nullptr;

// The preview control paints the preview itself, so that no repaint of the
// control covers it.
LRESULT CALLBACK PreviewProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    PaintPreview(control, dc);
    EndPaint(control, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return g_previewBase != nullptr ? CallWindowProcA(g_previewBase, control, message, wparam, lparam)
                                  : DefWindowProcA(control, message, wparam, lparam);
}

void RedrawPreview(QELWindowRecord* dialog) {
  HWND control = GetDlgItem(dialog->window, kPreviewControl);
  if (control == 0) return;
  InvalidateRect(control, nullptr, FALSE);
  UpdateWindow(control);
}

int32_t AlignDlgProc(QELEvent* e) {
  AlignChoices& c = Choices();
  if (e->message == WM_INITDIALOG) {
    CheckRadioButton(e->record->window, 7, 10, c.horizontal);
    CheckRadioButton(e->record->window, 11, 14, c.vertical);
    HWND control = GetDlgItem(e->record->window, kPreviewControl);
    if (control != 0) {
      g_previewBase = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewProc)));
    }
    RedrawPreview(e->record);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id >= 7 && id <= 14) {
    if (id <= 10) CheckRadioButton(e->record->window, 7, 10, id);
    else CheckRadioButton(e->record->window, 11, 14, id);
    RedrawPreview(e->record);
    return 1;
  }
  if (id == IDOK || id == IDCANCEL) {
    if (id == IDOK) {
      c.horizontal = CheckedIn(e->record->window, 7, 10);
      c.vertical = CheckedIn(e->record->window, 11, 14);
    }
    QELEndDialog(e->record, id == IDOK ? 1 : 0);
    return 1;
  }
  return 0;
}

}  // namespace

void SetAlignChoicesForTest(int32_t horizontal, int32_t vertical) {
  Choices().horizontal = horizontal;
  Choices().vertical = vertical;
}

void AlignFormObj(FormObject* object, const RECT* target) {
  if (object == nullptr || target == nullptr) return;
  const AlignChoices& c = Choices();
  const RECT& o = object->outer;
  int32_t dx = 0;
  int32_t dy = 0;
  if (c.horizontal == 8) dx = target->left - o.left;
  else if (c.horizontal == 9) dx = (target->left + target->right) / 2 - (o.left + o.right) / 2;
  else if (c.horizontal == 10) dx = target->right - o.right;
  if (c.vertical == 12) dy = target->top - o.top;
  else if (c.vertical == 13) dy = (target->top + target->bottom) / 2 - (o.top + o.bottom) / 2;
  else if (c.vertical == 14) dy = target->bottom - o.bottom;
  if (dx == 0 && dy == 0) return;
  if (c.previewing) {
    OffsetRect(&object->coords, dx, dy);
    OffsetRect(&object->outer, dx, dy);
    return;
  }
  InvalidateFormObj(object, 1);
  MoveFormObj(object, dx, dy);
  InvalidateFormObj(object, 1);
}

void AlignFormObjToRect(FormObject* object, const RECT* rect) { AlignFormObj(object, rect); }

void AlignCommand(QELWindowRecord* window, QELGlobalHandle handle) {
  if (handle == 0) return;
  if (QELDialogBox(window, kAlignDialog, AlignDlgProc) != 1) return;
  FormRecord* form = Lock(handle);
  RECT target{};
  if (DoFormObjs(form, 5, kObjSelected | kObjTablePartSelected, &target) > 0)
    DoFormObjs(form, 37, kObjSelected | kObjTablePartSelected, &target);
  QELGlobalUnlock(handle);
}
