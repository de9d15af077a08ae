// Page view geometry, scroll bars and zoom of a form window.
#include "base/print/page_view.h"

#include "base/forms/form_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "core/controls/scroll_bars.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_utils.h"
#include "core/menus/menu_table.h"
#include "core/printing/printing.h"
#include "sketch/view/molecule_font_table.h"

#include <cstdint>
#include <algorithm>

namespace {

// Relates a page in device pixels, which depend on resolution and zoom, to the same page in
// virtual units, which don't. CalcPageViewRect sets both rectangles, and UpdatePageViewScroll
// derives the visible part and the scroll limits from them, so it has to run second.
// LayoutPageView performs the whole sequence when the zoom or paper changes. Scrolling then moves
// the visible area, the scroll positions and the window origin together.
struct ZoomFactor {
  int32_t numerator, denominator;
};
// Indexed by zoom - 1 and not sorted by size: zoom 1 is 100 %, zoom 2 is 25 %. The zoom menu
// commands follow the same order.
constexpr ZoomFactor kZoom[kZoomCount] = {{1, 1}, {1, 4}, {1, 2}, {3, 4}, {4, 3}, {2, 1}};
constexpr int32_t kVirtualPerTenth = 72;
constexpr int32_t kAutoScrollStep = 24;
constexpr int32_t kBarHorizontal = 0;
constexpr int32_t kBarVertical = 1;
constexpr int32_t kOpForgetFonts = 45;
constexpr int32_t kOpRecalcRects = 34;
constexpr int32_t kOpShowCellFrames = 25;

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// The strip's width shifts the page to the right, and a null strip leaves no room. If no paper
// size is available, the record's last one stays in use.
void CalcPageViewRect(FormWindowRecord* record, int32_t zoom, const RECT* strip) {
  if (record == nullptr) return;
  if (zoom < 1 || zoom > kZoomCount) zoom = 1;
  int32_t width = 0, height = 0;
  QELGetPaperSize(&width, &height);
  if (width > 0 && height > 0) {
    record->paperWidth = width;
    record->paperHeight = height;
  }
  // 85 tenths of an inch become 6120 units at any zoom.
  record->pageRectVirtual = {0, 0, record->paperWidth * kVirtualPerTenth, record->paperHeight * kVirtualPerTenth};
  int32_t resX = 96, resY = 96;
  QELQueryRes(&resX, &resY);
  // Without a screen device the page is laid out for the usual 96 dpi.
  if (resX <= 0) resX = 96;
  if (resY <= 0) resY = 96;
  const ZoomFactor& f = kZoom[zoom - 1];
  // Multiplies before dividing, as an integer 1 / 2 would be 0. Paper 85 wide at 96 dpi is 816
  // pixels, and 408 at 50 %.
  int32_t pixelsX = record->paperWidth * resX / 10 * f.numerator / f.denominator;
  int32_t pixelsY = record->paperHeight * resY / 10 * f.numerator / f.denominator;
  int32_t left = strip != nullptr ? Width(*strip) : 0;
  if (left < 0) left = 0;
  int32_t top = Height(record->modeButtonRect) + record->toolbarHeight;
  if (top < 0) top = 0;
  record->pageRectPixels = {left, top, left + pixelsX, top + pixelsY};
  // Until the scroll bars are set up the whole page counts as visible.
  record->formArea = record->pageRectVirtual;
  record->visibleWidth = Width(record->pageRectVirtual);
  record->visibleHeight = Height(record->pageRectVirtual);
}

// Limits the position to what can be scrolled, then shows it on the bar. With 3000 of 7920 units
// visible the limit is 4920, so a position of 5000 is pulled back. The position is corrected even
// without a window.
void SetupScrollBar(QELWindowRecord* window, int32_t bar, int32_t visible, int32_t total, int32_t* position,
                    const RECT* rect) {
  if (position == nullptr) return;
  int32_t limit = std::max(0, total - visible);
  if (*position > limit) {
    // The view jumps when its position is pulled back, so the old contents have to be repainted.
    if (rect != nullptr) QELInvalidateRect(rect, 1);
    *position = limit;
  }
  if (*position < 0) *position = 0;
  if (window == nullptr) return;
  if (visible >= total) {
    QELDisableScrollBar(window, bar);
    return;
  }
  QELSetScrollRange(window, bar, 0, limit, 0);
  QELSetScrollPos(window, bar, *position, 1);
  QELSetScrollThumbPercent(window, bar, visible, total);
}

void UpdatePageViewScroll(QELWindowRecord* window, FormWindowRecord* record) {
  if (record == nullptr) return;
  RECT visible{};
  QELIntersectRect(&visible, &record->workRect, &record->pageRectPixels);
  // Gives the visible part as if the page weren't scrolled. The scroll offset is added at the end,
  // after both positions have been limited.
  QELMapRect(&visible, &record->pageRectPixels, &record->pageRectVirtual);
  record->visibleHeight = Height(visible);
  record->visibleWidth = Width(visible);
  SetupScrollBar(window, kBarVertical, record->visibleHeight, Height(record->pageRectVirtual), &record->scrollY,
                 &record->workRect);
  SetupScrollBar(window, kBarHorizontal, record->visibleWidth, Width(record->pageRectVirtual), &record->scrollX,
                 &record->workRect);
  if (window != nullptr) QELSetWindowOrigin(window, record->scrollX, record->scrollY);
  QELOffsetRect(&visible, record->scrollX, record->scrollY);
  record->formArea = visible;
}

// Takes the distance the contents move, so the positions change by the opposite amount. It doesn't
// check the page's limits; the caller must pass a step that stays within them.
void ScrollPageView(QELWindowRecord* window, RECT* visible, int32_t* x, int32_t* y, int32_t dx, int32_t dy,
                    int32_t) {
  if ((dx == 0 && dy == 0) || visible == nullptr || x == nullptr || y == nullptr) return;
  if (window != nullptr) {
    // Pending painting is finished first, because scrolling moves the pixels as they are on the
    // screen.
    QELUpdateWindow(window);
    QELScrollRect(visible, dx, dy);
  }
  *x -= dx;
  *y -= dy;
  int32_t w = Width(*visible);
  int32_t h = Height(*visible);
  *visible = {*x, *y, *x + w, *y + h};
  if (window == nullptr) return;
  QELSetWindowOrigin(window, *x, *y);
  if (dx != 0) QELSetScrollPos(window, kBarHorizontal, *x, 1);
  if (dy != 0) QELSetScrollPos(window, kBarVertical, *y, 1);
}

void ScrollFormView(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  QELWindowRecord* window = GetCurFormWindow();
  FormWindowRecord* record = window != nullptr ? PushFormWindow(window) : nullptr;
  if (record == nullptr) {
    // A push that gave no record is still balanced by a pop.
    if (window != nullptr) PopFormWindow(nullptr);
    return;
  }
  // The page view's positions go down by its step: the view moves the
  // other way.
  ScrollPageView(window, &record->formArea, &record->scrollX, &record->scrollY, -dx, -dy, 0);
  PopFormWindow(record);
}

// Returns 1 whenever the point is outside the visible part, even if the page has nothing more to
// show on that side, and 0 if it is inside or there is no form window. The caller's point moves
// along by 24 units on an axis that scrolls.
int32_t AutoScrollAtEdge(POINT* point) {
  if (point == nullptr) return 0;
  QELWindowRecord* window = GetCurFormWindow();
  FormWindowRecord* record = window != nullptr ? PushFormWindow(window) : nullptr;
  if (record == nullptr) {
    if (window != nullptr) PopFormWindow(nullptr);
    return 0;
  }
  // Copied so that the record isn't needed after the pop.
  const RECT visible = record->formArea;
  const RECT page = record->pageRectVirtual;
  PopFormWindow(record);
  if (QELPtInRect(*point, &visible)) return 0;
  int32_t sx = 0, sy = 0;
  // Scrolls just while the page continues beyond the visible edge, so the view stops at the page's
  // border.
  if (point->x < visible.left && visible.left > page.left) {
    sx = -1;
    point->x -= kAutoScrollStep;
  } else if (point->x > visible.right && visible.right < page.right) {
    sx = 1;
    point->x += kAutoScrollStep;
  }
  if (point->y < visible.top && visible.top > page.top) {
    sy = -1;
    point->y -= kAutoScrollStep;
  } else if (point->y > visible.bottom && visible.bottom < page.bottom) {
    sy = 1;
    point->y += kAutoScrollStep;
  }
  // The window's own scroll handler moves the view, its bars and rulers
  // one step, as its scroll bar's arrows do.
  if (sx != 0 || sy != 0) QELAutoScroll(window, sx, sy);
  return 1;
}

void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom, const RECT* strip) {
  if (record == nullptr) return;
  if (zoom < 1 || zoom > kZoomCount) zoom = 1;
  DoFormObjsByHandle(record->form, kOpForgetFonts, 0, nullptr);
  ClearDefaultMoleculeFonts();
  // Stored first: showing or hiding a scroll bar resizes the window, and the
  // size event lays the page out again at the record's zoom.
  record->zoomIndex = zoom;
  CalcPageViewRect(record, zoom, strip);
  // Shown rulers take their strips from the page view.
  RECT view = record->pageRectPixels;
  // The rulers may shrink the rectangle, so it is written back before the visible part is worked
  // out from it.
  LayoutRulers(&view, 0, 1);
  record->pageRectPixels = view;
  // Must come before the rulers are moved to the window below, since it can still correct the
  // scroll positions they use.
  UpdatePageViewScroll(window, record);
  if (window != nullptr) {
    QELInvalidateRect(&record->workRect, 1);
    QELSetVirtualCoords(window, &record->pageRectPixels, &record->pageRectVirtual);
    RulersToWindow(window, record->scrollX, record->scrollY);
    QELCheckMenuSeries(kZoomCommandBase + 1, kZoomCommandBase + kZoomCount, kZoomCommandBase + zoom);
  }
  SetSelHandleSize(record->mode == kModeForms ? 0 : 1);
  // Tables measure their rows area and row tops in device pixels of the
  // new zoom, so they are laid out under the window's mapping.
  int32_t wasVirtual = QELIsVirtualOn();
  if (window != nullptr) QELSetVirtualOn();
  DoFormObjsByHandle(record->form, kOpRecalcRects, 0, nullptr);
  // A caller that already had virtual coordinates on keeps them.
  if (window != nullptr && !wasVirtual) QELSetVirtualOff();
  int32_t show = 1;
  DoFormObjsByHandle(record->form, kOpShowCellFrames, 0, &show);
}
