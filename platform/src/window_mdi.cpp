// The multiple-document interface: the "MDIClient" system class and its
// messages, the default procedures of frames and MDI children, and the
// keyboard commands of MDI children.
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "scroll_bar_parts.h"
#include "window_internal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace voka {
namespace {

// Keeps the state of an MDI client window and turns messages into changes of its children. The
// client procedure hands its messages to helpers that create, activate, arrange or scroll
// children, while the default procedures for frames and children translate commands, keys and
// focus changes into the same messages. They share one MdiClient, made in WM_CREATE, which holds
// the children in creation order, the active child and the window menu; stacking order comes from
// the client Window's own child list instead. Sending a message can run application code that
// destroys windows, so code that goes on afterwards often looks the state up again by handle.
MdiClient* ClientState(HWND client) {
  Window* w = WinGet(client);
  return w != nullptr ? w->mdi.get() : nullptr;
}

// A null state gives false, so callers may pass w->mdi.get() unchecked, and a stray handle in a
// message is simply ignored.
bool IsChildOf(MdiClient* m, HWND child) {
  return m != nullptr && std::find(m->children.begin(), m->children.end(), child) != m->children.end();
}

// A child's id is the first id plus its index, without gaps: with first id 100, three children
// have 100, 101 and 102, and when the middle one goes the last becomes 101. DefFrameProcA turns
// ids back into indexes, so this has to run after each change to the list.
void Renumber(MdiClient* m) {
  for (size_t i = 0; i < m->children.size(); ++i)
    if (Window* c = WinGet(m->children[i])) c->menu = static_cast<HMENU>(m->first_child_id + i);
}

// The window menu lists the children after a separator, as "&1 title" and
// on, the active one checked; a choice comes back as the child's id.
constexpr size_t kListedChildren = 9;

void RefreshWindowMenu(MdiClient* m) {
  if (m == nullptr || m->window_menu == 0) return;
  HMENU menu = m->window_menu;
  // Runs backwards because deleting by position shifts the later items down.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(menu, i);
    if (id >= m->first_child_id && id < m->first_child_id + kListedChildren)
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
  int count = GetMenuItemCount(menu);
  // Only a separator added here, and now last, is removed; one the application placed at the end
  // of its own menu stays.
  if (m->listed && count > 0 && (GetMenuState(menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
  m->listed = false;
  size_t shown = 0;
  for (size_t i = 0; i < m->children.size() && shown < kListedChildren; ++i) {
    Window* c = WinGet(m->children[i]);
    if (c == nullptr || c->destroying) continue;
    // The separator waits for the first child that is really listed, so a client without children
    // leaves none dangling at the end of the menu.
    if (!m->listed) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      m->listed = true;
    }
    char title[256] = "";
    GetWindowTextA(m->children[i], title, sizeof title);
    // The digit counts listed children while the id follows the index. If the first child is being
    // destroyed, the second is shown as "&1" but keeps the first id plus 1.
    std::string text = "&" + std::to_string(shown + 1) + " " + title;
    UINT flags = MF_STRING | (m->children[i] == m->active ? MF_CHECKED : 0);
    AppendMenuA(menu, flags, m->first_child_id + i, text.c_str());
    ++shown;
  }
}

// Children in z-order (topmost first) that can be arranged or activated.
std::vector<HWND> ZOrderedChildren(HWND client, bool include_minimized) {
  std::vector<HWND> out;
  MdiClient* m = ClientState(client);
  Window* cw = WinGet(client);
  if (m == nullptr || cw == nullptr) return out;
  // The window's own list gives the stacking order, and IsChildOf drops child windows that are not
  // MDI children. The result is a copy, so callers can restack windows while they walk it.
  for (HWND h : cw->children) {
    Window* c = WinGet(h);
    if (c == nullptr || c->destroying || !IsChildOf(m, h) || !(c->style & WS_VISIBLE)) continue;
    if (!include_minimized && c->state == ShowState::Minimized) continue;
    out.push_back(h);
  }
  return out;
}

// Deactivates the old child, records the new one, raises it and then tells it. Passing 0 leaves no
// child active. Asking for the child that is already active does nothing, which also ends nested
// calls coming from focus messages.
void Activate(HWND client, HWND child) {
  MdiClient* m = ClientState(client);
  if (m == nullptr) return;
  if (child != 0 && !IsChildOf(m, child)) return;
  HWND old = m->active;
  if (old == child) return;
  // Read before any message goes out, since the old child may be restored or gone afterwards.
  bool was_max = old != 0 && IsZoomed(old);
  if (WinGet(old) != nullptr) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, static_cast<WPARAM>(old), static_cast<LPARAM>(child));
  }
  if ((m = ClientState(client)) == nullptr) return;
  // Recorded before the child is raised or focused, so a WM_SETFOCUS or WM_CHILDACTIVATE that
  // reaches it meanwhile finds it active and does not start over.
  m->active = child;
  RefreshWindowMenu(m);
  if (child == 0 || WinGet(child) == nullptr) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // A maximized child hands its maximized state on.
  if (was_max && !IsZoomed(child)) {
    // The old child is restored before the new one is maximized, so that two are not maximized
    // together.
    if (WinGet(old) != nullptr) ShowWindow(old, SW_RESTORE);
    ShowWindow(child, SW_SHOWMAXIMIZED);
  }
  SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(child, WM_MDIACTIVATE, static_cast<WPARAM>(old), static_cast<LPARAM>(child));
  Window* cw = WinGet(client);
  if (cw == nullptr || WinGet(child) == nullptr) return;
  HWND top = client;
  // Climbs past child-style windows to the top-level frame that holds the client.
  while (Window* t = WinGet(top)) {
    if (!t->IsChildStyle()) break;
    top = t->parent;
  }
  // Focus moves only when that frame is the active window, so switching children in a background
  // frame does not take the keyboard away from another window.
  if (GetActiveWindow() == top && !IsIconic(child)) SetFocus(child);
}

// The client's bars show when children reach beyond its client area: each
// runs over the union of the client area and the children, with the
// client area as the page at position 0. A maximized child fills the
// client, so no bar shows then.
void PlaceBars(HWND client) {
  Window* cw = WinGet(client);
  MdiClient* m = ClientState(client);
  // bars is 0 for a client created without scroll bar styles, which then gets none. placing turns
  // away nested calls, such as those from MdiChildrenMoved, while bars are being set or children
  // scrolled.
  if (cw == nullptr || m == nullptr || m->bars == 0 || m->placing) return;
  m->placing = true;
  bool maximized = false;
  RECT kids = {0, 0, 0, 0};
  for (HWND h : m->children) {
    Window* c = WinGet(h);
    if (c == nullptr || c->destroying || !(c->style & WS_VISIBLE)) continue;
    if (c->state == ShowState::Maximized) maximized = true;
    // UnionRect ignores empty rectangles, so the zero start value does not pull the origin into
    // the union.
    UnionRect(&kids, &kids, &c->rect);
  }
  // Showing or hiding one bar changes the room the other runs along: set
  // them again until neither comes or goes.
  for (int round = 0; round < 3; ++round) {
    if ((cw = WinGet(client)) == nullptr) return;
    DWORD shown = cw->style & (WS_HSCROLL | WS_VSCROLL);
    for (int bar : {SB_HORZ, SB_VERT}) {
      if ((cw = WinGet(client)) == nullptr) return;
      if (!(m->bars & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) continue;
      RECT all = {0, 0, cw->ClientWidth(), cw->ClientHeight()};
      // With a client 400 wide and children from -50 to 500, the range is -50 to 499 and the page
      // 400. The thumb can then go from -50 to 100, and 0 stands for the present view.
      UnionRect(&all, &all, &kids);
      SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
      if (!maximized) {
        si.nMin = bar == SB_HORZ ? all.left : all.top;
        si.nMax = (bar == SB_HORZ ? all.right : all.bottom) - 1;
        si.nPage = static_cast<UINT>(bar == SB_HORZ ? cw->ClientWidth() : cw->ClientHeight());
      }
      SetScrollInfo(client, bar, &si, TRUE);
    }
    if ((cw = WinGet(client)) == nullptr) return;
    // A bar that came or went changed the client size, so the ranges need another round; the loop
    // ends after three at most.
    if ((cw->style & (WS_HSCROLL | WS_VSCROLL)) == shown) break;
  }
  if ((m = ClientState(client)) != nullptr) m->placing = false;
}

// A scroll message moves the children the other way; the bars then follow
// the children's new places. The thumb lands before the client scrolls.
void ScrollClient(HWND client, bool vertical, int code) {
  constexpr int kLine = 16;  // pixels a line scrolls
  int bar = vertical ? SB_VERT : SB_HORZ;
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &si)) return;
  int page = static_cast<int>(si.nPage);
  // Dragging the thumb moves nothing yet, and the end of scrolling asks for no move of its own.
  if (code == SB_THUMBTRACK || code == SB_ENDSCROLL) return;
  int to = ScrollCodeTarget(client, bar, code, si.nPos, kLine, page, si.nMin, si.nMax);
  // The last position still shows a full page: range -50 to 499 with page 400 ends at 100. The
  // inner max keeps the upper bound from falling below the lower one when the page is larger than
  // the range, as std::clamp requires.
  to = std::clamp(to, si.nMin, std::max(si.nMin, si.nMax - std::max(page - 1, 0)));
  int delta = to - si.nPos;
  MdiClient* m = ClientState(client);
  if (delta == 0 || m == nullptr) return;
  // Holds PlaceBars off until all children have moved, since a range taken halfway would mix old
  // and new places.
  m->placing = true;
  // Walks a copy, because moving a window sends messages that may change the list.
  for (HWND h : std::vector<HWND>(m->children)) {
    RECT r;
    if (!GetWindowRect(h, &r)) continue;
    POINT at = {r.left, r.top};
    // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
    // coordinates.
    ScreenToClient(client, &at);
    SetWindowPos(h, 0, at.x - (vertical ? 0 : delta), at.y - (vertical ? delta : 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((m = ClientState(client)) == nullptr) return;
  m->placing = false;
  // The children themselves have moved, so the range is worked out afresh around position 0. After
  // scrolling down 16, a child at y 40 sits at 24 and the range has shifted by 16 as well.
  PlaceBars(client);
}

void Tile(HWND client, UINT how) {
  std::vector<HWND> kids = ZOrderedChildren(client, false);
  if (kids.empty()) return;
  for (HWND h : kids)
    if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
  Window* cw = WinGet(client);
  if (cw == nullptr) return;
  int n = static_cast<int>(kids.size());
  int width = cw->ClientWidth(), height = cw->ClientHeight();
  // The list with minimized children is longer than the one without exactly when there are icons;
  // one icon row at the bottom is then left free.
  bool icons = !ZOrderedChildren(client, true).empty() &&
               ZOrderedChildren(client, true).size() > kids.size();
  if (icons) height -= GetSystemMetrics(SM_CYMINIMIZED);
  // Five children give a root of 3: three rows and two columns for horizontal tiling, otherwise
  // three columns and two rows. The sixth cell stays empty.
  int root = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  int cols, rows;
  if (how & MDITILE_HORIZONTAL) {
    rows = root;
    cols = (n + rows - 1) / rows;
  } else {
    cols = root;
    rows = (n + cols - 1) / cols;
  }
  // Tile in creation order, so the picture does not depend on activation.
  MdiClient* m = ClientState(client);
  std::vector<HWND> order;
  for (HWND h : m->children)
    if (std::find(kids.begin(), kids.end(), h) != kids.end()) order.push_back(h);
  for (int i = 0; i < n; ++i) {
    // Horizontal tiling fills column by column, the other kind row by row.
    int c = (how & MDITILE_HORIZONTAL) ? i / rows : i % cols;
    int r = (how & MDITILE_HORIZONTAL) ? i % rows : i / cols;
    // Both edges come from the same formula, so neighbours share an edge and rounding leaves no
    // gap: width 100 in three columns splits at 0, 33, 66 and 100.
    int x0 = width * c / cols, x1 = width * (c + 1) / cols;
    int y0 = height * r / rows, y1 = height * (r + 1) / rows;
    MoveWindow(order[i], x0, y0, x1 - x0, y1 - y0, TRUE);
  }
}

void Cascade(HWND client) {
  std::vector<HWND> kids = ZOrderedChildren(client, false);
  if (kids.empty()) return;
  for (HWND h : kids)
    if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
  Window* cw = WinGet(client);
  if (cw == nullptr) return;
  // Each window sits one caption and frame further right and down, 19 + 4 = 23 pixels, so the
  // captions beneath stay visible.
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int w = cw->ClientWidth() * 3 / 4, h = cw->ClientHeight() * 3 / 4;
  // The bottom window goes first, so the active one ends on top.
  int i = 0;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++i)
    MoveWindow(*it, i * step, i * step, w, h, TRUE);
}

// Lays icons from the bottom left to the right and starts a new row above when one is full. In a
// client 400 wide, icons 160 wide go to x 0 and 160; a third would end at 480, so it moves up 24
// pixels.
void ArrangeIcons(HWND client) {
  Window* cw = WinGet(client);
  if (cw == nullptr) return;
  int x = 0, y = cw->ClientHeight() - GetSystemMetrics(SM_CYMINIMIZED);
  for (HWND h : ZOrderedChildren(client, true)) {
    Window* c = WinGet(h);
    if (c == nullptr || c->state != ShowState::Minimized) continue;
    // The test on x keeps at least one icon in a row, even when the client is narrower than an
    // icon.
    if (x + GetSystemMetrics(SM_CXMINIMIZED) > cw->ClientWidth() && x > 0) {
      x = 0;
      y -= GetSystemMetrics(SM_CYMINSPACING);
    }
    c->min_pos = {x, y};
    MoveWindow(h, x, y, GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED), TRUE);
    x += GetSystemMetrics(SM_CXMINSPACING);
  }
}

HWND CreateChild(HWND client, const MDICREATESTRUCTA* mcs) {
  MdiClient* m = ClientState(client);
  Window* cw = WinGet(client);
  if (m == nullptr || cw == nullptr || mcs == nullptr) return 0;
  // The caller's style only adds to this set; with MDIS_ALLCHILDSTYLES it is taken as given, with
  // just WS_CHILD added.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE | mcs->style;
  if (cw->style & MDIS_ALLCHILDSTYLES) style = mcs->style | WS_CHILD;
  int x = mcs->x, y = mcs->y, w = mcs->cx, h = mcs->cy;
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  if (x == CW_USEDEFAULT) {
    // Slots run from 0 to 7 and start again, so with a step of 23 the third default child lands at
    // 46, 46 and the ninth at 0, 0. A default x replaces y too, as a default width replaces the
    // height.
    int slot = m->cascade_slot++ % 8;
    x = y = slot * step;
  }
  if (w == CW_USEDEFAULT) {
    w = cw->ClientWidth() * 3 / 4;
    h = cw->ClientHeight() * 3 / 4;
  }
  // The id is the one the child will have once MdiChildCreated appends it to the list.
  return CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, w, h, client,
                         static_cast<HMENU>(m->first_child_id + m->children.size()),
                         static_cast<HINSTANCE>(mcs->hOwner),
                         const_cast<MDICREATESTRUCTA*>(mcs));
}

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = WinGet(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      w->mdi = std::make_unique<MdiClient>();
      if (cs != nullptr && cs->lpCreateParams != nullptr) {
        auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        w->mdi->window_menu = ccs->hWindowMenu;
        w->mdi->first_child_id = ccs->idFirstChild;
      }
      // Remembers which bars were asked for, because the style bits on the window itself show
      // which are visible at the moment.
      if (cs != nullptr) w->mdi->bars = static_cast<DWORD>(cs->style) & (WS_HSCROLL | WS_VSCROLL);
      PlaceBars(hwnd);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A nonzero lParam names a scroll bar control; only the client's own bars scroll the
      // children.
      if (lp == 0) ScrollClient(hwnd, msg == WM_VSCROLL, LOWORD(wp));
      return 0;
    case WM_MDICREATE:
      return static_cast<LRESULT>(CreateChild(hwnd, reinterpret_cast<const MDICREATESTRUCTA*>(lp)));
    case WM_MDIDESTROY:
      if (IsChildOf(w->mdi.get(), static_cast<HWND>(wp))) DestroyWindow(static_cast<HWND>(wp));
      return 0;
    case WM_MDIACTIVATE:
      Activate(hwnd, static_cast<HWND>(wp));
      return 0;
    case WM_MDIGETACTIVE: {
      HWND active = w->mdi ? w->mdi->active : 0;
      if (lp != 0) *reinterpret_cast<BOOL*>(lp) = active != 0 && IsZoomed(active);
      return static_cast<LRESULT>(active);
    }
    case WM_MDINEXT: {
      std::vector<HWND> z = ZOrderedChildren(hwnd, true);
      if (z.size() < 2) return 0;
      HWND from = wp != 0 ? static_cast<HWND>(wp) : (w->mdi ? w->mdi->active : 0);
      auto it = std::find(z.begin(), z.end(), from);
      if (it == z.end()) return 0;
      // Next activates the child below and sends the old one to the bottom, so order A B C becomes
      // B C A and repeated calls visit every child. Previous raises the bottom child, giving C A
      // B, which undoes a next.
      if (lp == 0) {
        HWND next = (it + 1) == z.end() ? z.front() : *(it + 1);
        Activate(hwnd, next);
        SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      } else {
        Activate(hwnd, z.back());
      }
      return 0;
    }
    case WM_MDIMAXIMIZE:
      if (IsChildOf(w->mdi.get(), static_cast<HWND>(wp))) ShowWindow(static_cast<HWND>(wp), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (IsChildOf(w->mdi.get(), static_cast<HWND>(wp))) ShowWindow(static_cast<HWND>(wp), SW_RESTORE);
      return 0;
    case WM_MDITILE:
      Tile(hwnd, static_cast<UINT>(wp));
      return TRUE;
    case WM_MDICASCADE:
      Cascade(hwnd);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(hwnd);
      return 0;
    case WM_MDISETMENU:
      // The menus themselves belong to the menus area; the client keeps
      // the window menu it is told.
      if (w->mdi && lp != 0) {
        // The new menu holds no separator from here yet, so the refresh must not take its last one
        // for ours.
        w->mdi->listed = false;
        w->mdi->window_menu = static_cast<HMENU>(lp);
        RefreshWindowMenu(w->mdi.get());
      }
      return 0;
    case WM_MDIREFRESHMENU:
      RefreshWindowMenu(w->mdi.get());
      return 0;
    case WM_SETFOCUS:
      // The client passes focus on to the active child, but keeps it if that child is minimized.
      if (w->mdi && WinGet(w->mdi->active) != nullptr && !IsIconic(w->mdi->active))
        SetFocus(w->mdi->active);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

bool MdiIsClient(const Window* w) { return w != nullptr && w->mdi != nullptr; }

void MdiRegisterClientClass() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MdiClientProc;
  // A class background may be a system colour index plus one in place of a brush handle.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.lpszClassName = "MDIClient";
  VokaRegisterSystemClass(&wc);
}

void MdiChildCreated(HWND client, HWND child, DWORD style) {
  MdiClient* m = ClientState(client);
  if (m == nullptr) return;
  HWND previous = m->active;
  // Read before the new child is shown: a child opened while the active one is maximized opens
  // maximized too.
  bool maximize = (style & WS_MAXIMIZE) || (previous != 0 && IsZoomed(previous));
  m->children.push_back(child);
  Renumber(m);
  RefreshWindowMenu(m);
  // A hidden child gets its id and menu entry but is neither shown nor activated.
  if (!(style & WS_VISIBLE)) return;
  if (maximize) {
    if (previous != 0) ShowWindow(previous, SW_RESTORE);
    ShowWindow(child, SW_SHOWMAXIMIZED);
  } else {
    ShowWindow(child, (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
  }
  Activate(client, child);
  PlaceBars(client);
}

// Has to run while the child's handle is still valid, as it is still sent messages here. The
// topmost other child, minimized ones included, takes over if the active one goes.
void MdiChildDestroying(HWND client, HWND child) {
  MdiClient* m = ClientState(client);
  if (m == nullptr || !IsChildOf(m, child)) return;
  if (m->active == child) {
    bool was_max = IsZoomed(child);
    HWND next = 0;
    for (HWND h : ZOrderedChildren(client, true)) {
      if (h != child) {
        next = h;
        break;
      }
    }
    if (next != 0) {
      Activate(client, next);
      // Covers the case where Activate did not hand the maximized state on.
      if (was_max && WinGet(next) != nullptr && !IsZoomed(next)) ShowWindow(next, SW_SHOWMAXIMIZED);
    } else {
      // With no successor, the last child is still told that it loses activation.
      SendMessageA(child, WM_MDIACTIVATE, static_cast<WPARAM>(child), 0);
      if ((m = ClientState(client)) != nullptr) m->active = 0;
    }
  }
  if ((m = ClientState(client)) == nullptr) return;
  m->children.erase(std::remove(m->children.begin(), m->children.end(), child), m->children.end());
  if (m->active == child) m->active = 0;
  Renumber(m);
  RefreshWindowMenu(m);
  PlaceBars(client);
}

void MdiChildrenMoved(Window* client) {
  if (client != nullptr && client->mdi != nullptr) PlaceBars(client->hwnd);
}

void MdiClientResized(Window* client) {
  if (client->mdi == nullptr) return;
  HWND hwnd = client->hwnd;
  // A copy, since the message below reaches application code that may create or destroy children.
  for (HWND h : std::vector<HWND>(client->mdi->children)) {
    Window* c = WinGet(h);
    if (c == nullptr || c->state != ShowState::Maximized) continue;
    // The child is asked again, as when it was maximized, so that its
    // own placement holds at the new size too.
    MINMAXINFO mmi = {};
    WinMinMaxInfo(c, &mmi);
    SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if ((c = WinGet(h)) == nullptr) continue;
    WinSetRect(c, RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                       mmi.ptMaxPosition.y + mmi.ptMaxSize.y},
               true, true);
  }
  PlaceBars(hwnd);
}

}  // namespace voka

using namespace voka;

HWND CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                      int nWidth, int nHeight, HWND hWndParent, HINSTANCE hInstance,
                      LPARAM lParam) {
  // The structure lives on the stack, which is enough because SendMessageA returns only after the
  // child has been created.
  MDICREATESTRUCTA mcs = {lpClassName, lpWindowName, hInstance, X, Y, nWidth, nHeight, dwStyle, lParam};
  if (ClientState(hWndParent) == nullptr) return 0;
  return static_cast<HWND>(SendMessageA(hWndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MdiClient* m = ClientState(hWndMDIClient);
  switch (uMsg) {
    case WM_COMMAND:
      if (m != nullptr) {
        UINT id = LOWORD(wParam);
        // With first id 100 and three children, command 102 picks the child at index 2. Ids
        // outside the range go on to the tests below.
        if (id >= m->first_child_id && id < m->first_child_id + m->children.size()) {
          HWND child = m->children[id - m->first_child_id];
          SendMessageA(hWndMDIClient, WM_MDIACTIVATE, static_cast<WPARAM>(child), 0);
          if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
          return 0;
        }
        // Commands from 0xF000 up are system commands; while the active child is maximized they
        // are meant for it, not for the frame.
        if ((id & 0xF000) == 0xF000 && m->active != 0 && IsZoomed(m->active)) {
          SendMessageA(m->active, WM_SYSCOMMAND, wParam, lParam);
          return 0;
        }
      }
      break;
    case WM_SETFOCUS:
      if (m != nullptr) {
        SetFocus(hWndMDIClient);
        return 0;
      }
      break;
    case WM_SIZE:
      if (m != nullptr) {
        // The client fills the whole frame. A frame with tool bars or a status bar places the
        // client itself and does not pass WM_SIZE on to here.
        MoveWindow(hWndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      }
      break;
    case WM_NCACTIVATE:
      // The active child's caption follows the frame's, and the frame still gets its own default
      // handling.
      if (m != nullptr && WinGet(m->active) != nullptr) SendMessageA(m->active, WM_NCACTIVATE, wParam, 0);
      break;
    case WM_SYSCOMMAND:
      // Alt+hyphen: the window menu of the active child.
      if (m != nullptr && (wParam & 0xFFF0) == SC_KEYMENU && (lParam & 0xFF) == '-' && IsWindow(m->active) &&
          (GetWindowLongA(m->active, GWL_STYLE) & WS_SYSMENU)) {
        SendMessageA(m->active, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
      }
      if (m != nullptr && (wParam & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessageA(hWndMDIClient, WM_MDINEXT, 0, 0);
        return 0;
      }
      if (m != nullptr && (wParam & 0xFFF0) == SC_PREVWINDOW) {
        SendMessageA(hWndMDIClient, WM_MDINEXT, 0, 1);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return 0;
  HWND client = w->parent;
  MdiClient* m = ClientState(client);
  if (m == nullptr) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_SETFOCUS:
      if (m->active != hWnd) Activate(client, hWnd);
      break;
    case WM_CHILDACTIVATE:
      Activate(client, hWnd);
      return 0;
    case WM_CLOSE:
      // Closing goes through the client, which checks that the window is one of its children
      // before destroying it.
      SendMessageA(client, WM_MDIDESTROY, static_cast<WPARAM>(hWnd), 0);
      return 0;
    case WM_SETTEXT: {
      // The window menu names the child by its title.
      LRESULT result = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      // Runs after the default handling, so the menu reads the new title.
      RefreshWindowMenu(ClientState(client));
      return result;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system and have to be masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
          SendMessageA(client, WM_MDINEXT, 0, 0);
          return 0;
        case SC_PREVWINDOW:
          SendMessageA(client, WM_MDINEXT, 0, 1);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_SHOWMAXIMIZED);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Belongs in the message loop before TranslateMessage; TRUE means the key was used and must not be
// dispatched as well.
BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  MdiClient* m = ClientState(hWndClient);
  if (m == nullptr || lpMsg == nullptr || m->active == 0) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  // The high bit of GetKeyState means the key is down: Ctrl must be held and Alt must not.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  WPARAM cmd;
  switch (lpMsg->wParam) {
    case VK_F4:
      cmd = SC_CLOSE;
      break;
    case VK_F6:
    case VK_TAB:
      cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
      break;
    default:
      return FALSE;
  }
  if (!IsWindowEnabled(m->active)) return FALSE;
  // The child's default procedure turns next and previous into WM_MDINEXT for the client.
  SendMessageA(m->active, WM_SYSCOMMAND, cmd, static_cast<LPARAM>(lpMsg->wParam));
  return TRUE;
}
