// Packed times (hour << 16 | minute << 8 | second) and packed dates
// (year * 10000 + month * 100 + day), their validation, formatting and
// parsing by the locale settings.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The size of the buffer QELFormatDate fills.
constexpr int32_t kQELDateTextSize = 128;

int QELGetCurrentTime(int32_t* time);
int QELTimePack(int32_t* time, int32_t hour, int32_t minute, int32_t second);
int QELTimeUnpack(const int32_t* time, int32_t* hour, int32_t* minute, int32_t* second);
// A new movable string with the time; 0 for the packed value 0.
QELGlobalHandle QELTimeString(int32_t time);
int QELParseTime(int32_t* time, const char* text);
int QELCompareTimes(const int32_t* a, const int32_t* b);

int QELGetCurrentDate(int32_t* date);
// Years below 100 get 1900 added; February 29 needs a leap year.
int QELDatePack(int32_t* date, int32_t day, int32_t month, int32_t year);
int QELDateUnpack(int32_t date, int32_t* day, int32_t* month, int32_t* year);
// A new movable string with the date in the date picture; "" when invalid.
QELGlobalHandle QELDateString(int32_t date);
// Formats by picture into buffer (kQELDateTextSize bytes); returns buffer.
char* QELFormatDate(char* buffer, const char* picture, int32_t day, int32_t month, int32_t year);
// 0 (Sunday) to 6 (Saturday).
int32_t QELDayOfWeek(int32_t day, int32_t month, int32_t year);
// The number of characters read, or -1.
int32_t QELParseDate(int32_t* date, const char* text);
int QELIsDate(int32_t* date, const char* text);
int QELCompareDates(const int32_t* a, const int32_t* b);
