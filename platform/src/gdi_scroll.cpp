// Scrolling the pixels of a DC or a window, and reporting the uncovered
// part for repainting.
#include "gdi_mapping.h"
#include "gdi_raster.h"
#include "gdi_region_ops.h"

#include "platform/windows.h"

#include <algorithm>
#include <cmath>

namespace voka {
namespace {

// Moves the pixels; the uncovered area in device coordinates goes to
// *update.
bool ScrollPixels(DcRecord* dc, int dx, int dy, const RECT* scroll, const RECT* clip,
                  std::vector<RECT>* update) {
  update->clear();
  Canvas c;
  if (!CanvasOpen(dc, &c)) return false;
  RECT whole;
  if (!DcDeviceBounds(dc, &whole)) return false;
  // The shift comes in logical units and is rounded to whole device pixels: a dx of 3 at a scale
  // of 1.5 gives 4.5 and so 5.
  int64_t ddx = std::llround(dx * ScaleX(dc->draw)), ddy = std::llround(dy * ScaleY(dc->draw));
  RECT sr = scroll != nullptr ? RectIntersection(RectToDevice(dc->draw, *scroll), whole) : whole;
  RECT cr = clip != nullptr ? RectIntersection(RectToDevice(dc->draw, *clip), whole) : whole;
  if (sr.right <= sr.left || sr.bottom <= sr.top) return true;
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  // The pixels are copied out first, because source and target overlap when the shift is smaller
  // than the rectangle, and a direct move could read pixels it had already overwritten.
  std::vector<uint32_t> buf((size_t)sw * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) buf[(size_t)y * sw + x] = c.Get(sr.left + x, sr.top + y);
  RECT moved = {Clamp32(sr.left + ddx), Clamp32(sr.top + ddy), Clamp32(sr.right + ddx),
                Clamp32(sr.bottom + ddy)};
  RECT target = RectIntersection(moved, cr);
  for (const RECT& vis : c.clip) {
    RECT r = RectIntersection(target, vis);
    // target lies within the shifted source, so going back by the shift stays inside buf. With
    // sr.left 0 and ddx 5, x 12 reads column 7.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        c.Put(x, y, buf[(size_t)(y - ddy - sr.top) * sw + (x - ddx - sr.left)]);
  }
  // Whatever the moved pixels do not cover needs painting: columns 0..100 scrolled right by 10
  // have the target 10..100 and the update 0..10.
  RECT exposed = RectIntersection(sr, cr);
  *update = RegionCombineRects({exposed}, {target}, RGN_DIFF);
  return true;
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN hrgnUpdate,
              LPRECT update_rect) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  std::vector<RECT> update;
  if (!ScrollPixels(dc, dx, dy, scroll, clip, &update)) return FALSE;
  if (GdiRegion* rg = RegionGet(hrgnUpdate)) rg->rects = update;
  if (update_rect != nullptr) {
    // The region keeps device coordinates while the rectangle is given in logical ones. Its
    // corners are sorted again, since a flipped axis swaps them.
    RECT box = RegionBoxOf(update);
    Pt64 a = ToLogical(dc->draw, box.left, box.top), b = ToLogical(dc->draw, box.right, box.bottom);
    *update_rect = {Clamp32(std::min(a.x, b.x)), Clamp32(std::min(a.y, b.y)),
                    Clamp32(std::max(a.x, b.x)), Clamp32(std::max(a.y, b.y))};
  }
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN hrgnUpdate,
                   LPRECT update_rect, UINT flags) {
  if (!IsWindow(hwnd)) return ERROR;
  HDC hdc = GetDC(hwnd);
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return ERROR;
  // A part waiting to be painted moves with the pixels.
  RECT pending;
  // Asked before the InvalidateRect calls below, which would add to the pending area.
  bool had_pending = GetUpdateRect(hwnd, &pending, FALSE) != FALSE;
  std::vector<RECT> update;
  bool ok = ScrollPixels(dc, dx, dy, scroll, clip, &update);
  ReleaseDC(hwnd, hdc);
  if (!ok) return ERROR;
  if (had_pending && (flags & SW_INVALIDATE)) {
    RECT moved = {Clamp32(int64_t(pending.left) + dx), Clamp32(int64_t(pending.top) + dy),
                  Clamp32(int64_t(pending.right) + dx), Clamp32(int64_t(pending.bottom) + dy)};
    if (clip != nullptr) moved = RectIntersection(moved, *clip);
    if (moved.right > moved.left && moved.bottom > moved.top)
      InvalidateRect(hwnd, &moved, (flags & SW_ERASE) ? TRUE : FALSE);
  }
  if (GdiRegion* rg = RegionGet(hrgnUpdate)) rg->rects = update;
  if (update_rect != nullptr) *update_rect = RegionBoxOf(update);
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    // The children are listed before any is moved, so the walk does not depend on what
    // SetWindowPos does to the sibling chain.
    for (HWND c = GetWindow(hwnd, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    for (HWND c : kids) {
      RECT wr;
      if (!GetWindowRect(c, &wr)) continue;
      // GetWindowRect answers in screen coordinates, but a child's position is set relative to its
      // parent's client area.
      MapWindowPoints(0, hwnd, reinterpret_cast<LPPOINT>(&wr), 2);
      if (scroll != nullptr) {
        RECT i = RectIntersection(wr, *scroll);
        // With a scroll rectangle only the children that overlap it move, and they move as a
        // whole.
        if (i.right <= i.left || i.bottom <= i.top) continue;
      }
      SetWindowPos(c, 0, wr.left + dx, wr.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (flags & SW_INVALIDATE)
    for (const RECT& r : update) InvalidateRect(hwnd, &r, (flags & SW_ERASE) ? TRUE : FALSE);
  return RegionTypeOf(update);
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
  // Without a rectangle the whole client area scrolls and the children go along; with one they
  // stay where they are.
  UINT flags = SW_INVALIDATE | SW_ERASE | (rect == nullptr ? SW_SCROLLCHILDREN : 0);
  return ScrollWindowEx(hwnd, dx, dy, rect, clip, 0, nullptr, flags) != ERROR ? TRUE : FALSE;
}
