/*
 * Reads and writes the state, text and visibility of dialog controls, named by record and id.
 * Calls resolve the window through Dialog and Item, which give 0 for a null record or an unknown
 * id, and the helpers then do nothing. Texts pass through SetItemText on the way in; on the way
 * out they lose their carriage returns. The long and double calls are built on the text calls that
 * convert the decimal character, so numbers follow the same path as typed text.
 */
#include "core/controls/dialog_controls.h"

#include "core/locale/number_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND Dialog(QELWindowRecord* record) { return record != nullptr ? record->window : 0; }

HWND Item(QELWindowRecord* record, int32_t id) {
  HWND dialog = Dialog(record);
  return dialog != 0 ? GetDlgItem(dialog, id) : 0;
}

// A modeless dialog's item is painted as soon as its text changes: status
// windows are updated by long work that runs no message loop, and would
// otherwise show their lines only when the work is done.
void SetItemText(QELWindowRecord* record, HWND control, const char* text) {
  // A control found through Item implies a record that is not null, so the record may be read
  // below once this test has passed.
  if (control == 0) return;
  SetWindowTextA(control, text);
  // Setting the text can send notifications to the dialog, whose handler may destroy the control,
  // hence the IsWindow test before painting.
  if ((record->flags & kQELModelessDialog) != 0 && IsWindow(control)) UpdateWindow(control);
}

LRESULT Send(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  return control != 0 ? SendMessageA(control, message, wparam, lparam) : 0;
}

// Works in place, since the write position never overtakes the read position: "a\r\nb" becomes
// "a\nb".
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

// Answers the button's own state: 0 unchecked, 1 checked, 2 indeterminate. A missing control also
// answers 0; QELIsValidControlID tells the two apart.
int32_t QELIsCheckBoxChecked(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(Send(Item(record, id), BM_GETCHECK, 0, 0));
}

void QELCheckBoxSetStyle(QELWindowRecord* record, int32_t id, int three_state) {
  HWND control = Item(record, id);
  if (control == 0) return;
  // A two-state box has no indeterminate state, so that state is cleared before the style changes.
  if (!three_state && Send(control, BM_GETCHECK, 0, 0) == BST_INDETERMINATE) {
    Send(control, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  LONG style = GetWindowLongA(control, GWL_STYLE);
  // Only the low three bits, which hold the button type, are exchanged. Neither type is an
  // automatic one, so a click does not change the mark; the dialog has to set it with QELCheckBox.
  style = (style & ~7L) | (three_state ? BS_3STATE : BS_CHECKBOX);
  Send(control, BM_SETSTYLE, static_cast<WPARAM>(style), TRUE);
}

// The mask tells the two styles of QELCheckBoxSetStyle apart: BS_3STATE (5) gives 5, BS_CHECKBOX
// (2) gives 0.
int32_t QELCheckBoxGetStyle(QELWindowRecord* record, int32_t id) {
  HWND control = Item(record, id);
  return control != 0 ? static_cast<int32_t>(GetWindowLongA(control, GWL_STYLE) & 5) : 0;
}

void QELRadioButton(QELWindowRecord* record, int32_t first, int32_t last, int32_t checked) {
  if (Dialog(record) != 0) CheckRadioButton(record->window, first, last, checked);
}

// max counts characters without the NUL, so the buffer needs max + 1 bytes. The answer is the
// length Windows copied, counted before the carriage returns are removed.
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

// The text is handed to the conversion as a writable buffer, so a string literal must not be
// passed; QELSetDlgItemText2 takes constant text and converts nothing.
void QELSetDlgItemText(QELWindowRecord* record, int32_t id, char* text) {
  if (text == nullptr) return;
  QELConvertDecimal(text, 1);
  SetItemText(record, Item(record, id), text);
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
  if (text != nullptr) SetItemText(record, Item(record, id), text);
}

void QELSetDlgItemLong(QELWindowRecord* record, int32_t id, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  QELSetDlgItemText(record, id, text);
}

void QELSetDlgItemDouble(QELWindowRecord* record, int32_t id, double value, int32_t precision) {
  char text[400];
  if (precision < 0) precision = 0;
  // Bounds the text for the buffer: the largest double has 309 digits before the point, so with
  // sign, point and 40 decimals it takes 351 characters and a NUL.
  if (precision > 40) precision = 40;
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  QELSetDlgItemText(record, id, text);
}

int32_t QELGetDlgItemLong(QELWindowRecord* record, int32_t id, long* value) {
  char text[40] = {0};
  if (QELGetDlgItemText(record, id, text, 39) == 0) return 0;
  // strtol sets errno only on failure, so an old value must be cleared first to recognise an
  // overflow.
  errno = 0;
  char* end = nullptr;
  long result = std::strtol(text, &end, 10);
  // "12 kg" answers 1 with 12, because reading stopped at a blank; "12kg" answers 0 but still
  // stores 12.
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
  // As for longs, a number out of range such as "1e999" sets errno and answers 0.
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
  // Windows gives 0 when the text is no number or out of range, so value is then overwritten with
  // 0; only the return value tells this from a real 0.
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
  // GetWindowRect answers screen coordinates; the two corners are mapped as two points into the
  // dialog's client area.
  MapWindowPoints(0, record->window, reinterpret_cast<POINT*>(rect), 2);
  return 1;
}

int32_t QELIsValidControlID(QELWindowRecord* record, int32_t id) {
  return Item(record, id) != 0 ? 1 : 0;
}
