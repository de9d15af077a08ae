// Lengths and popup values of the dialogs. A typed length is checked
// before anything is stored, so a refused value leaves the old one.
#include "base/settings/dialog_values.h"

#include "base/settings/apply_settings.h"
#include "base/settings/pen_tables.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/color_chooser.h"
#include "core/menus/popup_control_calls.h"
#include "core/files/resource_strings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns stored integer lengths into numbers or text in the current ruler unit and back, and maps
// popup entries to stored values through fixed tables. A typed length is read as a number, refused
// when negative, and only then passed to RulerUnitsToLength, which scales and limits it. The
// readers leave the caller's value alone when they answer 0. No state is kept between calls beyond
// the constant tables.
constexpr int32_t kInchesLabel = 5091;
constexpr int32_t kCmLabel = 5092;
constexpr int32_t kMaxLength = 32000;
constexpr int32_t kSpinTextMax = 19;

void ShowUnitLabel(QELWindowRecord* dialog, int32_t label, int32_t units) {
  if (label == 0) return;
  char text[32] = {};
  QELLoadString(units == 1 ? kCmLabel : kInchesLabel, text, sizeof text);
  QELSetDlgItemText2(dialog, label, text);
}

// Position carries the meaning in these tables: element 0 belongs to popup entry 1, so a change of
// order has to be matched in the popup's list text. Entry 5 here stores 0x220.
constexpr int32_t kAlignment[] = {0x110, 0x120, 0x140, 0x210, 0x220, 0x240, 0x410, 0x420, 0x440};
constexpr int32_t kTextFormat[] = {0, 1, 2};
constexpr int32_t kPattern[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int32_t kHydrogen[] = {0, 1, 2, 3, -1};
// Not in numeric order: entry 1 stores 3 and entry 4 stores 1.
constexpr int32_t kStructure[] = {3, 4, 2, 1};
constexpr int32_t kDivisions[] = {1, 2, 4, 5, 8, 10, 16, 32};

template <size_t N>
PopupValueTable Table(const int32_t (&values)[N]) {
  return PopupValueTable{values, static_cast<int32_t>(N)};
}

}  // namespace

double LengthToRulerUnits(int32_t stored, int32_t units) {
  // 720 stored units give 1 inch (720 x 100 / 72000) or about 2.54 cm (720 x 100 / 28346).
  return static_cast<double>(stored) * 100.0 / GetUnitScale(units);
}

int32_t RulerUnitsToLength(double value, int32_t units) {
  double stored = GetUnitScale(units) * value / 100.0;
  // Negated so that NaN ends as 0 too. Both limits come before the cast, which is undefined for a
  // value int32_t cannot hold. 0.25 inch gives 180.
  if (!(stored >= 0)) return 0;
  if (stored >= kMaxLength) return kMaxLength;
  return static_cast<int32_t>(stored);
}

int ParseSpinNumber(const char* text, double* value) {
  if (text == nullptr || value == nullptr) return 0;
  if (std::strlen(text) > kSpinTextMax) return 0;
  // strtod finds no number in a lone point, so that text is answered here.
  if (std::strcmp(text, ".") == 0) {
    *value = 0;
    return 1;
  }
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // strtod also accepts words such as "inf" and "nan"; isfinite turns those away, along with
  // numbers too large for a double.
  if (end == text || !std::isfinite(v)) return 0;
  // Just the first character after the number is looked at: "1.5 cm" reads as 1.5, "1.5cm" is
  // refused.
  if (*end != '\0' && *end != ' ') return 0;
  *value = v;
  return 1;
}

void FormatSpinLength(int32_t stored, int32_t units, char* out, int32_t size) {
  std::snprintf(out, static_cast<size_t>(size), "%.*g", 3, LengthToRulerUnits(stored, units));
}

int GetSpinDouble(QELWindowRecord* dialog, int32_t id, double* value) {
  // Larger than the parser's limit, so an overlong text meets the length check instead of being
  // cut to a number that passes.
  char text[64] = {};
  QELGetDlgItemText2(dialog, id, text, sizeof text);
  return ParseSpinNumber(text, value);
}

void SetSpinDouble(QELWindowRecord* dialog, int32_t id, double value) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.*g", 3, value);
  QELSetDlgItemText2(dialog, id, text);
}

int GetSpinLong(QELWindowRecord* dialog, int32_t id, int32_t* value) {
  double v = 0;
  // The range is tested before the cast for the same reason as in RulerUnitsToLength. A fraction
  // is dropped: "2.9" gives 2.
  if (!GetSpinDouble(dialog, id, &v) || v < -2147483648.0 || v > 2147483647.0) return 0;
  *value = static_cast<int32_t>(v);
  return 1;
}

void SetSpinLong(QELWindowRecord* dialog, int32_t id, int32_t value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%d", value);
  QELSetDlgItemText2(dialog, id, text);
}

void ShowLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t label, int32_t stored, int32_t units) {
  QELSetDlgItemDouble(dialog, id, LengthToRulerUnits(stored, units), 3);
  ShowUnitLabel(dialog, label, units);
}

int ReadLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t units, int32_t* stored) {
  double v = 0;
  if (QELGetDlgItemDouble(dialog, id, &v) != 1 || !(v >= 0)) return 0;
  *stored = RulerUnitsToLength(v, units);
  return 1;
}

void ShowSpinLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t label, int32_t stored,
                                int32_t units) {
  char text[32] = {};
  FormatSpinLength(stored, units, text, sizeof text);
  QELSetDlgItemText2(dialog, id, text);
  ShowUnitLabel(dialog, label, units);
}

int ReadSpinLengthInRulerUnits(QELWindowRecord* dialog, int32_t id, int32_t units, int32_t* stored) {
  double v = 0;
  if (!GetSpinDouble(dialog, id, &v) || !(v >= 0)) return 0;
  *stored = RulerUnitsToLength(v, units);
  return 1;
}

const PopupValueTable& AlignmentValues() {
  static const PopupValueTable t = Table(kAlignment);
  return t;
}
const PopupValueTable& TextFormatValues() {
  static const PopupValueTable t = Table(kTextFormat);
  return t;
}
const PopupValueTable& PatternValues() {
  static const PopupValueTable t = Table(kPattern);
  return t;
}
const PopupValueTable& HydrogenLabelValues() {
  static const PopupValueTable t = Table(kHydrogen);
  return t;
}
const PopupValueTable& StructureDisplayValues() {
  static const PopupValueTable t = Table(kStructure);
  return t;
}
const PopupValueTable& DivisionsValues() {
  static const PopupValueTable t = Table(kDivisions);
  return t;
}

int32_t PopupEntryOfValue(const PopupValueTable& table, int32_t value) {
  for (int32_t i = 0; i < table.count; ++i) {
    if (table.values[i] == value) return i + 1;
  }
  return table.count + 1;
}

int32_t PopupValueOfEntry(const PopupValueTable& table, int32_t entry) {
  if (table.count <= 0) return 0;
  return entry >= 1 && entry <= table.count ? table.values[entry - 1] : table.values[0];
}

int ChoosePenColorFromPopup(QELWindowRecord* dialog, int32_t popup, int32_t entry, uint32_t* color) {
  if (color == nullptr) return 0;
  QELPopupSetCurrent(dialog, popup, entry);
  if (entry >= 1 && entry <= kPenColorEntries) {
    uint32_t old = *color;
    *color = GetPenColor(entry);
    return *color != old;
  }
  // The chooser works on a copy, so Cancel leaves the caller's colour as it was and the popup can
  // be set back from it.
  COLORREF chosen = *color;
  if (QELChooseColor(dialog, &chosen)) {
    *color = chosen;
    return 1;
  }
  QELPopupSetCurrent(dialog, popup, GetPenColorID(*color));
  return 0;
}

int32_t PopupEntryOfCommand(int32_t popup, int32_t command) {
  // Popup ids have a zero low byte: command 14851 belongs to popup 14848 and gives 3, while 15107
  // differs in the high byte and gives 0.
  if ((command & 0xFF00) != (popup & 0xFF00)) return 0;
  return command & 0xFF;
}
