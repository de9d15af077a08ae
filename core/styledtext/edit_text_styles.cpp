// The module-wide default and current styles and the lookup of a look in a
// text's font table.
#include "core/drawing/drawing_layer.h"
#include "core/strings/string_search.h"
#include "core/styledtext/edit_text_internal.h"

#include <cstring>

namespace {

EditTextFont g_default_style{};
EditTextFont g_current_style{};

void CopyFace(char* destination, const char* source) {
  std::strncpy(destination, source, 31);
  destination[31] = 0;
}

}  // namespace

EditTextFont& qelEditTextDefaultStyle() { return g_default_style; }
EditTextFont& qelEditTextCurrentStyle() { return g_current_style; }

// Converts a size in 720ths of an inch to pixels at the vertical resolution QELQueryRes reports:
// at 96, size 120 gives (11520 + 360) / 720 = 16.
int16_t qelEditTextPixelSize(int32_t size) {
  int32_t res_y = 0;
  QELQueryRes(nullptr, &res_y);
  // The product is taken in 64 bits because a large size times the resolution can exceed 32 bits
  // before the division.
  int64_t v = static_cast<int64_t>(size) * res_y;
  // Rounded as a multiply-divide rounds: halves away from zero.
  v = v >= 0 ? (v + 360) / 720 : -((-v + 360) / 720);
  if (v > INT16_MAX) v = INT16_MAX;
  if (v < INT16_MIN) v = INT16_MIN;
  return static_cast<int16_t>(v);
}

// An empty or null face and a size of zero or less keep the default's earlier values, while the
// style is replaced on each call. The pixel size is worked out again even for a kept size, since
// the resolution may have changed.
void QELEditTextStyle(const char* face, int32_t size, uint8_t style) {
  EditTextFont& d = g_default_style;
  if (face != nullptr && face[0] != 0) CopyFace(d.face, face);
  if (size > 0) d.size = static_cast<int16_t>(size > INT16_MAX ? INT16_MAX : size);
  d.pixel_size = qelEditTextPixelSize(d.size);
  d.style = style;
  g_current_style = d;
}

void QELEditTextGetDefaultStyle(char* face, int32_t* size, uint8_t* style) {
  if (face != nullptr) CopyFace(face, g_default_style.face);
  if (size != nullptr) *size = g_default_style.size;
  if (style != nullptr) *style = g_default_style.style;
}

int32_t qelEditTextFontOf(const EditTextLock& t, uint8_t attribute) {
  int32_t i = attribute & kEditTextFontMask;
  return i < t.rec->font_count ? i : 0;
}

// Entries are matched by face, pixel size and style; size is left out, so sizes that round to the
// same pixels share the entry found first. The result is -1 when the table is full or cannot grow.
int32_t qelEditTextStyleIndex(EditTextLock& t) {
  EditTextFont look{};
  if (t.rec->flags & kEditTextSystemFont) {
    CopyFace(look.face, "system");
    look.pixel_size = static_cast<int16_t>(QELSysYSize(1));
    look.size = g_current_style.size;
    look.style = 0;
  } else {
    look = g_current_style;
  }
  for (int32_t i = 0; i < t.rec->font_count; ++i) {
    const EditTextFont& f = t.fonts[i];
    if (QELstrcmp(f.face, look.face) == 0 && f.pixel_size == look.pixel_size &&
        f.style == look.style)
      return i;
  }
  if (t.rec->font_count >= kEditTextMaxFonts) return -1;
  look.ascent = look.descent = look.overhang = 0;
  look.font = 0;
  look.width_table = 0;
  look.widths = nullptr;
  if (!t.AddFont(look)) return -1;
  return t.rec->font_count - 1;
}
