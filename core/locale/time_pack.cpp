// Packed times: validation, strings by the clock setting and parsing.
#include "core/locale/date_time.h"

#include "core/locale/locale_settings.h"
#include "core/memory/mem_convert.h"
#include "core/strings/numbers.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

int QELGetCurrentTime(int32_t* time) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return QELTimePack(time, now.wHour, now.wMinute, now.wSecond);
}

// All ranges are checked before the write, so a refused time leaves *time as it was. With a null
// time the call only validates. 13:05:09 packs to 853257.
int QELTimePack(int32_t* time, int32_t hour, int32_t minute, int32_t second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return 0;
  if (time != nullptr) *time = hour << 16 | minute << 8 | second;
  return 1;
}

// The masks drop stray bits but do not check ranges, so a value not made by QELTimePack can give
// an hour up to 31.
int QELTimeUnpack(const int32_t* time, int32_t* hour, int32_t* minute, int32_t* second) {
  if (time == nullptr) return 0;
  if (hour != nullptr) *hour = (*time >> 16) & 0x1F;
  if (minute != nullptr) *minute = (*time >> 8) & 0x7F;
  if (second != nullptr) *second = *time & 0x7F;
  return 1;
}

QELGlobalHandle QELTimeString(int32_t time) {
  if (time == 0) return 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  QELTimeUnpack(&time, &hour, &minute, &second);
  const QELLocaleSettings& s = qelLocaleSettings();
  char text[64];
  if (s.clock24) {
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", hour, s.time_separator, minute,
                  s.time_separator, second);
  } else {
    const char* suffix = hour < 12 ? s.morning : s.afternoon;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int32_t shown = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d %s", shown, s.time_separator, minute,
                  s.time_separator, second, suffix);
  }
  return qelStrToGlobalHandle(text);
}

int QELParseTime(int32_t* time, const char* text) {
  if (text == nullptr) return 0;
  const QELLocaleSettings& s = qelLocaleSettings();
  char copy[16];
  // strtok_r writes into its input, so it works on a copy. Only the first 15 characters are read,
  // and strncpy adds no terminator to longer text.
  std::strncpy(copy, text, 15);
  copy[15] = '\0';
  // Only the first character of the separator delimits. Adjacent delimiters count as one, so "3:
  // 05" gives two tokens.
  char delimiters[4] = {' ', '\t', s.time_separator[0], '\0'};

  int32_t parts[3] = {0, 0, 0};
  int numbers = 0;
  const char* suffix = nullptr;
  char* state = nullptr;
  for (char* token = strtok_r(copy, delimiters, &state); token != nullptr;
       token = strtok_r(nullptr, delimiters, &state)) {
    bool digit = token[0] >= '0' && token[0] <= '9';
    // Numbers must come before the suffix. A fourth number falls through to the branches below and
    // is refused there.
    if (digit && numbers < 3 && suffix == nullptr) {
      parts[numbers++] = QELatoi(token);
    } else if (suffix == nullptr && !s.clock24) {
      if (std::strcmp(token, s.morning) != 0 && std::strcmp(token, s.afternoon) != 0) return 0;
      suffix = token;
    } else {
      return 0;
    }
  }
  int32_t hour = parts[0];
  bool morning = suffix != nullptr && std::strcmp(suffix, s.morning) == 0;
  // 12 AM becomes 0 and 12 PM stays 12. Other hours get 12 added unless the morning suffix is
  // present, so a bare "3:00" is 15:00, and 13 becomes 25, which QELTimePack refuses.
  if (!s.clock24) {
    if (morning && hour == 12) hour = 0;
    if (!morning && hour != 12) hour += 12;
  }
  return QELTimePack(time, hour, parts[1], parts[2]);
}

// The hour has the highest bits, so integer order is time order. Neither pointer may be null.
int QELCompareTimes(const int32_t* a, const int32_t* b) {
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}
