// A font description for tests: face, size and style, with the mask and
// alignment given or none.
#pragma once

#include "core/strings/string_copy.h"
#include "sketch/view/font_description.h"

#include <cstring>

inline FontSpec MakeFontSpec(const char* face, int32_t size, int32_t style, int32_t mask = 0, int32_t align = 0) {
  FontSpec f;
  std::memset(&f, 0, sizeof f);
  QELstrncpy(f.faceName, face, static_cast<int32_t>(sizeof f.faceName) - 1);
  f.fontSize = size;
  f.fontStyle = style;
  f.fontStyleMask = mask;
  f.fontAlign = align;
  return f;
}
