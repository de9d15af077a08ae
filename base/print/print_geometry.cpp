// Page geometry of printed forms, in integer printer pixels.
#include "base/print/print_geometry.h"

#include "base/forms/form_record.h"
#include "base/settings/apply_settings.h"

#include <algorithm>

namespace {

// Turns page layout lengths and printer paper data into pixel rectangles for printing. Lengths
// pass through the ruler units and 1/720 inch units to pixels, and CalcPrintPageGeometry builds
// the page, body and header/footer areas from them. GridCell then divides an area into cells and
// FitFormInCell sizes a form inside one. Results are whole pixels, with fractions cut off.
constexpr double kCentimetresPerInch = 2.54;
constexpr double kMaxDeviceLength = 32000.0;

}  // namespace

void ConvertToRulerUnits(double* length, int32_t units, int32_t rulerUnits) {
  if (length == nullptr || units == rulerUnits) return;
  // Any unit other than 2 is taken as centimetres: 2 inches become 5.08, and 5.08 centimetres
  // become 2.
  if (units == 2) *length *= kCentimetresPerInch;
  else *length /= kCentimetresPerInch;
}

int32_t ConvertPrintLengthIn(double length, int32_t resolution, int32_t units, int32_t rulerUnits) {
  ConvertToRulerUnits(&length, units, rulerUnits);
  // Thousandths of a point per unit / 100 gives virtual units (1/720 inch).
  double value = length * GetUnitScale(rulerUnits) / 100.0;
  // One inch is 720 virtual units, so at 300 pixels per inch it gives 300.
  value = value * resolution / 720.0;
  if (value > kMaxDeviceLength) value = kMaxDeviceLength;
  return static_cast<int32_t>(value);
}

int32_t ConvertPrintLength(double length, int32_t resolution, int32_t units) {
  return ConvertPrintLengthIn(length, resolution, units, GetSettingsRulerUnits());
}

void CalcPrintPageGeometry(const PrintLayoutState& layout, const PrinterPaper& p,
                           PrintPageGeometry* out) {
  int32_t offX = p.offsetX * p.resX / 10;
  int32_t offY = p.offsetY * p.resY / 10;
  // The right border is what the printable width and left offset leave over. Paper 85, printable
  // 81 and offset 2 at 300 pixels per inch give 120 - 60 = 60.
  int32_t unprintRight = (p.paperWidth - p.printableWidth) * p.resX / 10 - offX;
  int32_t unprintBottom = (p.paperHeight - p.printableHeight) * p.resY / 10 - offY;
  RECT page = {-offX, -offY, p.paperWidth * p.resX / 10 - offX, p.paperHeight * p.resY / 10 - offY};
  int32_t units = layout.marginUnits;
  RECT body = page;
  body.left += std::max(offX, ConvertPrintLength(layout.leftMargin, p.resX, units));
  body.top += std::max(offY, ConvertPrintLength(layout.topMargin, p.resY, units));
  body.right -= std::max(unprintRight, ConvertPrintLength(layout.rightMargin, p.resX, units));
  body.bottom -= std::max(unprintBottom, ConvertPrintLength(layout.bottomMargin, p.resY, units));
  out->page = page;
  out->body = body;
  out->horzGap = ConvertPrintLength(layout.horzSpacing, p.resX, units);
  out->vertGap = ConvertPrintLength(layout.vertSpacing, p.resY, units);
  out->headerFooter = {body.left, page.top + std::max(offY, ConvertPrintLength(layout.headerMargin, p.resY, units)),
                       body.right,
                       page.bottom - std::max(unprintBottom, ConvertPrintLength(layout.footerMargin, p.resY, units))};
}

RECT GridCell(const RECT& area, int32_t across, int32_t down, int32_t column, int32_t row,
              int32_t horzGap, int32_t vertGap) {
  if (across < 1) across = 1;
  if (down < 1) down = 1;
  // The remainder is dropped: 1000 pixels across 3 columns give cells of 333, and the last ends at
  // 999.
  int32_t w = (area.right - area.left) / across;
  int32_t h = (area.bottom - area.top) / down;
  RECT cell = {area.left + column * w, area.top + row * h, area.left + (column + 1) * w,
               area.top + (row + 1) * h};
  // Outer cells are inset as well, so the grid's edge keeps half a gap.
  cell.left += horzGap / 2;
  cell.right -= horzGap / 2;
  cell.top += vertGap / 2;
  cell.bottom -= vertGap / 2;
  return cell;
}

RECT FitFormInCell(const RECT& cell, int32_t formWidth, int32_t formHeight, int scale) {
  int32_t cw = cell.right - cell.left;
  int32_t ch = cell.bottom - cell.top;
  if (formWidth <= 0 || formHeight <= 0 || cw <= 0 || ch <= 0) return {cell.left, cell.top, cell.left, cell.top};
  int64_t w = cw;
  // The full cell width is tried first, in 64 bits because the product can exceed 32. A 400 x 300
  // form in a 600 x 300 cell would be 450 high, so height 300 is used and the width becomes 400.
  int64_t h = static_cast<int64_t>(cw) * formHeight / formWidth;
  if (h > ch) {
    h = ch;
    w = static_cast<int64_t>(ch) * formWidth / formHeight;
  }
  if (!scale && w > formWidth) {
    w = formWidth;
    h = formHeight;
  }
  return {cell.left, cell.top, cell.left + static_cast<int32_t>(w), cell.top + static_cast<int32_t>(h)};
}
