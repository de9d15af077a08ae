// The arrowhead size table (head length, head width, shaft spacing, fill
// kind and notch divisor per row), the smallest head each style can show,
// and the head sizes of the legacy arrow codes of old sketches.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kArrowSizeRowCount = 17;

// Row values; length = row length x factor rounded half up. A row outside
// the table reads as row 0 (no head). 0 for such a row, else 1.
int GetArrowSizeRow(int32_t row, double factor, int32_t* length, int32_t* width, int32_t* spacing,
                    int32_t* notchDivisor, int32_t* fillKind);
int32_t GetArrowSizeRowWidth(int32_t row);
void GetArrowSizeRowSize(int32_t row, int32_t* length, int32_t* width);

// Style, head length and width, and both size units 1, from a legacy code;
// codes outside the table give no head.
void SetArrowFromLegacyCode(Sketch* sketch, int32_t item, int32_t code);

// The minimum head of a style (0, 0 outside 1..14), and a size raised to it.
void GetHeadMinimumSize(int32_t style, double* length, double* width);
void GetHeadSize(int32_t style, double length, double width, double* outLength, double* outWidth);
