// Texts made from templates of the settings file that take one number, such
// as "Picture %d." and "A%li". The settings file is outside input, so a
// template is used only when it holds exactly one integer conversion; any
// other template gives the built-in default.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

// True when `format` has exactly one conversion, an integer one (d, i or u
// with optional flags, width and h/l/ll), besides any "%%".
bool IsIntegerTemplate(const std::string& format);
// The template filled with the value; `fallback` (itself a valid template)
// when the template is not one.
std::string FormatIntegerTemplate(const std::string& format, int64_t value, const char* fallback);

}  // namespace quadrel
