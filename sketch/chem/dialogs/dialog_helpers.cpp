#include "sketch/chem/dialogs/dialog_helpers.h"

#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/view/geometry_ops.h"

#include <vector>

namespace {

struct FrameHook {
  HWND frame;
  WNDPROC frameProc;
  void (*redraw)(QELWindowRecord*);
};

std::vector<FrameHook>& FrameHooks() {
  static std::vector<FrameHook> hooks;
  return hooks;
}

FrameHook* HookOf(HWND frame) {
  for (FrameHook& h : FrameHooks())
    if (h.frame == frame) return &h;
  return nullptr;
}

LRESULT CALLBACK HookedFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  FrameHook* hook = HookOf(frame);
  if (!hook) return DefWindowProcA(frame, message, wparam, lparam);
  WNDPROC proc = hook->frameProc;
  void (*redraw)(QELWindowRecord*) = hook->redraw;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    std::vector<FrameHook>& hooks = FrameHooks();
    for (size_t k = 0; k < hooks.size(); ++k)
      if (hooks[k].frame == frame) {
        hooks.erase(hooks.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    return CallWindowProcA(proc, frame, message, wparam, lparam);
  }
  LRESULT result = CallWindowProcA(proc, frame, message, wparam, lparam);
  if (message == WM_PAINT && redraw && IsWindowVisible(frame))
    if (QELWindowRecord* d = qelRecordOfWindow(GetParent(frame))) redraw(d);
  return result;
}

}  // namespace

void EnableDlgControl(QELWindowRecord* d, int32_t id, bool on) {
  if (HWND h = d ? GetDlgItem(d->window, id) : 0) EnableWindow(h, on ? TRUE : FALSE);
}

void RedrawAfterFramePaints(QELWindowRecord* d, int32_t id, void (*redraw)(QELWindowRecord*)) {
  HWND frame = d ? GetDlgItem(d->window, id) : 0;
  if (!frame) return;
  if (FrameHook* hook = HookOf(frame)) {
    hook->redraw = redraw;
    return;
  }
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  if (!proc) return;
  FrameHooks().push_back({frame, proc, redraw});
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedFrameProc));
}

void ScaleSgroupBrackets(Sketch* s, int32_t g, double height) {
  for (int32_t i = 0; i < SkGetSgroupBracketCount(s, g); ++i) {
    SkRect b;
    SkGetSgroupBracket(s, g, i, &b);
    double len = CoordDistance(b.left, b.top, b.right, b.bottom);
    if (len <= 0) continue;
    SkRect out;
    ScaleBracket(height / len, b, &out);
    SkSetSgroupBracket(s, g, i, out);
  }
}
