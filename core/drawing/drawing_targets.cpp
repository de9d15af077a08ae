// The stack of drawing targets.
#include "core/drawing/drawing_targets.h"

#include "core/drawing/drawing_layer.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include <cstring>

namespace {

// Keeps a stack of windows being drawn to, so that drawing code can interrupt other drawing and
// return to it. A push gets a DC from a pending paint, from a lower entry of the same window, or
// from GetDC; the pop must undo exactly that, told apart by saved_dc and release_dc. The live
// values sit in the window record and are copied into its entry here only when another push covers
// it. Pushes, pops and paints do nothing while a printer DC exists.
struct TargetEntry {
  QELRecordHead head;
  QELPenState pen;
  int saved_dc;  // the DC is shared with a lower entry of the same window
};

TargetEntry g_stack[kQELTargetDepth];
// Index of the top entry; -1 means the stack is empty.
int32_t g_top = -1;
QELWindowRecord* g_current = nullptr;

bool Printing() { return QELGetPrinterDC() != 0; }

void CopyHead(QELRecordHead* head, const QELWindowRecord& r) {
  head->window = r.window;
  head->current_dc = r.current_dc;
  head->release_dc = r.release_dc;
  head->paint_dc = r.paint_dc;
  head->paint = r.paint;
  head->index = r.index;
  head->flags = r.flags;
}

void RestoreHead(QELWindowRecord* r, const QELRecordHead& head) {
  // The scroll flags come from the live record, so changes made to them while another target was
  // on top survive the restore.
  uint32_t scroll = r->flags & (kQELVScroll | kQELHScroll);
  r->window = head.window;
  r->current_dc = head.current_dc;
  r->release_dc = head.release_dc;
  r->paint_dc = head.paint_dc;
  r->paint = head.paint;
  r->index = head.index;
  r->flags = (head.flags & ~(kQELVScroll | kQELHScroll)) | scroll;
}

}  // namespace

QELWindowRecord* qelCurrentTarget() { return g_current; }
int32_t qelTargetDepth() { return g_top + 1; }

int QELPushWindow(QELWindowRecord* record) {
  if (Printing() || record == nullptr || record->window == 0) return 0;
  if (g_top + 1 >= kQELTargetDepth) return 0;
  HDC dc = 0;
  bool shared = false;
  bool obtained = false;
  if (record->paint_dc != 0) {
    dc = record->paint_dc;
    // Taken only once: a nested push of the same window then finds it in the stack and shares it.
    record->paint_dc = 0;
  } else {
    // Searches from the top down, so the most recent entry for the window supplies the DC.
    for (int32_t i = g_top; i >= 0; --i) {
      if (g_stack[i].head.window == record->window) {
        dc = record->current_dc != 0 ? record->current_dc : g_stack[i].head.current_dc;
        break;
      }
    }
    if (dc != 0) {
      // Stock objects go in before SaveDC, so the saved state names no pen or brush that may be
      // deleted before the pop restores it.
      QELSelectNeutralObjects(dc);
      SaveDC(dc);
      QELResetDC(dc);
      shared = true;
    } else {
      dc = GetDC(record->window);
      obtained = dc != 0;
    }
  }
  if (dc == 0) return 0;
  // Saves the covered target's live fields and pen while g_top still points at its entry.
  if (g_current != nullptr && g_top >= 0) {
    CopyHead(&g_stack[g_top].head, *g_current);
    QELGetPenState(&g_stack[g_top].pen);
  }
  ++g_top;
  TargetEntry& e = g_stack[g_top];
  e = TargetEntry{};
  e.head.window = record->window;
  e.head.current_dc = dc;
  e.head.index = record->index;
  e.saved_dc = shared ? 1 : 0;
  // Must come before QELSetTargetWindow, which takes the DC from the record.
  record->current_dc = dc;
  QELSetTargetWindow(record);
  // Set only for a DC from GetDC, the one kind that the pop has to release. A paint DC is left to
  // EndPaint.
  record->release_dc = obtained ? dc : 0;
  record->flags &= ~kQELVirtualOn;
  g_current = record;
  QELResetPenAndFill();
  return 1;
}

void QELPopWindow() {
  if (Printing() || g_current == nullptr || g_top < 0) return;
  QELWindowRecord* record = g_current;
  record->flags &= ~kQELVirtualOn;
  if (g_stack[g_top].saved_dc) {
    RestoreDC(record->current_dc, -1);
  } else if (record->release_dc != 0) {
    // Drops the realized objects while the DC is still valid, then lets go of it.
    QELClearTarget();
    ReleaseDC(record->window, record->release_dc);
    record->current_dc = 0;
  }
  record->release_dc = 0;
  --g_top;
  QELWindowRecord* restored = nullptr;
  if (g_top >= 0) {
    // Looked up again by index rather than by a kept pointer; if no record is found, there is no
    // current target afterwards.
    restored = QELGetWindowRecord(g_stack[g_top].head.index);
    if (restored != nullptr) RestoreHead(restored, g_stack[g_top].head);
  }
  g_current = restored;
  // Needs the DC that RestoreHead has just put back. It also resets pen and mapping, so both are
  // reapplied only after it.
  QELSetTargetWindow(restored);
  if (restored != nullptr) {
    QELSetPen(&g_stack[g_top].pen);
    if (restored->flags & kQELVirtualOn) QELSetVirtualOn();
  }
}

void QELBeginPaint(QELWindowRecord* record, RECT* paint_rect) {
  if (Printing() || record == nullptr || record->window == 0) return;
  record->paint_dc = BeginPaint(record->window, &record->paint);
  RECT r = record->paint.rcPaint;
  QELPushWindow(record);
  // Follows the push, which turns the mapping off, so the pixel taken off is a device pixel like
  // rcPaint's units.
  MSToQELRect(&r);
  if (paint_rect != nullptr) *paint_rect = r;
}

void QELEndPaint(QELWindowRecord* record) {
  if (Printing() || record == nullptr || record->window == 0) return;
  // The target is cleared before EndPaint takes the DC away. The record should be the current
  // target, since QELPopWindow pops whatever is on top.
  QELClearTarget();
  EndPaint(record->window, &record->paint);
  record->current_dc = 0;
  record->paint_dc = 0;
  QELPopWindow();
}

int QELInvalidateRect(const RECT* rect, int erase) {
  if (Printing() || g_current == nullptr || g_current->window == 0) return 0;
  if (rect == nullptr) return InvalidateRect(g_current->window, nullptr, erase) ? 1 : 0;
  RECT r = *rect;
  // The extra pixel is added in current units before the conversion, because InvalidateRect
  // expects exclusive client pixels.
  QELToMSRect(&r);
  if (QELIsVirtualOn()) QELVirtualToLocalRect(&r);
  return InvalidateRect(g_current->window, &r, erase) ? 1 : 0;
}

void QELInvalidateControl(QELWindowRecord* record, int32_t control_id, int erase) {
  if (record == nullptr || record->window == 0) return;
  HWND control = GetDlgItem(record->window, control_id);
  if (control != 0) InvalidateRect(control, nullptr, erase);
}

// Only stores the rectangles and moves the origin to the virtual corner; QELSetVirtualOn puts them
// into effect.
void QELSetVirtualCoords(QELWindowRecord* record, const RECT* local, const RECT* virtual_rect) {
  if (record == nullptr || local == nullptr || virtual_rect == nullptr) return;
  record->local_rect = *local;
  record->virtual_rect = *virtual_rect;
  record->origin_x = virtual_rect->left;
  record->origin_y = virtual_rect->top;
  record->flags |= kQELVirtualCoordsSet;
}

void QELSetWindowOrigin(QELWindowRecord* record, int32_t x, int32_t y) {
  if (record == nullptr) return;
  record->origin_x = x;
  record->origin_y = y;
  if (record->flags & kQELVirtualOn) QELApplyWindowOrigin(x, y);
}

void QELGetWindowOrigin(QELWindowRecord*, int32_t* x, int32_t* y) {
  // Read from the drawing DC, not from the record, so it is the origin in force; 0,0 when there is
  // no DC.
  POINT origin{0, 0};
  HDC dc = qelGetDrawingDC();
  if (dc != 0) GetWindowOrgEx(dc, &origin);
  if (x != nullptr) *x = origin.x;
  if (y != nullptr) *y = origin.y;
}

QELWindowRecord* QELSetVirtualOn() {
  QELWindowRecord* record = g_current;
  if (record == nullptr) return nullptr;
  // While printing, the DC mapping is left alone and only the flag is set.
  if (!Printing()) {
    QELSetMapping(&record->local_rect, &record->virtual_rect);
    QELApplyWindowOrigin(record->origin_x, record->origin_y);
  }
  record->flags |= kQELVirtualOn;
  return record;
}

void QELSetVirtualOff() {
  QELResetMapping();
  if (g_current != nullptr) g_current->flags &= ~kQELVirtualOn;
}
