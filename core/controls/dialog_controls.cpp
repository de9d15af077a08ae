#include "core/controls/dialog_controls.h"

#include "core/locale/number_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

HWND Dialog(QELWindowRecord* record) { return record != nullptr ? record->window : 0; }

HWND Item(QELWindowRecord* record, int32_t id) {
  HWND dialog = Dialog(record);
  return dialog != 0 ? GetDlgItem(dialog, id) : 0;
}

// A combo box: the record's own window for a negative id.
HWND Combo(QELWindowRecord* record, int32_t id) {
  if (record == nullptr) return 0;
  return id < 0 ? record->window : Item(record, id);
}

LRESULT Send(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  return control != 0 ? SendMessageA(control, message, wparam, lparam) : 0;
}

void RemoveCarriageReturns(char* text) {
  char* out = text;
  for (const char* in = text; *in != 0; ++in) {
    if (*in != '\r') *out++ = *in;
  }
  *out = 0;
}

void Invalidate(HWND control) {
  if (control != 0 && IsWindowVisible(control)) InvalidateRect(control, nullptr, FALSE);
}

}  // namespace

void QELCheckBox(QELWindowRecord* record, int32_t id, int32_t state) {
  Send(Item(record, id), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int32_t QELIsCheckBoxChecked(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(Send(Item(record, id), BM_GETCHECK, 0, 0));
}

void QELCheckBoxSetStyle(QELWindowRecord* record, int32_t id, int three_state) {
  HWND control = Item(record, id);
  if (control == 0) return;
  if (!three_state && Send(control, BM_GETCHECK, 0, 0) == BST_INDETERMINATE) {
    Send(control, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  LONG style = GetWindowLongA(control, GWL_STYLE);
  style = (style & ~7L) | (three_state ? BS_3STATE : BS_CHECKBOX);
  Send(control, BM_SETSTYLE, static_cast<WPARAM>(style), TRUE);
}

int32_t QELCheckBoxGetStyle(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  return control != 0 ? static_cast<int32_t>(GetWindowLongA(control, GWL_STYLE) & 5) : 0;
}

void QELRadioButton(QELWindowRecord* record, int32_t first, int32_t last, int32_t checked) {
  if (Dialog(record) != 0) CheckRadioButton(record->window, first, last, checked);
}

int32_t QELGetDlgItemText(QELWindowRecord* record, int32_t id, char* buffer, int32_t max) {
  if (buffer == nullptr || max < 0) return 0;
  buffer[0] = 0;
  HWND control = Item(record, id);
  if (control == 0) return 0;
  int32_t n = static_cast<int32_t>(GetWindowTextA(control, buffer, max + 1));
  if (n <= 0) return 0;
  RemoveCarriageReturns(buffer);
  QELConvertDecimal(buffer, 2);
  return n;
}

void QELSetDlgItemText(QELWindowRecord* record, int32_t id, char* text) {
  if (text == nullptr) return;
  QELConvertDecimal(text, 1);
  HWND control = Item(record, id);
  if (control != 0) SetWindowTextA(control, text);
}

int32_t QELGetDlgItemText2(QELWindowRecord* record, int32_t id, char* buffer, int32_t max) {
  if (buffer == nullptr || max < 0) return 0;
  buffer[0] = 0;
  HWND control = Item(record, id);
  if (control == 0) return 0;
  int32_t n = static_cast<int32_t>(GetWindowTextA(control, buffer, max + 1));
  if (n <= 0) return 0;
  RemoveCarriageReturns(buffer);
  return n;
}

void QELSetDlgItemText2(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = Item(record, id);
  if (control != 0 && text != nullptr) SetWindowTextA(control, text);
}

void QELSetDlgItemLong(QELWindowRecord* record, int32_t id, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  QELSetDlgItemText(record, id, text);
}

void QELSetDlgItemDouble(QELWindowRecord* record, int32_t id, double value, int32_t precision) {
  char text[400];
  if (precision < 0) precision = 0;
  if (precision > 40) precision = 40;
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  QELSetDlgItemText(record, id, text);
}

int32_t QELGetDlgItemLong(QELWindowRecord* record, int32_t id, long* value) {
  char text[40] = {0};
  if (QELGetDlgItemText(record, id, text, 39) == 0) return 0;
  errno = 0;
  char* end = nullptr;
  long result = std::strtol(text, &end, 10);
  bool ok = errno == 0 && end != text && (*end == 0 || *end == ' ');
  errno = 0;
  if (value != nullptr) *value = result;
  return ok ? 1 : 0;
}

int32_t QELGetDlgItemDouble(QELWindowRecord* record, int32_t id, double* value) {
  char text[40] = {0};
  if (QELGetDlgItemText(record, id, text, 39) == 0) return 0;
  errno = 0;
  char* end = nullptr;
  double result = std::strtod(text, &end);
  bool ok = errno == 0 && end != text && (*end == 0 || *end == ' ');
  errno = 0;
  if (value != nullptr) *value = result;
  return ok ? 1 : 0;
}

void QELSetDlgItemInt(QELWindowRecord* record, int32_t id, int32_t value) {
  if (Dialog(record) != 0) SetDlgItemInt(record->window, id, static_cast<UINT>(value), TRUE);
}

int32_t QELGetDlgItemInt(QELWindowRecord* record, int32_t id, int32_t* value) {
  if (Dialog(record) == 0) return 0;
  BOOL ok = FALSE;
  UINT result = GetDlgItemInt(record->window, id, &ok, TRUE);
  if (value != nullptr) *value = static_cast<int32_t>(result);
  return ok ? 1 : 0;
}

void QELEnableControl(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  if (control == 0) return;
  EnableWindow(control, TRUE);
  Invalidate(control);
}

void QELDisableControl(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  if (control == 0) return;
  EnableWindow(control, FALSE);
  Invalidate(control);
}

void QELToggleControl(QELWindowRecord* record, int32_t id, int enable) {
  if (enable) {
    QELEnableControl(record, id);
  } else {
    QELDisableControl(record, id);
  }
}

int32_t QELIsControlEnabled(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  return control != 0 && IsWindowEnabled(control) ? 1 : 0;
}

void QELShowControl(QELWindowRecord* record, int32_t id) {
  HWND control = id == -1 ? Dialog(record) : Item(record, id);
  if (control != 0) ShowWindow(control, SW_SHOW);
}

void QELHideControl(QELWindowRecord* record, int32_t id) {
  HWND control = id == -1 ? Dialog(record) : Item(record, id);
  if (control != 0) ShowWindow(control, SW_HIDE);
}

int32_t QELGetDlgItemRect(QELWindowRecord* record, int32_t id, RECT* rect) {
  if (rect == nullptr) return 0;
  *rect = RECT{0, 0, 0, 0};
  HWND control = Item(record, id);
  if (control == 0) return 0;
  GetWindowRect(control, rect);
  MapWindowPoints(0, record->window, reinterpret_cast<POINT*>(rect), 2);
  return 1;
}

int32_t QELIsValidControlID(QELWindowRecord* record, int32_t id) {
  return Item(record, id) != 0 ? 1 : 0;
}

void QELLBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index) {
  Send(Item(record, id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int32_t QELLBoxGetCurrent(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  return control != 0 ? static_cast<int32_t>(Send(control, LB_GETCURSEL, 0, 0)) : -1;
}

int32_t QELLBoxGetTotal(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(Send(Item(record, id), LB_GETCOUNT, 0, 0));
}

int32_t QELLBoxInsertString(QELWindowRecord* record, int32_t id, int32_t index, const char* text) {
  HWND control = Item(record, id);
  if (control == 0 || text == nullptr) return 0;
  LRESULT r = Send(control, LB_INSERTSTRING, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text));
  return r == LB_ERR || r == LB_ERRSPACE ? 0 : 1;
}

int32_t QELLBoxAddString(QELWindowRecord* record, int32_t id, const char* text) {
  bool was_empty = QELLBoxGetTotal(record, id) == 0;
  int32_t result = QELLBoxInsertString(record, id, -1, text);
  if (result && was_empty) QELLBoxSetCurrent(record, id, 0);
  return result;
}

int32_t QELLBoxGetContents(QELWindowRecord* record, int32_t id, int32_t index, char* buffer,
                           int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  HWND control = Item(record, id);
  if (control == 0) return 0;
  LRESULT length = Send(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return 0;
  // The entry is read whole and cut to the caller's buffer.
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  if (Send(control, LB_GETTEXT, static_cast<WPARAM>(index),
           reinterpret_cast<LPARAM>(text.data())) == LB_ERR) {
    return 0;
  }
  std::strncpy(buffer, text.data(), static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
  return 1;
}

int32_t QELLBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = Item(record, id);
  if (control == 0) return 0;
  if (Send(control, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR) return 0;
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  return 1;
}

int32_t QELLBoxClearList(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  if (control == 0) return 0;
  Send(control, LB_SETHORIZONTALEXTENT, 0, 0);
  Send(control, LB_RESETCONTENT, 0, 0);
  return 1;
}

int32_t QELComboBoxClearList(QELWindowRecord* record, int32_t id) {
  HWND control = Combo(record, id);
  if (control == 0) return 0;
  Send(control, CB_RESETCONTENT, 0, 0);
  InvalidateRect(control, nullptr, FALSE);
  return Send(control, CB_GETCOUNT, 0, 0) == 0 ? 1 : 0;
}

int32_t QELComboBoxGetTotal(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(Send(Combo(record, id), CB_GETCOUNT, 0, 0));
}

int32_t QELComboBoxAddString(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = Combo(record, id);
  if (control == 0 || text == nullptr) return 0;
  LRESULT r = Send(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  return r == CB_ERR || r == CB_ERRSPACE ? 0 : 1;
}

int32_t QELComboBoxInsertStringAt(QELWindowRecord* record, int32_t id, const char* text,
                                  int32_t position) {
  HWND control = Combo(record, id);
  if (control == 0 || text == nullptr) return 0;
  WPARAM at = position > 0 ? static_cast<WPARAM>(position - 1)
                           : (position == 0 ? 0 : static_cast<WPARAM>(-1));
  LRESULT r = Send(control, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
  return r == CB_ERR || r == CB_ERRSPACE ? 0 : 1;
}

int32_t QELComboBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = Combo(record, id);
  if (control == 0 || index < 1) return 0;
  if (Send(control, CB_DELETESTRING, static_cast<WPARAM>(index - 1), 0) == CB_ERR) return 0;
  InvalidateRect(control, nullptr, FALSE);
  return 1;
}

int32_t QELComboBoxFindString(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = Combo(record, id);
  if (control == 0 || text == nullptr) return 0;
  LRESULT r = Send(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(text));
  return r == CB_ERR ? 0 : static_cast<int32_t>(r) + 1;
}

int32_t QELComboBoxSelectString(QELWindowRecord* record, int32_t id, const char* text) {
  int32_t index = QELComboBoxFindString(record, id, text);
  if (index == 0) return 0;
  return QELComboBoxSetCurrent(record, id, index);
}

int32_t QELComboBoxGetCurrent(QELWindowRecord* record, int32_t id) {
  HWND control = Combo(record, id);
  if (control == 0) return 0;
  LRESULT r = Send(control, CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? 0 : static_cast<int32_t>(r) + 1;
}

int32_t QELComboBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = Combo(record, id);
  if (control == 0) return 0;
  LRESULT r = Send(control, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
  return index >= 1 && r != CB_ERR ? 1 : 0;
}

int32_t QELComboBoxGetSelectedString(QELWindowRecord* record, int32_t id, char* buffer,
                                     int32_t length) {
  if (buffer == nullptr) return -1;
  if (length < 0) length = 0;
  std::memset(buffer, ' ', static_cast<size_t>(length));
  buffer[length] = 0;
  HWND control = Combo(record, id);
  if (control == 0) return -1;
  LRESULT selected = Send(control, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return -1;
  LRESULT size = Send(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (size == CB_ERR || size <= 0) return -1;
  std::vector<char> text(static_cast<size_t>(size) + 1, 0);
  Send(control, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  // At most length characters reach the caller's buffer.
  int32_t n = static_cast<int32_t>(std::strlen(text.data()));
  if (n > length) n = length;
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n > 0 ? n : -1;
}

int32_t QELAdjustScroll(const QELEvent* event, int32_t position, int32_t step, int32_t line,
                        int32_t page, int32_t min, int32_t max) {
  if (event == nullptr || event->record == nullptr) return position;
  uint32_t bar = 0;
  if (event->message == WM_VSCROLL) bar = kQELVScroll;
  if (event->message == WM_HSCROLL) bar = kQELHScroll;
  if (bar == 0 || (event->record->flags & bar) == 0) return position;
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
    case 99:
      position -= step;
      break;
    case 100:
      position += step;
      break;
    default:
      break;
  }
  if (position < min) position = min;
  if (position > max) position = max;
  return position;
}
