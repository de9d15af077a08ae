// Scrolling the contents of a window: the pixels move on the window's
// surface, the uncovered strips and the moved update area are invalidated,
// and child windows move along when asked.
#include "window_internal.h"

#include <algorithm>
#include <cstdlib>

namespace voka {
namespace {

// Scrolls a client area by moving pixels on the window's surface and working out what must be
// painted anew. ScrollWindow and ScrollWindowEx both end in Scroll, which calls MovePixels,
// gathers the uncovered strips and the shifted pending update into one bounding rectangle, moves
// child windows if asked, and invalidates last. Rectangles stay in client coordinates until
// MovePixels adds the client corner.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = {0, 0, 0, 0};
  return r;
}

RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The first rectangle that is not empty is taken as it is; joining it to the initial zeros would
// stretch the result to the origin.
void Grow(RECT* acc, bool* any, const RECT& r) {
  if (RectEmpty(r)) return;
  if (!*any) {
    *acc = r;
    *any = true;
    return;
  }
  *acc = {std::min(acc->left, r.left), std::min(acc->top, r.top), std::max(acc->right, r.right),
          std::max(acc->bottom, r.bottom)};
}

// Moves the pixels of area by (dx, dy); only destination pixels within
// clip change. Coordinates are client coordinates.
void MovePixels(Window* w, const RECT& area, const RECT& clip, int dx, int dy) {
  cairo_surface_t* s = WinSurface(w);
  if (s == nullptr || RectEmpty(area)) return;
  int ox = w->client.left, oy = w->client.top;
  int aw = area.right - area.left, ah = area.bottom - area.top;
  // Source and destination usually overlap on the one surface, so the pixels go through a copy.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, aw, ah);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, s, -(ox + area.left), -(oy + area.top));
  cairo_paint(cr);
  cairo_destroy(cr);
  // Pixels do not leave the scrolled area: {0, 0, 100, 100} moved by dy = -10 changes only {0, 0,
  // 100, 90}.
  RECT dest = Intersect(Intersect(Offset(area, dx, dy), area), clip);
  if (!RectEmpty(dest)) {
    cr = cairo_create(s);
    cairo_rectangle(cr, ox + dest.left, oy + dest.top, dest.right - dest.left, dest.bottom - dest.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, copy, ox + area.left + dx, oy + area.top + dy);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(copy);
}

int Scroll(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, LPRECT update_out,
           UINT flags) {
  Window* w = WinGet(hwnd);
  if (w == nullptr) return 0;
  // Keeps the additions of huge amounts to coordinates from overflowing.
  dx = std::clamp(dx, -kMaxWindowExtent, kMaxWindowExtent);
  dy = std::clamp(dy, -kMaxWindowExtent, kMaxWindowExtent);
  RECT client = {0, 0, w->ClientWidth(), w->ClientHeight()};
  RECT area = scroll ? Intersect(*scroll, client) : client;
  RECT limit = clip ? Intersect(*clip, client) : client;
  MovePixels(w, area, limit, dx, dy);
  // What is left uncovered inside the area, and the old update area moved.
  RECT uncovered = {0, 0, 0, 0};
  bool any = false;
  // Each direction uncovers the strip the pixels moved away from: dy = -10 on an area 100 high
  // leaves rows 90 to 100.
  if (dx > 0) Grow(&uncovered, &any, Intersect({area.left, area.top, area.left + dx, area.bottom}, limit));
  if (dx < 0) Grow(&uncovered, &any, Intersect({area.right + dx, area.top, area.right, area.bottom}, limit));
  if (dy > 0) Grow(&uncovered, &any, Intersect({area.left, area.top, area.right, area.top + dy}, limit));
  if (dy < 0) Grow(&uncovered, &any, Intersect({area.left, area.bottom + dy, area.right, area.bottom}, limit));
  if (w->has_update) {
    // Pixels still waiting to be painted were moved along, so their new place needs painting as
    // well.
    RECT moved = Intersect(Offset(Intersect(w->update, area), dx, dy), limit);
    Grow(&uncovered, &any, moved);
  }
  if (flags & SW_SCROLLCHILDREN) {
    // Moving a child may change the list of children, hence the copy.
    for (HWND c : std::vector<HWND>(w->children)) {
      Window* cw = WinGet(c);
      if (cw == nullptr) continue;
      // With a scroll rectangle given, only the children touching it move.
      if (scroll != nullptr && RectEmpty(Intersect(cw->rect, area))) continue;
      SetWindowPos(c, 0, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (update_out != nullptr) *update_out = any ? uncovered : RECT{0, 0, 0, 0};
  if (any && (flags & SW_INVALIDATE)) InvalidateRect(hwnd, &uncovered, (flags & SW_ERASE) ? TRUE : FALSE);
  return any ? 2 : 1;  // SIMPLEREGION : NULLREGION
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  // Children move along only when the whole client area scrolls.
  UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect == nullptr ? SW_SCROLLCHILDREN : 0);
  return Scroll(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, flags) != 0 ? TRUE : FALSE;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN,
                   LPRECT prcUpdate, UINT flags) {
  return Scroll(hWnd, dx, dy, prcScroll, prcClip, prcUpdate, flags);
}
