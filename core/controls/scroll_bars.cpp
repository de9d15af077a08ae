/*
 * Sets ranges and positions on Win32 scroll bars and works out where a scroll or key event moves a
 * position. BarWindow tells a window's own bar from a control by its id, so the setters work the
 * same way for both. The two adjusting functions only compute the new position; showing it on the
 * bar takes a separate QELSetScrollPos call.
 */
#include "core/controls/scroll_bars.h"

#include "core/controls/control_access.h"

namespace {

// The bar: the window's own for ids 0 and 1, else a control.
HWND BarWindow(QELWindowRecord* record, int32_t id, int* bar) {
  if (id == 0 || id == 1) {
    *bar = id == 0 ? SB_HORZ : SB_VERT;
    return qelRecordWindow(record);
  }
  *bar = SB_CTL;
  return qelControlOf(record, id);
}

// Whether the event's window has a scroll bar in the direction of the
// event's scroll message.
bool HasScrollBar(const QELEvent* event) {
  if (event == nullptr || event->record == nullptr) return false;
  uint32_t bar = 0;
  if (event->message == WM_VSCROLL) bar = kQELVScroll;
  if (event->message == WM_HSCROLL) bar = kQELHScroll;
  // Any other message leaves bar at 0 and gives false, whatever the flags are.
  return bar != 0 && (event->record->flags & bar) != 0;
}

int32_t Clamp(int32_t position, int32_t min, int32_t max) {
  if (position < min) position = min;
  // The maximum is tested last, so it wins when the range is reversed: 5 with min 10 and max 0
  // becomes 10, then 0.
  if (position > max) position = max;
  return position;
}

}  // namespace

void QELSetScrollRange(QELWindowRecord* record, int32_t id, int32_t min, int32_t max, int redraw) {
  int bar = SB_CTL;
  HWND window = BarWindow(record, id, &bar);
  if (window != 0) SetScrollRange(window, bar, min, max, redraw ? TRUE : FALSE);
}

void QELSetScrollPos(QELWindowRecord* record, int32_t id, int32_t position, int redraw) {
  int bar = SB_CTL;
  HWND window = BarWindow(record, id, &bar);
  if (window != 0) SetScrollPos(window, bar, position, redraw ? TRUE : FALSE);
}

void QELDisableScrollBar(QELWindowRecord* record, int32_t id) {
  // Win32 hides a window's own bar when its minimum and maximum are equal.
  QELSetScrollRange(record, id, 0, 0, 1);
}

void QELSetScrollThumbPercent(QELWindowRecord*, int32_t, int32_t, int32_t) {}

int32_t QELCreateScrollBar(QELWindowRecord* parent, int vertical, int32_t id, const RECT* rect) {
  HWND holder = qelRecordWindow(parent);
  if (holder == 0 || rect == nullptr) return 0;
  DWORD style = WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ);
  HWND bar = CreateWindowExA(0, "ScrollBar", "", style, rect->left, rect->top,
                             rect->right - rect->left + 1, rect->bottom - rect->top + 1, holder,
                             static_cast<HMENU>(id), 0, nullptr);
  return bar != 0 && IsWindow(bar) ? 1 : 0;
}

int32_t QELAdjustScroll(const QELEvent* event, int32_t position, int32_t step, int32_t line,
                        int32_t page, int32_t min, int32_t max) {
  if (!HasScrollBar(event)) return position;
  switch (LOWORD(event->wparam)) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBPOSITION:
      position = static_cast<int32_t>(HIWORD(event->wparam));
      break;
    case SB_TOP:
      position = min;
      break;
    case SB_BOTTOM:
      position = max;
      break;
    // Codes 99 and 100 lie outside the SB_ codes and are the only ones that use step.
    case 99:
      position -= step;
      break;
    case 100:
      position += step;
      break;
    // Dragging (SB_THUMBTRACK) ends up here too, so the position waits for SB_THUMBPOSITION.
    default:
      break;
  }
  return Clamp(position, min, max);
}

int32_t QELAdjustScrollByKey(QELEvent* event, uint32_t scroll_message, int32_t position, int32_t,
                             int32_t line, int32_t page, int32_t min, int32_t max) {
  if (event == nullptr) return position;
  int32_t moved = position;
  switch (LOBYTE(event->wparam)) {
    case VK_PRIOR:
      moved -= page;
      break;
    case VK_NEXT:
      moved += page;
      break;
    case VK_HOME:
      moved = min;
      break;
    case VK_END:
      moved = max;
      break;
    case VK_UP:
      moved -= line;
      break;
    case VK_DOWN:
      moved += line;
      break;
    default:
      break;
  }
  moved = Clamp(moved, min, max);
  // Clamping first makes a key at the end of the range count as no move: at 100 with max 100 and
  // page 10, Page Down gives 110, then 100, and the event is left alone.
  if (moved == position) return position;
  // HasScrollBar picks the direction from the message, so the key event borrows a scroll message
  // for the call.
  event->message = scroll_message;
  bool has_bar = HasScrollBar(event);
  event->message = WM_KEYDOWN;
  return has_bar ? moved : position;
}
