// Number and text formatting with the semantics PL programs were written
// against: 32-bit "%ld", and exponents of at least three digits in "%le" and
// "%lg" output (as the original run-time library printed them). Every text
// is cut to 255 characters.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

inline constexpr size_t kMaxFormattedText = 255;

// The write instruction's integer: width 255 means none.
std::string FormatPLInt(int32_t value, int width);
// The write instruction's real: width 255 "%lg"; width and precision 0
// "%le"; width 0 "%.*lf"; otherwise "%*.*lf".
std::string FormatPLReal(double value, int width, int precision);
// RealToStr: width -1 "%.*le" (precision >= 0) or "%lg"; then as above.
std::string FormatRealToStr(double value, int width, int precision);
// Text right-aligned in width columns unless width is above 254 or smaller
// than the text.
std::string FormatPLText(const std::string& text, int width);

// printf of one double ("%*.*le", "lf" or "lg"; without width or precision
// when not used), exponent widened to three digits, cut to 255 characters.
std::string FormatDouble(char conversion, bool useWidth, int width, bool usePrecision,
                         int precision, double value);

// Real to integer conversion of the machine (truncation toward zero): NaN
// gives 0, values beyond the integer range give the nearest bound.
int32_t RealToInt32(double value);

}  // namespace pl
