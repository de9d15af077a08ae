/*
 * Fills, reads and measures list boxes by sending them LB_ messages. Insertions share
 * QELLBoxInsertString, which widens the horizontal extent when needed, while QELLBoxDeleteEntry
 * measures the remaining entries again. Both rest on TextExtent, so the scroll range is computed
 * alike on either path. The list box itself holds all the state.
 */
#include "core/controls/list_boxes.h"

#include "core/controls/control_access.h"

#include <cstring>
#include <vector>

namespace {

// Entries are measured by at most this many characters.
constexpr int32_t kMeasuredEntry = 260;

int32_t TextExtent(HWND control, const char* text) {
  int32_t average = 0;
  int32_t width = qelControlTextWidth(control, text, &average);
  // The average character width is a margin at the right end; a text that could not be measured
  // counts as 0.
  return width < 0 ? 0 : width + average;
}

}  // namespace

// An index of -1 removes the selection.
void QELLBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index) {
  qelSendToControl(qelControlOf(record, id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int32_t QELLBoxGetCurrent(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  // A missing control must answer -1 here, because the 0 of qelSendToControl would name the first
  // entry.
  return control != 0 ? static_cast<int32_t>(SendMessageA(control, LB_GETCURSEL, 0, 0)) : -1;
}

int32_t QELLBoxGetTotal(QELWindowRecord* record, int32_t id) {
  return static_cast<int32_t>(qelSendToControl(qelControlOf(record, id), LB_GETCOUNT, 0, 0));
}

void QELLBoxRedraw(QELWindowRecord* record, int32_t id, int on) {
  qelSendToControl(qelControlOf(record, id), WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

int32_t QELLBoxGetStringExtent(QELWindowRecord* record, int32_t id, const char* text) {
  HWND control = qelControlOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  return TextExtent(control, text);
}

// Reads and measures each entry in turn, so the cost grows with the length of the list; an empty
// or missing list gives 0.
int32_t QELLBoxGetMaxExtent(QELWindowRecord* record, int32_t id) {
  int32_t widest = 0;
  int32_t total = QELLBoxGetTotal(record, id);
  char text[kMeasuredEntry];
  for (int32_t i = 0; i < total; ++i) {
    if (!QELLBoxGetContents(record, id, i, text, sizeof text)) continue;
    int32_t extent = QELLBoxGetStringExtent(record, id, text);
    if (extent > widest) widest = extent;
  }
  return widest;
}

int32_t QELLBoxInsertString(QELWindowRecord* record, int32_t id, int32_t index, const char* text) {
  HWND control = qelControlOf(record, id);
  if (control == 0 || text == nullptr) return 0;
  int32_t extent = TextExtent(control, text);
  // With an extent of 100, a text 120 wide and an average width of 6, the extent becomes 126; a
  // following entry of 80 leaves it there.
  if (extent > SendMessageA(control, LB_GETHORIZONTALEXTENT, 0, 0)) {
    SendMessageA(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
  }
  // LB_INSERTSTRING puts the entry at the index given, or at the end for -1, and does not sort
  // even in a sorted list.
  LRESULT r = SendMessageA(control, LB_INSERTSTRING, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(text));
  return r == LB_ERR || r == LB_ERRSPACE ? 0 : 1;
}

int32_t QELLBoxAddString(QELWindowRecord* record, int32_t id, const char* text) {
  // Must be read before the insertion, after which the list is no longer empty.
  bool was_empty = QELLBoxGetTotal(record, id) == 0;
  int32_t result = QELLBoxInsertString(record, id, -1, text);
  if (result && was_empty) QELLBoxSetCurrent(record, id, 0);
  return result;
}

int32_t QELLBoxReplaceItem(QELWindowRecord* record, int32_t id, int32_t index, const char* text) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  if (SendMessageA(control, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR) return 0;
  // The deletion moved the later entries up by one, so inserting at the same index restores their
  // places. For the last of five entries, index 4 then equals the count and the text goes to the
  // end.
  int32_t result = QELLBoxInsertString(record, id, index, text);
  QELLBoxUpdate(record, id);
  return result;
}

int32_t QELLBoxGetContents(QELWindowRecord* record, int32_t id, int32_t index, char* buffer,
                           int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  // LB_GETTEXT takes no buffer size, so the length is asked first and the buffer made one larger
  // for the NUL.
  LRESULT length = SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return 0;
  // The entry is read whole and cut to the caller's buffer.
  std::vector<char> text(static_cast<size_t>(length) + 1, 0);
  if (SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.data())) == LB_ERR) {
    return 0;
  }
  std::strncpy(buffer, text.data(), static_cast<size_t>(size - 1));
  // strncpy writes no NUL when it cuts the text: with size 4, "abcdef" leaves "abc" and this line
  // ends it.
  buffer[size - 1] = 0;
  return 1;
}

int32_t QELLBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  if (SendMessageA(control, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR) return 0;
  // The extent is measured after the deletion, so that the removed entry no longer counts and the
  // scroll range can shrink.
  SendMessageA(control, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(QELLBoxGetMaxExtent(record, id)), 0);
  QELLBoxUpdate(record, id);
  return 1;
}

void QELLBoxUpdate(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return;
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

int32_t QELLBoxClearList(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return 0;
  // Scrolls back to the left edge while the old extent is still set; the extent and the entries go
  // afterwards.
  SendMessageA(control, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
  SendMessageA(control, LB_SETHORIZONTALEXTENT, 0, 0);
  SendMessageA(control, LB_RESETCONTENT, 0, 0);
  return 1;
}
