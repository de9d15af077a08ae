/*
 * Handles selections, text limits and the default button by sending the standard edit, button and
 * dialog messages. The selection calls go through Focused, so even reading a selection moves the
 * keyboard focus to that control. When the control is missing, Focused returns 0 and
 * qelSendToControl sends nothing.
 */
#include "core/controls/edit_selection.h"

#include "core/controls/control_access.h"

namespace {

HWND Focused(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  if (control != 0) SetFocus(control);
  return control;
}

}  // namespace

void QELSetControlText(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelControlOf(record, id);
  if (control != 0) SetWindowTextA(control, text != nullptr ? text : "");
}

void QELSetDlgItemTextSelect(QELWindowRecord* record, int32_t id) {
  // The range from 0 to -1 selects the whole text.
  qelSendToControl(Focused(record, id), EM_SETSEL, 0, -1);
}

void QELSetDlgItemTextSelectRange(QELWindowRecord* record, int32_t id, int32_t start, int32_t end) {
  qelSendToControl(Focused(record, id), EM_SETSEL, static_cast<WPARAM>(start),
                   static_cast<LPARAM>(end));
}

void QELGetDlgItemTextSelectRange(QELWindowRecord* record, int32_t id, int32_t* start,
                                  int32_t* end) {
  // The message returns start and end in the low and high word; a missing control gives 0 for
  // both.
  LRESULT selection = qelSendToControl(Focused(record, id), EM_GETSEL, 0, 0);
  if (start != nullptr) *start = LOWORD(selection);
  if (end != nullptr) *end = HIWORD(selection);
}

void QELDeleteDlgItemTextSelect(QELWindowRecord* record, int32_t id) {
  qelSendToControl(Focused(record, id), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void QELSetDlgItemFocus(QELWindowRecord* record, int32_t id) { Focused(record, id); }

int32_t QELCheckItemLength(QELWindowRecord* record, int32_t id, int32_t max) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  // The limit holds for later typing and does not shorten text already there, so the length can
  // exceed max. With max 5, "abcd" answers 0 and "abcde" answers 1.
  qelSendToControl(control, EM_LIMITTEXT, static_cast<WPARAM>(max), 0);
  return qelSendToControl(control, EM_LINELENGTH, 0, 0) >= max ? 1 : 0;
}

void QELGetDlgItemShortText(HWND dialog, int32_t id, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (dialog != 0) GetDlgItemTextA(dialog, id, buffer, 4);
}

void QELSendDlgItemText(HWND dialog, int32_t id, const char* text) {
  if (dialog != 0 && text != nullptr) SetDlgItemTextA(dialog, id, text);
}

void QELEnableDlgItemArea(HWND dialog, int32_t id) {
  HWND control = dialog != 0 ? GetDlgItem(dialog, id) : 0;
  if (control == 0) return;
  EnableWindow(control, TRUE);
  RECT area = qelRectInParent(control);
  InvalidateRect(dialog, &area, FALSE);
}

void QELSetDlgItemDefPushButton(QELWindowRecord* record, int32_t id) {
  HWND dialog = qelRecordWindow(record);
  if (dialog == 0) return;
  LRESULT current = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // The high word says whether there is a default button at all; only then is the low word its id.
  if (HIWORD(current) == DC_HASDEFID) {
    HWND old = GetDlgItem(dialog, LOWORD(current));
    // The former button is restyled before the new one. If both are the same button, it therefore
    // ends as the default; in the reverse order it would end plain.
    qelSendToControl(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
  qelSendToControl(GetDlgItem(dialog, id), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}
