/*
 * Fills, searches, reads and changes the list of a combo box by sending it the standard CB_
 * messages. Each call finds its control through qelComboOf and keeps nothing between calls, so the
 * control itself holds all the state. Entry numbers count from 1 for callers and from 0 in the
 * control, which leaves 0 free to mean none or failure; reading the selected string reports
 * failure as -1 instead. Selecting and deleting by text first look up the entry's number and then
 * use the calls that work by number.
 */
#include "core/controls/combo_boxes.h"

#include "core/controls/control_access.h"
#include "core/files/resource_strings.h"

#include <cstring>
#include <vector>

// A negative id means that the record's own window is the combo box, as in a record from
// QELCreateComboBox; otherwise the box is a control inside the record's window.
HWND qelComboOf(QELWindowRecord* record, int32_t id) {
  if (record == nullptr) return 0;
  return id < 0 ? record->window : qelControlOf(record, id);
}

int32_t QELComboBoxClearList(QELWindowRecord* record, int32_t id) {
  HWND control = qelComboOf(record, id);
  if (control == 0) return 0;
  qelSendToControl(control, CB_RESETCONTENT, 0, 0);
  QELComboBoxUpdate(record, id);
  // Success is judged by the list being empty afterwards.
  return qelSendToControl(control, CB_GETCOUNT, 0, 0) == 0 ? 1 : 0;
}

int32_t QELComboBoxGetTotal(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(qelSendToControl(qelComboOf(record, id), CB_GETCOUNT, 0, 0));
}

int32_t QELComboBoxAddString(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelComboOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  LRESULT r = qelSendToControl(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The control answers with the new entry's index, which may be 0, so the result is tested
  // against the two error codes and not for being nonzero.
  return r == CB_ERR || r == CB_ERRSPACE ? 0 : 1;
}

int32_t QELComboBoxInsertStringAt(QELWindowRecord* record, int32_t id, const char* text,
                                  int32_t position) {
  HWND control = qelComboOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  // Position 3 becomes index 2, and 0 and 1 both mean the front. A negative position becomes -1,
  // which CB_INSERTSTRING takes as the end of the list.
  WPARAM at = position > 0 ? static_cast<WPARAM>(position - 1)
                           : (position == 0 ? 0 : static_cast<WPARAM>(-1));
  LRESULT r = qelSendToControl(control, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
  return r == CB_ERR || r == CB_ERRSPACE ? 0 : 1;
}

int32_t QELComboBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = qelComboOf(record, id);
  if (control == 0 || index < 1) return 0;
  if (qelSendToControl(control, CB_DELETESTRING, static_cast<WPARAM>(index - 1), 0) == CB_ERR) {
    return 0;
  }
  QELComboBoxUpdate(record, id);
  return 1;
}

// Matches whole entries regardless of case. The -1 starts the search at the top, so of several
// equal entries the first is found.
int32_t QELComboBoxFindString(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelComboOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  LRESULT r = qelSendToControl(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text));
  return r == CB_ERR ? 0 : static_cast<int32_t>(r) + 1;
}

int32_t QELComboBoxSelectString(QELWindowRecord* record, int32_t id, const char* text) {
  int32_t index = QELComboBoxFindString(record, id, text);
  // Stops here when the text is absent, because passing 0 on to QELComboBoxSetCurrent would clear
  // the selection.
  if (index == 0) return 0;
  return QELComboBoxSetCurrent(record, id, index);
}

int32_t QELComboBoxGetCurrent(QELWindowRecord* record, int32_t id) {
  HWND control = qelComboOf(record, id);
  if (control == 0) return 0;
  LRESULT r = qelSendToControl(control, CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? 0 : static_cast<int32_t>(r) + 1;
}

// Index 0 becomes -1, which clears the selection. The result is then 0, as for a failure, since
// CB_SETCURSEL answers CB_ERR in both cases.
int32_t QELComboBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = qelComboOf(record, id);
  if (control == 0) return 0;
  LRESULT r = qelSendToControl(control, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
  return index >= 1 && r != CB_ERR ? 1 : 0;
}

// The buffer needs length + 1 bytes. On failure it holds length spaces and a terminator. With
// length 10 and the entry "Red" it holds "Red", a terminator and then the remaining spaces, and
// the result is 3. An empty entry counts as a failure.
int32_t QELComboBoxGetSelectedString(QELWindowRecord* record, int32_t id, char* buffer,
                                     int32_t length) {
  if (buffer == nullptr) return -1;
  if (length < 0) length = 0;
  std::memset(buffer, ' ', static_cast<size_t>(length));
  buffer[length] = 0;
  HWND control = qelComboOf(record, id);
  if (control == 0) return -1;
  LRESULT selected = qelSendToControl(control, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return -1;
  LRESULT size = qelSendToControl(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (size == CB_ERR || size <= 0) return -1;
  // CB_GETLBTEXT takes no buffer size and copies the whole entry, so the text goes into a buffer
  // of its own measured size first.
  std::vector<char> text(static_cast<size_t>(size) + 1, 0);
  qelSendToControl(control, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                   reinterpret_cast<LPARAM>(text.data()));
  // At most length characters reach the caller's buffer.
  int32_t n = static_cast<int32_t>(std::strlen(text.data()));
  if (n > length) n = length;
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n > 0 ? n : -1;
}

// Deletes the entry and inserts the new text at the same index. This works for the last entry too:
// replacing number 3 of 3 leaves two, and inserting at index 2 appends. The result is 1 only when
// both steps succeed.
int32_t QELComboBoxReplaceItem(QELWindowRecord* record, int32_t id, int32_t index,
                               const char* text) {
  HWND control = qelComboOf(record, id);
  if (control == 0 || text == nullptr || index < 1) return 0;
  WPARAM at = static_cast<WPARAM>(index - 1);
  bool deleted = SendMessageA(control, CB_DELETESTRING, at, 0) != CB_ERR;
  LRESULT r = SendMessageA(control, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
  if (r == CB_ERR || r == CB_ERRSPACE) return 0;
  return deleted ? 1 : 0;
}

int32_t QELComboBoxDeleteString(QELWindowRecord* record, int32_t id, const char* text) {
  int32_t index = QELComboBoxFindString(record, id, text);
  return index > 0 ? QELComboBoxDeleteEntry(record, id, index) : 0;
}

// The size includes the terminator, so at most size - 1 characters are copied.
int32_t QELComboBoxGetText(QELWindowRecord* record, int32_t id, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  HWND control = qelComboOf(record, id);
  if (control == 0) return 0;
  buffer[0] = 0;
  return static_cast<int32_t>(GetWindowTextA(control, buffer, size));
}

void QELComboBoxSetText(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelComboOf(record, id);
  if (control != 0 && text != nullptr) SetWindowTextA(control, text);
}

void QELComboBoxSetFocus(QELWindowRecord* record, int32_t id) {
  HWND control = qelComboOf(record, id);
  if (control != 0) SetFocus(control);
}

// Switching drawing back on does not repaint what changed meanwhile; QELComboBoxUpdate does that.
void QELComboBoxRedraw(QELWindowRecord* record, int32_t id, int on) {
  qelSendToControl(qelComboOf(record, id), WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

void QELComboBoxUpdate(QELWindowRecord* record, int32_t id) {
  HWND control = qelComboOf(record, id);
  if (control == 0) return;
  InvalidateRect(control, nullptr, FALSE);
  // Paints at once instead of waiting for the message loop to reach the paint message.
  UpdateWindow(control);
}

// Splits the string resource at semicolons and returns how many entries were added. "Red;;Blue;"
// gives three: Red, an empty one and Blue. The final semicolon adds nothing, because the loop ends
// at the terminator. The buffer limits the whole string to 127 characters.
int32_t QELComboBoxLoadList(QELWindowRecord* record, int32_t id, int32_t string_id) {
  char list[128] = {0};
  if (QELLoadString(string_id, list, sizeof list) <= 0) return 0;
  int32_t added = 0;
  const char* part = list;
  while (*part != 0) {
    const char* end = std::strchr(part, ';');
    size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
    // Each part is copied, because the control needs a terminated string and the part ends at a
    // semicolon.
    std::vector<char> entry(part, part + length);
    entry.push_back(0);
    added += QELComboBoxAddString(record, id, entry.data());
    if (end == nullptr) break;
    part = end + 1;
  }
  return added;
}
