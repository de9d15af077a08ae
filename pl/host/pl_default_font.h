// The PL default font: the face, size and style that new texts and text
// buttons of PL programs take; the program's default text font until a
// program sets one.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

inline constexpr int kPLFontFaceMax = 32;

void PLSetDefaultFont(const char* face, int32_t size, int32_t style);
void PLGetDefaultFont(std::string* face, int32_t* size, int32_t* style);
// Forgets a set font (tests, and a fresh interpreter).
void PLResetDefaultFontForTest();

}  // namespace pl
