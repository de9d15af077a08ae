// The Chemical Drawing page: the standard bond length, hash spacing, bond
// spacing, stereo width, hydrogen labels, atom number size and label
// margin, with their checks, their change test and their applier.
#include "core/menus/popup_control_calls.h"
#include "draw/settings_dialog.h"
#include "draw/settings_pages.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "pl/host/sketch_display.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>

namespace {

// The popup ids are multiples of 256, which leaves the low byte free for the chosen entry. The id
// 8962 is entry 2 of the popup 8960.
enum : int32_t {
  kStdField = 1014,
  kHashField = 1015,
  kSpacingField = 1016,
  kStereoField = 1017,
  kNumberField = 1025,
  kMarginField = 1026,
  kStdUnits = 8960,
  kHashUnits = 9216,
  kStereoUnits = 9472,
  kHydrogenPopup = 9728,
  kMarginUnits = 9984,
};

// The length fields with their unit popups, limits rows and messages, in
// the order of the page's check.
struct LengthField {
  // The member pointer picks the length inside a chemical section, so one set of loops can show,
  // read and check all the lengths. The row is an index into the limits table.
  int32_t field;
  int32_t popup;
  int32_t row;
  int32_t message;
  UnitLength DrawChemSection::*length;
};
// ValidateChemicalDrawingPage addresses these entries by position, so moving one changes the order
// of its checks.
const LengthField kLengths[] = {
    {kStdField, kStdUnits, 1, 1076, &DrawChemSection::stdBondLength},
    {kHashField, kHashUnits, 2, 1219, &DrawChemSection::hashSpacing},
    {kMarginField, kMarginUnits, 4, 1179, &DrawChemSection::labelMargin},
    {kStereoField, kStereoUnits, 6, 1221, &DrawChemSection::stereoWidth},
};

// Gives null for the bond spacing and the atom number size. They have no unit popup and are read
// only when the page is stored or checked.
const LengthField* ByField(int32_t field) {
  for (const LengthField& f : kLengths) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

const LengthField* ByPopup(int32_t popup) {
  for (const LengthField& f : kLengths) {
    if (f.popup == popup) return &f;
  }
  return nullptr;
}

// A length field read for its check: virtual units, or the invalid mark.
double FieldLength(QELWindowRecord* d, const LengthField& f) {
  // A copy carries the chosen unit into the read and leaves the working copy as it is.
  UnitLength probe = GetSettingsWorkingCopy()->chem.*f.length;
  double shown = 0;
  ReadDlgItemDimension(d, f.field, &shown);
  if (shown == kInvalidReal) return kInvalidReal;
  // The old length must not survive in the probe: if the read below stored nothing, the check
  // would otherwise pass on a stale value.
  probe.value = kInvalidReal;
  ReadUnitLength(&probe, d, f.field);
  return probe.value;
}

// Nonzero means the value was refused, and the page's check stops there. The unit selects which
// bounds of the row apply.
int CheckLength(QELWindowRecord* d, const LengthField& f) {
  double v = FieldLength(d, f);
  int32_t unit = (GetSettingsWorkingCopy()->chem.*f.length).unit;
  return CheckValueAgainstLimits(GetSettingsLimitsTable(), &v, unit, f.message, f.row);
}

// Drops the fraction, so 14.9 becomes 14. Values that are not finite or reach 2e9 in size give 0,
// since converting them to 32 bits could be undefined.
int32_t Whole(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0; }

// Tests the lowest bit alone, so other kinds of content beside the molecules do not matter.
bool HoldsMolecules() { return (GetSketchContentKinds() & 1) != 0; }

}  // namespace

// Fills the controls from the working copy, not from the program's settings, so edits already made
// there are what the page shows.
void InitChemicalDrawingPage(QELWindowRecord* d) {
  DrawChemSection& c = GetSettingsWorkingCopy()->chem;
  for (const LengthField& f : kLengths) {
    UnitLength& l = c.*f.length;
    ShowUnitLength(&l, d, f.popup, f.field);
    SetDlgItemLimits(l.unit, d, f.field, f.row, 1);
  }
  // The bond spacing is a plain number without a unit, hence -1 in place of a unit code.
  SetDlgItemDimension(d, kSpacingField, c.bondSpacing);
  SetDlgItemLimits(-1, d, kSpacingField, 5, 1);
  // Popup entries count from 1 and the setting from 0; StoreChemicalDrawingPage takes the 1 off
  // again.
  QELPopupSetCurrent(d, kHydrogenPopup, c.hydrogenLabels + 1);
  SetDlgItemIntOrBlank(d, kNumberField, c.numberSize);
  SetDlgItemLimits(-1, d, kNumberField, 3, 1);
}

// Spacing, number size and hydrogen choice keep their former values when the control gives nothing
// usable.
void StoreChemicalDrawingPage(QELWindowRecord* d) {
  DrawChemSection& c = GetSettingsWorkingCopy()->chem;
  for (const LengthField& f : kLengths) ReadUnitLength(&(c.*f.length), d, f.field);
  double spacing = 0;
  ReadDlgItemDimension(d, kSpacingField, &spacing);
  if (spacing != kInvalidReal) c.bondSpacing = spacing;
  int32_t size = 0;
  if (ReadDlgItemInt(d, kNumberField, &size)) c.numberSize = size;
  int32_t h = QELPopupGetCurrent(d, kHydrogenPopup);
  if (h >= 1 && h <= 4) c.hydrogenLabels = h - 1;
}

// Checks run one at a time and the first refusal ends them with 1, so the user meets one message
// at a time. The order is standard length, hash spacing, number size, margin, bond spacing, stereo
// width.
int ValidateChemicalDrawingPage(QELWindowRecord* d) {
  if (CheckLength(d, kLengths[0]) || CheckLength(d, kLengths[1])) return 1;
  // A number field that cannot be read leaves 0 here, which lies below the minimum of 1 in row 3.
  int32_t size = 0;
  ReadDlgItemInt(d, kNumberField, &size);
  if (CheckValueAgainstLimits(GetSettingsLimitsTable(), &size, -1, 1178, 3)) return 1;
  if (CheckLength(d, kLengths[2])) return 1;
  double spacing = 0;
  ReadDlgItemDimension(d, kSpacingField, &spacing);
  if (CheckValueAgainstLimits(GetSettingsLimitsTable(), &spacing, -1, 1220, 5)) return 1;
  return CheckLength(d, kLengths[3]);
}

// Returns 1 for a message the page has dealt with and 0 for any other. Changes go to the working
// copy only.
int ChemicalDrawingPageProc(QELWindowRecord* d, WPARAM wparam, LPARAM lparam) {
  SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  int32_t id = LOWORD(wparam);
  if (lparam == kPopupChoice) {
    const LengthField* f = ByPopup(id & 0xFF00);
    // The hydrogen popup is claimed but not stored here; StoreChemicalDrawingPage reads its entry
    // later.
    if (f == nullptr) return (id & 0xFF00) == kHydrogenPopup ? 1 : 0;
    UnitLength& l = w->chem.*f->length;
    // The entry counts from 1 and the unit lookup from 0: the id 8962 gives index 1. The new unit
    // must be in place before ChangeLengthUnit works on the length.
    l.unit = UnitCodeFromPopupIndex((id & 0xFF) - 1);
    ChangeLengthUnit(&l, d, f->field, f->row);
    // The grid follows the standard bond length, so both have to be in the same unit.
    if (f->field == kStdField) w->rulers.grid.gridUnits = l.unit;
    return 1;
  }
  // Typed lengths reach the working copy with each edit, before any check against the limits.
  if (HIWORD(wparam) == EN_CHANGE) {
    if (const LengthField* f = ByField(id)) {
      ReadUnitLength(&(w->chem.*f->length), d, id);
      return 1;
    }
  }
  return 0;
}

// Compares with the grid length, which is held in fixed point: a length of 30.7 counts as 30 times
// kFixedOne. Without molecules in the sketch the answer is 0.
int StdLengthChanged() {
  const SettingsWorkingCopy* w = GetSettingsWorkingCopy();
  int32_t wanted = Whole(w->chem.stdBondLength.value) * kFixedOne;
  return wanted != GetDrawProgramSettings()->rulers.grid.gridLength && HoldsMolecules() ? 1 : 0;
}

// Lengths are compared in whole virtual units, the precision in which atoms and bonds store them.
// A change from 14.2 to 14.8 therefore does not count.
int ChemicalDrawingChanged() {
  const DrawChemSection& a = GetSettingsWorkingCopy()->chem;
  const DrawChemSection& b = GetDrawProgramSettings()->chem;
  bool differs = Whole(a.stdBondLength.value) != Whole(b.stdBondLength.value) ||
                 Whole(a.hashSpacing.value) != Whole(b.hashSpacing.value) ||
                 Whole(a.bondSpacing) != Whole(b.bondSpacing) ||
                 Whole(a.stereoWidth.value) != Whole(b.stereoWidth.value) ||
                 Whole(a.labelMargin.value) != Whole(b.labelMargin.value) ||
                 a.hydrogenLabels != b.hydrogenLabels || a.numberSize != b.numberSize;
  return differs && HoldsMolecules() ? 1 : 0;
}

namespace {

// The changed values of the page, carried to every atom and bond of one
// sketch level and the levels inside it.
struct ChemicalChanges {
  // One flag for each changed value, so that an object's own setting survives where the page did
  // not touch it. The pointer has to be set before the walk and is not owned.
  bool number = false, margin = false, hash = false, spacing = false, stereo = false, hydrogens = false;
  const DrawChemSection* w = nullptr;
};

// Walks depth first; a null child sketch ends the recursion. A deleted item is skipped together
// with everything inside it.
void ApplyChemicalChanges(Sketch* s, const ChemicalChanges& c) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    if (s->items[i].type == kObjAtom) {
      SkAtom* a = SkRec<SkAtom>(s, i);
      if (c.number) a->numSize = c.w->numberSize;
      if (c.margin) a->marginWidth = Whole(c.w->labelMargin.value);
      s->items[i].flags |= kItemChanged;
    } else if (s->items[i].type == kObjBond) {
      SkBond* b = SkRec<SkBond>(s, i);
      if (c.hash) b->hashSpacing = Whole(c.w->hashSpacing.value);
      // Both kinds of bond keep their width in the same member: a wedge takes the stereo width,
      // any other bond the bond spacing. Hence the test comes before the write.
      bool wedge = SkIsWedgeBond(s, i) != 0;
      if (!wedge && c.spacing) b->spacing = Whole(c.w->bondSpacing);
      if (wedge && c.stereo) b->spacing = Whole(c.w->stereoWidth.value);
      s->items[i].flags |= kItemChanged;
    }
    ApplyChemicalChanges(GetObjChildSketch(s, i), c);
  }
}

}  // namespace

// With answer 1 the drawing is changed too; otherwise its bonds are left alone while the grid and
// standard length are still set. The program's settings must still hold the former values, because
// every change is found by comparing with them.
int ApplyChemicalDrawingPage(int answer) {
  const DrawChemSection& w = GetSettingsWorkingCopy()->chem;
  const DrawSettings& r = *GetDrawProgramSettings();
  SketchWindowData* d = LockSketchWindowData();
  Sketch* s = d != nullptr ? d->sketch : nullptr;
  bool numberChanged = w.numberSize != r.chem.numberSize;
  // Atom numbers are drawn in the new size from now on.
  if (numberChanged && s != nullptr) SketchObjOp(s, 11, 0, 0, 1, 0);
  // Both former lengths are saved before the setters below, which may alter what the reference
  // shows.
  int32_t oldStd = Whole(r.chem.stdBondLength.value);
  int32_t oldGrid = r.rulers.grid.gridLength / kFixedOne;
  SetGridLength(VirtualToUnits(w.stdBondLength.value, w.stdBondLength.unit));
  SetStdBondLength(Whole(w.stdBondLength.value) * kFixedOne);
  int result = IsGridOn();
  if (answer == 1 && s != nullptr) {
    // The snapshot has to precede the rescaling and restyling, or undo would restore bonds already
    // changed.
    SaveUndoSnapshot();
    int32_t newStd = Whole(w.stdBondLength.value);
    // Either difference is enough: with an unchanged standard of 30 but a grid of 24, the bonds
    // are still normalized.
    if (newStd != oldStd || newStd != oldGrid) NormalizeBondLength(s, 0, 0);
    // The molecules lie in the groups of the top level: every level gets
    // the changes, and every atom and bond touched is measured again.
    ChemicalChanges c;
    c.w = &w;
    c.number = numberChanged;
    c.margin = Whole(w.labelMargin.value) != Whole(r.chem.labelMargin.value);
    c.hash = Whole(w.hashSpacing.value) != Whole(r.chem.hashSpacing.value);
    c.spacing = Whole(w.bondSpacing) != Whole(r.chem.bondSpacing);
    c.stereo = Whole(w.stereoWidth.value) != Whole(r.chem.stereoWidth.value);
    ApplyChemicalChanges(s, c);
    if (w.hydrogenLabels != r.chem.hydrogenLabels) SetHydrogenDisplay(s, 0, w.hydrogenLabels);
    // Has to come last, since it works from the changed flags that the walk above sets.
    UpdateChangedObjs(s);
  }
  if (d != nullptr) UnlockSketchWindowData();
  return result;
}
