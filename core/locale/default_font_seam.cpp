// The country's default text font goes straight into the styled-text
// default style.
#include "core/locale/default_font_seam.h"

#include "core/strings/string_copy.h"
#include "core/styledtext/edit_text_internal.h"

void QELSetDefaultTextFontEntry(const char* face, int32_t size) {
  EditTextFont& d = qelEditTextDefaultStyle();
  d = EditTextFont{};
  QELstrncpy(d.face, face, 31);
  d.size = static_cast<int16_t>(size > INT16_MAX ? INT16_MAX : size < INT16_MIN ? INT16_MIN : size);
}

const char* QELGetDefaultTextFontFace() { return qelEditTextDefaultStyle().face; }
int32_t QELGetDefaultTextFontSize() { return qelEditTextDefaultStyle().size; }
