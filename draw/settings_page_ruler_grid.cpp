// The Ruler/Grid page and its Grid Coordinates dialog: rulers shown and
// snapped to, their units and divisions, the grid's kind, length and
// orientation; the page's check and its applier.
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "draw/settings_dialog.h"
#include "draw/settings_pages.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>

namespace {

// Page clicks write straight into the shared settings working copy, while the length field is
// taken in when its unit changes or the page is validated. Validation turns length and orientation
// into a grid vector in 16.16 fixed point; a custom orientation gets origin and vector from the
// dialog instead. Lengths are kept in virtual units, and the grid unit serves for showing and
// entering them. The applier hands the working copy on to rulers, grid and menu, so a typed length
// counts only after validation.
enum : int32_t {
  kInches = 1271,
  kCentimetres = 1272,
  kHexagonal = 1274,
  kSquare = 1275,
  kLengthField = 1276,
  kShowRuler = 1281,
  kSnapRuler = 1282,
  kShowGrid = 1283,
  kDivisions = 11776,
  kLengthUnits = 12032,
  kLengthRow = 9,
  kOriginX = 2041,
  kOriginY = 2042,
  kVectorX = 2043,
  kVectorY = 2044,
  kGridCoordinatesDialog = 2051,
};

// Popup entry n stands for element n - 1. The lengths 4 and 5 are written out again in
// FillRulerDivisions and RulerGridPageProc, so a longer or shorter list needs both changed.
constexpr int32_t kCmDivisions[] = {1, 2, 5, 10};
constexpr int32_t kInchDivisions[] = {1, 2, 4, 8, 16};

void Check(QELWindowRecord* d, int32_t id, int on) { CheckDlgButton(d->window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The page's length: the working standard bond length shown in the grid
// unit.
UnitLength PageLength() {
  const SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  // The value stays in virtual units; the unit beside it only says how to show it.
  return UnitLength{w->chem.stdBondLength.value, w->rulers.grid.gridUnits};
}

// The stored orientation is the radio button's own control id, so comparing ids is enough to pick
// the button.
void ShowOrientation(QELWindowRecord* d) {
  int32_t o = GetSettingsWorkingCopy()->orientation;
  for (int32_t id : {kOrientHorizontal, kOrientVertical, kOrientOther}) Check(d, id, id == o);
}

// Cuts towards zero, so 14.9 gives 14 and -14.9 gives -14. NaN, infinities and magnitudes from 2e9
// up give 0, because converting a double outside the int32_t range is undefined.
int32_t Whole(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0; }

// A length in the grid unit as whole virtual units, converted through the
// unit and back when the unit is not points.
int32_t WholeInGridUnit(double length, int32_t unit) {
  if (unit == 0) return Whole(length);
  return Whole(UnitsToVirtual(VirtualToUnits(length, unit), unit));
}

// 16.16 fixed point to double: 98304 gives 1.5.
double Fixed(int32_t v) { return v / 65536.0; }

// OK runs every check before the first write, so a rejected entry leaves the working copy as it
// was and the dialog open. Cancel ends with 0 and writes nothing.
int32_t GridCoordinatesProc(QELEvent* e) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  GridSettings& g = w->rulers.grid;
  int32_t unit = g.gridUnits;
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    const int32_t fields[4] = {kOriginX, kOriginY, kVectorX, kVectorY};
    const int32_t values[4] = {g.gridOriginX, g.gridOriginY, g.gridVectorX, g.gridVectorY};
    for (int i = 0; i < 4; ++i) QELSetDlgItemDouble(d, fields[i], VirtualToUnits(Fixed(values[i]), unit), 2);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDCANCEL) {
    QELEndDialog(d, 0);
    return 1;
  }
  if (id != IDOK) return 0;
  double v[4];
  const int32_t fields[4] = {kOriginX, kOriginY, kVectorX, kVectorY};
  for (int i = 0; i < 4; ++i) {
    if (!QELGetDlgItemDouble(d, fields[i], &v[i])) {
      QELErrorWindow(nullptr, 1077, nullptr, nullptr);
      SetFocus(GetDlgItem(d->window, fields[i]));
      return 1;
    }
  }
  // The vector's length is taken in the shown unit and then converted: components 3 and 4 make 5
  // units.
  double length = UnitsToVirtual(std::hypot(v[2], v[3]), unit);
  if (CheckValueAgainstLimits(GetSettingsLimitsTable(), &length, unit, 1076, kLengthRow)) return 1;
  // Only the two origin fields are tested here; the vector has already been checked by its length.
  for (int i = 0; i < 2; ++i) {
    int32_t limit = 0;
    if (CheckUnitsLimit(v[i], unit, &limit)) {
      char low[24], high[24];
      std::snprintf(low, sizeof low, "%d", -limit);
      std::snprintf(high, sizeof high, "%d", limit);
      QELErrorWindow(nullptr, 1101, low, high);
      return 1;
    }
  }
  // The dialog's numbers are in the grid unit, but the working copy holds fixed-point values.
  g.gridOriginX = UnitsToFixed(v[0], unit);
  g.gridOriginY = UnitsToFixed(v[1], unit);
  g.gridVectorX = UnitsToFixed(v[2], unit);
  g.gridVectorY = UnitsToFixed(v[3], unit);
  g.gridLength = DoubleToFixed(length);
  // Grid length and standard bond length are one quantity here. The page's length field reads the
  // bond length, so it must follow the new vector.
  w->chem.stdBondLength.value = length;
  QELEndDialog(d, 1);
  return 1;
}

}  // namespace

void FillRulerDivisions(QELWindowRecord* d) {
  DrawRulerRecord& r = GetSettingsWorkingCopy()->rulers.ruler;
  const int32_t* list = r.units == 1 ? kCmDivisions : kInchDivisions;
  int32_t count = r.units == 1 ? 4 : 5;
  int32_t def = QELPopupFindDef(kDivisions);
  if (def >= 0) {
    // Items count from 1 and are deleted from the last down, so the numbers still to be deleted do
    // not shift.
    for (int32_t n = QELPopupDefItemCount(def); n >= 1; --n) QELPopupDefDeleteItem(def, n);
    for (int32_t i = 0; i < count; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "%d", list[i]);
      QELPopupDefAppendItem(def, text);
    }
  }
  // Starting at the last entry covers a value missing from the list: 16 for inches becomes 10
  // after a switch to centimetres, while 2 is in both lists and stays.
  int32_t chosen = count;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i] == r.divisions) chosen = i + 1;
  }
  r.divisions = list[chosen - 1];
  QELPopupSetCurrent(d, kDivisions, chosen);
}

void InitRulerGridPage(QELWindowRecord* d) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  Check(d, kShowRuler, w->rulers.ruler.shown);
  Check(d, kSnapRuler, w->rulers.ruler.snap);
  Check(d, kShowGrid, w->rulers.grid.gridShown);
  Check(d, kInches, w->rulers.ruler.units != 1);
  Check(d, kCentimetres, w->rulers.ruler.units == 1);
  // Needs the ruler units, and may itself replace working divisions that the list lacks.
  FillRulerDivisions(d);
  Check(d, kHexagonal, w->rulers.grid.gridKind == 0);
  Check(d, kSquare, w->rulers.grid.gridKind == 1);
  UnitLength l = PageLength();
  ShowUnitLength(&l, d, kLengthUnits, kLengthField);
  SetDlgItemLimits(l.unit, d, kLengthField, kLengthRow, 1);
  ShowOrientation(d);
}

// Answers 1 when the length is refused, before anything is written. Otherwise it rebuilds the grid
// vector from the length and the orientation.
int ValidateRulerGridPage(QELWindowRecord* d) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  GridSettings& g = w->rulers.grid;
  UnitLength l = PageLength();
  double shown = 0;
  ReadDlgItemDimension(d, kLengthField, &shown);
  // An unreadable field reaches the limit check as the invalid marker, not as the old length.
  l.value = kInvalidReal;
  if (shown != kInvalidReal) ReadUnitLength(&l, d, kLengthField);
  if (CheckValueAgainstLimits(GetSettingsLimitsTable(), &l.value, l.unit, 1076, kLengthRow)) return 1;
  w->chem.stdBondLength.value = l.value;
  double length = l.value;
  // A custom orientation with a zero vector has no direction and would divide by zero below, so it
  // takes the other branch and becomes horizontal.
  if (w->orientation == kOrientOther && (g.gridVectorX != 0 || g.gridVectorY != 0)) {
    // A custom vector keeps its origin and direction; only its length
    // follows the field.
    double vx = Fixed(g.gridVectorX), vy = Fixed(g.gridVectorY);
    double n = std::hypot(vx, vy);
    // Vector (3, 4) with length 10 has n = 5 and becomes (6, 8).
    g.gridVectorX = DoubleToFixed(vx * length / n);
    g.gridVectorY = DoubleToFixed(vy * length / n);
  } else {
    g.gridOriginX = 0;
    g.gridOriginY = 0;
    g.gridVectorX = w->orientation == kOrientVertical ? 0 : DoubleToFixed(length);
    g.gridVectorY = w->orientation == kOrientVertical ? DoubleToFixed(length) : 0;
  }
  g.gridLength = DoubleToFixed(length);
  DrawSettings* r = GetDrawProgramSettings();
  r->chem.stdBondLength.unit = g.gridUnits;
  // The program settings get whole virtual units, while the working copy keeps the fraction: 14.4
  // in points is stored as 14.
  r->chem.stdBondLength.value = WholeInGridUnit(length, g.gridUnits);
  return 0;
}

int RulerGridPageProc(QELWindowRecord* d, WPARAM wparam, LPARAM lparam) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  DrawRulerRecord& r = w->rulers.ruler;
  GridSettings& g = w->rulers.grid;
  int32_t id = LOWORD(wparam);
  if (lparam == kPopupChoice) {
    // A popup choice carries the popup's id in the high byte and the entry, from 1, in the low
    // byte. 11779 is 11776 + 3: entry 3, which is 4 for inches and 5 for centimetres.
    int32_t entry = id & 0xFF;
    if ((id & 0xFF00) == kDivisions) {
      const int32_t* list = r.units == 1 ? kCmDivisions : kInchDivisions;
      int32_t count = r.units == 1 ? 4 : 5;
      if (entry >= 1 && entry <= count) r.divisions = list[entry - 1];
      return 1;
    }
    if ((id & 0xFF00) == kLengthUnits) {
      UnitLength l = PageLength();
      l.unit = UnitCodeFromPopupIndex(entry - 1);
      g.gridUnits = l.unit;
      ChangeLengthUnit(&l, d, kLengthField, kLengthRow);
      // The length is stored back because ChangeLengthUnit gets it by pointer and may alter it.
      w->chem.stdBondLength.value = l.value;
      return 1;
    }
    return 0;
  }
  if (id == kLengthField) return HIWORD(wparam) == EN_CHANGE ? 1 : 0;
  if (HIWORD(wparam) != BN_CLICKED) return 0;
  switch (id) {
    case kShowRuler:
      r.shown = IsDlgButtonChecked(d->window, id) == BST_CHECKED ? 1 : 0;
      return 1;
    case kSnapRuler:
      r.snap = IsDlgButtonChecked(d->window, id) == BST_CHECKED ? 1 : 0;
      // Snapping to the ruler and to the grid exclude each other.
      if (r.snap) {
        g.gridShown = 0;
        Check(d, kShowGrid, 0);
      }
      return 1;
    case kShowGrid:
      g.gridShown = IsDlgButtonChecked(d->window, id) == BST_CHECKED ? 1 : 0;
      if (g.gridShown) {
        r.snap = 0;
        Check(d, kSnapRuler, 0);
      }
      return 1;
    case kInches:
    case kCentimetres:
      r.units = id == kInches ? 2 : 1;
      // The two units have different lists, so the popup is refilled after the units are set.
      FillRulerDivisions(d);
      return 1;
    case kHexagonal:
    case kSquare:
      g.gridKind = id == kSquare ? 1 : 0;
      return 1;
    case kOrientHorizontal:
    case kOrientVertical:
      w->orientation = id;
      g.gridPicked = 0;
      return 1;
    case kOrientOther: {
      // Kept so that leaving the dialog without OK restores both values and the radio buttons.
      int32_t before = w->orientation;
      int32_t picked = g.gridPicked;
      w->orientation = kOrientOther;
      g.gridPicked = 1;
      if (GridCoordinatesDialog(d) == 1) {
        UnitLength l = PageLength();
        ShowUnitLength(&l, d, kLengthUnits, kLengthField);
      } else {
        w->orientation = before;
        g.gridPicked = picked;
        ShowOrientation(d);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int32_t GridCoordinatesDialog(QELWindowRecord* parent) {
  // Any result but 1, a failure to open included, counts as not confirmed.
  return QELDialogBox(parent, kGridCoordinatesDialog, GridCoordinatesProc) == 1 ? 1 : 0;
}

int ApplyRulerGridPage() {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  const DrawRulerRecord& r = w->rulers.ruler;
  SetRulerShown(r.shown);
  SetSnapToRuler(r.snap);
  if (GetSketchRulerUnits() != r.units) SetSketchRulerUnits(r.units);
  SetGridLength(VirtualToUnits(w->chem.stdBondLength.value, w->rulers.grid.gridUnits));
  SetRulerDivisions(r.divisions);
  SetGridSettings(&w->rulers.grid);
  ApplyGridSettings(&w->rulers.grid);
  SetGridOn(w->rulers.grid.gridShown);
  // A shown grid wins over ruler snapping, so the snap set above is switched off again.
  if (w->rulers.grid.gridShown) {
    QELCheckMenuItem(1027, 1);
    QELCheckMenuItem(1029, 0);
    SetSnapToRuler(0);
  }
  GetDrawProgramSettings()->chem.stdBondLength.unit = w->rulers.grid.gridUnits;
  int changed = 0;
  // The state is read back after SetRulerShown; 1 is answered only when it differs from what was
  // asked for.
  if (GetRulerShown() == r.shown) {
    InvalidateRulers();
  } else {
    changed = 1;
  }
  InvalidateSketchArea();
  QELCheckMenuItem(1028, GetRulerShown());
  QELCheckMenuItem(1029, GetSnapToRuler());
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    UpdateViewGeometry(d);
    UnlockSketchWindowData();
  }
  return changed;
}
