// The geometry of a printed page: lengths of the page layout in printer
// pixels, the page, its body and header/footer areas from the printer's
// paper data, and where a form goes in a grid cell.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct PrintLayoutState;

// The paper data of the printer, in tenths of an inch, and its
// resolution in pixels per inch.
struct PrinterPaper {
  int32_t resX, resY;
  int32_t paperWidth, paperHeight;
  int32_t printableWidth, printableHeight;
  int32_t offsetX, offsetY;
};

// One page in printer pixels: the paper (moved so that the printable
// origin is 0, 0), the body inside the margins, the header/footer area and
// the gaps between forms.
struct PrintPageGeometry {
  RECT page;
  RECT body;
  RECT headerFooter;
  int32_t horzGap, vertGap;
};

// Converts a length from units (1 centimetres, 2 inches) to the ruler
// units in place.
void ConvertToRulerUnits(double* length, int32_t units, int32_t rulerUnits);
// A length in units as device pixels at resolution; at most 32000.
int32_t ConvertPrintLength(double length, int32_t resolution, int32_t units);
int32_t ConvertPrintLengthIn(double length, int32_t resolution, int32_t units, int32_t rulerUnits);

// The page of the printer with the layout's margins; a margin below the
// printer's unprintable border is replaced by the border.
void CalcPrintPageGeometry(const PrintLayoutState& layout, const PrinterPaper& paper,
                           PrintPageGeometry* out);

// Cell (column, row) of a grid of across x down cells over area, inset by
// half the gaps.
RECT GridCell(const RECT& area, int32_t across, int32_t down, int32_t column, int32_t row,
              int32_t horzGap, int32_t vertGap);
// The rectangle a form of the given device size takes in a cell: the cell
// reduced to the form's aspect ratio, at the cell's top-left; without scale
// a form is shrunk to fit but never enlarged.
RECT FitFormInCell(const RECT& cell, int32_t formWidth, int32_t formHeight, int scale);
