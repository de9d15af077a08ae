// Shift-JIS line breaking: measuring double-byte characters by halves and
// moving a break by the line-start and line-end prohibitions.
#include "core/locale/country.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text_japanese.h"

bool qelJapaneseText() { return QELGetCountry() == 81; }

int32_t qelJapaneseBreakAdvance(EditTextContext* c, int32_t i) {
  uint8_t code = c->chars[2 * i];
  if (code == 10 && c->chars[2 * i + 1] == kEditTextInsertedBreak) return 0;
  return EditTextAdvance(c, i);
}

bool qelJapaneseBreak(EditTextContext* c, int32_t f, int32_t, int32_t* carry) {
  if (!EditTextContextInsert(c, f, 1)) return false;
  c->chars[2 * f] = 10;
  c->chars[2 * f + 1] = kEditTextInsertedBreak;
  (void)carry;
  return true;
}
