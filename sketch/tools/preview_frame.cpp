// Previews drawn when their frame control paints.
#include "sketch/tools/preview_frame.h"

#include "core/framework/window_table.h"
#include "platform/windows.h"

#include <vector>

namespace {

struct Frame {
  HWND window;
  WNDPROC proc;
  PreviewDrawer draw;
};
// One entry per subclassed frame. Adding or erasing an entry can move the others, so a pointer
// from Find must not be kept across either.
std::vector<Frame> g_frames;

Frame* Find(HWND window) {
  for (Frame& f : g_frames)
    if (f.window == window) return &f;
  return nullptr;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Frame* f = Find(window);
  if (f == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  // Both are copied out before any call, because the procedure or the drawer may register another
  // frame and leave f dangling.
  WNDPROC proc = f->proc;
  PreviewDrawer draw = f->draw;
  // This is the last message a window gets: the earlier procedure is put back and the entry
  // dropped before the message is passed on through the copy.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    g_frames.erase(g_frames.begin() + (f - g_frames.data()));
    return CallWindowProcA(proc, window, message, wparam, lparam);
  }
  // The frame paints itself first, so the preview lands on top of it.
  LRESULT result = CallWindowProcA(proc, window, message, wparam, lparam);
  if (message == WM_PAINT && IsWindowVisible(window))
    if (QELWindowRecord* d = qelRecordOfWindow(GetParent(window))) draw(d);
  return result;
}

}  // namespace

void DrawPreviewWhenFramePaints(HWND frame, PreviewDrawer draw) {
  if (frame == 0 || draw == nullptr) return;
  // A known frame only changes its drawer. Subclassing it again would store FrameProc as its own
  // earlier procedure, and each message would then recurse without end.
  if (Frame* f = Find(frame)) {
    f->draw = draw;
  } else {
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
    if (proc == nullptr) return;
    g_frames.push_back({frame, proc, draw});
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProc));
  }
  InvalidateRect(frame, nullptr, TRUE);
}

void DrawPreviewWhenFramePaints(QELWindowRecord* dialog, int32_t control, PreviewDrawer draw) {
  if (dialog != nullptr) DrawPreviewWhenFramePaints(GetDlgItem(dialog->window, control), draw);
}
