// Keeps the default text font until the styled-text code takes it over:
// this is the one place that code fills in.
#include "core/locale/default_font_seam.h"

#include "core/strings/string_copy.h"

namespace {

struct DefaultFont {
  char face[32] = {};
  int32_t size = 0;
};

DefaultFont g_default_font;

}  // namespace

void QELSetDefaultTextFontEntry(const char* face, int32_t size) {
  g_default_font = DefaultFont{};
  QELstrncpy(g_default_font.face, face, 31);
  g_default_font.size = size;
}

const char* QELGetDefaultTextFontFace() { return g_default_font.face; }
int32_t QELGetDefaultTextFontSize() { return g_default_font.size; }
