// Lengths and numbers in dialog fields: reading a typed number (with the
// invalid mark for text that is none), showing and reading a length in its
// display unit, the "Thin" line width, the limits rows that a typed value
// is checked against and that give spin fields their bounds, and the unit
// popups ("in;cm;pt;"). The Settings dialog, the Edit Objects pages, the
// bracket pages and the sequence page all read their fields through these,
// so they agree on the invalid mark and on the limits rows.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/tools/length_fields.h"

#include <cstdint>

// A length in virtual units (1/720 inch) with the unit it is shown in:
// 0 points, 1 centimetres, 2 inches. The sequence spacings keep their
// value in the display unit itself.
struct UnitLength {
  double value;
  int32_t unit;
};

// One row of a limits table (kind 1 integer, 2 real, 3 no check; bounds
// and steps per unit, decimals for cm, inches and points, and whether the
// value is held in virtual units).
using LimitsRow = DlgUnitsRow;

// What a field that cannot be read gives.
constexpr int32_t kInvalidInt = -30000;
constexpr double kInvalidReal = -30000.0;

// The field of the Line/Fill/Arrow page's thickness and the Edit Objects
// dialog's thickness: both read "Thin" as 0.
constexpr int32_t kSettingsThicknessField = 1112;
constexpr int32_t kObjectsThicknessField = 1651;

// The display unit of a thickness field, as its page last chose it.
void SetThicknessFieldUnit(int32_t field, int32_t unit);

// The number in text: 1 when valid, with the text's length. Empty text
// gives length 0; invalid text (the conversion stops before the end and
// not at a blank, or is out of range) gives the invalid mark.
int ParseDimensionText(int32_t* length, double* value, const char* text);
// The field read with ParseDimensionText (the two thickness fields also
// take "Thin"); always 1.
int ReadDlgItemDimension(QELWindowRecord* dialog, int32_t field, double* out);
// The same for whole numbers (the integer invalid mark); 1 when valid.
int ReadDlgItemInt(QELWindowRecord* dialog, int32_t field, int32_t* out);
// "%f" of the value; the settings thickness field shows "Thin" for 0.
void SetDlgItemDimension(QELWindowRecord* dialog, int32_t field, double value);
// "%d", or an empty field for the integer invalid mark.
void SetDlgItemIntOrBlank(QELWindowRecord* dialog, int32_t field, int32_t value);

// Popup positions of "in;cm;pt;" and unit codes: 0, 1, 2 give 2, 1, 0;
// any other position gives 2 (inches).
int32_t UnitCodeFromPopupIndex(int32_t index);
int32_t PopupIndexFromUnitCode(int32_t unit);

// Shows the length in its unit and selects the unit in the popup.
void ShowUnitLength(const UnitLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field);
// Reads the field in the length's unit into length->value (virtual units):
// points times 10, centimetres as such, any other code as inches. An
// unreadable field leaves the value as it was.
void ReadUnitLength(UnitLength* length, QELWindowRecord* dialog, int32_t field);
// After the caller stored a new unit: the number in the field stays and is
// read in the new unit; the field takes the Settings table row's limits
// for that unit.
void ChangeLengthUnit(UnitLength* length, QELWindowRecord* dialog, int32_t field, int32_t row);
// A length kept in its display unit (the sequence spacings).
void ShowUnitLengthRaw(QELWindowRecord* dialog, int32_t field, int32_t popup, const UnitLength* length);
void ReadUnitLengthRaw(QELWindowRecord* dialog, int32_t field, int32_t popup, UnitLength* length);
double UnitLengthToVirtual(const UnitLength* length);

// Clears the combo box and adds the strings first..last (at most 49
// characters each).
void FillComboFromStrings(QELWindowRecord* dialog, int32_t combo, int32_t first, int32_t last);
void FillUnitCombo(QELWindowRecord* dialog, int32_t combo);
void FillColorCombo(QELWindowRecord* dialog, int32_t combo);

// The Settings dialog's limits table while the dialog is open (0 when it
// is not), and the flag that a limits message was just shown.
QELGlobalHandle GetSettingsLimitsTable();
void SetSettingsLimitsTable(QELGlobalHandle table);
int LimitsMessageShown();
void SetLimitsMessageShown(int shown);

// 1 when the value (an int32_t for integer rows but row 10, else a double;
// virtual units where the row says so and a unit is given, -1 for none) is
// outside the row's limits; the message with the two limits has then been
// shown. A missing table or row checks nothing.
int CheckValueAgainstLimits(QELGlobalHandle table, const void* value, int32_t unit, int32_t messageId,
                            int32_t row);
// Gives a spin field the row's decimals, step, minimum and maximum for the
// unit (-1 unitless). Selector 1 takes the Settings table, any other the
// Edit Objects table. Always 1.
int SetDlgItemLimits(int32_t unit, QELWindowRecord* dialog, int32_t field, int32_t row, int32_t selector);
// Cuts the trailing blanks off the text; the new length.
int32_t TrimTrailingBlanks(char* text);

// A length and the display unit it is shown in.
using DlgLength = UnitLength;
// The field read as a length in the unit, into length->value (sketch
// units); 0 when the text is invalid (the value stays).
int ReadDlgLength(DlgLength* length, QELWindowRecord* dialog, int32_t field);
int ReadDlgLengthWithLimits(DlgLength* length, QELWindowRecord* dialog, int32_t field, int32_t row);
// Shows the length in its unit and selects the unit in the popup.
void ShowDlgLength(const DlgLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field);
void SetDlgItemReal(QELWindowRecord* dialog, int32_t field, double value);
