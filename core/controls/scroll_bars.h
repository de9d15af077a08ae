// Scroll bars: a window's own (ids 0 horizontal and 1 vertical) and
// scroll-bar controls (any other id), and the scroll position arithmetic.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

void QELSetScrollRange(QELWindowRecord* record, int32_t id, int32_t min, int32_t max, int redraw);
void QELSetScrollPos(QELWindowRecord* record, int32_t id, int32_t position, int redraw);
// The range 0..0, redrawn.
void QELDisableScrollBar(QELWindowRecord* record, int32_t id);
// Has no effect.
void QELSetScrollThumbPercent(QELWindowRecord* record, int32_t a, int32_t b, int32_t c);
// A visible scroll-bar control of the rectangle's inclusive size (vertical
// when vertical is non-zero); 1 when it exists.
int32_t QELCreateScrollBar(QELWindowRecord* parent, int vertical, int32_t id, const RECT* rect);

// The new scroll position for a scroll event, clamped to min..max; the
// position unchanged when the window has no scroll bar in that direction.
int32_t QELAdjustScroll(const QELEvent* event, int32_t position, int32_t step, int32_t line,
                        int32_t page, int32_t min, int32_t max);
// The same for a key-down event (Page Up/Down, Home, End, Up, Down), the
// window's scroll bar being the one scroll_message names. The event's
// message is set to scroll_message for the test and back to WM_KEYDOWN.
int32_t QELAdjustScrollByKey(QELEvent* event, uint32_t scroll_message, int32_t position,
                             int32_t step, int32_t line, int32_t page, int32_t min, int32_t max);
