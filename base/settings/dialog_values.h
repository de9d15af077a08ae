// Values in the settings dialogs and the property dialogs: lengths shown
// and typed in the current ruler unit (stored in virtual units of 1/720
// inch), spin fields read and written as numbers, the popup value tables
// and the colour popups.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Conversions: shown = stored x 100 / scale; stored = scale x value / 100,
// truncated, at most 32000 (scale from GetUnitScale).
double LengthToRulerUnits(int32_t stored, int32_t units);
int32_t RulerUnitsToLength(double value, int32_t units);
// The text of a spin field, parsed: at most 19 characters, "." alone reads
// as 0, the number followed by nothing or a blank. 1 read.
int ParseSpinNumber(const char* text, double* value);
// The spin text of a length: three significant digits ("%.3g").
void FormatSpinLength(int32_t stored, int32_t units, char* out, int32_t size);

int GetSpinDouble(QELWindowRecord* dialog, int32_t id, double* value);
void SetSpinDouble(QELWindowRecord* dialog, int32_t id, double value);
int GetSpinLong(QELWindowRecord* dialog, int32_t id, int32_t* value);
void SetSpinLong(QELWindowRecord* dialog, int32_t id, int32_t value);
// Lengths in an edit field (three decimals) or a spin field; the unit label
// (0 for none) gets "inches" or "cm". The readers answer 1 for a number of
// 0 or more and store it converted.
void ShowLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t label, int32_t stored, int32_t units);
int ReadLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t units, int32_t* stored);
void ShowSpinLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t label, int32_t stored, int32_t units);
int ReadSpinLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t units, int32_t* stored);

// The popup value tables: stored values in entry order (entries from 1).
struct PopupValueTable {
  const int32_t* values;
  int32_t count;
};
const PopupValueTable& AlignmentValues();        // 14848, 15360
const PopupValueTable& TextFormatValues();       // 15616
const PopupValueTable& PatternValues();          // 17920
const PopupValueTable& HydrogenLabelValues();    // 14080
const PopupValueTable& StructureDisplayValues(); // 13824
const PopupValueTable& DivisionsValues();        // 9472
// The entry of a value; count + 1 (no valid entry) when absent.
int32_t PopupEntryOfValue(const PopupValueTable& table, int32_t value);
// The value of an entry; the first value for an entry outside the table.
int32_t PopupValueOfEntry(const PopupValueTable& table, int32_t entry);

// A popup choice: makes the entry current; entries 1-8 give their pen
// colour, a later one runs the colour chooser from the current colour
// (Cancel reselects the entry of the current colour). 1 when the colour
// changed.
int ChoosePenColorFromPopup(QELWindowRecord* dialog, int32_t popup, int32_t entry, uint32_t* color);
// The chosen entry of a popup command (its id's low byte), 0 when the
// command is not a choice of that popup.
int32_t PopupEntryOfCommand(int32_t popup, int32_t command);
