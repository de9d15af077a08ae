// Stand-ins for the sketch view's renderers (see the header).
#include "sketch/seams/pending_viewb.h"

int GetStructureScaling(double* factor) {
  if (factor) *factor = 1.0;
  return 0;
}

void ComputeSCurvePoints(POINT pts[4]) {
  pts[1] = pts[0];
  pts[2] = pts[3];
}


namespace {
// The nine entries of the drawing palette until the colour table lands.
constexpr COLORREF kPalette[9] = {RGB(0, 0, 255),   RGB(0, 0, 0),   RGB(255, 0, 0),
                                  RGB(0, 128, 0), RGB(255, 0, 255), RGB(0, 160, 160),
                                  RGB(128, 0, 128), RGB(160, 96, 0), RGB(128, 128, 128)};
}  // namespace

COLORREF GetPaletteColor(int32_t entry) {
  return entry >= 1 && entry <= 9 ? kPalette[entry - 1] : RGB(0, 0, 0);
}

int32_t PaletteIndexOf(COLORREF colour) {
  for (int32_t k = 0; k < 9; ++k)
    if (kPalette[k] == colour) return k + 1;
  return 0;
}
