// How the control functions reach a control: the dialog named by its
// record, the control by its id, and messages that go nowhere for a
// missing control.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

inline HWND qelRecordWindow(const QELWindowRecord* record) {
  return record != nullptr ? record->window : 0;
}

inline HWND qelControlOf(const QELWindowRecord* record, int32_t id) {
  HWND dialog = qelRecordWindow(record);
  return dialog != 0 ? GetDlgItem(dialog, id) : 0;
}

// The width of text in the font the control draws with; average_width
// (may be null) receives that font's average character width. -1 when the
// control has no device context.
int32_t qelControlTextWidth(HWND control, const char* text, int32_t* average_width);

inline LRESULT qelSendToControl(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  return control != 0 ? SendMessageA(control, message, wparam, lparam) : 0;
}

// The control's rectangle in its parent's client coordinates.
inline RECT qelRectInParent(HWND control) {
  RECT rect{0, 0, 0, 0};
  GetWindowRect(control, &rect);
  HWND parent = GetParent(control);
  if (parent != 0) MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
