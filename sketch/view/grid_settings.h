// The grid and ruler records a sketch window keeps (and the drawing
// settings and the settings file hold a grid record too): eleven and nine
// 32-bit fields in their stored order.
#pragma once

#include <cstdint>

struct GridSettings {
  int32_t gridKind;             // 0 triangular, 1 square
  int32_t gridShown;            // grid dots shown and snapping on
  int32_t gridUnits;            // display unit code of the grid dialogs
  int32_t gridOriginX;          // a grid point, 16.16 virtual units
  int32_t gridOriginY;
  int32_t gridVectorX;          // the first grid vector, 16.16
  int32_t gridVectorY;
  int32_t gridLength;           // 16.16: grid length and standard bond length
  int32_t gridReferenceLength;  // 16.16 length given at initialisation
  int32_t gridPicked;           // 1 after aligning the grid to a line
  int32_t gridOrientation;      // orientation step 0 to 2
};

struct RulerState {
  int32_t rulerShown;
  int32_t rulerUnits;      // 1 centimetres, anything else inches
  int32_t rulerDivisions;  // ticks per label step before thinning
  int32_t mark1Shown;
  int32_t mark2Shown;
  int32_t mark1X, mark1Y;  // device units
  int32_t mark2X, mark2Y;
};
