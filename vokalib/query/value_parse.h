// Reading typed values from query and expression texts: whole numbers,
// reals, dates in the locale's order and ranges. Shared by the conversion
// call and the search. Internal to vokalib.
#pragma once

#include <cstdint>
#include <string>

bool ParseIntegerValue(const std::string& text, int32_t* out);
bool ParseRealValue(const std::string& text, double* out);
bool ParseDateValue(const std::string& text, int32_t* out);  // packed year*10000+month*100+day
// "lo - hi", "lo hi" or one number (lo = hi).
bool ParseRangeValue(const std::string& text, double* lo, double* hi);
