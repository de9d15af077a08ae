// The user's regional conventions as the profile's "intl" section states
// them: clock, suffixes, separators, the date picture and order, the
// decimal character, and the month and day names.
#pragma once

#include <cstdint>

// Date orders.
enum : int32_t {
  kQELMonthDayYear = 0,
  kQELDayMonthYear = 1,
  kQELYearMonthDay = 2,
  kQELYearDayMonth = 3,
};

void QELReadTimeFormat();
void QELReadDateFormat();
void QELReadNumberFormat();
// Loads the month and day names (strings 60 to 78) and reads the date format.
void QELInitDateStrings();
void QELFreeDateStrings();
// A non-empty separator replaces the separator; a non-empty picture the
// picture; an empty picture is built from the order (order 0 keeps it).
void QELSetDateFormat(const char* picture, const char* separator, int32_t order);
int32_t QELGetDateOrder();
char QELGetDecimalChar();

// The current settings, for the formatting code.
struct QELLocaleSettings {
  int clock24;
  char morning[4];
  char afternoon[4];
  char time_separator[4];
  char date_picture[20];
  char date_separator;  // 0 when the picture has none
  int32_t date_order;
  char decimal;
};
const QELLocaleSettings& qelLocaleSettings();

// Month m (1 to 12) and weekday w (0 = Sunday) names; a blank when the
// name is missing.
const char* qelMonthName(int32_t month, char* buffer, int32_t size);
const char* qelDayName(int32_t weekday, char* buffer, int32_t size);
