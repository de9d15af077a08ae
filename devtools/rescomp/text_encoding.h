// Text conversions of the resource compiler: scripts are UTF-8, the stored
// resources hold code page 1252 bytes (string tables, RCDATA) or UTF-16
// (dialog and menu templates, as their binary layouts require).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

// Decodes one UTF-8 text into code page 1252 bytes. False, with the first
// offending code point in *bad, when the text is not valid UTF-8 or holds a
// character that code page 1252 cannot represent.
bool Utf8ToCp1252(const std::string& utf8, std::string* out, uint32_t* bad);

// The Unicode code point of a code page 1252 byte. The five bytes that the
// code page leaves undefined map to the C1 control of the same value.
uint16_t Cp1252ToUnicode(unsigned char byte);

// Code page 1252 bytes as UTF-16 code units.
std::vector<uint16_t> Cp1252ToUtf16(const std::string& cp1252);

}  // namespace rescomp

namespace rescomp {

// Code page 1252 bytes as UTF-8 (for file names written in a script).
std::string Cp1252ToUtf8(const std::string& cp1252);

}  // namespace rescomp
