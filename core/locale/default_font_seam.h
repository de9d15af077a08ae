// The default text font that the country decides. The styled-text code
// owns the font entry; the country code only hands over the face and size.
#pragma once

#include <cstdint>

// Clears the program's default font entry and gives it face (code-page
// bytes, at most 31) and size field (decipoints).
void QELSetDefaultTextFontEntry(const char* face, int32_t size);

// What the entry holds now (face "" and size 0 before it was set).
const char* QELGetDefaultTextFontFace();
int32_t QELGetDefaultTextFontSize();
