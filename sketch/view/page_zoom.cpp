// Page layout, zoom, scrolling, preview mapping and printing of the
// current sketch window.
#include "sketch/view/page_zoom.h"

#include "sketch/tools/text_tool_edit.h"

#include "core/controls/scroll_bars.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/printing/printing.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/palette.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/display_units.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <climits>

namespace {

// Index 0 is unused; 7 is the fit factor, recomputed before every use.
double g_zoom[8] = {1.0, 1.0, 0.25, 0.5, 0.75, 4.0 / 3.0, 2.0, 1.0};

// The two marks that recomputing bounds may leave on items; SetZoom looks for them beforehand and
// clears them afterwards.
constexpr uint32_t kChangeFlags = kItemBoundsDirty | kItemRepaint;

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Each axis falls back to 96 on its own, so the device rectangles built from the result are not
// empty or reversed for lack of a resolution.
void Dpi(int32_t* x, int32_t* y) {
  QELQueryRes(x, y);
  if (*x <= 0) *x = 96;
  if (*y <= 0) *y = 96;
}

// Page sizes are in tenths of an inch: device pixels are size * dpi / 10, and virtual units are
// size * 72, which makes 720 to the inch. If either printer dimension is unusable both are
// replaced, giving 8 by 10 inches, or 5760 by 7200 units.
void RefreshPageSize(SketchWindowData* d) {
  int32_t w = 80, h = 100;
  QELGetPrinterSize(&w, &h);
  if (w <= 0 || h <= 0) {
    w = 80;
    h = 100;
  }
  // The cap keeps a page side within 444 * 72 = 31968 virtual units.
  d->pageWidth = std::min(w, 444);
  d->pageHeight = std::min(h, 444);
  d->pageVirtualRect = RECT{0, 0, d->pageWidth * 72, d->pageHeight * 72};
}

// Searches depth first and stops at the first hit. A deleted item is passed over together with its
// children.
bool AnyItemFlagged(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].flags & bits) return true;
    Sketch* c = GetObjChildSketch(s, i);
    if (c && AnyItemFlagged(c, bits)) return true;
  }
  return false;
}

void ClearItemFlags(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Deleted items are cleared too, unlike in AnyItemFlagged, which ignores them.
    if (!s->items[i].rec) continue;
    s->items[i].flags &= ~bits;
    if (Sketch* c = GetObjChildSketch(s, i)) ClearItemFlags(c, bits);
  }
}

// One scroll bar: range, position and the clamp of the origin.
void ApplyBar(QELWindowRecord* w, int32_t id, int32_t view, int32_t total, int32_t* position) {
  // The furthest origin that still fills the view. With a page of 7200 and a view of 3000 it is
  // 4200, so a position of 5000 is pulled back to 4200. When the page fits, it is 0 and the bar is
  // disabled.
  int32_t maximum = std::max(total - view, 0);
  if (*position > maximum) {
    InvalidateSketchArea();
    *position = maximum;
  }
  if (view < total) {
    QELSetScrollRange(w, id, 0, maximum, 0);
    QELSetScrollPos(w, id, *position, 1);
  } else {
    QELDisableScrollBar(w, id);
  }
}

void Scroll(const QELEvent* event, bool vertical) {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  QELWindowRecord* w = GetSketchWindow();
  BeginSketchDrawing();
  // Open edits and the typing focus are ended before anything moves, and this happens even if the
  // position turns out not to change.
  EndTextEdit(d->sketch, 1);
  FinishAtomLabelEdit(d->sketch);
  SetSequenceTypingFocus(d->sketch, 0);
  int32_t view = vertical ? d->viewHeight : d->viewWidth;
  int32_t extent = vertical ? QELHeightRect(&d->pageVirtualRect) : QELWidthRect(&d->pageVirtualRect);
  int32_t old = vertical ? d->originY : d->originX;
  int32_t pos = QELAdjustScroll(event, old, kAutoScrollStep, kScrollLine, view, 0, std::max(extent - view, 0));
  // Whole device pixels, so that moved pixels line up with new drawing.
  pos = SnapLengthToDeviceY(pos);
  // Compared after snapping, so a step that rounds back to the old origin does nothing.
  if (pos != old) {
    // Pending paints are carried out at the old origin first; otherwise the scroll would shift
    // areas that have not been drawn yet.
    if (w && w->window) UpdateWindow(w->window);
    // Content moves against the origin. Going from 100 to 172 gives -72: the pixels move up by 72,
    // while drawRect, which is kept in page units, moves down the page by 72.
    int32_t delta = old - pos;
    QELScrollRect(&d->drawRect, vertical ? 0 : delta, vertical ? delta : 0);
    ScrollRulers(vertical ? 0 : delta, vertical ? delta : 0);
    if (vertical) {
      d->drawRect.top -= delta;
      d->drawRect.bottom -= delta;
      d->originY = pos;
    } else {
      d->drawRect.left -= delta;
      d->drawRect.right -= delta;
      d->originX = pos;
    }
    QELSetWindowOrigin(w, d->originX, d->originY);
    QELSetScrollPos(w, vertical ? 1 : 0, pos, 1);
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
}

}  // namespace

// The fit factor sits in a table shared by all windows, so index 7 gives whatever
// ComputeFitPageZoom stored last, perhaps for another window.
double GetZoomFactor(int32_t index) { return index >= 1 && index <= 7 ? g_zoom[index] : 1.0; }

// Converts the client area to virtual units as if the page were at full size; its ratio to the
// page is then the zoom factor.
void ComputeFitPageZoom() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  int32_t dx, dy;
  Dpi(&dx, &dy);
  RECT dev = {0, 0, d->pageWidth * dx / 10, d->pageHeight * dy / 10};
  RECT client = d->clientRect;
  QELMapRect(&client, &dev, &d->pageVirtualRect);
  double pw = QELWidthRect(&d->pageVirtualRect), ph = QELHeightRect(&d->pageVirtualRect);
  // With an 80 by 100 page at 96 dpi, a client area of 768 by 960 pixels maps to 5760 by 7200
  // units. The ratios are 5256 / 5760 = 0.9125 and 6696 / 7200 = 0.93, and the smaller one is used
  // so that both sides fit.
  double rw = pw > 0 ? (QELWidthRect(&client) - kFitPageMargin) / pw : 0.25;
  double rh = ph > 0 ? (QELHeightRect(&client) - kFitPageMargin) / ph : 0.25;
  double f = rw < rh ? rw : rh;
  // Never below a quarter, so in a very small window the page can still be larger than the view.
  g_zoom[kZoomFitPage] = f < 0.25 ? 0.25 : f;
  UnlockSketchWindowData();
}

void LayoutPageDeviceRect(SketchWindowData* d, int32_t left, int32_t top, int32_t index) {
  if (!d) return;
  // Comes before the fit computation, which reads the page size set here. That computation locks
  // the current window's data, so d has to belong to the current window.
  RefreshPageSize(d);
  int32_t dx, dy;
  Dpi(&dx, &dy);
  if (index == kZoomFitPage) ComputeFitPageZoom();
  double f = GetZoomFactor(index);
  // Worked out in 64 bits and clamped at the end. A width of 80 at 96 dpi and zoom index 6 (factor
  // 2) gives 7680 * 2 / 10 = 1536 pixels.
  int64_t w = static_cast<int64_t>(d->pageWidth) * dx, h = static_cast<int64_t>(d->pageHeight) * dy;
  d->pageDeviceRect = RECT{left + 1, top + 1, Clamp32(static_cast<int64_t>(w * f / 10) + left + 1),
                           Clamp32(static_cast<int64_t>(h * f / 10) + top + 1)};
}

void UpdateScrollGeometry(QELWindowRecord* w, SketchWindowData* d) {
  if (!d) return;
  // From the corner of the page to the end of the window. Mapped to virtual units this is the
  // visible part, measured as if the origin were zero.
  RECT r = {d->pageDeviceRect.left, d->pageDeviceRect.top, d->clientRect.right, d->clientRect.bottom};
  QELMapRect(&r, &d->pageDeviceRect, &d->pageVirtualRect);
  d->drawRect = r;
  d->viewHeight = QELHeightRect(&r);
  d->viewWidth = QELWidthRect(&r);
  int32_t oldX = d->originX, oldY = d->originY;
  ApplyBar(w, 1, d->viewHeight, QELHeightRect(&d->pageVirtualRect), &d->originY);
  ApplyBar(w, 0, d->viewWidth, QELWidthRect(&d->pageVirtualRect), &d->originX);
  QELSetWindowOrigin(w, d->originX, d->originY);
  if (oldX != d->originX || oldY != d->originY) InvalidateSketchArea();
  // The origin is added only now because ApplyBar may just have pulled it back. A view height of
  // 3000 at origin 4200 makes drawRect run from 4200 to 7200.
  d->drawRect.left += d->originX;
  d->drawRect.right += d->originX;
  d->drawRect.top += d->originY;
  d->drawRect.bottom += d->originY;
}

void UpdateViewGeometry(SketchWindowData* d) {
  if (!d) return;
  QELWindowRecord* w = GetSketchWindow();
  int32_t left, top;
  if (d->ruler.rulerShown) {
    RECT h;
    GetHorizontalRulerRect(&h);
    // LayoutPageDeviceRect adds one pixel, so the page starts exactly at the left edge of the
    // ruler.
    left = h.left - 1;
    top = h.bottom;
  } else {
    left = GetPaletteWidth() + 1;
    top = GetTopBarHeight() + 1;
  }
  LayoutPageDeviceRect(d, left, top, d->zoomIndex);
  if (w && w->window) {
    RECT c;
    // Windows gives right and bottom as exclusive; they are stored here as the last pixel inside.
    // If the call fails the previous rectangle stays in use.
    if (GetClientRect(w->window, &c)) d->clientRect = RECT{c.left, c.top, c.right - 1, c.bottom - 1};
  }
  QELSetVirtualCoords(w, &d->pageDeviceRect, &d->pageVirtualRect);
  // Set again in UpdateScrollGeometry, once the origin has been clamped to the new scroll range.
  QELSetWindowOrigin(w, d->originX, d->originY);
  UpdateScrollGeometry(w, d);
  QELSetVirtualOn();
  RecomputeHandleUnit();
}

void SetZoom(int32_t index) {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  QELWindowRecord* w = GetSketchWindow();
  bool pushed = QELPushWindow(w) != 0;
  QELSetVirtualOn();
  d->zoomIndex = index;
  UpdateViewGeometry(d);
  QELSetVirtualOn();
  // Dropped before the bounds are recomputed, since boxes measured from text depend on the fonts
  // of the new scale.
  ClearDefaultMoleculeFonts();
  if (Sketch* s = d->sketch) {
    // Looks for marks that were there before the recomputation. If there were any, all marks are
    // kept, because clearing them would also lose a pending repaint or stale box.
    bool had = AnyItemFlagged(s, kChangeFlags);
    uint32_t sketchFlags = s->flags;
    CalcSketchBounds(s);
    if (!had) {
      // A zoom change is no edit.
      ClearItemFlags(s, kChangeFlags);
      s->flags = sketchFlags;
    }
    ForEachObjDeep(s, RelayoutTextCB, 0, 1);
  }
  InvalidateSketchArea();
  InvalidateRulers();
  if (pushed) QELPopWindow();
  UnlockSketchWindowData();
}

// Only right and bottom are scaled, so the rectangle should start at zero. Fractions are cut off:
// 100 at 4/3 becomes 133.
void ScaleRectByZoom(RECT* r, int32_t index) {
  if (!r) return;
  double f = GetZoomFactor(index);
  r->right = Clamp32(static_cast<int64_t>(r->right * f));
  r->bottom = Clamp32(static_cast<int64_t>(r->bottom * f));
}

void ScrollSketchVertical(const QELEvent* event) { Scroll(event, true); }
void ScrollSketchHorizontal(const QELEvent* event) { Scroll(event, false); }

int AutoScrollToPoint(SkPoint* p) {
  if (!p) return 0;
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return 0;
  RECT dr = d->drawRect, page = d->pageVirtualRect;
  UnlockSketchWindowData();
  // A point exactly on an edge counts as inside.
  if (p->x >= dr.left && p->x <= dr.right && p->y >= dr.top && p->y <= dr.bottom) return 0;
  QELWindowRecord* w = GetSketchWindow();
  int32_t sx = 0, sy = 0;
  // The view scrolls only if the page goes on in that direction, and the point is then carried
  // along by the same step. At the edge of the page nothing moves, but the result is still 1.
  if (p->x < dr.left && page.left < dr.left) {
    sx = -1;
    p->x -= kAutoScrollStep;
  } else if (dr.right < p->x && dr.right < page.right) {
    sx = 1;
    p->x += kAutoScrollStep;
  }
  if (p->y < dr.top && page.top < dr.top) {
    sy = -1;
    p->y -= kAutoScrollStep;
  } else if (dr.bottom < p->y && dr.bottom < page.bottom) {
    sy = 1;
    p->y += kAutoScrollStep;
  }
  // Keeps the point on the page: an x of 10 moved back by 24 becomes 0, not -14.
  p->x = std::max(p->x, 0);
  p->y = std::max(p->y, 0);
  if (sx || sy) QELAutoScroll(w, sx, sy);
  return 1;
}

void SetPreviewMapping(QELWindowRecord* w, SkPoint origin, int32_t percent) {
  RECT virt = {0, 0, 2880, 720};
  if (percent > 0) {
    // Enlarging the virtual area shrinks the drawing. At 50 percent the 2880 by 720 units become
    // 5760 by 1440 on the same 4 by 1 inch of device space. Zero or a negative percentage leaves
    // full size.
    virt.right = Clamp32(static_cast<int64_t>(virt.right) * 100 / percent);
    virt.bottom = Clamp32(static_cast<int64_t>(virt.bottom) * 100 / percent);
  }
  int32_t dx, dy;
  Dpi(&dx, &dy);
  RECT dev = {0, 0, 40 * dx / 10, 10 * dy / 10};
  QELSetVirtualCoords(w, &dev, &virt);
  QELSetWindowOrigin(w, origin.x, origin.y);
}

int DoPrintSetup() {
  int ok = QELPageSetup();
  if (!ok || !GetSketchWindow()) return ok;
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return ok;
  int32_t zoom = d->zoomIndex;
  Sketch* s = d->sketch;
  UnlockSketchWindowData();
  // The index is unchanged; the call is made to rebuild the page size and view from the new
  // printer setting. The data was unlocked first because SetZoom takes its own lock.
  SetZoom(zoom);
  // Has to follow SetZoom, which can put the sketch flags back to their earlier value and would
  // drop this mark.
  if (s) s->flags |= kSketchModified;
  return ok;
}

int PrintSketch(Sketch* s, const RECT* page, int32_t pageWidth, int32_t pageHeight) {
  if (!s || !page) return 0;
  // The screen bracket the caller holds is closed for the printer and
  // opened again afterwards.
  bool screen = IsVirtualDrawing() != 0;
  if (screen) EndSketchDrawing();
  if (!QELOpenPrinter()) {
    if (screen) BeginSketchDrawing();
    return 0;
  }
  // Recomputing and marking items below touches these flags; they are restored at the end so that
  // printing does not count as an edit.
  uint32_t savedFlags = s->flags;
  int32_t dx, dy;
  QELQueryRes(&dx, &dy);
  RECT dev = {0, 0, pageWidth * dx / 10, pageHeight * dy / 10};
  QELSetMapping(&dev, page);
  SkRect all = {0, 0, 0, 0};
  // Limits the print area to the drawing plus 72 units, a tenth of an inch, on each side. With no
  // bounds to unite, no limit is set.
  if (SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(&all), 1, 0) > 0) {
    RECT b = {all.left - 72, all.top - 72, all.right + 72, all.bottom + 72};
    QELVirtualToLocalRect(&b);
    QELSetPrintBounds(&b);
  }
  int printed = 0;
  if (QELStartPrinter()) {
    // The mapping is set a second time once the job has started, before anything is clipped,
    // measured or drawn.
    QELSetMapping(&dev, page);
    QELClipRect(page);
    ClearDefaultMoleculeFonts();
    // Text is measured anew with the printer as target, so the boxes used while drawing match the
    // printed fonts.
    CalcSketchBounds(s);
    DrawSketchObjects(s, 3, nullptr);
    printed = 1;
  }
  QELClosePrinter();
  // Runs whether or not the job started. The boxes now hold printer measurements, so fonts and
  // bounds are computed again for the screen and every live item is marked for redrawing.
  BeginSketchDrawing();
  ClearDefaultMoleculeFonts();
  CalcSketchBounds(s);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted)) MarkObjChanged(s, i);
  UpdateChangedObjs(s);
  // Leaves the screen bracket as the caller had it, open or closed.
  if (!screen) EndSketchDrawing();
  s->flags = savedFlags;
  return printed;
}

void PrintSketchWindow() {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  // The lock is held for the whole job because the page rectangle is passed by address.
  if (d->sketch) PrintSketch(d->sketch, &d->pageVirtualRect, d->pageWidth, d->pageHeight);
  UnlockSketchWindowData();
}

void ReapplyZoomAllWindows() {
  for (int32_t id = kPLFirstWindowID; id < kPLFirstWindowID + 10; ++id) {
    auto* w = static_cast<QELWindowRecord*>(PLIDToWindow(id));
    if (!w) continue;
    // SetZoom acts on the current window, so each one is made current for the call and popped
    // afterwards.
    PushSketchWindow(w);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    int32_t zoom = d ? d->zoomIndex : 0;
    UnlockSketchWindowData();
    if (d) SetZoom(zoom);
    PopSketchWindow();
  }
}
