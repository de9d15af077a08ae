// Locale settings, read from the profile at start-up and again when the
// profile changes.
#include "core/locale/locale_settings.h"

#include "core/files/resource_strings.h"
#include "core/stables/string_table.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"

#include <cctype>

namespace {

// String 60 + i goes into table entry i + 1, so entries 1 to 12 are the months and 13 to 19 the
// weekdays from Sunday on. July is string 66 and entry 7.
constexpr int32_t kFirstNameString = 60;
constexpr int32_t kNameCount = 19;

// These values hold until the read functions run. Their order must follow the fields of
// QELLocaleSettings.
QELLocaleSettings g_settings = {0, "AM", "PM", ":", "m/d/yy", '/', kQELMonthDayYear, '.'};
QELSTable g_names = 0;

void ReadIntl(const char* key, const char* fallback, char* out, DWORD size) {
  GetProfileString("intl", key, fallback, out, size);
}

// Takes the order from the picture's first letter and the separator from the first character after
// the run of that letter. "dd.MM.yyyy" gives day-month-year and '.'. A first letter other than Y
// or D counts as month first.
void DeriveDateFormat() {
  const char* picture = g_settings.date_picture;
  int first = std::toupper(static_cast<unsigned char>(picture[0]));
  g_settings.date_order = first == 'Y' ? kQELYearMonthDay : first == 'D' ? kQELDayMonthYear
                                                                          : kQELMonthDayYear;
  // Cleared first, so a picture of one single run, such as "yyyy", ends with no separator.
  g_settings.date_separator = 0;
  int i = 0;
  while (picture[i] != '\0' && picture[i] == picture[0]) ++i;
  if (picture[i] != '\0') {
    g_settings.date_separator = picture[i];
    // A year-first picture needs a second look: in "yy/dd/mm" the separator is at index 2 and the
    // 'd' at index 3 makes it year-day-month. Index i + 1 is at worst the terminator.
    if (g_settings.date_order == kQELYearMonthDay &&
        std::toupper(static_cast<unsigned char>(picture[i + 1])) == 'D') {
      g_settings.date_order = kQELYearDayMonth;
    }
  }
}

const char* Name(int32_t entry, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return "";
  buffer[0] = '\0';
  if (g_names != 0) QELGetSTableString(g_names, entry, buffer, size - 1);
  // The blank needs two bytes, so a buffer of one byte stays empty.
  if (buffer[0] == '\0' && size > 1) QELstrcpy(buffer, " ");
  return buffer;
}

}  // namespace

const QELLocaleSettings& qelLocaleSettings() { return g_settings; }

void QELReadTimeFormat() {
  char clock[9];
  ReadIntl("iTime", "0", clock, sizeof clock);
  g_settings.clock24 = clock[0] == '1' ? 1 : 0;
  ReadIntl("s1159", "AM", g_settings.morning, sizeof g_settings.morning);
  ReadIntl("s2359", "PM", g_settings.afternoon, sizeof g_settings.afternoon);
  ReadIntl("sTime", ":", g_settings.time_separator, sizeof g_settings.time_separator);
}

void QELReadDateFormat() {
  ReadIntl("sShortDate", "m/d/yy", g_settings.date_picture, sizeof g_settings.date_picture);
  DeriveDateFormat();
}

void QELReadNumberFormat() {
  char decimal[2];
  GetProfileString("Intl", "sDecimal", ".", decimal, sizeof decimal);
  // An entry that is present but empty yields an empty string instead of the fallback, hence the
  // second default.
  g_settings.decimal = decimal[0] != '\0' ? decimal[0] : '.';
}

void QELInitDateStrings() {
  // Releases the table of an earlier call, so the function can run again whenever the settings
  // change.
  QELFreeDateStrings();
  g_names = QELCreateSTable(kNameCount);
  for (int32_t i = 0; i < kNameCount && g_names != 0; ++i) {
    char name[64];
    if (QELLoadString(kFirstNameString + i, name, sizeof name) == 0) QELstrcpy(name, " ");
    QELSetSTableString(&g_names, i + 1, name);
  }
  QELReadDateFormat();
}

void QELFreeDateStrings() {
  QELFreeSTable(g_names);
  // With the handle at 0 the name functions return blanks until the next load.
  g_names = 0;
}

// The order is stored as given and not derived from the picture, so the caller must keep the two
// consistent. The separator is replaced first because a built picture uses it: "-" with
// day-month-year gives "d-mm-yy".
void QELSetDateFormat(const char* picture, const char* separator, int32_t order) {
  if (separator != nullptr && separator[0] != '\0') g_settings.date_separator = separator[0];
  if (picture != nullptr && picture[0] != '\0') {
    QELstrncpy(g_settings.date_picture, picture, sizeof g_settings.date_picture - 1);
  } else {
    // '|' stands for the separator, which may be none.
    const char* pattern = order == kQELDayMonthYear   ? "d|mm|yy"
                          : order == kQELYearMonthDay ? "yy|mm|d"
                          : order == kQELYearDayMonth ? "yy|d|mm"
                                                      : nullptr;
    if (pattern != nullptr) {
      int32_t at = 0;
      for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '|') {
          g_settings.date_picture[at++] = *p;
        } else if (g_settings.date_separator != 0) {
          g_settings.date_picture[at++] = g_settings.date_separator;
        }
      }
      g_settings.date_picture[at] = '\0';
    }
  }
  g_settings.date_order = order;
}

int32_t QELGetDateOrder() { return g_settings.date_order; }

char QELGetDecimalChar() { return g_settings.decimal; }

const char* qelMonthName(int32_t month, char* buffer, int32_t size) {
  return Name(month, buffer, size);
}

const char* qelDayName(int32_t weekday, char* buffer, int32_t size) {
  // Weekday 0 is entry 13, right after the twelve months.
  return Name(weekday + 13, buffer, size);
}
