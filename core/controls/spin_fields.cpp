/*
 * Reads and writes spin fields, which are dialog children found by id, through window messages.
 * The letters from Kind and Type decide which fields are treated as numbers, and GetValue and
 * SetValue carry the limits and the increment. A step combines these: it reads a limit and the
 * increment, writes the result as text through QELSpinSetText and then notifies the field. No
 * field state is kept here, so each call asks the window again.
 */
#include "core/controls/spin_fields.h"

#include "core/locale/number_text.h"
#include "core/strings/numbers.h"

#include <cstring>

namespace {

HWND Field(QELWindowRecord* record, int32_t id) {
  if (record == nullptr || record->window == 0) return 0;
  return GetDlgItem(record->window, id);
}

char Kind(HWND field) { return static_cast<char>(SendMessageA(field, QELM_SPINGETKIND, 0, 0)); }
char Type(HWND field) { return static_cast<char>(SendMessageA(field, QELM_SPINGETTYPE, 0, 0)); }
bool IsReal(char type) { return type == 'D' || type == 'd'; }
bool IsInteger(char type) { return type == 'I' || type == 'i'; }

void GetValue(HWND field, uint32_t message, int32_t type, void* buffer) {
  if (field == 0 || buffer == nullptr) return;
  // The buffer size travels in wparam. A type other than 1, 2 or 3 sends 0, and so does a text
  // buffer whose capacity word is zero or negative.
  WPARAM size = 0;
  if (type == 1) {
    size = 4;
  } else if (type == 2) {
    size = 8;
  } else if (type == 3) {
    int32_t capacity = 0;
    std::memcpy(&capacity, buffer, sizeof capacity);
    size = capacity > 0 ? static_cast<WPARAM>(capacity) : 0;
  }
  SendMessageA(field, message, size, reinterpret_cast<LPARAM>(buffer));
}

void SetValue(HWND field, uint32_t message, const void* value) {
  if (field == 0) return;
  SendMessageA(field, message, 0, reinterpret_cast<LPARAM>(value));
}

// Writes the start value of a step: bound plus (up) or minus (down) the
// increment, or the bound's text for a field that is neither.
void Step(QELWindowRecord* record, int32_t id, bool up) {
  HWND field = Field(record, id);
  if (field == 0 || Kind(field) != 'n') return;
  char type = Type(field);
  // Stepping up starts from the minimum and stepping down from the maximum: limits 10 and 100 with
  // increment 5 give 15 or 95.
  uint32_t bound = up ? QELM_SPINGETMIN : QELM_SPINGETMAX;
  char text[128] = {0};
  if (IsReal(type)) {
    double value = 0;
    double inc = 0;
    GetValue(field, bound, 2, &value);
    GetValue(field, QELM_SPINGETINC, 2, &inc);
    // Written with every significant digit: the field shows it in its own
    // format on the stepped notice. The count of decimals as the precision
    // of "%g" would cut 1.25 to 1.2 and write 12.5 as 1e+01.
    std::snprintf(text, sizeof text, "%s", QELdtoa(up ? value + inc : value - inc, 16));
  } else if (IsInteger(type)) {
    int32_t value = 0;
    int32_t inc = 0;
    GetValue(field, bound, 1, &value);
    GetValue(field, QELM_SPINGETINC, 1, &inc);
    std::snprintf(text, sizeof text, "%s", QELitoa(up ? value + inc : value - inc));
  } else {
    char buffer[20] = {0};
    int32_t capacity = sizeof buffer;
    // GetValue takes the capacity from the first four bytes, so it has to be in place before the
    // call.
    std::memcpy(buffer, &capacity, sizeof capacity);
    GetValue(field, bound, 3, buffer);
    buffer[sizeof buffer - 1] = 0;
    std::snprintf(text, sizeof text, "%s", buffer);
  }
  QELSpinSetText(record, id, reinterpret_cast<LPARAM>(text));
  SendMessageA(field, up ? QELM_SPINSTEPPEDUP : QELM_SPINSTEPPEDDOWN, 0, 0);
}

}  // namespace

void QELSpinGetText(QELWindowRecord* record, int32_t id, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  HWND field = Field(record, id);
  if (out == nullptr) return;
  // Read before GetWindowTextA overwrites it, and as unsigned so that a byte of 200 becomes 127
  // and not a negative number. The count includes the terminator, so 127 leaves room for 126
  // characters.
  int capacity = static_cast<unsigned char>(out[0]);
  if (capacity < 1) capacity = 1;
  if (capacity > 127) capacity = 127;
  if (field == 0) {
    out[0] = 0;
    return;
  }
  GetWindowTextA(field, out, capacity);
  if (Kind(field) == 'n' && Type(field) == 'D') QELConvertDecimal(out, 2);
}

void QELSpinSetText(QELWindowRecord* record, int32_t id, LPARAM text) {
  HWND field = Field(record, id);
  const char* in = reinterpret_cast<const char*>(text);
  if (field == 0 || in == nullptr) return;
  char copy[256];
  // The conversion works in place, so it gets a copy and the caller's text stays as it was. Text
  // past 255 characters is cut.
  std::snprintf(copy, sizeof copy, "%s", in);
  if (Kind(field) == 'n' && Type(field) == 'D') QELConvertDecimal(copy, 1);
  SetWindowTextA(field, copy);
}

void QELSpinGetMinValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer) {
  GetValue(Field(record, id), QELM_SPINGETMIN, type, buffer);
}
void QELSpinGetMaxValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer) {
  GetValue(Field(record, id), QELM_SPINGETMAX, type, buffer);
}
void QELSpinGetIncrementValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer) {
  GetValue(Field(record, id), QELM_SPINGETINC, type, buffer);
}
// The three setters ignore the type: SetValue sends only the address, with no size, so the field
// has just the pointer to go by.
void QELSpinSetMinValue(QELWindowRecord* record, int32_t id, int32_t, const void* value) {
  SetValue(Field(record, id), QELM_SPINSETMIN, value);
}
void QELSpinSetMaxValue(QELWindowRecord* record, int32_t id, int32_t, const void* value) {
  SetValue(Field(record, id), QELM_SPINSETMAX, value);
}
void QELSpinSetIncrementValue(QELWindowRecord* record, int32_t id, int32_t, const void* value) {
  SetValue(Field(record, id), QELM_SPINSETINC, value);
}

int32_t QELSpinGetDecimals(QELWindowRecord* record, int32_t id) {
  HWND field = Field(record, id);
  if (field == 0 || Kind(field) != 'n' || !IsReal(Type(field))) return 0;
  char format[20] = {0};
  SendMessageA(field, QELM_SPINGETFORMAT, sizeof format, reinterpret_cast<LPARAM>(format));
  format[sizeof format - 1] = 0;
  const char* dot = std::strchr(format, '.');
  // Counts every character after the first dot: "0.00" gives 2, "0" gives 0.
  return dot == nullptr ? 0 : static_cast<int32_t>(std::strlen(dot + 1));
}

int32_t QELSpinSetDecimals(QELWindowRecord* record, int32_t id, int32_t decimals) {
  HWND field = Field(record, id);
  if (field == 0) return 0;
  char type = Type(field);
  // A field that is not a real number answers with its type letter, while 0 means either that the
  // format was sent or that there is no field.
  if (Kind(field) != 'n' || !IsReal(type)) return type;
  char format[64] = {0};
  SendMessageA(field, QELM_SPINGETFORMAT, 20, reinterpret_cast<LPARAM>(format));
  // The field is told 20 bytes although the array has 64: 19 characters, a dot, 40 zeros and the
  // terminator take 61.
  format[19] = 0;
  char* dot = std::strchr(format, '.');
  // Everything from the dot on is replaced: "0.00" with 3 decimals becomes "0", then "0.000". Zero
  // or a negative count leaves no dot.
  if (dot != nullptr) *dot = 0;
  if (decimals > 0) {
    size_t length = std::strlen(format);
    if (decimals > 40) decimals = 40;
    format[length++] = '.';
    for (int32_t i = 0; i < decimals; ++i) format[length++] = '0';
    format[length] = 0;
  }
  SendMessageA(field, QELM_SPINSETFORMAT, 1, reinterpret_cast<LPARAM>(format));
  return 0;
}

void qelSpinStepUp(QELWindowRecord* record, int32_t id, LPARAM) { Step(record, id, true); }
void qelSpinStepDown(QELWindowRecord* record, int32_t id, LPARAM) { Step(record, id, false); }
