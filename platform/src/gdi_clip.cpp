// Region objects and the clipping region of a DC.
#include "gdi_mapping.h"
#include "gdi_objects_internal.h"
#include "gdi_raster.h"
#include "gdi_region_ops.h"

#include <algorithm>
#include <cmath>

namespace voka {
namespace {

// Sums are made in 64 bits and then clamped. Clamping can squeeze rectangles at the end of the
// range, so the list is normalized again.
std::vector<RECT> OffsetRects(const std::vector<RECT>& rs, int64_t dx, int64_t dy) {
  std::vector<RECT> out;
  for (const RECT& r : rs)
    out.push_back({Clamp32(r.left + dx), Clamp32(r.top + dy), Clamp32(r.right + dx),
                   Clamp32(r.bottom + dy)});
  return RegionNormalize(out);
}

// The clip a DC starts from when a program narrows it for the first time:
// everything it can draw on.
std::vector<RECT> WholeDc(DcRecord* dc) {
  RECT b;
  if (DcDeviceBounds(dc, &b) && b.right > b.left && b.bottom > b.top) return {b};
  return {};
}

// Reports the stored clip cut to what the DC can draw on, so a clip lying wholly outside counts as
// empty although its rectangles are kept.
int ClipType(DcRecord* dc) {
  std::vector<RECT> visible = WholeDc(dc);
  if (dc->draw.has_clip) visible = RegionCombineRects(dc->draw.clip, visible, RGN_AND);
  return RegionTypeOf(visible);
}

// Once has_clip is set, an empty list means that nothing is visible; has_clip false means no
// limit. The two must not be confused.
int SetClip(DcRecord* dc, std::vector<RECT> rects) {
  dc->draw.has_clip = true;
  dc->draw.clip = RegionNormalize(rects);
  return ClipType(dc);
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL SetRectRgn(HRGN hrgn, int l, int t, int r, int b) {
  GdiRegion* rg = RegionGet(hrgn);
  if (rg == nullptr) return FALSE;
  rg->rects.clear();
  // Corners may come in either order: 5, 5, 1, 1 gives the rectangle 1, 1, 5, 5. One without area
  // leaves the region empty, which still counts as success.
  RECT rc = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  if (rc.left < rc.right && rc.top < rc.bottom) rg->rects.push_back(rc);
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  GdiRegion* d = RegionGet(dst);
  GdiRegion* ra = RegionGet(a);
  if (d == nullptr || ra == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // A copy ignores b, so it is handled before b is looked up and b may be invalid.
  if (mode == RGN_COPY) {
    d->rects = ra->rects;
    return RegionTypeOf(d->rects);
  }
  GdiRegion* rb = RegionGet(b);
  if (rb == nullptr) return ERROR;
  // The result is complete before it is assigned, so dst may be the same region as a or b.
  d->rects = RegionCombineRects(ra->rects, rb->rects, mode);
  return RegionTypeOf(d->rects);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiRegion* ra = RegionGet(a);
  GdiRegion* rb = RegionGet(b);
  if (ra == nullptr || rb == nullptr) return FALSE;
  // Compares the lists in order, so two regions of the same area are equal only if they are split
  // into the same rectangles. This relies on region lists being kept in one normalized form.
  if (ra->rects.size() != rb->rects.size()) return FALSE;
  for (size_t i = 0; i < ra->rects.size(); ++i) {
    const RECT& p = ra->rects[i];
    const RECT& q = rb->rects[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return FALSE;
  }
  return TRUE;
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  GdiRegion* rg = RegionGet(hrgn);
  if (rg == nullptr) return ERROR;
  rg->rects = OffsetRects(rg->rects, x, y);
  return RegionTypeOf(rg->rects);
}

int GetRgnBox(HRGN hrgn, LPRECT rc) {
  GdiRegion* rg = RegionGet(hrgn);
  if (rg == nullptr || rc == nullptr) return ERROR;
  *rc = RegionBoxOf(rg->rects);
  return RegionTypeOf(rg->rects);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  GdiRegion* rg = RegionGet(hrgn);
  return rg != nullptr && RegionHasPoint(rg->rects, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* rc) {
  GdiRegion* rg = RegionGet(hrgn);
  if (rg == nullptr || rc == nullptr) return FALSE;
  // Sorted first, so a rectangle with swapped corners is tested like its upright form.
  RECT n = {std::min(rc->left, rc->right), std::min(rc->top, rc->bottom),
            std::max(rc->left, rc->right), std::max(rc->top, rc->bottom)};
  return RegionCombineRects(rg->rects, {n}, RGN_AND).empty() ? FALSE : TRUE;
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  GdiRegion* rg = RegionGet(hrgn);
  // A zero handle means removing the clip and is accepted just with RGN_COPY. It has to be tested
  // before the null check on rg, which would reject it.
  if (hrgn == 0) {
    if (mode != RGN_COPY) return ERROR;
    dc->draw.has_clip = false;
    dc->draw.clip.clear();
    return ClipType(dc);
  }
  if (rg == nullptr) return ERROR;
  // Region rectangles are taken as device coordinates and stored unmapped, unlike the logical ones
  // given to IntersectClipRect and ExcludeClipRect.
  if (mode == RGN_COPY) return SetClip(dc, rg->rects);
  // Without a clip the combination starts from the whole drawable area; the empty clip list would
  // make RGN_AND and RGN_DIFF yield nothing.
  std::vector<RECT> cur = dc->draw.has_clip ? dc->draw.clip : WholeDc(dc);
  return SetClip(dc, RegionCombineRects(cur, rg->rects, mode));
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return ERROR;
  MetaRecordCall(dc, META_INTERSECTCLIPRECT, {l, t, r, b});
  // The rectangle is logical and the clip is stored in device units, so later changes of the
  // mapping do not move the clip.
  RECT d = RectToDevice(dc->draw, RECT{l, t, r, b});
  std::vector<RECT> cur = dc->draw.has_clip ? dc->draw.clip : WholeDc(dc);
  return SetClip(dc, RegionCombineRects(cur, {d}, RGN_AND));
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return ERROR;
  MetaRecordCall(dc, META_EXCLUDECLIPRECT, {l, t, r, b});
  RECT d = RectToDevice(dc->draw, RECT{l, t, r, b});
  std::vector<RECT> cur = dc->draw.has_clip ? dc->draw.clip : WholeDc(dc);
  return SetClip(dc, RegionCombineRects(cur, {d}, RGN_DIFF));
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return ERROR;
  // With no clip there is nothing to move, and the drawable area itself stays where it is.
  if (!dc->draw.has_clip) return ClipType(dc);
  // A distance is scaled without the origin, which ToDevice is meant for points to handle. At a
  // scale of 1.5, x 3 gives 4.5 and rounds to 5; halves round away from zero.
  int64_t dx = int64_t(std::llround(x * ScaleX(dc->draw)));
  int64_t dy = int64_t(std::llround(y * ScaleY(dc->draw)));
  dc->draw.clip = OffsetRects(dc->draw.clip, dx, dy);
  return ClipType(dc);
}

int GetClipBox(HDC hdc, LPRECT rc) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || rc == nullptr) return ERROR;
  std::vector<RECT> visible = WholeDc(dc);
  // An Info DC is treated as having nothing visible, whatever bounds it reports.
  if (dc->kind == DcKind::Info) visible = {};
  if (dc->draw.has_clip) visible = RegionCombineRects(dc->draw.clip, visible, RGN_AND);
  RECT box = RegionBoxOf(visible);
  // The box goes back to logical units, and the corners are sorted because a mapped axis may run
  // the other way.
  Pt64 a = ToLogical(dc->draw, box.left, box.top), b = ToLogical(dc->draw, box.right, box.bottom);
  *rc = {Clamp32(std::min(a.x, b.x)), Clamp32(std::min(a.y, b.y)), Clamp32(std::max(a.x, b.x)),
         Clamp32(std::max(a.y, b.y))};
  return RegionTypeOf(visible);
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  DcRecord* dc = DcGet(hdc);
  GdiRegion* rg = RegionGet(hrgn);
  if (dc == nullptr || rg == nullptr) return -1;
  // Returns 0 for no clip and leaves hrgn as it was, 1 after copying the clip, and -1 for a bad
  // handle. The copy is in device units and is not cut to the drawable area.
  if (!dc->draw.has_clip) return 0;
  rg->rects = dc->draw.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcRecord* dc = DcGet(hdc);
  Canvas c;
  if (dc == nullptr || !CanvasOpenAny(dc, &c)) return FALSE;
  Pt64 d = ToDevice(dc->draw, x, y);
  // The range test keeps the casts to int from wrapping a distant point into the visible area.
  if (d.x < INT32_MIN || d.x > INT32_MAX || d.y < INT32_MIN || d.y > INT32_MAX) return FALSE;
  return c.Visible(int(d.x), int(d.y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DcRecord* dc = DcGet(hdc);
  Canvas c;
  if (dc == nullptr || rc == nullptr || !CanvasOpenAny(dc, &c)) return FALSE;
  RECT d = RectToDevice(dc->draw, *rc);
  // Any overlap with the visible clip is enough; the rectangle need not be wholly inside.
  return RegionCombineRects(c.clip, {d}, RGN_AND).empty() ? FALSE : TRUE;
}
