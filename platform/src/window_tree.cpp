// Relations between windows: parent, owner, siblings in z-order, children;
// enumeration and search; the window under a point.
#include "window_internal.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace voka {
namespace {

// Answers how windows relate by following the parent, owner and children links kept in each
// Window; the front of a children list is the topmost window. Searches and hit tests go through
// that list from the front, so the topmost match wins. SetParent is the one function here that
// changes the links. GetParent, GetWindow and FindWindowA turn to the registry when this process
// has no answer of its own.
bool ClassMatches(const Window* w, LPCSTR cls) {
  if (cls == nullptr) return true;
  if (IS_INTRESOURCE(cls)) return w->cls->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(cls));
  return strcasecmp(w->cls->name.c_str(), cls) == 0;
}

// The title must be equal byte for byte, case included, whereas class names compare without regard
// to case. A null title matches any window.
bool TitleMatches(const Window* w, LPCSTR title) {
  return title == nullptr || w->text == title;
}

// Visits each child before that child's own children, and a false from proc unwinds the whole
// recursion. An unknown parent counts as success: if proc destroys c, the recursive call finds
// nothing and the walk goes on with the next sibling.
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  Window* p = WinGet(parent);
  if (p == nullptr) return true;
  // proc may create, destroy or reorder windows, so the loop runs over a copy; changing the live
  // list would invalidate its iterators.
  std::vector<HWND> kids = p->children;
  for (HWND c : kids) {
    if (WinGet(c) == nullptr) continue;
    if (!proc(c, lp)) return false;
    if (!EnumTree(c, proc, lp)) return false;
  }
  return true;
}

// Left and top edges are inside, right and bottom outside, so adjoining rectangles share no point:
// with left 0 and right 10, x 9 hits and x 10 misses.
bool PointInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible child of w under p (p in w's client coordinates).
HWND DeepestChild(Window* w, POINT p, bool skip_disabled) {
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (cw == nullptr || !(cw->style & WS_VISIBLE) || !PointInRect(cw->rect, p)) continue;
    // A disabled child hands the point to its parent; siblings lying beneath it are not tried.
    if (skip_disabled && (cw->style & WS_DISABLED)) return w->hwnd;
    // The child's rect is in the parent's client coordinates and its client rect counts from its
    // own corner, hence two subtractions: p.x 50, rect.left 10 and client.left 2 give q.x 38.
    POINT q = {p.x - cw->rect.left - cw->client.left, p.y - cw->rect.top - cw->client.top};
    RECT client = {0, 0, cw->ClientWidth(), cw->ClientHeight()};
    if (!PointInRect(client, q)) return c;
    return DeepestChild(cw, q, skip_disabled);
  }
  return w->hwnd;
}

}  // namespace
}  // namespace voka

using namespace voka;

HWND GetDesktopWindow(void) { return WinDesktopHandle(); }

HWND GetParent(HWND hWnd) {
  Window* w = WinGet(hWnd);
  if (w == nullptr) return RegistryProxyRelative(hWnd, true);
  if (w->IsChildStyle()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : 0;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  Window* w = WinGet(hWndChild);
  if (w == nullptr || w->parent == 0) return 0;
  if (hWndNewParent == 0) hWndNewParent = WinDesktopHandle();
  Window* np = WinGet(hWndNewParent);
  // A window placed under itself or its own descendant would close a loop in the parent links, and
  // walks such as IsChild would not end.
  if (np == nullptr || hWndNewParent == hWndChild || IsChild(hWndChild, hWndNewParent)) return 0;
  HWND old = w->parent;
  if (Window* op = WinGet(old)) {
    auto& v = op->children;
    // Erase comes before insert: with an unchanged parent this moves the window to the front,
    // while the reverse order would erase the new entry too.
    v.erase(std::remove(v.begin(), v.end(), hWndChild), v.end());
  }
  w->parent = hWndNewParent;
  np->children.insert(np->children.begin(), hWndChild);
  if (WinIsVisible(w)) WinInvalidateTree(w, true);
  RegistryPublishChanged();
  // 0 means a former top-level window as well as failure, so the result alone does not tell them
  // apart.
  return old == WinDesktopHandle() ? 0 : old;
}

// Climbs from hWnd through child-style windows only, so a popup ends the search. It starts at the
// parent, so a window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = WinGet(hWnd);
  while (w != nullptr && w->IsChildStyle()) {
    if (w->parent == hWndParent) return TRUE;
    w = WinGet(w->parent);
  }
  return FALSE;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  Window* w = WinGet(hWnd);
  // Only top-level windows of other processes are known, so only their owner.
  if (w == nullptr) return uCmd == GW_OWNER ? RegistryProxyRelative(hWnd, false) : 0;
  // Child and owner are answered before the parent is looked up, since they do not need a sibling
  // list.
  if (uCmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (uCmd == GW_OWNER) return w->IsChildStyle() ? 0 : w->owner;
  Window* p = WinGet(w->parent);
  if (p == nullptr) return 0;
  const auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hWnd);
  if (it == v.end()) return 0;
  switch (uCmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return (it + 1) == v.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == v.begin() ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND GetTopWindow(HWND hWnd) {
  Window* w = hWnd == 0 ? WinDesktop() : WinGet(hWnd);
  return w == nullptr || w->children.empty() ? 0 : w->children.front();
}

HWND GetNextWindow(HWND hWnd, UINT wCmd) { return GetWindow(hWnd, wCmd); }

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return FALSE;
  for (HWND h : WinTopLevels()) {
    if (WinGet(h) == nullptr) continue;
    if (!lpEnumFunc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return FALSE;
  if (hWndParent == 0) return EnumWindows(lpEnumFunc, lParam);
  // An unknown parent gives TRUE here, because EnumTree treats it as having nothing to visit.
  return EnumTree(hWndParent, lpEnumFunc, lParam) ? TRUE : FALSE;
}

HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
  Window* p = hWndParent == 0 ? WinDesktop() : WinGet(hWndParent);
  if (p == nullptr) return 0;
  const auto& v = p->children;
  auto it = v.begin();
  // The search starts behind hWndChildAfter, so passing each result back in walks through all
  // matches. A handle that is not a direct child ends the search with 0.
  if (hWndChildAfter != 0) {
    it = std::find(v.begin(), v.end(), hWndChildAfter);
    if (it == v.end()) return 0;
    ++it;
  }
  for (; it != v.end(); ++it) {
    Window* c = WinGet(*it);
    if (c != nullptr && ClassMatches(c, lpszClass) && TitleMatches(c, lpszWindow)) return *it;
  }
  return 0;
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  HWND h = FindWindowExA(0, 0, lpClassName, lpWindowName);
  if (h != 0) return h;
  return RegistryFindRemote(lpClassName, lpWindowName);
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Window* w = WinGet(hDlg);
  if (w == nullptr) return 0;
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    // For a child window the menu field holds its id. The cast to 32 bits with sign lets an id of
    // -1 match again.
    if (cw != nullptr && static_cast<int>(static_cast<int32_t>(cw->menu)) == nIDDlgItem) return c;
  }
  return 0;
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = WinGet(hWnd);
  return w != nullptr && w->IsChildStyle() ? static_cast<int>(static_cast<int32_t>(w->menu)) : 0;
}

HWND WindowFromPoint(POINT Point) {
  for (HWND h : WinTopLevels()) {
    Window* w = WinGet(h);
    if (w == nullptr || !(w->style & WS_VISIBLE) || !PointInRect(w->rect, Point)) continue;
    POINT q = {Point.x - w->rect.left - w->client.left, Point.y - w->rect.top - w->client.top};
    RECT client = {0, 0, w->ClientWidth(), w->ClientHeight()};
    if (!PointInRect(client, q)) return h;
    return DeepestChild(w, q, true);
  }
  return WinDesktopHandle();
}

// Looks one level deep and, unlike WindowFromPoint, also finds hidden and disabled children. A
// point outside the client area gives 0, one that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  Window* w = WinGet(hWndParent);
  if (w == nullptr) return 0;
  RECT client = {0, 0, w->ClientWidth(), w->ClientHeight()};
  if (!PointInRect(client, Point)) return 0;
  for (HWND c : w->children) {
    Window* cw = WinGet(c);
    if (cw != nullptr && PointInRect(cw->rect, Point)) return c;
  }
  return hWndParent;
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  // Every window belongs to the one user-interface thread.
  if (dwThreadId != GetCurrentThreadId()) return FALSE;
  return EnumWindows(lpfn, lParam);
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  Window* w = WinGet(hwnd);
  if (w == nullptr || w->parent == 0) return 0;
  switch (gaFlags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
      while (w->IsChildStyle() && WinGet(w->parent) != nullptr) w = WinGet(w->parent);
      return w->hwnd;
    case GA_ROOTOWNER:
      while (w->IsChildStyle() && WinGet(w->parent) != nullptr) w = WinGet(w->parent);
      while (WinGet(w->owner) != nullptr) w = WinGet(w->owner);
      return w->hwnd;
    default:
      return 0;
  }
}

// Follows the owners of the active window. If A owns B, B owns C and C is active, asking for A
// passes B and returns C; without such a link the result is hWnd itself.
HWND GetLastActivePopup(HWND hWnd) {
  if (WinGet(hWnd) == nullptr) return 0;
  HWND active = GetActiveWindow();
  for (Window* w = WinGet(active); w != nullptr; w = WinGet(w->owner))
    if (w->owner == hWnd) return active;
  return hWnd;
}
