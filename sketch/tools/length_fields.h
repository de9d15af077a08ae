// Length fields of the drawing program's dialogs: spin fields whose unit
// ("in", "cm", "pt") is chosen in a popup, with limits, steps and decimals
// that follow the unit; the table of limits the pages and the settings
// test typed values against; and the checks of typed numbers.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>
#include <string>

// Unit codes; virtual units only as a conversion's source or target.
constexpr int32_t kUnitPoints = 0;
constexpr int32_t kUnitCentimetres = 1;
constexpr int32_t kUnitInches = 2;
constexpr int32_t kUnitVirtual = 3;

constexpr int32_t kThicknessField = 1651;
constexpr int32_t kBondLengthField = 12295;

double ConvertLength(double value, int32_t toUnit, int32_t fromUnit);
void GetLengthSpinLimits(int32_t fieldId, int32_t unit, double* minimum, double* maximum, double* step,
                         int32_t* decimals);

// One row of the limits table.
struct DlgUnitsRow {
  int32_t row;
  int32_t kind;  // 1 whole number, 2 real
  double inchesMin, inchesMax, cmMin, cmMax, pointsMin, pointsMax;
  double plainMax, plainMin;
  double stepInches, stepCm, stepPoints, stepPlain;
  int32_t whole[3];
  int32_t convert;  // 1: the value is held in virtual units
};
constexpr int32_t kDlgUnitsRows = 18;
QELGlobalHandle BuildDlgUnitsTable();
void FreeDlgUnitsTable();
QELGlobalHandle GetDlgUnitsTable();
void SetDlgUnitsTable(QELGlobalHandle table);
// A copy of one row of the current table; 0 without a table or row.
int GetDlgUnitsRow(int32_t row, DlgUnitsRow* out);

// The whole text of a field, however long.
std::string ReadDlgFieldText(HWND dialog, int32_t id);
int IsNumberText(const char* text);
int IsSpinFieldEmpty(HWND dialog, int32_t id);
// For an enabled, non-empty field: digits and '.' only, within the field's
// minimum and maximum; otherwise the message with both bounds and 0.
int CheckRealSpin(QELWindowRecord* dialog, int32_t id, int32_t messageId);
int CheckIntSpin(QELWindowRecord* dialog, int32_t id, int32_t messageId);
// Writes the field's decimals, minimum, step and maximum for the unit.
void SetLengthSpinLimits(QELWindowRecord* dialog, int32_t id, int32_t unit);
// Reads the field's number in the C locale (the whole text); 0 for none.
double ReadSpinNumber(HWND dialog, int32_t id);
