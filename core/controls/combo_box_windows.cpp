// Combo boxes that change how they behave: free-standing boxes whose
// field reports Enter and Escape, and boxes whose dropped list widens
// itself. Each kind keeps the class procedure it replaced for the process.
#include "core/controls/combo_boxes.h"

#include "core/controls/control_access.h"
#include "core/controls/list_boxes.h"
#include "core/framework/startup.h"
#include "core/memory/small_alloc.h"
#include "core/textedit/text_edit.h"

#include <cstring>
#include <vector>

namespace {

WNDPROC g_field_proc = nullptr;
WNDPROC g_auto_width_proc = nullptr;

// The entry's width in the list's font plus its average character width.
int32_t EntryExtent(HWND combo, HWND list, int32_t index) {
  LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR || length < 0) return 0;
  // The extra byte holds the terminator that CB_GETLBTEXT writes after the text.
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  HDC dc = GetDC(list);
  if (dc == 0) return 0;
  // A DC from GetDC does not carry the control's font, so measuring without selecting it would
  // give the wrong width.
  HGDIOBJ font = static_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
  if (font == 0) font = static_cast<HGDIOBJ>(SendMessageA(combo, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(std::strlen(text.data())), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(list, dc);
  return extent.cx + metrics.tmAveCharWidth;
}

// Sets the list to the width of its longest entry, but only when that is more than the box itself.
// With a box of 120, an entry extent of 150 and a scroll bar of 17, the list becomes 167 wide.
void WidenList(HWND combo, HWND list) {
  if (list == 0 || !IsWindow(list)) return;
  int32_t widest = 0;
  int32_t count = static_cast<int32_t>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int32_t i = 0; i < count; ++i) {
    int32_t extent = EntryExtent(combo, list, i);
    if (extent > widest) widest = extent;
  }
  int min = 0;
  int max = 0;
  GetScrollRange(list, SB_VERT, &min, &max);
  // A vertical scroll bar takes its room from the entries, so its width is added.
  if (max > min || GetScrollPos(list, SB_VERT) != 0) widest += GetSystemMetrics(SM_CXVSCROLL);
  RECT box{};
  GetWindowRect(combo, &box);
  if (widest <= box.right - box.left) return;
  RECT current{};
  GetWindowRect(list, &current);
  // Resizing can make the list repaint, which sends the colour message that leads here again;
  // stopping at an equal width ends that circle.
  if (current.right - current.left == widest) return;
  SetWindowPos(list, 0, 0, 0, widest, current.bottom - current.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK AutoWidthProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  // The box receives this message whenever its list is about to be drawn, with the list's handle
  // in lparam. The message is still passed on, because its result is the brush for the list.
  if (message == WM_CTLCOLORLISTBOX) WidenList(combo, static_cast<HWND>(lparam));
  return CallWindowProcA(g_auto_width_proc, combo, message, wparam, lparam);
}

// The field of a free-standing combo box: Enter and Escape go to the
// window that holds the box and nowhere else.
LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wparam, LPARAM lparam) {
  bool enter = false;
  bool escape = false;
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    enter = wparam == VK_RETURN;
    escape = wparam == VK_ESCAPE;
  } else if (message == WM_CHAR) {
    enter = wparam == '\r';
    escape = wparam == 27;
  }
  if (enter || escape) {
    // Only the key-down is reported. The matching WM_CHAR and key-up are swallowed, so a press is
    // not reported twice and the edit control does not beep at Enter.
    if (message == WM_KEYDOWN) {
      HWND combo = GetParent(field);
      HWND holder = combo != 0 ? GetParent(combo) : 0;
      // Posted rather than sent: the holder acts after this procedure has returned, so it can
      // destroy the box in its handler.
      if (holder != 0) PostMessageA(holder, enter ? QELM_TEXTENTER : QELM_TEXTESCAPE, 0, 0);
    }
    return 0;
  }
  return CallWindowProcA(g_field_proc, field, message, wparam, lparam);
}

WNDPROC Subclass(HWND window, WNDPROC replacement, WNDPROC* saved) {
  WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (before == replacement) return before;
  // Stored before the replacement goes in, since the replacement calls it from its first message
  // on. Only the first procedure is kept, so the windows sharing one slot must all have had the
  // same one.
  if (*saved == nullptr) *saved = before;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement));
  return before;
}

}  // namespace

void QELComboBoxAutoWidth(QELWindowRecord* record, int32_t id) {
  HWND combo = qelComboOf(record, id);
  if (combo != 0) Subclass(combo, AutoWidthProc, &g_auto_width_proc);
}

void QELComboBoxRestore(QELWindowRecord* record, int32_t id) {
  HWND combo = qelComboOf(record, id);
  if (combo == 0 || g_auto_width_proc == nullptr) return;
  // If something else has subclassed the box since, its procedure stays; writing the old one back
  // would cut it out of the chain.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(combo, GWLP_WNDPROC)) != AutoWidthProc) return;
  SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_auto_width_proc));
}

// Null means only that the record could not be allocated. When there is no parent window or the
// box cannot be created, the record still comes back with no usable window, and QELDestroyComboBox
// frees it.
QELWindowRecord* QELCreateComboBox(QELWindowRecord* parent, int32_t, uint32_t style, POINT point,
                                   int32_t width, int32_t height) {
  QELWindowRecord* record = static_cast<QELWindowRecord*>(qelmalloc(sizeof(QELWindowRecord)));
  if (record == nullptr) return nullptr;
  QELClearWindowRecord(record);
  HWND holder = qelRecordWindow(parent);
  if (holder == 0) return record;
  // The low bits select the kind of box and are cleared first. A caller's CBS_DROPDOWNLIST is 3,
  // and 3 OR CBS_DROPDOWN (2) would stay 3, a box without an edit field for FieldProc.
  DWORD box_style = (style & ~7u) | CBS_DROPDOWN | WS_VSCROLL | WS_CHILD | WS_VISIBLE;
  HWND combo = CreateWindowExA(0, "ComboBox", "", box_style, point.x, point.y, width, height,
                               holder, 0, QELGetInstance(), nullptr);
  record->window = combo;
  if (combo == 0) return record;
  HWND field = GetWindow(combo, GW_CHILD);
  if (field != 0) Subclass(field, FieldProc, &g_field_proc);
  ShowWindow(combo, SW_SHOW);
  SetFocus(combo);
  return record;
}

void QELDestroyComboBox(QELWindowRecord* record, int32_t) {
  if (record == nullptr) return;
  HWND combo = record->window;
  if (combo != 0 && IsWindow(combo)) {
    HWND parent = GetParent(combo);
    // The parent and the area are read while the window exists; after DestroyWindow the handle no
    // longer answers for them.
    RECT area = qelRectInParent(combo);
    DestroyWindow(combo);
    if (parent != 0) {
      InvalidateRect(parent, &area, TRUE);
      SetFocus(parent);
    }
  }
  // Freed even when the window has already gone, for instance together with its parent. The caller
  // must not use the record afterwards.
  qelfree(record);
}
