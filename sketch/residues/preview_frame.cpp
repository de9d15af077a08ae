/*
 * Replaces a control's window procedure so that a callback runs once the control has handled
 * WM_PAINT itself. A map from window handle to the earlier procedure and the callback joins the
 * two halves: PaintAfterFrame fills it, and FrameProc looks up each message's window in it and
 * removes the entry when the window is destroyed.
 */
#include "sketch/residues/preview_frame.h"

#include "platform/platform.h"

#include <map>

namespace {

struct FrameHook {
  WNDPROC next;
  void (*paint)(QELWindowRecord*);
};

std::map<HWND, FrameHook>& Hooks() {
  static std::map<HWND, FrameHook> hooks;
  return hooks;
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = Hooks().find(frame);
  if (found == Hooks().end()) return DefWindowProcA(frame, message, wparam, lparam);
  // A copy, because WM_NCDESTROY erases the entry while its next procedure is still needed for the
  // call below.
  FrameHook hook = found->second;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.next));
    Hooks().erase(found);
  }
  LRESULT result = CallWindowProcA(hook.next, frame, message, wparam, lparam);
  if (message == WM_PAINT && hook.paint) {
    if (QELWindowRecord* d = qelRecordOfWindow(GetParent(frame))) hook.paint(d);
  }
  return result;
}

}  // namespace

void PaintAfterFrame(HWND frame, void (*paint)(QELWindowRecord* dialog)) {
  if (!frame) return;
  auto found = Hooks().find(frame);
  if (found != Hooks().end()) {
    found->second.paint = paint;
    return;
  }
  auto next = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  if (!next) return;
  Hooks()[frame] = FrameHook{next, paint};
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProc));
}
