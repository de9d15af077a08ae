// The page view of a form window: the printer's paper at one of six zoom
// factors, its scroll bars, scrolling and scrolling at the view's edge.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct FormWindowRecord;
struct QELWindowRecord;

// Zoom indexes 1 to 6: 100 %, 25 %, 50 %, 75 %, 133 %, 200 %.
constexpr int32_t kZoomCount = 6;
// Zoom menu commands 5633 to 5638.
constexpr int32_t kZoomCommandBase = 5632;

// The paper and both page rectangles of the record at a zoom index (1 is
// 100 %; anything outside 1..6 counts as 1), right of the strip and below
// the mode buttons and the PL toolbar.
void CalcPageViewRect(FormWindowRecord* record, int32_t zoom, const RECT* strip);
// The visible part of the page, both scroll bars and the window origin.
void UpdatePageViewScroll(QELWindowRecord* window, FormWindowRecord* record);
// One scroll bar (0 horizontal, 1 vertical): a position beyond the new
// limit is pulled back and rect repainted; disabled when all is visible.
void SetupScrollBar(QELWindowRecord* window, int32_t bar, int32_t visible, int32_t total, int32_t* position,
                    const RECT* rect);
// Scrolls the view by (dx, dy) virtual units: the positions go down by
// them and the visible rectangle follows.
void ScrollPageView(QELWindowRecord* window, RECT* visible, int32_t* x, int32_t* y, int32_t dx, int32_t dy,
                    int32_t noRulers);
// Moves the current form window's view over the page by (dx, dy) virtual
// units (positive: right and down), as bringing an object into view needs.
void ScrollFormView(int32_t dx, int32_t dy);
// One step towards a point (virtual units) outside the current form
// window's view, the point moved with it; 1 when it was outside.
int32_t AutoScrollAtEdge(POINT* point);
// Applies a zoom to the window: page, scroll bars, mapping and the Zoom
// menu's check.
void LayoutPageView(QELWindowRecord* window, FormWindowRecord* record, int32_t zoom, const RECT* strip);
