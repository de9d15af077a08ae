// Length fields, their limits and the checks of typed numbers.
#include "sketch/tools/length_fields.h"

#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "platform/platform.h"
#include "sketch/view/display_units.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// The table's handle, 0 while there is none. The lookup and the free work on whatever handle is
// here, whether BuildDlgUnitsTable made it or SetDlgUnitsTable put it in, so it has to be one that
// GlobalLock and GlobalFree accept.
QELGlobalHandle g_table = 0;

// The largest length in virtual units.
constexpr double kLargestLength = 16000.0;

// The limits a row has unless MakeRow changes them: a real number held in virtual units, at least
// 0.01 in, 0.02 cm or 1 pt. The memset also clears the padding bytes of the structure.
DlgUnitsRow CommonRow(int32_t row) {
  DlgUnitsRow r;
  std::memset(&r, 0, sizeof r);
  r.row = row;
  r.kind = 2;
  r.inchesMin = 0.01;
  r.inchesMax = 10;
  r.cmMin = 0.02;
  r.cmMax = 25;
  r.pointsMin = 1;
  r.pointsMax = 720;
  r.plainMin = 0;
  r.plainMax = 100;
  r.stepInches = 0.02;
  r.stepCm = 0.05;
  r.stepPoints = 1;
  r.stepPlain = 1;
  r.whole[0] = 2;
  r.whole[1] = 2;
  r.whole[2] = 1;
  r.convert = 1;
  return r;
}

// Starts from the common row and sets only what differs, so rows without a case (0, 5, 8, 9, 10
// and 17) keep the common limits. Row 16, for example, still has 720 pt as its maximum; only its
// minimum falls from 1 to 0.1 pt.
DlgUnitsRow MakeRow(int32_t n) {
  DlgUnitsRow r = CommonRow(n);
  switch (n) {
    case 1:
      r.inchesMin = 0; r.inchesMax = 1; r.cmMin = 0; r.cmMax = 2.5; r.pointsMin = 0; r.pointsMax = 72;
      r.stepInches = 0.001; r.stepCm = 0.002;
      break;
    case 2: r.kind = 1; r.plainMin = 0; r.plainMax = 24; break;
    case 3: r.kind = 1; r.plainMin = -15; r.plainMax = 15; break;
    case 4: r.kind = 1; r.plainMin = -1; r.plainMax = 15; break;
    case 6: r.kind = 1; break;
    case 7: r.kind = 1; r.inchesMin = 0; r.inchesMax = 1; r.cmMin = 0; r.cmMax = 2.5; r.pointsMin = 0; r.pointsMax = 72; break;
    case 11: case 12: r.kind = 1; r.plainMin = 0; r.plainMax = 999; break;
    case 13: case 14: case 15:
      // These three rows are the ones with convert 0: their values are not held in virtual units.
      r.inchesMin = 0; r.inchesMax = 10; r.cmMin = 0; r.cmMax = 25; r.pointsMin = 0; r.pointsMax = 720; r.convert = 0;
      break;
    case 16: r.pointsMin = 0.1; break;
    default: break;
  }
  return r;
}

// Reads a real in the C locale whatever the user's locale is.
double ParseReal(const char* text) {
  // strtod follows the thread's locale. Where the decimal sign is a comma, "0.5" would stop at the
  // point and give 0. If no C locale object can be made, atof reads under the current locale after
  // all.
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  if (!c) return std::atof(text);
  locale_t old = uselocale(c);
  double v = std::strtod(text, nullptr);
  // The earlier locale has to be back in force before freelocale, because a locale still in use
  // must not be freed.
  uselocale(old);
  freelocale(c);
  return v;
}

// False means there is nothing to check: the field is missing, disabled or empty, and CheckSpin
// then lets it pass.
bool FieldEnabledAndFilled(HWND dialog, int32_t id, std::string* text) {
  HWND field = GetDlgItem(dialog, id);
  if (!field || !IsWindowEnabled(field)) return false;
  *text = ReadDlgFieldText(dialog, id);
  return !text->empty();
}

void ShowBounds(QELWindowRecord* dialog, int32_t messageId, const char* a, const char* b) {
  QELMessageDialog(dialog, messageId, a, b, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// The two helpers each have virtual units on one side, so a change between two real units takes
// both: inches to points goes through virtual units. Equal units return the value untouched,
// without rounding from a round trip.
double ConvertLength(double value, int32_t to, int32_t from) {
  if (to == from) return value;
  if (from == kUnitVirtual) return VirtualToUnits(value, to);
  if (to == kUnitVirtual) return UnitsToVirtual(value, from);
  return VirtualToUnits(UnitsToVirtual(value, from), to);
}

// The last branch for each field takes inches and also any unit code that is neither points nor
// centimetres. Fields other than thickness and bond length get the largest length, converted to
// the unit, as their maximum. Each output pointer may be null.
void GetLengthSpinLimits(int32_t id, int32_t unit, double* mn, double* mx, double* step, int32_t* decimals) {
  double a = 0, b = 0, s = 0;
  int32_t d = 0;
  if (id == kThicknessField) {
    if (unit == kUnitPoints) { a = 0; b = 72; s = 0.1; d = 1; }
    else if (unit == kUnitCentimetres) { a = 0; b = 2.5; s = 0.05; d = 2; }
    else { a = 0; b = 1.0; s = 0.02; d = 2; }
  } else if (id == kBondLengthField) {
    if (unit == kUnitPoints) { a = 1; b = 720; s = 1.0; d = 1; }
    else if (unit == kUnitCentimetres) { a = 0.02; b = 25; s = 0.05; d = 2; }
    else { a = 0.01; b = 10; s = 0.02; d = 2; }
  } else {
    if (unit == kUnitPoints) { a = 1; b = VirtualToUnits(kLargestLength, kUnitPoints); s = 1.0; d = 1; }
    else if (unit == kUnitCentimetres) { a = 0.02; b = VirtualToUnits(kLargestLength, kUnitCentimetres); s = 0.05; d = 2; }
    else { a = 0.01; b = VirtualToUnits(kLargestLength, kUnitInches); s = 0.02; d = 2; }
  }
  if (mn) *mn = a;
  if (mx) *mx = b;
  if (step) *step = s;
  if (decimals) *decimals = d;
}

// Frees the old table first, so a failure leaves no table at all. The new handle is stored only
// when all rows are filled; the caller gets the same handle, not a copy.
QELGlobalHandle BuildDlgUnitsTable() {
  FreeDlgUnitsTable();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(DlgUnitsRow) * kDlgUnitsRows);
  if (!h) return 0;
  auto* rows = static_cast<DlgUnitsRow*>(GlobalLock(h));
  if (!rows) {
    GlobalFree(h);
    return 0;
  }
  for (int32_t n = 0; n < kDlgUnitsRows; ++n) rows[n] = MakeRow(n);
  GlobalUnlock(h);
  g_table = static_cast<QELGlobalHandle>(h);
  return g_table;
}

void FreeDlgUnitsTable() {
  if (g_table) GlobalFree(static_cast<HGLOBAL>(g_table));
  g_table = 0;
}

QELGlobalHandle GetDlgUnitsTable() { return g_table; }
// Replaces the handle without freeing the one before it.
void SetDlgUnitsTable(QELGlobalHandle table) { g_table = table; }

// The row is copied while the block is locked, so the caller's copy stays valid after the table is
// freed or replaced.
int GetDlgUnitsRow(int32_t row, DlgUnitsRow* out) {
  if (!g_table || row < 0 || row >= kDlgUnitsRows || !out) return 0;
  auto* rows = static_cast<DlgUnitsRow*>(GlobalLock(static_cast<HGLOBAL>(g_table)));
  if (!rows) return 0;
  *out = rows[row];
  GlobalUnlock(static_cast<HGLOBAL>(g_table));
  return 1;
}

std::string ReadDlgFieldText(HWND dialog, int32_t id) {
  HWND field = GetDlgItem(dialog, id);
  if (!field) return "";
  int n = GetWindowTextLengthA(field);
  if (n <= 0) return "";
  // One character more than the text, because GetWindowTextA counts the terminating zero in the
  // size it is given but not in its result; the resize then cuts it off.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowTextA(field, text.data(), n + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

int IsNumberText(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return 0;
  return 1;
}

int IsSpinFieldEmpty(HWND dialog, int32_t id) { return ReadDlgFieldText(dialog, id).empty() ? 1 : 0; }

double ReadSpinNumber(HWND dialog, int32_t id) {
  std::string text = ReadDlgFieldText(dialog, id);
  return text.empty() ? 0.0 : ParseReal(text.c_str());
}

namespace {

// The check of both spin kinds: the bounds of the field's own type, shown
// in the message with the format when the text fails.
template <typename T>
int CheckSpin(QELWindowRecord* dialog, int32_t id, int32_t messageId, int32_t type, const char* format) {
  if (!dialog) return 1;
  std::string text;
  if (!FieldEnabledAndFilled(dialog->window, id, &text)) return 1;
  // T, the type code and the format have to agree: the bounds are written through a pointer to T
  // and then printed with that format. CheckRealSpin pairs double with 2 and %2.2f, CheckIntSpin
  // pairs int32_t with 1 and %d.
  T mn = 0, mx = 0;
  QELSpinGetMinValue(dialog, id, type, &mn);
  QELSpinGetMaxValue(dialog, id, type, &mx);
  double v = ParseReal(text.c_str());
  // The range alone is not enough, since strtod reads "12abc" as 12.
  if (IsNumberText(text.c_str()) && v >= mn && v <= mx) return 1;
  char a[64], b[64];
  std::snprintf(a, sizeof a, format, mn);
  std::snprintf(b, sizeof b, format, mx);
  ShowBounds(dialog, messageId, a, b);
  return 0;
}

}  // namespace

int CheckRealSpin(QELWindowRecord* dialog, int32_t id, int32_t messageId) {
  return CheckSpin<double>(dialog, id, messageId, 2, "%2.2f");
}

int CheckIntSpin(QELWindowRecord* dialog, int32_t id, int32_t messageId) {
  return CheckSpin<int32_t>(dialog, id, messageId, 1, "%d");
}

// The limits hold for one unit only, so this has to run again when the unit changes. The number in
// the field is not converted here.
void SetLengthSpinLimits(QELWindowRecord* dialog, int32_t id, int32_t unit) {
  double mn = 0, mx = 0, step = 0;
  int32_t decimals = 0;
  GetLengthSpinLimits(id, unit, &mn, &mx, &step, &decimals);
  QELSpinSetDecimals(dialog, id, decimals);
  QELSpinSetMinValue(dialog, id, 2, &mn);
  QELSpinSetIncrementValue(dialog, id, 2, &step);
  QELSpinSetMaxValue(dialog, id, 2, &mx);
}
