/*
 * Subclasses a frame control so that a callback draws over it after its own painting.
 * DrawPreviewWhenFramePaints records the frame's earlier window procedure in g_hooked and installs
 * FrameProc, which forwards messages to that procedure and calls draw after WM_PAINT. The entry
 * goes when the frame is destroyed.
 */
#include "sketch/chem/dialogs/preview_frame_paint.h"

#include "core/framework/window_table.h"

#include <vector>

namespace {

struct Hooked {
  HWND frame;
  WNDPROC before;
  void (*draw)(QELWindowRecord*);
};

// One entry per frame window; a window that reuses a handle replaces its
// entry when it is hooked.
std::vector<Hooked> g_hooked;

Hooked* Find(HWND frame) {
  for (Hooked& h : g_hooked)
    if (h.frame == frame) return &h;
  return nullptr;
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  Hooked* h = Find(frame);
  if (!h) return DefWindowProcA(frame, message, wparam, lparam);
  // Copied out of the entry, because the calls below may hook another frame and move the vector's
  // storage.
  WNDPROC before = h->before;
  void (*draw)(QELWindowRecord*) = h->draw;
  if (message == WM_NCDESTROY) {
    g_hooked.erase(g_hooked.begin() + (h - g_hooked.data()));
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(before));
    return CallWindowProcA(before, frame, message, wparam, lparam);
  }
  LRESULT result = CallWindowProcA(before, frame, message, wparam, lparam);
  // The page is looked up at each paint, and nothing is drawn when the parent has no record.
  if (message == WM_PAINT)
    if (QELWindowRecord* page = qelRecordOfWindow(GetParent(frame))) draw(page);
  return result;
}

}  // namespace

void DrawPreviewWhenFramePaints(QELWindowRecord* page, int32_t control, void (*draw)(QELWindowRecord* page)) {
  if (!page || !draw) return;
  HWND frame = GetDlgItem(page->window, control);
  if (frame == 0) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  // Recording FrameProc as the earlier procedure would make it call itself without end.
  if (current != FrameProc) {
    if (Hooked* stale = Find(frame)) *stale = {frame, current, draw};
    else g_hooked.push_back({frame, current, draw});
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProc));
  } else if (Hooked* h = Find(frame)) {
    h->draw = draw;
  }
  InvalidateRect(frame, nullptr, TRUE);
}
