// The font of the form defaults, of boxes and of table columns: a face, a
// size in decipoints and the styled-text style bits. A plain record; where
// it is stored in bytes (the form pack) it is written field by field.
#pragma once

#include <cstdint>

struct FormFont {
  char face[32];      // NUL-terminated
  int32_t reserved1;  // carried along with the record, never read here
  int32_t size;       // decipoints: 120 = 12 points
  int32_t styleMask;  // the style bits that are valid; 63 = all
  int32_t style;      // 1 bold, 2 italic, 4 underline, 8 superscript, 0x10 subscript, 0x20 formula
  int32_t reserved2;  // carried along with the record, never read here
};

// Every style field valid.
constexpr int32_t kFormFontAllStyles = 63;
