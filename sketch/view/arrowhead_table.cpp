// Arrowhead sizes: the rows the arrow tools and defaults choose from, the
// per-style minimums that keep a small head recognisable, and the legacy
// codes of sketches written before heads had free sizes.
#include "sketch/view/arrowhead_table.h"

#include "sketch/model/obj_accessors.h"

#include <cmath>

namespace {
struct SizeRow {
  int32_t length, width, spacing, fillKind, notchDivisor;
};
// Rows are found by index, so their order is part of the data: the sizeRow of an arrow tool counts
// into this table.
constexpr SizeRow kRows[kArrowSizeRowCount] = {
    {0, 0, 0, 0, 0},       {75, 34, 28, 1, 0},    {75, 34, 28, 0, 0},    {75, 34, 28, 2, 0},
    {112, 51, 28, 1, 8},   {112, 51, 40, 0, 8},   {112, 51, 40, 2, 8},   {150, 68, 51, 1, 5},
    {150, 68, 60, 0, 5},   {150, 68, 60, 2, 5},   {150, 68, 40, 1, 5},   {150, 68, 40, 1, 0},
    {150, 68, 40, 0, 5},   {150, 68, 40, 0, 0},   {150, 68, 40, 2, 5},   {62, 108, 51, 1, 5},
    {93, 162, 76, 2, 8}};

struct LegacyCode {
  int32_t length, width, style;
};
constexpr LegacyCode kLegacy[10] = {{0, 0, 0},     {57, 64, 1},    {57, 64, 2},    {57, 64, 3},
                                    {100, 70, 4},  {100, 70, 5},   {100, 70, 3},   {151, 108, 4},
                                    {151, 108, 5}, {151, 108, 3}};

// Rows outside the table read as row 0, which is all zeros.
const SizeRow& Row(int32_t row) { return (row >= 0 && row < kArrowSizeRowCount) ? kRows[row] : kRows[0]; }
}  // namespace

int GetArrowSizeRow(int32_t row, double factor, int32_t* length, int32_t* width, int32_t* spacing,
                    int32_t* notchDivisor, int32_t* fillKind) {
  const SizeRow& r = Row(row);
  // The factor scales the length alone, rounded half up: row 1 with 1.5 gives 112.5 and so 113,
  // while the width stays 34.
  if (length) *length = static_cast<int32_t>(std::floor(r.length * factor + 0.5));
  if (width) *width = r.width;
  if (spacing) *spacing = r.spacing;
  if (notchDivisor) *notchDivisor = r.notchDivisor;
  if (fillKind) *fillKind = r.fillKind;
  // Tells a real row 0 from an out-of-range row, as both give zeros.
  return row >= 0 && row < kArrowSizeRowCount;
}

int32_t GetArrowSizeRowWidth(int32_t row) { return Row(row).width; }

void GetArrowSizeRowSize(int32_t row, int32_t* length, int32_t* width) {
  GetArrowSizeRow(row, 1.0, length, width, nullptr, nullptr, nullptr);
}

void SetArrowFromLegacyCode(Sketch* sketch, int32_t item, int32_t code) {
  // An unknown code is treated as code 0, which clears style and size; code 4 gives style 4 at 100
  // by 70. The head direction is not touched here.
  const LegacyCode& c = (code >= 0 && code < 10) ? kLegacy[code] : kLegacy[0];
  SetObjArrowStyle(sketch, item, c.style);
  SetObjArrowSize(sketch, item, c.length, c.width);
  SetObjArrowUnits(sketch, item, 1, 1);
}

// Styles outside 1 to 14 have no minimum and give 0 for both; styles that share a case share their
// limits.
void GetHeadMinimumSize(int32_t style, double* length, double* width) {
  double l = 0, w = 0;
  switch (style) {
    case 1: case 11: l = 33; w = 16; break;
    case 2: case 13: l = 39; w = 18; break;
    case 3: l = 36; w = 17; break;
    case 4: case 7: case 10: l = 57; w = 19; break;
    case 5: case 8: case 12: l = 68; w = 23; break;
    case 6: case 9: case 14: l = 63; w = 59; break;
    default: break;
  }
  if (length) *length = l;
  if (width) *width = w;
}

void GetHeadSize(int32_t style, double length, double width, double* outLength, double* outWidth) {
  double l = length, w = width;
  // Each dimension is raised on its own, so the proportions may change: style 4 at 40 by 30
  // becomes 57 by 30. Other styles pass their size through unchanged.
  if (style >= 1 && style <= 14) {
    double ml, mw;
    GetHeadMinimumSize(style, &ml, &mw);
    if (l < ml) l = ml;
    if (w < mw) w = mw;
  }
  if (outLength) *outLength = l;
  if (outWidth) *outWidth = w;
}
