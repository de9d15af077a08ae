// Plain-text output of a styled text and replacing characters in place.
#include "core/styledtext/edit_text_internal.h"
#include "core/textedit/in_place_edit.h"

#include <cstring>

// Turns a styled text into a C string and replaces characters in it. Reading and replacing both
// ask first whether the edit window holds the text: reading then takes the window's live copy, and
// replacing is handed over to it. QELEditTextToStrHandle gets its block size from
// QELEditTextStrSize, which is an upper bound because inserted breaks write nothing.
void QELEditTextToStr(EditTextHandle text, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  int32_t written = 0;
  EditTextLock t(text);
  // The edit window holding the text reads its live copy.
  const EditTextContext* live = qelInPlaceEditContextOf(text);
  const uint8_t* chars = live != nullptr ? live->chars : t.chars;
  int32_t length = live != nullptr ? live->header->length : t.ok() ? t.rec->length : 0;
  if (t.ok() || live != nullptr) {
    for (int32_t i = 0; i < length && written < size - 1; ++i) {
      uint8_t code = chars[2 * i];
      uint8_t attribute = chars[2 * i + 1];
      if (code == 10) {
        // A hard break becomes a line feed and a break with neither flag a space. An inserted one
        // vanishes, so "ab", inserted break, "cd" reads "abcd".
        if (attribute & kEditTextHardBreak) {
          buffer[written++] = '\n';
        } else if (!(attribute & kEditTextInsertedBreak)) {
          buffer[written++] = ' ';
        }
      } else {
        buffer[written++] = static_cast<char>(code);
      }
    }
  }
  buffer[written] = 0;
}

QELGlobalHandle QELEditTextToStrHandle(EditTextHandle text) {
  int32_t size = QELEditTextStrSize(text);
  // An empty text still counts 1 for the ending zero, so 0 means that the text could not be
  // locked.
  if (size == 0) return 0;
  QELGlobalHandle h = qelGlobalAlloc(size);
  if (h == 0) return 0;
  QELEditTextToStr(text, static_cast<char*>(QELGlobalLock(h)), size);
  QELGlobalUnlock(h);
  return h;
}

int32_t QELEditTextStrSize(EditTextHandle text) {
  EditTextLock t(text);
  return t.ok() ? t.rec->length + 1 : 0;
}

void QELEditTextReplaceString(EditTextHandle text, int32_t index, int32_t count,
                              const char* string) {
  // In the edit window the replacement is typed over a selection.
  if (qelInPlaceEditContextOf(text) != nullptr) {
    qelInPlaceEditReplace(index, count, string);
    return;
  }
  EditTextLock t(text);
  if (!t.ok()) return;
  int32_t length = t.rec->length;
  if (index < 0) index = 0;
  if (count < 0) count = 0;
  int32_t font = 0;
  if (length > 0) {
    // The new characters take the look of the one at index, or of the last one when index is at
    // the end or past it. It is read before the removal, which may delete that character.
    int32_t at = index < length ? index : length - 1;
    font = qelEditTextFontOf(t, t.chars[2 * at + 1]);
  }
  // At or past the end, a replacement with a count falls on the last character and one without
  // appends: with length 5 and index 9, count 2 gives 4 and count 0 gives 5.
  if (index >= length) index = (index != 0 && count != 0 && length > 0) ? length - 1 : length;
  qelEditTextRemove(t, index, count);
  // A null string only removes.
  if (string == nullptr) return;
  int32_t n = static_cast<int32_t>(std::strlen(string));
  if (!qelEditTextInsert(t, index, n)) return;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t code = static_cast<uint8_t>(string[i]);
    t.chars[2 * (index + i)] = code;
    t.chars[2 * (index + i) + 1] =
        static_cast<uint8_t>(font | (code == 10 ? kEditTextHardBreak : 0));
  }
}
