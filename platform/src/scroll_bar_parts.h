// What every scroll bar shares, whether it is a "ScrollBar" control
// (SB_CTL) or one of a window's own bars in its frame (SB_HORZ, SB_VERT):
// the range, page and position it keeps, where its arrows, track and thumb
// lie, how it is drawn, and the gesture a press on it starts.
#pragma once

#include "platform/controls.h"
#include "platform/windows.h"

namespace voka {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;  // the thumb's position while it is dragged
  UINT arrows = ESB_ENABLE_BOTH;
  // Arrows greyed because a range without room to scroll kept the bar
  // (SIF_DISABLENOSCROLL); a range with room enables them again.
  bool disabled_for_range = false;
  bool tracking = false;
  ScrollPart pressed = ScrollPart::None;
  bool pressed_shown = false;  // the pointer is over the pressed part
  int drag_offset = 0;  // pointer to the thumb's start while dragging
};

// The state of a bar (SB_CTL only for a "ScrollBar" control); made when
// make is true. Null for a bar that cannot exist.
ScrollState* ScrollStateOf(HWND h, int bar, bool make);
// Drops every bar of a window that is going away.
void ScrollForgetWindow(HWND h);

// The last position the thumb can take: the page takes room at the end.
int ScrollMaxPos(const ScrollState& s);
// The range leaves room to scroll.
bool ScrollHasRoom(const ScrollState& s);

// Where a bar lies on the screen and which way it runs; false when the
// window does not show that bar.
bool ScrollPlace(HWND h, int bar, RECT* screen, bool* vertical);

// The parts of a bar lying in rect (any coordinates), along its length.
struct ScrollGeometry {
  RECT rect;
  bool vertical;
  int arrow;      // length of each arrow button
  int thumb_at;   // start of the thumb, from the bar's start
  int thumb_len;  // 0: no thumb (nothing to scroll, or no room for one)
};
ScrollGeometry ScrollGeometryOf(const RECT& rect, bool vertical, const ScrollState& s, bool enabled);
ScrollPart ScrollPartAt(const ScrollGeometry& g, POINT p);
// The rectangle of a part (empty for ScrollPart::None or no thumb).
RECT ScrollPartRect(const ScrollGeometry& g, ScrollPart part);

// The bar is drawn and works as enabled: not both arrows disabled, and a
// control not disabled as a window (a window's own bars keep their look
// while a dialog disables the window).
bool ScrollBarEnabled(HWND h, int bar, const ScrollState& s);
// The bar can take a press on that part: it is enabled, the range leaves
// room, and the part's arrow is not disabled.
bool ScrollPartWorks(HWND h, int bar, const ScrollState& s, ScrollPart part);

// Draws a bar: background brush for the track, arrows (greyed when
// disabled), the thumb and the pressed look of the part being held.
void ScrollDraw(HDC dc, const ScrollGeometry& g, const ScrollState& s, bool enabled, HBRUSH background);

// A press at screen point p on a bar: sends the scroll message of the
// part, repeats it on the platform's timer while the button is held,
// drags the thumb, and ends with SB_ENDSCROLL when the button is
// released. Runs its own message loop until then.
void ScrollTrackPress(HWND h, int bar, POINT p);
// A window that holds the pointer hears presses on its own bars as client
// messages (client coordinates beyond its client area): such a press
// starts the bar's gesture. False when the point is on neither bar.
bool ScrollPressOwnBar(HWND h, POINT client);

// What the windows that scroll through their own bars share:
// The position a scroll code asks for, from pos: a line or a page either
// way, the thumb's track position on the bar, or either end (first,
// last). Other codes (SB_ENDSCROLL) leave pos as it is.
int ScrollCodeTarget(HWND h, int bar, int code, int pos, int line, int page, int first, int last);
// Sets a bar that runs over count rows with page of them shown and the
// first shown at pos; keep greys it (SIF_DISABLENOSCROLL) rather than
// hiding it when all rows show. Nothing is sent when the values are those
// last set (kept in *last).
void ScrollShowRows(HWND h, int bar, int count, int page, int pos, bool keep, SCROLLINFO* last);

// Redraws one bar after its state changed: a control repaints itself, a
// window's own bar is drawn again in its frame, nothing else.
void ScrollRedraw(HWND h, int bar);

// Draws a window's own bars and the size box where they meet into its
// frame (called when the frame is painted).
void ScrollPaintWindowBars(HWND h);

}  // namespace voka
