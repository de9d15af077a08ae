#include "sketch/tools/tests/agent_mouse.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/view/window_stack.h"

namespace {
const char* kClass = "VokaAgentMouseCanvas";

// A sketch point as the client point the tracking loop maps back to it.
POINT Client(SkPoint p) {
  POINT q{p.x, p.y};
  QELVirtualToLocalPoint(&q);
  return q;
}

void SetKeys(uint32_t keys) {
  bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  if (shift != ((keys & kDragShift) != 0)) VokaAgentKey(VK_SHIFT, !shift);
  if (ctrl != ((keys & kDragCtrl) != 0)) VokaAgentKey(VK_CONTROL, !ctrl);
}
}  // namespace

AgentMouse::AgentMouse() = default;

AgentMouse::~AgentMouse() {
  Drain();
  if (own_ != 0) DestroyWindow(own_);
}

HWND AgentMouse::window() {
  // The current sketch window is the one the tools poll: it is made the
  // front window.
  if (QELWindowRecord* r = GetSketchWindow(); r && IsWindow(r->window)) {
    if (QELGetFrontWindow() != r->window) SetActiveWindow(r->window);
    return r->window;
  }
  if (HWND front = QELGetFrontWindow()) return front;
  if (own_ == 0) {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = kClass;
    RegisterClassA(&c);
    own_ = CreateWindowExA(0, kClass, "canvas", WS_POPUP | WS_VISIBLE, 0, 0, 20000, 20000, 0, 0, 0, nullptr);
    SetActiveWindow(own_);
  }
  return own_;
}

void AgentMouse::Drag(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys) {
  Drain();
  Post(points, keys);
}

// What a tool that did not track left of the last gesture is gone before
// the next one, as the window's event loop would have taken it.
void AgentMouse::Post(const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys) {
  HWND w = window();
  // Held as a tracking loop holds it, so that every message reaches the
  // window wherever the point lies.
  SetCapture(w);
  for (size_t i = 0; i < points.size(); ++i) {
    SetKeys(i < keys.size() ? keys[i] : 0);
    POINT c = Client(points[i]);
    if (i + 1 < points.size()) VokaAgentMouseMove(w, c.x, c.y);
    else VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT);
  }
  ReleaseCapture();
  // Key messages wait in the queue; the mouse messages carry the state.
  MSG m;
  while (PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

void AgentMouse::PressAndDrag(SkPoint press, const std::vector<SkPoint>& points, const std::vector<uint32_t>& keys) {
  Drain();
  HWND w = window();
  SetCapture(w);
  SetKeys(keys.empty() ? 0 : keys[0]);
  POINT c = Client(press);
  VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT);
  MSG m;
  while (PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) TranslateMessage(&m);
  PeekMessageA(&m, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
  Post(points, keys);
}

void AgentMouse::PressAndClick(SkPoint press, const std::vector<SkPoint>& clicks, bool doubleClick) {
  PressAndDrag(press, {press});
  HWND w = window();
  SetCapture(w);
  for (size_t i = 0; i < clicks.size(); ++i) {
    POINT c = Client(clicks[i]);
    VokaAgentMouseMove(w, c.x, c.y);
    VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT);
    VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT);
    if (doubleClick && i + 1 == clicks.size()) {
      // The second press counts as a double click while the window's
      // class asks for them.
      DWORD style = GetClassLongA(w, GCL_STYLE);
      SetClassLongA(w, GCL_STYLE, static_cast<LONG>(style | CS_DBLCLKS));
      VokaAgentMouseDown(w, c.x, c.y, VOKA_BUTTON_LEFT);
      VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT);
      SetClassLongA(w, GCL_STYLE, static_cast<LONG>(style));
    }
  }
  ReleaseCapture();
}

void AgentMouse::Drain() {
  SetKeys(0);
  MSG m;
  while (PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}
