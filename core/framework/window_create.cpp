// Creating, destroying and closing framework windows.
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include <cstdio>
#include <cstring>

namespace {

// Creates framework windows as MDI children or popups, ties each to a record of the window table,
// and destroys or closes them. QELCreateWindow settles the title and picks the path by
// kQELMDIChild. A child's record is prepared before its window exists and is reachable through the
// framework state meanwhile; a popup's record is filled once the window has been made. Both paths
// return null when the table is full or creation fails. This counter numbers the windows created
// without a title.
int32_t g_untitled = 1;

constexpr int32_t kUntitledString = 14;

// Copies the title, cut to the buffer, or builds a numbered one when it is null; an empty title is
// kept empty. The counter moves on with each null title, even if the window then fails to open, so
// numbers can have gaps.
void MakeTitle(const char* title, char* out, size_t size) {
  if (title != nullptr) {
    std::snprintf(out, size, "%s", title);
    return;
  }
  char format[64] = {};
  if (QELLoadString(kUntitledString, format, sizeof format) > 0) {
    // The string is the program's own, with one %d for the number.
    std::snprintf(out, size, "Untitled %d", g_untitled);
    char buffer[128] = {};
    const char* mark = std::strstr(format, "%d");
    // The loaded string serves as a format only if its first and sole percent sign is the one of
    // %d. With the counter at 3, "Sheet %d" gives "Sheet 3", while "100% %d" is copied unchanged,
    // because a stray conversion would read an argument that is not there.
    if (mark != nullptr && std::strchr(mark + 2, '%') == nullptr &&
        std::strchr(format, '%') == mark) {
      std::snprintf(buffer, sizeof buffer, format, g_untitled);
      std::snprintf(out, size, "%s", buffer);
    } else {
      std::snprintf(out, size, "%s", format);
    }
  } else {
    out[0] = '\0';
  }
  ++g_untitled;
}

// Zeroes the five 4-byte slots at offsets 0 to 16, the ones QELGetWindowData and QELSetWindowData
// use.
void ClearDataSlots(HWND hwnd) {
  for (int slot = 0; slot < 5; ++slot) SetWindowLongA(hwnd, slot * 4, 0);
}

// The window rectangle of a program rectangle: position and size, with a
// right or bottom of CW_USEDEFAULT leaving that extent to the system.
void WindowPlacement(const RECT* rect, int* x, int* y, int* w, int* h) {
  RECT r = rect != nullptr ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT};
  // Read before the conversion, so that the test sees the caller's own values.
  bool default_w = r.right == CW_USEDEFAULT;
  bool default_h = r.bottom == CW_USEDEFAULT;
  RECT ms = r;
  QELToMSRect(&ms);
  *x = r.left;
  *y = r.top;
  *w = default_w ? CW_USEDEFAULT
                 : static_cast<int>(static_cast<int64_t>(ms.right) - static_cast<int64_t>(ms.left));
  *h = default_h ? CW_USEDEFAULT
                 : static_cast<int>(static_cast<int64_t>(ms.bottom) - static_cast<int64_t>(ms.top));
  // A reversed rectangle gets extent 0. CW_USEDEFAULT is itself negative as an int, so a default
  // extent must skip this clamp.
  if (!default_w && *w < 0) *w = 0;
  if (!default_h && *h < 0) *h = 0;
}

// Opens an MDI child through the client window. This function never stores the new handle in the
// record, so the handling of the creation messages has to do it, finding the record through
// st.creating.
QELWindowRecord* CreateChild(const char* title, uint32_t flags, QELEventProc callback) {
  QELFrameworkState& st = qelFramework();
  QELStartupState& su = qelStartup();
  DWORD style = WS_CHILD;
  if (flags & kQELVScroll) style |= WS_VSCROLL;
  if (flags & kQELHScroll) style |= WS_HSCROLL;
  // A one-time request: it is used up here even if the creation fails afterwards.
  style |= st.next_child_maximize;
  st.next_child_maximize = 0;
  if (st.active_child != 0 && IsZoomed(st.active_child)) style |= WS_MAXIMIZE;
  // In an embedded start the first child is maximised; asking for a second one ends the embedded
  // state.
  if (su.embedded) {
    if (!su.embedded_child_made) {
      style |= WS_MAXIMIZE;
      su.embedded_child_made = 1;
    } else {
      su.embedded = 0;
    }
  }
  QELWindowRecord* record = qelFreeEntry();
  if (record == nullptr) return nullptr;
  st.creating = record;
  record->callback = callback;
  record->flags = flags;
  // Pointer subtraction gives the slot number, which holds only because the record lies inside the
  // table.
  record->index = static_cast<int32_t>(record - qelWindowTable());
  QELInitializePrinterSettings();
  HWND hwnd = 0;
  if (st.mdi_client != 0) {
    MDICREATESTRUCTA mcs{};
    mcs.szClass = "VLTR_CHILD";
    mcs.szTitle = title;
    mcs.hOwner = QELGetInstance();
    mcs.x = CW_USEDEFAULT;
    mcs.y = CW_USEDEFAULT;
    mcs.cx = CW_USEDEFAULT;
    mcs.cy = CW_USEDEFAULT;
    mcs.style = style;
    hwnd = static_cast<HWND>(
        SendMessageA(st.mdi_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  // Without an MDI client the handle is still 0 and ends up here. A record that did not receive
  // this very handle counts as a failure too, and its fields are cleared.
  if (hwnd == 0 || record->window != hwnd) {
    record->callback = nullptr;
    record->flags = 0;
    record->index = 0;
    record->window = 0;
    record = nullptr;
  } else {
    SetFocus(hwnd);
    ++st.open_children;
  }
  st.creating = nullptr;
  return record;
}

QELWindowRecord* CreatePopup(const char* title, const RECT* rect, uint32_t flags,
                             QELEventProc callback, HWND owner, bool child_popup) {
  DWORD style;
  if (child_popup) {
    style = WS_POPUP | WS_BORDER;
  } else {
    style = WS_POPUP | WS_BORDER | WS_SYSMENU | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (flags & kQELSizingBorder) style |= WS_THICKFRAME;
  }
  if (flags & kQELVScroll) style |= WS_VSCROLL;
  if (flags & kQELHScroll) style |= WS_HSCROLL;
  const char* cls = (flags & kQELAlignedPopup) ? "VLTR_ALIGNED" : "VLTR_NON_ALIGNED";
  QELWindowRecord* record = qelFreeEntry();
  if (record == nullptr) return nullptr;
  int x, y, w, h;
  WindowPlacement(rect, &x, &y, &w, &h);
  HWND hwnd = CreateWindowExA(0, cls, title, style, x, y, w, h, owner, 0, QELGetInstance(),
                              nullptr);
  // Nothing has been written to the record yet, so there is nothing to undo.
  if (hwnd == 0) return nullptr;
  // The record is filled before ShowWindow, which already sends messages to the window.
  record->window = hwnd;
  record->callback = callback;
  record->flags = flags;
  record->index = static_cast<int32_t>(record - qelWindowTable());
  QELInitializePrinterSettings();
  if (!child_popup) ClearDataSlots(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  QELResetCursor();
  SendMessageA(hwnd, QELM_CREATED, 0, 0);
  // The handler of QELM_CREATED may have destroyed the window.
  if (!IsWindow(hwnd)) return nullptr;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!child_popup) SetFocus(hwnd);
  UpdateWindow(hwnd);
  // Looked up afresh, since the messages sent above can have closed the window and emptied its
  // record.
  return qelRecordOfWindow(hwnd);
}

}  // namespace

// The number the next untitled window will get.
int32_t qelUntitledCounter() { return g_untitled; }

QELWindowRecord* QELCreateWindow(const char* title, const RECT* rect, uint32_t flags,
                                 QELEventProc callback) {
  char text[256] = {};
  MakeTitle(title, text, sizeof text);
  // The rectangle is not passed on: an MDI child gets its place and size from the system.
  if (flags & kQELMDIChild) return CreateChild(text, flags, callback);
  // A framework popup (a template page, the PL debugger, a zoom window)
  // belongs to the frame: it stays above the frame whenever the frame is
  // activated, a click in the drawing or a window manager's raise
  // included, and goes with it when the frame is minimised.
  return CreatePopup(text, rect, flags, callback, qelFramework().frame, false);
}

// The title is empty rather than null, so the untitled counter stays put. A null parent gives a
// popup without an owner.
QELWindowRecord* qelCreateChildPopup(QELWindowRecord* parent, const RECT* rect, uint32_t flags,
                                     QELEventProc callback) {
  HWND owner = parent != nullptr ? parent->window : 0;
  return CreatePopup("", rect, flags, callback, owner, true);
}

void QELDestroyWindow(QELWindowRecord* record) {
  if (record == nullptr || record->window == 0) return;
  QELFrameworkState& st = qelFramework();
  // Copied first, because the record may be cleared while the window goes down.
  HWND hwnd = record->window;
  if (record->flags & kQELMDIChild) {
    st.destroying_child = hwnd;
    // An MDI child must go through its client, which keeps its own list of children;
    // destroying_child names the window only while this call runs.
    SendMessageA(st.mdi_client, WM_MDIDESTROY, hwnd, 0);
    st.destroying_child = 0;
  } else {
    DestroyWindow(hwnd);
  }
}

// Asks windows to close until one refuses, and returns 1 if none did. Windows closed before a
// refusal stay closed.
int QELCloseAllWindows() {
  QELFrameworkState& st = qelFramework();
  bool all = true;
  // MDI children, top first; a window not in the table ends the round.
  while (all && st.mdi_client != 0) {
    // Each round starts again at the top, since the window just closed has left the order.
    HWND child = GetTopWindow(st.mdi_client);
    while (child != 0 && GetWindow(child, GW_OWNER) != 0) child = GetWindow(child, GW_HWNDNEXT);
    if (child == 0) break;
    QELWindowRecord* record = qelRecordOfWindow(child);
    // Leaves the result true, so the plain windows below are still asked.
    if (record == nullptr || record->index <= 0) break;
    all = QELSendMessage(record, QELM_CLOSE, 0, 0) != 0;
    // A callback that agrees but leaves its window open would be asked for
    // ever; stop the round there.
    if (all && IsWindow(child) && GetTopWindow(st.mdi_client) == child) break;
  }
  // Slot 0 is passed over, as index 0 also ends the round above.
  for (int32_t i = 1; all && i < kQELWindowTableSize; ++i) {
    QELWindowRecord* record = QELGetWindowRecord(i);
    if (record->window != 0 && (record->flags & kQELPlainWindow) != 0) {
      all = QELSendMessage(record, QELM_CLOSE, 0, 0) != 0;
    }
  }
  return all ? 1 : 0;
}

void QELCloseApplication() {
  HWND frame = qelFramework().frame;
  if (frame != 0) SendMessageA(frame, WM_CLOSE, 0, 0);
}
