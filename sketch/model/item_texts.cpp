// Styled texts of text items, data S-groups and reaction labels are the
// toolkit's styled texts: released, copied and made from plain strings by
// the styled-text engine.
#include "sketch/model/item_texts.h"

#include "core/styledtext/edit_text.h"

#include <cstring>

void EditTextDelete(EditTextHandle text) {
  if (text) QELEditTextDelete(text);
}

EditTextHandle EditTextCopyBuffer(EditTextHandle text) {
  return text ? QELEditTextCopyBuffer(text) : 0;
}

int32_t EditTextToStr(EditTextHandle text, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (!text) return 0;
  QELEditTextToStr(text, dst, size);
  return static_cast<int32_t>(std::strlen(dst));
}

EditTextHandle EditTextFromStr(const char* text) {
  if (!text) return 0;
  RECT box;
  return QELEditTextFromStr(text, &box, 0, 0);
}
