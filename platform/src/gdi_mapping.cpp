// Mapping modes: origins and extents of window and viewport.
#include "gdi_mapping.h"

#include "gdi_objects_internal.h"

#include <algorithm>
#include <cstdlib>

namespace voka {

// Keeps the mapping between logical and device coordinates of a context and applies it to points
// and rectangles. The setters change the origins, extents and mode in the DcDrawState; ToDevice
// and ToLogical derive both directions from those same fields, so there is no cached transform to
// refresh. Arithmetic is done in 64 or 128 bits and reduced at the end by this clamp, which pins
// out-of-range values to the 32-bit limits instead of wrapping. In isotropic mode, changes to the
// extents or the mode pass through Isotropic, which may shrink the stored viewport extent.
int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int64_t RoundDiv(int64_t n, int64_t d) { return RoundDiv128(n, d); }

int64_t RoundDiv128(__int128 n, int64_t d) {
  // A zero divisor gives 0, so a zero extent maps everything onto the origin instead of trapping.
  if (d == 0) return 0;
  __int128 dd = d;
  if (dd < 0) {
    n = -n;
    dd = -dd;
  }
  // Half the divisor is added to the magnitude, as division truncates: 7 / 2 becomes 8 / 2 = 4,
  // and -7 / 2 becomes -4.
  __int128 q = n >= 0 ? (n + dd / 2) / dd : -((-n + dd / 2) / dd);
  // The narrower limit leaves headroom for the origin that ToDevice and ToLogical add afterwards.
  if (q > INT64_MAX / 4) return INT64_MAX / 4;
  if (q < INT64_MIN / 4) return INT64_MIN / 4;
  return int64_t(q);
}

Pt64 ToDevice(const DcDrawState& s, int64_t x, int64_t y) {
  // The window origin is removed before scaling and the viewport origin added after it. With
  // window extent 254 and viewport extent 96, a point 254 units from the origin lands 96 pixels
  // away.
  int64_t dx = RoundDiv128(__int128(x - s.window_org.x) * s.viewport_ext.cx, s.window_ext.cx) + s.viewport_org.x;
  int64_t dy = RoundDiv128(__int128(y - s.window_org.y) * s.viewport_ext.cy, s.window_ext.cy) + s.viewport_org.y;
  return {dx, dy};
}

// The inverse of ToDevice, with the roles of window and viewport swapped. Rounding makes the round
// trip inexact: at 96 / 254, logical 1 maps to pixel 0 and back to 0.
Pt64 ToLogical(const DcDrawState& s, int64_t x, int64_t y) {
  int64_t lx = RoundDiv128(__int128(x - s.viewport_org.x) * s.window_ext.cx, s.viewport_ext.cx) + s.window_org.x;
  int64_t ly = RoundDiv128(__int128(y - s.viewport_org.y) * s.window_ext.cy, s.viewport_ext.cy) + s.window_org.y;
  return {lx, ly};
}

double ScaleX(const DcDrawState& s) { return double(s.viewport_ext.cx) / double(s.window_ext.cx); }
double ScaleY(const DcDrawState& s) { return double(s.viewport_ext.cy) / double(s.window_ext.cy); }

RECT RectToDevice(const DcDrawState& s, const RECT& r) {
  Pt64 a = ToDevice(s, r.left, r.top), b = ToDevice(s, r.right, r.bottom);
  // A negative scale swaps the edges. In MM_LOMETRIC with zero origins, top 0 and bottom 254
  // become 0 and -96, so sorting gives top -96 and bottom 0.
  RECT d = {Clamp32(std::min(a.x, b.x)), Clamp32(std::min(a.y, b.y)), Clamp32(std::max(a.x, b.x)),
            Clamp32(std::max(a.y, b.y))};
  return d;
}

namespace {

// Keeps one logical unit the same size along both axes by shrinking the
// viewport extent of the axis that would be larger.
void Isotropic(DcDrawState& s) {
  if (s.map_mode != MM_ISOTROPIC) return;
  int64_t wx = std::llabs(s.window_ext.cx), wy = std::llabs(s.window_ext.cy);
  int64_t vx = std::llabs(s.viewport_ext.cx), vy = std::llabs(s.viewport_ext.cy);
  if (wx == 0 || wy == 0) return;
  // Compares the scales vx / wx and vy / wy by cross-multiplying, without division. Window 100 x
  // 100 with viewport 200 x 100 gives 20000 > 10000, so the viewport width becomes 100.
  if (vx * wy > vy * wx) {
    int64_t nx = std::max<int64_t>(1, RoundDiv(wx * vy, wy));
    // The sign carries the axis direction and is kept, and the minimum of 1 stops the extent from
    // reaching zero. The reduced value replaces the one the caller set, so a later call starts
    // from it and the order of extent calls matters.
    s.viewport_ext.cx = Clamp32(s.viewport_ext.cx < 0 ? -nx : nx);
  } else if (vy * wx > vx * wy) {
    int64_t ny = std::max<int64_t>(1, RoundDiv(wy * vx, wx));
    s.viewport_ext.cy = Clamp32(s.viewport_ext.cy < 0 ? -ny : ny);
  }
}

bool Scalable(const DcDrawState& s) {
  return s.map_mode == MM_ISOTROPIC || s.map_mode == MM_ANISOTROPIC;
}

DcRecord* Dc(HDC hdc) { return DcGet(hdc); }

}  // namespace
}  // namespace voka

using namespace voka;

int SetMapMode(HDC hdc, int mode) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  MetaRecordCall(dc, META_SETMAPMODE, {mode});
  DcDrawState& s = dc->draw;
  int old = s.map_mode;
  // Must be set before Isotropic is called below, which returns at once in other modes.
  s.map_mode = mode;
  // Logical units per inch of the fixed modes at 96 pixels per inch; their
  // y axis points up.
  int per_inch = 0;
  switch (mode) {
    case MM_TEXT:
      s.window_ext = {1, 1};
      s.viewport_ext = {1, 1};
      break;
    case MM_LOMETRIC: per_inch = 254; break;
    case MM_HIMETRIC: per_inch = 2540; break;
    case MM_LOENGLISH: per_inch = 100; break;
    case MM_HIENGLISH: per_inch = 1000; break;
    case MM_TWIPS: per_inch = 1440; break;
    case MM_ISOTROPIC: Isotropic(s); break;
    // MM_ANISOTROPIC keeps the extents of the previous mode as its starting point.
    default: break;
  }
  if (per_inch != 0) {
    // For MM_TWIPS, 1440 units span 96 pixels, so 15 units make one pixel. The origins are not
    // touched by a mode change.
    s.window_ext = {per_inch, per_inch};
    s.viewport_ext = {96, -96};
  }
  return old;
}

int GetMapMode(HDC hdc) {
  DcRecord* dc = Dc(hdc);
  return dc != nullptr ? dc->draw.map_mode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_SETWINDOWORG, {x, y});
  if (old != nullptr) *old = dc->draw.window_org;
  dc->draw.window_org = {x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->draw.window_org;
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_OFFSETWINDOWORG, {x, y});
  if (old != nullptr) *old = dc->draw.window_org;
  // Added in 64 bits and clamped, so an offset beyond the range stops at the limit.
  dc->draw.window_org.x = Clamp32(int64_t(dc->draw.window_org.x) + x);
  dc->draw.window_org.y = Clamp32(int64_t(dc->draw.window_org.y) + y);
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_SETVIEWPORTORG, {x, y});
  if (old != nullptr) *old = dc->draw.viewport_org;
  dc->draw.viewport_org = {x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->draw.viewport_org;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_OFFSETVIEWPORTORG, {x, y});
  if (old != nullptr) *old = dc->draw.viewport_org;
  dc->draw.viewport_org.x = Clamp32(int64_t(dc->draw.viewport_org.x) + x);
  dc->draw.viewport_org.y = Clamp32(int64_t(dc->draw.viewport_org.y) + y);
  return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_SETWINDOWEXT, {x, y});
  // Filled in even when the new extent is then ignored or refused.
  if (old != nullptr) *old = dc->draw.window_ext;
  if (!Scalable(dc->draw)) return TRUE;  // fixed modes ignore it
  // A zero window extent would be the divisor in ToDevice and in ScaleX or ScaleY.
  if (x == 0 || y == 0) return FALSE;
  dc->draw.window_ext = {x, y};
  Isotropic(dc->draw);
  return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE sz) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || sz == nullptr) return FALSE;
  *sz = dc->draw.window_ext;
  return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_SETVIEWPORTEXT, {x, y});
  if (old != nullptr) *old = dc->draw.viewport_ext;
  if (!Scalable(dc->draw)) return TRUE;
  // Here zero would be the divisor in ToLogical.
  if (x == 0 || y == 0) return FALSE;
  dc->draw.viewport_ext = {x, y};
  Isotropic(dc->draw);
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE sz) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || sz == nullptr) return FALSE;
  *sz = dc->draw.viewport_ext;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int n) {
  DcRecord* dc = Dc(hdc);
  // A null array is accepted when n is zero or negative; the call then succeeds without converting
  // anything.
  if (dc == nullptr || (pts == nullptr && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) {
    Pt64 d = ToDevice(dc->draw, pts[i].x, pts[i].y);
    // Points are overwritten in place, so callers that still need the logical values must keep a
    // copy.
    pts[i] = {Clamp32(d.x), Clamp32(d.y)};
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int n) {
  DcRecord* dc = Dc(hdc);
  if (dc == nullptr || (pts == nullptr && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) {
    Pt64 l = ToLogical(dc->draw, pts[i].x, pts[i].y);
    pts[i] = {Clamp32(l.x), Clamp32(l.y)};
  }
  return TRUE;
}
