// Moving and sizing a window from the keyboard (the window menu's Move and
// Size): a modal loop in which the arrow keys move the window, or the
// edges they picked, by a step (the window hears each step first and may
// change it); Enter or a click keeps the new rectangle
// and Escape puts the old one back. When nothing can arrive any more
// (nobody at the keyboard) the loop ends as if Escape had been pressed.
#include "platform/gdi.h"
#include "window_internal.h"

#include <algorithm>

namespace voka {
namespace {

constexpr int kStep = 8;  // pixels per arrow press

struct MoveSize {
  HWND hwnd = 0;
  bool size = false;
  RECT old_rect{};  // in the parent's client coordinates
  RECT rect{};
  int h_edge = 0;  // sizing: -1 left edge, 1 right edge, 0 none picked yet
  int v_edge = 0;  // sizing: -1 top edge, 1 bottom edge
  bool done = false;
  bool keep = false;
};

void Apply(MoveSize* s, const RECT& r) {
  s->rect = r;
  SetWindowPos(s->hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (s->size ? 0 : SWP_NOSIZE));
}

// The rectangle after an arrow key; sizing keeps within the window's
// tracking limits.
RECT Step(MoveSize* s, UINT vk) {
  int dx = vk == VK_LEFT ? -kStep : vk == VK_RIGHT ? kStep : 0;
  int dy = vk == VK_UP ? -kStep : vk == VK_DOWN ? kStep : 0;
  RECT r = s->rect;
  if (!s->size) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  // The first arrow along an axis picks the edge that moves; later ones
  // along that axis move it.
  if (dx != 0 && s->h_edge == 0) {
    s->h_edge = dx < 0 ? -1 : 1;
    return r;
  }
  if (dy != 0 && s->v_edge == 0) {
    s->v_edge = dy < 0 ? -1 : 1;
    return r;
  }
  Window* w = WinGet(s->hwnd);
  MINMAXINFO mm{};
  if (w != nullptr) WinMinMaxInfo(w, &mm);
  int min_w = std::max<int>(1, mm.ptMinTrackSize.x), min_h = std::max<int>(1, mm.ptMinTrackSize.y);
  int max_w = mm.ptMaxTrackSize.x > 0 ? mm.ptMaxTrackSize.x : 1 << 15;
  int max_h = mm.ptMaxTrackSize.y > 0 ? mm.ptMaxTrackSize.y : 1 << 15;
  if (dx != 0) {
    if (s->h_edge < 0) r.left = std::clamp(r.left + dx, r.right - max_w, r.right - min_w);
    else r.right = std::clamp(r.right + dx, r.left + min_w, r.left + max_w);
  }
  if (dy != 0) {
    if (s->v_edge < 0) r.top = std::clamp(r.top + dy, r.bottom - max_h, r.bottom - min_h);
    else r.bottom = std::clamp(r.bottom + dy, r.top + min_h, r.top + max_h);
  }
  return r;
}

// The window hears where it is going (WM_MOVING, or WM_SIZING with the
// edges that move) and may change it.
RECT Ask(MoveSize* s, RECT r) {
  Window* w = WinGet(s->hwnd);
  POINT o = {0, 0};
  if (w != nullptr && w->IsChildStyle()) ClientToScreen(w->parent, &o);
  OffsetRect(&r, o.x, o.y);
  WPARAM edge = 0;
  if (s->size) {
    edge = static_cast<WPARAM>((s->v_edge < 0 ? WMSZ_TOP : s->v_edge > 0 ? WMSZ_BOTTOM : 0) +
                               (s->h_edge < 0 ? WMSZ_LEFT : s->h_edge > 0 ? WMSZ_RIGHT : 0));
  }
  SendMessageA(s->hwnd, s->size ? WM_SIZING : WM_MOVING, edge, reinterpret_cast<LPARAM>(&r));
  OffsetRect(&r, -o.x, -o.y);
  return r;
}

void Key(MoveSize* s, UINT vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      RECT r = Step(s, vk);
      if (EqualRect(&r, &s->rect)) break;  // an edge picked, nothing moved yet
      r = Ask(s, r);
      if (IsWindow(s->hwnd)) Apply(s, r);
      break;
    }
    case VK_RETURN:
      s->keep = true;
      s->done = true;
      break;
    case VK_ESCAPE:
      s->done = true;
      break;
    default:
      break;
  }
}

bool IsMouse(UINT msg) {
  return (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK);
}

bool IsPress(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_NCLBUTTONDOWN ||
         msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN;
}

}  // namespace

void WinKeyboardMoveSize(HWND hwnd, bool size) {
  Window* w = WinGet(hwnd);
  if (w == nullptr || IsZoomed(hwnd) || (size && (IsIconic(hwnd) || !(w->style & WS_THICKFRAME)))) return;
  MoveSize s;
  s.hwnd = hwnd;
  s.size = size;
  s.old_rect = w->rect;
  s.rect = w->rect;
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  VokaPushIdleHandler(
      [](void* c) {
        static_cast<MoveSize*>(c)->done = true;  // Escape: the old rectangle stays
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
      },
      &s);
  while (!s.done && IsWindow(hwnd)) {
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) break;  // left queued for the loops outside
    PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      Key(&s, static_cast<UINT>(m.wParam));
      continue;
    }
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR || m.message == WM_SYSCHAR)
      continue;
    if (IsMouse(m.message)) {
      if (IsPress(m.message)) {
        s.keep = true;
        s.done = true;
      }
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  VokaPopIdleHandler();
  if (!IsWindow(hwnd)) return;
  if (!s.keep) Apply(&s, s.old_rect);
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace voka
