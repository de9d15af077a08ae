/*
 * Carries numbers and lengths between dialog fields and the values behind them, with -30000
 * standing for a field that cannot be read. Reading goes from the field's text through a parser to
 * a number in the display unit, which the length readers mostly turn into virtual units; showing
 * runs the other way. Limits rows serve twice, to refuse a value with a message and to bound a
 * spin field. The settings table handle, the message flag and the two thickness units are shared
 * state: the table must be set before its limits take effect, and a thickness unit before its
 * field is read.
 */
#include "sketch/view/dialog_values.h"

#include "core/controls/combo_boxes.h"
#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control_calls.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"
#include "sketch/view/display_units.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Only held here, never allocated or freed. While it is 0, ReadRow fails, so checks against it
// pass and spin fields keep the bounds they had.
QELGlobalHandle g_settingsTable = 0;
// Raised by CheckValueAgainstLimits and not lowered there; it stays up until
// SetLimitsMessageShown(0).
int g_limitsMessage = 0;

// The Settings dialog's row whose setting is a double although the row
// counts whole numbers.
constexpr int32_t kRotationRow = 10;

// What a field's text is read into: room for 11 characters.
constexpr int kFieldText = 12;

// The buffer must have kFieldText bytes: its first byte holds that size when the call is made, and
// its last is always overwritten with the terminator.
void FieldText(QELWindowRecord* dialog, int32_t field, char* text) {
  text[0] = static_cast<char>(kFieldText);
  QELSpinGetText(dialog, field, reinterpret_cast<LPARAM>(text));
  text[kFieldText - 1] = '\0';
}

void ShowText(QELWindowRecord* dialog, int32_t field, const char* text) {
  QELSpinSetText(dialog, field, reinterpret_cast<LPARAM>(text));
}

// "Thin" is written only over another text: the field reports the change,
// and a page that reads the field on every change would come back here.
void ShowThin(QELWindowRecord* dialog, int32_t field) {
  char now[kFieldText] = {};
  FieldText(dialog, field, now);
  if (std::strcmp(now, "Thin") != 0) ShowText(dialog, field, "Thin");
}

// The units of the two thickness fields, handed in by their owners.
int32_t g_settingsThicknessUnit = 0;
// One unit per field, because ReadDlgItemDimension is given only a field number and has no other
// way to learn the unit.
int32_t g_objectsThicknessUnit = 0;

// Whether the rest of a conversion is acceptable: nothing, or a blank.
bool CleanEnd(const char* end) { return *end == '\0' || *end == ' '; }

// Reads a row of a locked table; 0 when the table or the row is missing.
int ReadRow(QELGlobalHandle table, int32_t row, LimitsRow* out) {
  if (table == 0 || row < 0) return 0;
  SIZE_T size = GlobalSize(static_cast<HGLOBAL>(table));
  // The whole row must fit in the block: row 2 needs three full rows. This also turns away a
  // handle whose size is reported as 0.
  if (static_cast<size_t>(row + 1) * sizeof(LimitsRow) > size) return 0;
  auto* rows = static_cast<const LimitsRow*>(GlobalLock(static_cast<HGLOBAL>(table)));
  if (rows == nullptr) return 0;
  *out = rows[row];
  // The row has been copied out by now, so callers can work on it with the table unlocked.
  GlobalUnlock(static_cast<HGLOBAL>(table));
  return 1;
}

}  // namespace

// Field numbers other than the two thickness fields are ignored.
void SetThicknessFieldUnit(int32_t field, int32_t unit) {
  if (field == kSettingsThicknessField) g_settingsThicknessUnit = unit;
  if (field == kObjectsThicknessField) g_objectsThicknessUnit = unit;
}

int ParseDimensionText(int32_t* length, double* value, const char* text) {
  int32_t n = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
  // This is the length of the whole text, including whatever follows the number; the thickness
  // test in ReadDlgItemDimension relies on it.
  if (length != nullptr) *length = n;
  double v = kInvalidReal;
  int ok = 0;
  if (n > 0) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    double read = std::strtod(text, &end);
    // Requiring end to have moved rejects text without digits. "12 pt" gives 12 because a blank
    // ends the number, while "12pt" is invalid.
    if (end != text && CleanEnd(end) && errno != ERANGE) {
      v = read;
      ok = 1;
    }
  }
  if (value != nullptr) *value = v;
  return ok;
}

// The result is in the display unit, not in virtual units. The return value says nothing about
// validity, so callers compare the number with kInvalidReal.
int ReadDlgItemDimension(QELWindowRecord* dialog, int32_t field, double* out) {
  char text[kFieldText] = {};
  FieldText(dialog, field, text);
  double v = kInvalidReal;
  int32_t length = 0;
  if (field != kSettingsThicknessField && field != kObjectsThicknessField) {
    ParseDimensionText(&length, &v, text);
    if (out != nullptr) *out = v;
    return 1;
  }
  int32_t unit = field == kSettingsThicknessField ? g_settingsThicknessUnit : g_objectsThicknessUnit;
  if (strcasecmp(text, "thin") == 0) {
    ShowThin(dialog, field);
    if (out != nullptr) *out = 0;
    return 1;
  }
  ParseDimensionText(&length, &v, text);
  // Used only for the fineness test below; out receives the number as typed.
  double converted = UnitsToVirtual(v, unit);
  // A typed width too fine to draw is the thinnest line there is.
  int32_t longest = unit == 0 ? 2 : 3;
  // The length test lets the beginnings of a number stand while it is being typed. In points "0."
  // has two characters and stays, but "0.05" is 0.5 virtual units and turns into "Thin". In inches
  // "0.0" stays and "0.001", 0.72 units, turns, while "0.002", 1.44 units, is kept.
  if (length > longest && converted < 1.0) {
    ShowThin(dialog, field);
    v = 0;
  }
  if (out != nullptr) *out = v;
  return 1;
}

int ReadDlgItemInt(QELWindowRecord* dialog, int32_t field, int32_t* out) {
  char text[kFieldText] = {};
  FieldText(dialog, field, text);
  int32_t v = kInvalidInt;
  int ok = 0;
  if (text[0] != '\0') {
    char* end = nullptr;
    errno = 0;
    long read = std::strtol(text, &end, 10);
    // A fraction is refused rather than cut: "12.5" stops at the point, which is neither the end
    // nor a blank. The explicit bounds matter where long is wider than 32 bits.
    if (end != text && CleanEnd(end) && errno != ERANGE && read >= INT32_MIN && read <= INT32_MAX) {
      v = static_cast<int32_t>(read);
      ok = 1;
    }
  }
  if (out != nullptr) *out = v;
  return ok;
}

void SetDlgItemDimension(QELWindowRecord* dialog, int32_t field, double value) {
  char text[64];
  if (field == kSettingsThicknessField && value == 0) {
    std::snprintf(text, sizeof text, "Thin");
  } else {
    std::snprintf(text, sizeof text, "%f", value);
  }
  ShowText(dialog, field, text);
}

void SetDlgItemIntOrBlank(QELWindowRecord* dialog, int32_t field, int32_t value) {
  char text[16] = "";
  if (value != kInvalidInt) std::snprintf(text, sizeof text, "%d", value);
  ShowText(dialog, field, text);
}

// Index 0 needs no case of its own: it gives inches through the default, as does an index below or
// beyond the list.
int32_t UnitCodeFromPopupIndex(int32_t index) {
  switch (index) {
    case 1: return 1;
    case 2: return 0;
    default: return 2;
  }
}

int32_t PopupIndexFromUnitCode(int32_t unit) {
  switch (unit) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
  }
}

void ShowUnitLength(const UnitLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field) {
  if (length == nullptr) return;
  // The popup control counts from 1 and the index from 0, hence the added 1: inches, code 2, have
  // index 0 and are item 1.
  QELPopupSetCurrent(dialog, popup, PopupIndexFromUnitCode(length->unit) + 1);
  SetDlgItemDimension(dialog, field, VirtualToUnits(length->value, length->unit));
}

void ReadUnitLength(UnitLength* length, QELWindowRecord* dialog, int32_t field) {
  if (length == nullptr) return;
  double v = 0;
  ReadDlgItemDimension(dialog, field, &v);
  // A field in which exactly -30000 was typed also ends here, since it cannot be told from the
  // mark.
  if (v == kInvalidReal) return;
  if (length->unit == 0) {
    // Points do not pass through UnitsToVirtual and so miss its clamp: 2000 points give 20000
    // here, where that function would give 16000.
    length->value = v * 10.0;
  } else {
    length->value = UnitsToVirtual(v, length->unit == 1 ? 1 : 2);
  }
}

// length->unit must already hold the new unit. With "1" in the field, a change from inches to
// centimetres takes the value from 720 to about 283.46.
void ChangeLengthUnit(UnitLength* length, QELWindowRecord* dialog, int32_t field, int32_t row) {
  if (length == nullptr) return;
  ReadUnitLength(length, dialog, field);
  SetDlgItemLimits(length->unit, dialog, field, row, 1);
}

void ShowUnitLengthRaw(QELWindowRecord* dialog, int32_t field, int32_t popup, const UnitLength* length) {
  if (length == nullptr) return;
  QELPopupSetCurrent(dialog, popup, PopupIndexFromUnitCode(length->unit) + 1);
  SetDlgItemDimension(dialog, field, length->value);
}

void ReadUnitLengthRaw(QELWindowRecord* dialog, int32_t field, int32_t popup, UnitLength* length) {
  if (length == nullptr) return;
  // The popup is read first and replaces the stored unit, whether or not the field then proves
  // readable.
  length->unit = UnitCodeFromPopupIndex(QELPopupGetCurrent(dialog, popup) - 1);
  double v = 0;
  ReadDlgItemDimension(dialog, field, &v);
  // Unlike ReadUnitLength, this stores the invalid mark over the old value, so the caller has to
  // test for it.
  length->value = v;
}

double UnitLengthToVirtual(const UnitLength* length) {
  return length != nullptr ? UnitsToVirtual(length->value, length->unit) : 0.0;
}

// An entry is added for each id, even one whose text is empty, so that a position in the list
// keeps matching first plus that position.
void FillComboFromStrings(QELWindowRecord* dialog, int32_t combo, int32_t first, int32_t last) {
  QELComboBoxClearList(dialog, combo);
  for (int32_t id = first; id <= last; ++id) {
    char text[50] = {};
    QELLoadString(id, text, sizeof text);
    QELComboBoxAddString(dialog, combo, text);
  }
}

void FillUnitCombo(QELWindowRecord* dialog, int32_t combo) { FillComboFromStrings(dialog, combo, 1291, 1293); }
void FillColorCombo(QELWindowRecord* dialog, int32_t combo) { FillComboFromStrings(dialog, combo, 1240, 1248); }

QELGlobalHandle GetSettingsLimitsTable() { return g_settingsTable; }
void SetSettingsLimitsTable(QELGlobalHandle table) { g_settingsTable = table; }
int LimitsMessageShown() { return g_limitsMessage; }
void SetLimitsMessageShown(int shown) { g_limitsMessage = shown ? 1 : 0; }

// A result of 0 means either within the limits or not checked, as for a null value, a missing row
// or a kind other than 1 and 2.
int CheckValueAgainstLimits(QELGlobalHandle table, const void* value, int32_t unit, int32_t messageId,
                            int32_t row) {
  LimitsRow r;
  if (value == nullptr || !ReadRow(table, row, &r)) return 0;
  char low[48] = "", high[48] = "";
  bool out = false;
  if (r.kind == 1) {
    int32_t v = 0;
    if (row == kRotationRow) {
      double d = *static_cast<const double*>(value);
      // The bound keeps the cast within the int32_t range; NaN, infinity and larger values become
      // the mark and are refused below. Fractions are dropped, so 90.7 is checked as 90.
      v = std::isfinite(d) && std::fabs(d) < 2e9 ? static_cast<int32_t>(d) : kInvalidInt;
    } else {
      // Whole numbers given in points are divided by 10 next, with truncation: 125 is checked as
      // 12. The mark is left out of that division so that it stays recognizable.
      std::memcpy(&v, value, sizeof v);
    }
    // A point value is kept in tenths of a point.
    if (unit == 0 && v != kInvalidInt) v /= 10;
    double lo = r.plainMin, hi = r.plainMax;
    const char* suffix = "";
    if (unit == 0) { lo = r.pointsMin; hi = r.pointsMax; suffix = " pt"; }
    if (unit == 1) { lo = r.cmMin; hi = r.cmMax; suffix = " cm"; }
    if (unit == 2) { lo = r.inchesMin; hi = r.inchesMax; suffix = " inches"; }
    // Integer rows compare and show whole bounds, so a fraction in the table is dropped: 0.5
    // counts as 0.
    int32_t mn = static_cast<int32_t>(lo), mx = static_cast<int32_t>(hi);
    // The mark is tested by itself because a row with a minimum of -30000 or less would otherwise
    // let it through.
    out = v < mn || v > mx || v == kInvalidInt;
    std::snprintf(low, sizeof low, "%d", mn);
    std::snprintf(high, sizeof high, "%d%s", mx, suffix);
  } else if (r.kind == 2) {
    double v = *static_cast<const double*>(value);
    // The mark must not be converted: in points it would become -3000 and no longer match the test
    // below.
    if (unit >= 0 && unit <= 2 && r.convert && v != kInvalidReal) v = VirtualToUnits(v, unit);
    double lo = r.plainMin, hi = r.plainMax;
    if (unit == 0) {
      lo = r.pointsMin; hi = r.pointsMax;
      std::snprintf(low, sizeof low, "%.1lf", lo);
      std::snprintf(high, sizeof high, "%.1lf pt", hi);
    } else if (unit == 1) {
      lo = r.cmMin; hi = r.cmMax;
      std::snprintf(low, sizeof low, "%.3lf", lo);
      std::snprintf(high, sizeof high, "%.1lf cm", hi);
    } else if (unit == 2) {
      lo = r.inchesMin; hi = r.inchesMax;
      std::snprintf(low, sizeof low, "%.2lf", lo);
      std::snprintf(high, sizeof high, "%.1lf inches", hi);
    } else {
      std::snprintf(low, sizeof low, "%.1lf", lo);
      std::snprintf(high, sizeof high, "%.1lf", hi);
    }
    // Compared within the rounding of the unit conversions, so that a limit
    // typed in is accepted; NaN is refused, being never at least the minimum.
    double slack = 1e-9 * (std::fabs(lo) + std::fabs(hi) + 1.0);
    out = !(v >= lo - slack) || v > hi + slack || v == kInvalidReal;
  } else {
    return 0;
  }
  if (!out) return 0;
  TrimTrailingBlanks(low);
  // Raised before the window opens, so that code running while the message is up already sees it.
  g_limitsMessage = 1;
  QELErrorWindow(nullptr, messageId, low, high);
  return 1;
}

// With unit 0, 1 or 2 the row's kind is not consulted, and the field gets real bounds even for an
// integer row. A missing row leaves the field as it was and still returns 1.
int SetDlgItemLimits(int32_t unit, QELWindowRecord* dialog, int32_t field, int32_t row, int32_t selector) {
  QELGlobalHandle table = selector == 1 ? g_settingsTable : GetDlgUnitsTable();
  LimitsRow r;
  if (!ReadRow(table, row, &r)) return 1;
  // The 2 in these calls goes with pointers to double; the integer branch below passes 1 with
  // pointers to int32_t. Number and pointer type must change together.
  auto reals = [&](int32_t decimals, double step, double mn, double mx) {
    QELSpinSetDecimals(dialog, field, decimals);
    QELSpinSetIncrementValue(dialog, field, 2, &step);
    QELSpinSetMinValue(dialog, field, 2, &mn);
    QELSpinSetMaxValue(dialog, field, 2, &mx);
  };
  switch (unit) {
    case 0: reals(1, r.stepPoints, r.pointsMin, r.pointsMax); break;
    case 1: reals(2, r.stepCm, r.cmMin, r.cmMax); break;
    case 2: reals(2, r.stepInches, r.inchesMin, r.inchesMax); break;
    default:
      if (r.kind == 2) {
        reals(2, r.stepPlain, r.plainMin, r.plainMax);
      } else if (r.kind == 1) {
        // An integer row drops the fractions of its step and bounds and leaves the field's
        // decimals untouched. A unitless row of kind 3 sets nothing.
        int32_t step = static_cast<int32_t>(r.stepPlain), mn = static_cast<int32_t>(r.plainMin),
                mx = static_cast<int32_t>(r.plainMax);
        QELSpinSetIncrementValue(dialog, field, 1, &step);
        QELSpinSetMinValue(dialog, field, 1, &mn);
        QELSpinSetMaxValue(dialog, field, 1, &mx);
      }
      break;
  }
  return 1;
}

int32_t TrimTrailingBlanks(char* text) {
  if (text == nullptr) return 0;
  int32_t n = QELmlen(text);
  text[n] = '\0';
  return n;
}

// length->unit must be set beforehand. All units go through UnitsToVirtual here, so 30 inches are
// clamped to 16000 virtual units.
int ReadDlgLength(DlgLength* length, QELWindowRecord* dialog, int32_t field) {
  double v = 0;
  if (!length) return 0;
  ReadDlgItemDimension(dialog, field, &v);
  if (v == kInvalidReal) return 0;
  length->value = UnitsToVirtual(v, length->unit);
  return 1;
}

int ReadDlgLengthWithLimits(DlgLength* length, QELWindowRecord* dialog, int32_t field, int32_t row) {
  int ok = ReadDlgLength(length, dialog, field);
  // The limits are applied even when the text was invalid, so the field's bounds follow the unit
  // in either case.
  if (length) SetDlgItemLimits(length->unit, dialog, field, row, 1);
  return ok;
}

void ShowDlgLength(const DlgLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field) {
  if (!length || !dialog) return;
  char text[64];
  // Three decimals, where SetDlgItemDimension writes six: 720 virtual units in inches show as
  // "1.000".
  std::snprintf(text, sizeof text, "%.3f", VirtualToUnits(length->value, length->unit));
  SetDlgItemTextA(dialog->window, field, text);
  static const char* const kNames[3] = {"pt", "cm", "in"};
  // The popup is set by its visible text, not by position. The range test guards the array; for
  // other unit codes the popup is left alone.
  if (length->unit >= 0 && length->unit <= 2) QELPopupSetVisibleString(dialog, popup, 0, kNames[length->unit]);
}

void SetDlgItemReal(QELWindowRecord* dialog, int32_t field, double value) {
  if (!dialog) return;
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  SetDlgItemTextA(dialog->window, field, text);
}
