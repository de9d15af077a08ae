// Packed dates: validation, weekday, formatting by a date picture and
// parsing in the locale's date order.
#include "core/locale/date_time.h"

#include "core/locale/locale_settings.h"
#include "core/memory/mem_convert.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps a date as one number, year * 10000 + month * 100 + day, so that comparing two numbers
// compares the dates. Packing and unpacking share one validity check, which leans on the leap-year
// rule here. Formatting walks a picture and appends each field to a buffer of fixed size; parsing
// reads three numbers, sorts them by the locale's order and hands them to the packing step, which
// has the last word on whether they form a date.
bool IsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Day, month and year (four digits) form a real date.
bool ValidDate(int32_t day, int32_t month, int32_t year) {
  // February has 29 days here so that the leap-year test below decides: 29 February 1900 fails, 29
  // February 2000 passes.
  static const int32_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day < 1 || day > 31 || month < 1 || month > 12 || year <= 0) return false;
  if (day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && !IsLeapYear(year)) return false;
  return true;
}

// Appends text to the output, never past its end.
struct Output {
  // Must have room for kQELDateTextSize bytes; longer text is cut there and still terminated.
  char* buffer;
  int32_t length = 0;
  void Add(const char* text) {
    while (*text != '\0' && length < kQELDateTextSize - 1) buffer[length++] = *text++;
    buffer[length] = '\0';
  }
  void AddChar(char c) {
    char one[2] = {c, '\0'};
    Add(one);
  }
  void AddNumber(const char* format, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    Add(text);
  }
  void AddName(const char* name, int32_t run) {
    char cut[5];
    if (run == 3) {
      std::strncpy(cut, name, 4);
      // strncpy adds no terminator when the name fills all four bytes.
      cut[4] = '\0';
      name = cut;
    }
    Add(name);
  }
};

// Adds one field; the letter picks the part and the run its form. Day and month runs longer than
// four add nothing.
void AddField(Output& out, char letter, int32_t run, int32_t day, int32_t month, int32_t year) {
  char name[64];
  switch (letter) {
    case 'd':
    case 'D':
      if (run == 1) out.AddNumber("%d", day);
      if (run == 2) out.AddNumber("%02d", day);
      if (run == 3 || run == 4) {
        out.AddName(qelDayName(QELDayOfWeek(day, month, year), name, sizeof name), run);
      }
      break;
    case 'm':
    case 'M':
      if (run == 1) out.AddNumber("%d", month);
      if (run == 2) out.AddNumber("%02d", month);
      if (run == 3 || run == 4) out.AddName(qelMonthName(month, name, sizeof name), run);
      break;
    default:  // year
      // Two digits are kept for 1901 to 1999, the years QELDatePack restores from them: 1995
      // becomes "95", 2005 stays "2005".
      if (year <= 1900 || year >= 2000) run = 4;
      if (run == 1 || run == 2) out.AddNumber("%02d", year - 1900);
      if (run == 3 || run == 4) out.AddNumber("%d", year);
      break;
  }
}

bool IsFieldLetter(char c) {
  return c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y';
}

void SkipBlanks(const char* text, int32_t* at) {
  while (text[*at] == ' ' || text[*at] == '\t') ++*at;
}

// Leaves at on the first character after the digits, or on the character that was no digit when it
// fails.
bool ReadNumber(const char* text, int32_t* at, int32_t* value) {
  SkipBlanks(text, at);
  if (text[*at] < '0' || text[*at] > '9') return false;
  int32_t number = 0;
  while (text[*at] >= '0' && text[*at] <= '9') {
    // Larger numbers are no date part anyway; keep the value bounded.
    if (number < 100000) number = number * 10 + (text[*at] - '0');
    ++*at;
  }
  *value = number;
  return true;
}

}  // namespace

int QELGetCurrentDate(int32_t* date) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (date != nullptr) *date = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
  return 1;
}

// Years 1 to 99 mean 1901 to 1999, so 5 March 95 packs to 19950305. On failure *date is untouched;
// a null date only checks the values.
int QELDatePack(int32_t* date, int32_t day, int32_t month, int32_t year) {
  if (year > 0 && year < 100) year += 1900;
  // The packed value must fit in 32 bits.
  if (year > INT32_MAX / 10000 - 1 || !ValidDate(day, month, year)) return 0;
  if (date != nullptr) *date = year * 10000 + month * 100 + day;
  return 1;
}

// Fills the parts even when they form no real date, so callers must look at the result. 19950305
// gives 1995, 3 and 5.
int QELDateUnpack(int32_t date, int32_t* day, int32_t* month, int32_t* year) {
  int32_t y = date / 10000;
  int32_t m = date / 100 % 100;
  int32_t d = date % 100;
  if (year != nullptr) *year = y;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = d;
  return ValidDate(d, m, y) ? 1 : 0;
}

// An invalid date skips the formatting, but the text is still turned into a handle.
QELGlobalHandle QELDateString(int32_t date) {
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
  char text[kQELDateTextSize] = "";
  if (QELDateUnpack(date, &day, &month, &year)) {
    QELFormatDate(text, qelLocaleSettings().date_picture, day, month, year);
  }
  return qelStrToGlobalHandle(text);
}

// Quoted text is copied as it stands, and a quote left open runs to the end of the picture.
// "dd/MM/yy" with 5, 3, 1995 gives "05/03/95".
char* QELFormatDate(char* buffer, const char* picture, int32_t day, int32_t month, int32_t year) {
  if (buffer == nullptr) return nullptr;
  Output out{buffer};
  buffer[0] = '\0';
  if (picture == nullptr) return buffer;
  for (int32_t i = 0; picture[i] != '\0';) {
    char c = picture[i];
    if (c == '"' || c == '\'') {
      ++i;
      while (picture[i] != '\0' && picture[i] != c) out.AddChar(picture[i++]);
      // The loop may also have stopped at the terminator, which must not be stepped over.
      if (picture[i] == c) ++i;
    } else if (IsFieldLetter(c)) {
      int32_t run = 0;
      while (picture[i] == c) {
        ++run;
        ++i;
      }
      AddField(out, c, run, day, month, year);
    } else {
      out.AddChar(c);
      ++i;
    }
  }
  return buffer;
}

// Answers 0 for Sunday to 6 for Saturday. January and February count as months 13 and 14 of the
// year before, which puts the leap day last; 156 is 12 * 13. For 1 January 2000 the sum is 195,
// and 195 % 7 = 6, a Saturday.
int32_t QELDayOfWeek(int32_t day, int32_t month, int32_t year) {
  // Wide arithmetic: the arguments are not validated here.
  int64_t early = month < 3 ? 1 : 0;
  int64_t y = early ? int64_t{year} - 1 : year;
  int64_t w = (day + (156 * early + 13 * int64_t{month} - 27) / 5 + y % 100 + (y % 100) / 4 +
               y / 400 - 2 * (y / 100) + 77) %
              7;
  // The remainder keeps the sign of the sum, which can fall below zero for late years.
  return static_cast<int32_t>(w < 0 ? w + 7 : w);
}

// Answers how many characters were read, or -1. Text after the date is ignored: with
// day-month-year order and '.' as separator, "5.3.95 x" gives 6 and 19950305.
int32_t QELParseDate(int32_t* date, const char* text) {
  if (text == nullptr) return -1;
  const QELLocaleSettings& s = qelLocaleSettings();
  int32_t values[3] = {0, 0, 0};
  int32_t at = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      SkipBlanks(text, &at);
      // Without a separator only blanks part the numbers, so digits run together are read as one
      // number and the next read fails.
      if (s.date_separator != 0) {
        if (text[at] != s.date_separator) return -1;
        ++at;
      }
    }
    if (!ReadNumber(text, &at, &values[part])) return -1;
  }
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
  switch (s.date_order) {
    case kQELDayMonthYear:
      day = values[0], month = values[1], year = values[2];
      break;
    case kQELYearMonthDay:
      year = values[0], month = values[1], day = values[2];
      break;
    case kQELYearDayMonth:
      year = values[0], day = values[1], month = values[2];
      break;
    default:
      month = values[0], day = values[1], year = values[2];
      break;
  }
  if (!QELDatePack(date, day, month, year)) return -1;
  return at;
}

// Also stores the date when it succeeds, and accepts trailing text as QELParseDate does.
int QELIsDate(int32_t* date, const char* text) { return QELParseDate(date, text) > 0 ? 1 : 0; }

// Both pointers must be valid. The year weighs most, so 19951231 comes before 19960101.
int QELCompareDates(const int32_t* a, const int32_t* b) {
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}
