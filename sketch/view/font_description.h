// A font description as labels, texts and the molecule font table keep
// it: face, style bits and the mask of the bits it sets, the size in
// virtual and device units, the alignment word carried with it, and the
// fonts made for it at the current mapping (0 until made).
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Style bits of a font description.
constexpr int32_t kFontBold = 1;
constexpr int32_t kFontItalic = 2;
constexpr int32_t kFontUnderline = 4;
constexpr int32_t kFontSuperscript = 8;
constexpr int32_t kFontSubscript = 0x10;
constexpr int32_t kFontFormula = 0x20;
// Superscript, subscript and formula belong to the text, not to a font.
constexpr int32_t kFontTextOnlyBits = 0x38;
constexpr int32_t kFontAllStyleBits = 63;

struct FontSpec {
  char faceName[33];
  int32_t fontStyle;
  int32_t fontStyleMask;
  // Virtual units; -1 in a merge source keeps the destination's size; 0
  // makes selection derive it from fontDeviceSize.
  int32_t fontSize;
  int32_t fontDeviceSize;
  int32_t fontAlign;
  HFONT fontNormal;
  HFONT fontSmall;
  HFONT fontExplicit;
};
