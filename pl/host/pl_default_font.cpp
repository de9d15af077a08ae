/*
 * Keeps one default font for all PL programs and fills it on demand: the first read with nothing
 * set stores the sketch default through PLSetDefaultFont, and later reads return that stored copy
 * until a set or reset replaces it.
 */
#include "pl/host/pl_default_font.h"

#include "sketch/view/default_text_font.h"
#include "sketch/view/font_description.h"

namespace pl {
namespace {
struct DefaultFont {
  bool set = false;
  std::string face;
  int32_t size = 0;
  int32_t style = 0;
};
DefaultFont g_font;
}  // namespace

void PLSetDefaultFont(const char* face, int32_t size, int32_t style) {
  g_font.face = face != nullptr ? face : "";
  // Longer names are cut to 32 characters.
  if (g_font.face.size() > kPLFontFaceMax) g_font.face.resize(kPLFontFaceMax);
  g_font.size = size;
  g_font.style = style;
  g_font.set = true;
}

void PLGetDefaultFont(std::string* face, int32_t* size, int32_t* style) {
  if (!g_font.set) {
    FontSpec spec{};
    GetDefaultFontSpec(&spec);
    // Guarantees an end for the string read below.
    spec.faceName[sizeof spec.faceName - 1] = '\0';
    PLSetDefaultFont(spec.faceName, spec.fontSize, spec.fontStyle);
  }
  if (face != nullptr) *face = g_font.face;
  if (size != nullptr) *size = g_font.size;
  if (style != nullptr) *style = g_font.style;
}

void PLResetDefaultFontForTest() { g_font = DefaultFont{}; }

}  // namespace pl
