// Window and client rectangles, the fixed frame metrics, moving, sizing,
// z-order, show states and placement, and coordinate mapping.
#include "window_internal.h"

#include <algorithm>

namespace voka {

// Keeps each window's outer rectangle, in the parent's client coordinates, and its client
// rectangle, relative to its own corner and derived from the frame styles. SetWindowPos and
// ShowWindow are the main entry points: both store new rectangles through WinSetRect and announce
// them through SendSizeMove. Z-order is the order of the parent's list of children, topmost first.
// The state is stored before the messages go out, so handlers see the new values. A handler may
// destroy the window, so after each send the pointer has to be fetched again.
void MdiClientResized(Window* client);
void MdiChildrenMoved(Window* client);
bool MdiIsClient(const Window* w);

namespace {

struct Insets {
  int left, top, right, bottom;
};

// The widths on all four sides. One border is chosen, with a sizing frame before a dialog frame
// before a thin border, and the edge styles add to it. Caption and menu bar add to the top alone:
// with a frame of 4, an edge of 2 and a caption of 19, the sides are 6 and the top is 25.
Insets FrameInsets(DWORD style, DWORD ex_style, bool menu_bar) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  if (ex_style & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
  if (ex_style & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
  int top = b;
  if ((style & WS_CAPTION) == WS_CAPTION)
    top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu_bar) top += GetSystemMetrics(SM_CYMENU);
  return {b, top, b, b};
}

// Commands missing here, such as SW_SHOWNA, SW_SHOWNOACTIVATE and SW_MINIMIZE, show the window
// without activating it.
bool ShowingActivates(int cmd) {
  switch (cmd) {
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      return true;
    default:
      return false;
  }
}

// Changes the visible bit and what depends on it. It can send focus messages, so the caller's
// pointer may be stale afterwards.
void SetVisible(Window* w, bool visible) {
  HWND hwnd = w->hwnd;
  // Nothing happens when the state is already right, so showing a shown window does not repaint
  // it.
  if (visible == ((w->style & WS_VISIBLE) != 0)) return;
  if (visible) {
    w->style |= WS_VISIBLE;
    w->ever_shown = true;
    WinInvalidateTree(w, true);
  } else {
    w->style &= ~WS_VISIBLE;
    // Focus and activation leave a window that disappears.
    HWND focus = GetFocus();
    if (focus != 0 && (focus == hwnd || IsChild(hwnd, focus))) {
      // A child hands the focus to its parent, or to nobody if that is the desktop. For a window
      // of another kind, FocusWindowDestroyed below moves it along with the activation.
      if (w->IsChildStyle())
        SetFocus(w->parent == WinDesktopHandle() ? 0 : w->parent);
    }
    if (GetActiveWindow() == hwnd) FocusWindowDestroyed(hwnd);
  }
  if ((w = WinGet(hwnd)) != nullptr && (w->ex_style & WS_EX_MDICHILD)) MdiChildrenMoved(WinGet(w->parent));
}

// Sends WM_SIZE before WM_MOVE. The kind of sizing comes from w->state, so a change of show state
// must be stored before this is called.
void SendSizeMove(Window* w, bool sized, bool moved) {
  HWND hwnd = w->hwnd;
  if (sized) {
    WPARAM kind = w->state == ShowState::Minimized   ? SIZE_MINIMIZED
                  : w->state == ShowState::Maximized ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
    w = WinGet(hwnd);
    if (w == nullptr) return;
    if (MdiIsClient(w)) MdiClientResized(w);
  }
  w = WinGet(hwnd);
  // WM_MOVE reports the corner of the client area, not of the window: a window at 10 with a left
  // border of 4 reports 14.
  if (w != nullptr && moved)
    SendMessageA(hwnd, WM_MOVE, 0,
                 MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  // An MDI client's bars follow its children.
  if ((w = WinGet(hwnd)) != nullptr && (w->ex_style & WS_EX_MDICHILD)) MdiChildrenMoved(WinGet(w->parent));
}

RECT ClampRect(RECT r) {
  auto c = [](LONG v, LONG lo, LONG hi) { return std::max(lo, std::min(v, hi)); };
  r.left = c(r.left, -2 * kMaxWindowExtent, 2 * kMaxWindowExtent);
  r.top = c(r.top, -2 * kMaxWindowExtent, 2 * kMaxWindowExtent);
  // A rectangle turned inside out becomes empty: left 50 and right 20 give a width of -30, which
  // is raised to 0, so right becomes 50.
  r.right = r.left + c(r.right - r.left, 0, kMaxWindowExtent);
  r.bottom = r.top + c(r.bottom - r.top, 0, kMaxWindowExtent);
  return r;
}

// Whether `hwnd` is owned by `owner`, directly or through its owners.
bool OwnedBy(HWND hwnd, HWND owner) {
  Window* w = WinGet(hwnd);
  // The depth limit ends the walk should owners ever form a ring.
  for (int depth = 0; w != nullptr && w->owner != 0 && depth < 64; ++depth) {
    if (w->owner == owner) return true;
    w = WinGet(w->owner);
  }
  return false;
}

// Windows a top-level window owns stay above it: when it is raised
// (activated, brought to the top), those it left below come along, just
// above it and in their order, so that a dialog, a modeless window or a
// message box never ends behind the window it belongs to (on X a click
// there would go to the owner, and the window manager would show the owner
// over it).
void KeepOwnedAbove(Window* w, std::vector<HWND>& v) {
  auto at = std::find(v.begin(), v.end(), w->hwnd);
  if (at == v.end()) return;
  // With the list A, W, B, D1, C, D2, where W owns D1 and D2, both are taken out from below W and
  // put back in front of it: A, D1, D2, W, B, C. Owned windows already above W stay where they
  // are.
  std::vector<HWND> owned;
  for (auto it = at + 1; it != v.end(); ++it)
    if (OwnedBy(*it, w->hwnd)) owned.push_back(*it);
  if (owned.empty()) return;
  v.erase(std::remove_if(at + 1, v.end(),
                         [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
          v.end());
  at = std::find(v.begin(), v.end(), w->hwnd);
  v.insert(at, owned.begin(), owned.end());
}

// Moves the window within its parent's list, where index 0 is the top. `after` is a window to go
// below or one of the special HWND values; the topmost ones also change the window's style.
void Reorder(Window* w, HWND after) {
  Window* p = WinGet(w->parent);
  if (p == nullptr) return;
  auto& v = p->children;
  // The window is taken out first, so the positions worked out below refer to the list without it.
  v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
  bool top_level = WinIsTopLevel(w);
  if (after == HWND_TOPMOST) {
    if (top_level) w->ex_style |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    w->ex_style &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  size_t pos;
  if (after == HWND_BOTTOM) {
    pos = v.size();
    if (top_level) w->ex_style &= ~WS_EX_TOPMOST;
  } else if (after == HWND_TOP) {
    pos = 0;
    // An ordinary window goes to the top of the ordinary ones, below the topmost group: with two
    // topmost windows in front it gets position 2.
    if (top_level && !(w->ex_style & WS_EX_TOPMOST)) {
      while (pos < v.size()) {
        Window* o = WinGet(v[pos]);
        if (o == nullptr || !(o->ex_style & WS_EX_TOPMOST)) break;
        ++pos;
      }
    }
  } else {
    auto it = std::find(v.begin(), v.end(), after);
    // Just below the given window, or at the top if that one is no sibling.
    pos = it == v.end() ? 0 : static_cast<size_t>(it - v.begin()) + 1;
  }
  if (top_level) {
    // An owned window put below its owner (to the bottom, or after a
    // window under it) stops just above the owner.
    Window* o = WinGet(w->owner);
    // Owners of owners count as well. If the owner is at index 1 and the wanted position is 4, the
    // position becomes 1, and inserting there pushes the owner down to 2.
    for (int depth = 0; o != nullptr && o != w && depth < 64; ++depth, o = WinGet(o->owner)) {
      auto it = std::find(v.begin(), v.end(), o->hwnd);
      if (it != v.end() && static_cast<size_t>(it - v.begin()) < pos) pos = static_cast<size_t>(it - v.begin());
    }
  }
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), w->hwnd);
  if (top_level) KeepOwnedAbove(w, v);
}

POINT MinimizedPosition(Window* w) {
  // The position (-1, -1) means that none has been set yet.
  if (w->min_pos.x != -1 || w->min_pos.y != -1) return w->min_pos;
  Window* p = WinGet(w->parent);
  int ph = p ? p->ClientHeight() : GetSystemMetrics(SM_CYSCREEN);
  int slot = 0;
  if (p != nullptr) {
    for (HWND s : p->children) {
      Window* o = WinGet(s);
      if (o != nullptr && o != w && o->state == ShowState::Minimized) ++slot;
    }
  }
  // Minimized windows line up along the bottom edge of the parent. With two siblings already
  // minimized and a spacing of 160, the next one is at x = 320. The row does not wrap.
  return {slot * GetSystemMetrics(SM_CXMINSPACING), ph - GetSystemMetrics(SM_CYMINIMIZED)};
}

}  // namespace

bool WinHasMenuBar(const Window* w) {
  // A child has no menu bar, nor has the desktop, the window without a parent.
  return w != nullptr && !w->IsChildStyle() && w->menu != 0 && w->parent != 0;
}

RECT WinClientFromWindow(DWORD style, DWORD ex_style, bool has_menu_bar, int w, int h) {
  Insets in = FrameInsets(style, ex_style, has_menu_bar);
  RECT c = {in.left, in.top, w - in.right, h - in.bottom};
  // The bars lie inside the frame, at the right and bottom, and take their room from the client
  // area.
  if (style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area, not an inverted one: width 5 with
  // borders of 4 gives left 4 and right 1, and right is raised to 4.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// Calls WinClientOriginOnScreen for the parent, which calls back here, so the two climb the tree
// and add up offsets until the parent is the desktop.
POINT WinOriginOnScreen(const Window* w) {
  POINT p = {w->rect.left, w->rect.top};
  const Window* parent = WinGet(w->parent);
  if (parent != nullptr && parent->parent != 0) {
    POINT o = WinClientOriginOnScreen(parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT WinClientOriginOnScreen(const Window* w) {
  if (w->parent == 0) return {w->client.left, w->client.top};  // the desktop
  POINT p = WinOriginOnScreen(w);
  return {p.x + w->client.left, p.y + w->client.top};
}

// Each window up to the desktop must be shown, since a hidden parent hides its children. A chain
// that breaks off before the desktop counts as not visible.
bool WinIsVisible(const Window* w) {
  while (w != nullptr && w->parent != 0) {
    if (!(w->style & WS_VISIBLE)) return false;
    w = WinGet(w->parent);
  }
  return w != nullptr;
}

void WinMinMaxInfo(Window* w, MINMAXINFO* info) {
  Insets in = FrameInsets(w->style, w->ex_style, WinHasMenuBar(w));
  int pw, ph;
  Window* p = WinGet(w->parent);
  if (p != nullptr && w->IsChildStyle()) {
    pw = p->ClientWidth();
    ph = p->ClientHeight();
  } else {
    pw = GetSystemMetrics(SM_CXSCREEN);
    ph = GetSystemMetrics(SM_CYSCREEN);
  }
  // Maximized, the frame lies just outside the parent's client area
  // (caption and menu bar stay visible).
  info->ptMaxSize = {pw + in.left + in.right, ph + in.left + in.bottom};
  info->ptMaxPosition = {-in.left, -in.left};
  // A maximized child is moved up by its whole top inset, so its caption falls above the parent's
  // client area and its own client area fills the parent's.
  if (w->IsChildStyle()) {
    info->ptMaxSize.y = ph + in.top + in.bottom;
    info->ptMaxPosition.y = -in.top;
  }
  info->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info->ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

// Stores a new outer rectangle and derives the client area from it. It leaves normal_rect alone,
// so callers keep that up to date. With send_messages the window may be gone on return.
void WinSetRect(Window* w, RECT r, bool send_messages, bool repaint) {
  r = ClampRect(r);
  // Both comparisons need the old rectangle, so they come before it is replaced.
  bool sized = (r.right - r.left) != w->Width() || (r.bottom - r.top) != w->Height();
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  w->rect = r;
  RECT old_client = w->client;
  w->client = WinClientFromWindow(w->style, w->ex_style, WinHasMenuBar(w), w->Width(), w->Height());
  if (sized) {
    WinSurfaceResized(w);
    w->nc_dirty = true;
    // A larger client area uncovers pixels that were never painted, so it is invalidated even if
    // the caller asked for no repaint. A smaller one is spared then, unless the class wants a
    // redraw on resizing.
    bool grew = w->ClientWidth() > old_client.right - old_client.left ||
                w->ClientHeight() > old_client.bottom - old_client.top;
    bool redraw_all = (w->cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    if (repaint || grew || redraw_all) InvalidateRect(w->hwnd, nullptr, TRUE);
  }
  if (send_messages && (sized || moved)) SendSizeMove(w, sized, moved);
}

}  // namespace voka

using namespace voka;

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpRect == nullptr) return FALSE;
  *lpRect = {0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpRect == nullptr) return FALSE;
  POINT o = WinOriginOnScreen(w);
  *lpRect = {o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpPoint == nullptr) return FALSE;
  POINT o = WinClientOriginOnScreen(w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpPoint == nullptr) return FALSE;
  POINT o = WinClientOriginOnScreen(w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

// A zero handle stands for the screen, whose origin is (0, 0). Client origins of (100, 50) and
// (30, 20) shift each point by 70 and 30. The shift is also returned, x in the low word and y in
// the high word, so a result of 0 can mean no shift as well as an unknown window.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from = {0, 0}, to = {0, 0};
  if (hWndFrom != 0) {
    Window* w = WinGet(hWndFrom);
    if (w == nullptr) return 0;
    from = WinClientOriginOnScreen(w);
  }
  if (hWndTo != 0) {
    Window* w = WinGet(hWndTo);
    if (w == nullptr) return 0;
    to = WinClientOriginOnScreen(w);
  }
  LONG dx = from.x - to.x, dy = from.y - to.y;
  if (lpPoints != nullptr) {
    for (UINT i = 0; i < cPoints; ++i) {
      lpPoints[i].x += dx;
      lpPoints[i].y += dy;
    }
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (lpRect == nullptr) return FALSE;
  // A style that is neither child nor popup is an overlapped window, which has a caption even if
  // the bits are not given.
  if (!(dwStyle & (WS_CHILD | WS_POPUP))) dwStyle |= WS_CAPTION;
  Insets in = FrameInsets(dwStyle, dwExStyle, bMenu != FALSE);
  lpRect->left -= in.left;
  lpRect->top -= in.top;
  lpRect->right += in.right;
  lpRect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

// Works in a fixed order: z-order, frame, position and size, visibility, activation. Returns TRUE
// even if a handler destroys the window on the way. The desktop, which has no parent, is refused.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || w->parent == 0) return FALSE;
  // A window cannot go behind itself: Reorder takes it out first, would not find it again and
  // would put it at the top.
  if (!(uFlags & SWP_NOZORDER) && hWndInsertAfter != hWnd) Reorder(w, hWndInsertAfter);
  if (uFlags & SWP_FRAMECHANGED) {
    int old_w = w->ClientWidth(), old_h = w->ClientHeight();
    // The outer size stays the same; a changed style or menu alone alters the client area.
    w->client = WinClientFromWindow(w->style, w->ex_style, WinHasMenuBar(w), w->Width(), w->Height());
    w->nc_dirty = true;
    InvalidateRect(hWnd, nullptr, TRUE);
    // A new frame (a scroll bar shown or hidden) that changes the client
    // area's size tells the window, as a resize does.
    if (w->ClientWidth() != old_w || w->ClientHeight() != old_h) {
      SendSizeMove(w, true, false);
      if ((w = WinGet(hWnd)) == nullptr) return TRUE;
    }
  }
  if (!(uFlags & SWP_NOMOVE) || !(uFlags & SWP_NOSIZE)) {
    RECT r = w->rect;
    if (!(uFlags & SWP_NOMOVE)) {
      // The far edges move by the same distance before left and top are overwritten, which keeps
      // the size. A window from 10 to 110 moved to X = 30 first gets right = 130, then left = 30.
      r.right += X - r.left;
      r.bottom += Y - r.top;
      r.left = X;
      r.top = Y;
    }
    if (!(uFlags & SWP_NOSIZE)) {
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
    }
    // A minimized or maximized window keeps the rectangle it will be restored to.
    if (w->state == ShowState::Normal) w->normal_rect = ClampRect(r);
    WinSetRect(w, r, true, !(uFlags & SWP_NOREDRAW));
    w = WinGet(hWnd);
    if (w == nullptr) return TRUE;
  }
  if (uFlags & SWP_SHOWWINDOW) SetVisible(w, true);
  if (uFlags & SWP_HIDEWINDOW) SetVisible(w, false);
  w = WinGet(hWnd);
  // Activation comes last, because it depends on the visibility just set. A hidden window or a
  // child is not activated.
  if (w != nullptr && !(uFlags & SWP_NOACTIVATE) && WinIsTopLevel(w) && (w->style & WS_VISIBLE))
    SetActiveWindow(hWnd);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, 0, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hWnd) {
  // Without SWP_NOACTIVATE, a visible top-level window is activated as well as raised.
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the call worked. WM_SHOWWINDOW goes
// out first, then the show state changes, then the visible bit is set, so the window appears with
// its final size.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || w->parent == 0) return FALSE;
  BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    if (was_visible) {
      SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
      if ((w = WinGet(hWnd)) != nullptr) SetVisible(w, false);
    }
    return was_visible;
  }
  ShowState target = w->state;
  switch (nCmdShow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      target = ShowState::Minimized;
      break;
    case SW_SHOWMAXIMIZED:
      target = ShowState::Maximized;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
      // A window minimized while maximized goes back to maximized first; a second restore then
      // makes it normal.
      target = (w->state == ShowState::Minimized && w->restore_to_max) ? ShowState::Maximized
                                                                        : ShowState::Normal;
      break;
    default:
      break;  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE keep the state
  }
  if (!was_visible) {
    SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if ((w = WinGet(hWnd)) == nullptr) return was_visible;
  }
  if (target != w->state) {
    ShowState from = w->state;
    // Saved only when leaving the normal state. Going from maximized to minimized must not replace
    // the restore rectangle with the maximized one.
    if (from == ShowState::Normal) w->normal_rect = w->rect;
    RECT r;
    if (target == ShowState::Minimized) {
      w->restore_to_max = from == ShowState::Maximized;
      POINT p = MinimizedPosition(w);
      // Remembered, so the window returns to the same place the next time it is minimized.
      w->min_pos = p;
      r = {p.x, p.y, p.x + GetSystemMetrics(SM_CXMINIMIZED), p.y + GetSystemMetrics(SM_CYMINIMIZED)};
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    } else if (target == ShowState::Maximized) {
      MINMAXINFO mmi = {};
      WinMinMaxInfo(w, &mmi);
      // The window may change the proposed size and position, so they are read after the message.
      SendMessageA(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      if ((w = WinGet(hWnd)) == nullptr) return was_visible;
      w->max_pos = mmi.ptMaxPosition;
      r = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
           mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    } else {
      r = w->normal_rect;
      w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    }
    w->state = target;
    // No messages from this call: SendSizeMove below sends both WM_SIZE and WM_MOVE, even when the
    // rectangle came out the same, since the window must learn of the new state.
    WinSetRect(w, r, false, true);
    w->nc_dirty = true;
    InvalidateRect(hWnd, nullptr, TRUE);
    SendSizeMove(w, true, true);
    if ((w = WinGet(hWnd)) == nullptr) return was_visible;
  }
  SetVisible(w, true);
  if ((w = WinGet(hWnd)) == nullptr) return was_visible;
  if (ShowingActivates(nCmdShow) && WinIsTopLevel(w)) SetActiveWindow(hWnd);
  // SW_MINIMIZE passes the activation to another window, whereas SW_SHOWMINIMIZED keeps this one
  // active.
  if (nCmdShow == SW_MINIMIZE && GetActiveWindow() == hWnd) FocusWindowDestroyed(hWnd);
  return was_visible;
}

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = WinGet(hWnd);
  return w != nullptr && WinIsVisible(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  Window* w = WinGet(hWnd);
  return w != nullptr && w->state == ShowState::Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
  Window* w = WinGet(hWnd);
  return w != nullptr && w->state == ShowState::Maximized ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  Window* w = WinGet(hWnd);
  if (w == nullptr || lpwndpl == nullptr) return FALSE;
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  lpwndpl->flags = w->restore_to_max ? WPF_RESTORETOMAXIMIZED : 0;
  lpwndpl->showCmd = w->state == ShowState::Minimized   ? SW_SHOWMINIMIZED
                     : w->state == ShowState::Maximized ? SW_SHOWMAXIMIZED
                                                        : SW_SHOWNORMAL;
  lpwndpl->ptMinPosition = w->min_pos;
  lpwndpl->ptMaxPosition = w->max_pos;
  // In the normal state the current rectangle is the normal one; otherwise it is the one saved
  // when the window left that state.
  lpwndpl->rcNormalPosition = w->state == ShowState::Normal ? w->rect : w->normal_rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  Window* w = WinGet(hWnd);
  // A structure whose length field is not filled in is refused.
  if (w == nullptr || lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT))
    return FALSE;
  w->normal_rect = ClampRect(lpwndpl->rcNormalPosition);
  if (lpwndpl->flags & WPF_SETMINPOSITION) w->min_pos = lpwndpl->ptMinPosition;
  w->max_pos = lpwndpl->ptMaxPosition;
  w->restore_to_max = (lpwndpl->flags & WPF_RESTORETOMAXIMIZED) != 0;
  // Only a normal window moves at once. For the other states the rectangle is just stored and
  // applies when the window is restored.
  if (w->state == ShowState::Normal) {
    WinSetRect(w, w->normal_rect, true, true);
    if ((w = WinGet(hWnd)) == nullptr) return TRUE;
  }
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}

BOOL CloseWindow(HWND hWnd) {
  if (WinGet(hWnd) == nullptr) return FALSE;
  // Closing here means minimizing; the window is not destroyed.
  ShowWindow(hWnd, SW_MINIMIZE);
  return TRUE;
}

BOOL OpenIcon(HWND hWnd) {
  if (WinGet(hWnd) == nullptr) return FALSE;
  // ShowWindow may still choose maximized here, if the window was maximized when it was minimized.
  ShowWindow(hWnd, SW_SHOWNORMAL);
  return TRUE;
}

// Nothing to flash or to hold back on a screen nobody watches.
BOOL FlashWindow(HWND hWnd, BOOL) { return WinGet(hWnd) != nullptr && GetActiveWindow() == hWnd; }

BOOL LockWindowUpdate(HWND) { return TRUE; }
