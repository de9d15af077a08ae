// The Chem Display page over a working structure display record.
#include "base/properties/chem_page.h"

#include "base/forms/box_record.h"
#include "base/properties/box_pages.h"
#include "base/properties/structure_display_edit.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "base/settings/pen_tables.h"
#include "base/settings/settings_dialogs.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog.h"
#include "core/menus/popup_control_calls.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_session.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kBadBondLength = 5603;
constexpr int32_t kInches = 5091, kCentimetres = 5092;

// Values follow the member order of ChemPageIds. The two pages reuse numbers for different
// controls: 310 is leavingGroups here but bondUnit in the column table, so code must reach a
// control through ids and not by a literal number.
const ChemPageIds kBoxIds{300, 22272, 304, 313, 303, 310, 308, 312, 311, 309, 22016, 21504, 21760, 305, 306, 307};
const ChemPageIds kColumnIds{323, 26624, 320, 310, 321, 316, 314, 319, 317, 315, 26368, 25856, 26112, 311, 312, 313};

// Ties a check box to its difference bit and its field through member pointers. Showing, clicking
// and storing all loop over kChecks, so one row there serves the three of them.
struct ChemCheck {
  int32_t ChemPageIds::*control;
  uint32_t bit;
  int32_t StructureDisplayOptions::*field;
  bool threeD;
};
// In the order the page stores them.
const ChemCheck kChecks[] = {
    {&ChemPageIds::orientHits, kChemOrientHits, &StructureDisplayOptions::orientHits, true},
    {&ChemPageIds::atomFields3D, kChemAtomFields3D, &StructureDisplayOptions::atomFields3D, true},
    {&ChemPageIds::atomPairFields3D, kChemAtomPairFields3D, &StructureDisplayOptions::atomPairFields3D, true},
    {&ChemPageIds::leavingGroups, kChemLeavingGroups, &StructureDisplayOptions::leavingGroups, false},
    {&ChemPageIds::residueBrackets, kChemResidueBrackets, &StructureDisplayOptions::residueBrackets, false},
    {&ChemPageIds::expandResidues, kChemExpandResidues, &StructureDisplayOptions::expandResidues, false},
    {&ChemPageIds::sequenceBonds, kChemSequenceBonds, &StructureDisplayOptions::sequenceBonds, false},
    {&ChemPageIds::crosslinkBonds, kChemCrosslinkBonds, &StructureDisplayOptions::crosslinkBonds, false},
};

// Folds the ruler setting into two cases, 1 for centimetres and 2 for inches, used both to show a
// length and to read it back.
int32_t Units() { return GetSettingsRulerUnits() == 1 ? 1 : 2; }

// The length can be edited only when the display mode is decided and its scale allows one. The
// atom font follows the same rule but is also open with a remote database.
void EnableControls(QELWindowRecord* d, const ChemPageIds& ids, const StructureDisplayOptions& s, uint32_t bits) {
  bool length = BondLengthEnabled(s.bondScale) && !(bits & kChemMode);
  QELToggleControl(d, ids.bondLength, length);
  QELToggleControl(d, ids.atomFont, length || DSRemote());
}

// The length is shown with the user's decimal character, so it is read
// back in the program's form ("0,25" as "0.25").
std::string NumberText(QELWindowRecord* d, int32_t id, int32_t max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  QELGetDlgItemText(d, id, buffer.data(), max);
  return buffer.data();
}

}  // namespace

const ChemPageIds& BoxChemPageIds() { return kBoxIds; }
const ChemPageIds& ColumnChemPageIds() { return kColumnIds; }

// A set bit means the edited objects differ in that property, so the control is shown undecided
// instead of with the record's value. With a single object the bits are 0 and the record is shown
// as it is.
void ShowChemDisplayPage(QELWindowRecord* d, const ChemPageIds& ids, StructureDisplayOptions* record,
                         const uint32_t* bits, const char* fieldName) {
  uint32_t c = *bits;
  StructureDisplayOptions& s = *record;
  if (fieldName != nullptr) QELSetDlgItemText2(d, ids.fieldName, fieldName);
  ShowPopupChoice(d, ids.mode, c & kChemMode, PopupEntryOfValue(StructureDisplayValues(), s.bondScale));
  if (c & kChemBondLength) {
    // The unit is still named: a length typed here is read in it.
    QELSetDlgItemText2(d, ids.bondLength, "");
    char unit[32] = {};
    QELLoadString(Units() == 1 ? kCentimetres : kInches, unit, sizeof unit);
    QELSetDlgItemText2(d, ids.bondUnit, unit);
  } else {
    ShowLengthInRulerUnits(d, ids.bondLength, ids.bondUnit, s.bondLength, Units());
  }
  EnableControls(d, ids, s, c);
  bool remote = DSRemote() != 0;
  for (const ChemCheck& k : kChecks) {
    int32_t control = ids.*k.control;
    ShowTriState(d, control, c & k.bit, s.*k.field);
    // The 3D data come only from a remote database.
    if (!remote && k.threeD) QELToggleControl(d, control, false);
  }
  ShowPopupChoice(d, ids.hydrogens, c & kChemHydrogens, PopupEntryOfValue(HydrogenLabelValues(), s.hydrogenLabels));
  // Popup entries count from 1 and the stored value from 0: 0 shows entry 1, "Off", and 1 shows
  // entry 2, "On".
  ShowPopupChoice(d, ids.atomNumbers, c & kChemAtomNumbers, s.atomNumbers + 1);
  // Entry 1 means no highlight, so a colour's entry is its pen colour id plus 1.
  ShowPopupChoice(d, ids.hilite, c & kChemQueryHilite, s.queryHilite ? GetPenColorID(s.queryHiliteColor) + 1 : 1);
}

// Returns 1 for a command it handled and 0 for one that is not this page's. Popup and font choices
// go into the record at once and clear their bits. Check boxes merely change on screen here;
// LeaveChemDisplayPage stores them.
int ChemDisplayPageCommand(QELWindowRecord* d, const ChemPageIds& ids, StructureDisplayOptions* record,
                           uint32_t* bits, int32_t id, LPARAM lparam) {
  uint32_t& c = *bits;
  StructureDisplayOptions& s = *record;
  if (lparam == kPopupChoiceEvent) {
    // The high byte names the popup and the low byte the entry: 21506 splits into popup 21504 and
    // entry 2.
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    QELPopupSetCurrent(d, popup, entry);
    if (popup == ids.mode) {
      s.bondScale = PopupValueOfEntry(StructureDisplayValues(), entry);
      c &= ~kChemMode;
      // Must follow the clearing of kChemMode, because an undecided mode keeps the length closed.
      EnableControls(d, ids, s, c);
      return 1;
    }
    if (popup == ids.hydrogens) {
      s.hydrogenLabels = PopupValueOfEntry(HydrogenLabelValues(), entry);
      c &= ~kChemHydrogens;
      return 1;
    }
    if (popup == ids.atomNumbers) {
      s.atomNumbers = entry - 1;
      c &= ~kChemAtomNumbers;
      return 1;
    }
    if (popup == ids.hilite) {
      bool undecided = (c & kChemQueryHilite) != 0;
      if (entry <= 1) {
        c &= ~kChemQueryHilite;
        s.queryHilite = 0;
        return 1;
      }
      // Entries beyond the fixed pen colours open a colour chooser, which the user may cancel.
      bool chooser = entry - 1 > kPenColorEntries;
      if (!ChoosePenColorFromPopup(d, popup, entry - 1, &s.queryHiliteColor) && chooser && undecided) {
        // A cancelled chooser decides nothing for objects that differ.
        ShowPopupChoice(d, popup, true, 0);
        return 1;
      }
      c &= ~kChemQueryHilite;
      s.queryHilite = 1;
      // Selects the entry of the colour now stored, since the entry picked may have been the
      // chooser and not a colour.
      QELPopupSetCurrent(d, popup, GetPenColorID(s.queryHiliteColor) + 1);
      return 1;
    }
    return 0;
  }
  if (id == ids.atomFont) {
    QELFontDlgInfo info{};
    FillAtomFontInfo(&s, c, &info);
    // A cancelled font dialog leaves the record and its bits untouched.
    if (QELSelectFontDialog(d, &info, kQELFontGroupAll) == 1) TakeAtomFontInfo(&s, &info, &c);
    return 1;
  }
  for (const ChemCheck& k : kChecks) {
    if (ids.*k.control == id) {
      ClickTriState(d, id, c & k.bit);
      return 1;
    }
  }
  return 0;
}

// Moves the controls into the record. A disabled check box is skipped and an undecided one keeps
// its bit, so neither changes the record. The check boxes are stored before the length is tested,
// so they are already in the record when a bad length returns 0.
int LeaveChemDisplayPage(QELWindowRecord* d, const ChemPageIds& ids, StructureDisplayOptions* record, uint32_t* bits) {
  StructureDisplayOptions& s = *record;
  for (const ChemCheck& k : kChecks) {
    int32_t control = ids.*k.control;
    if (!IsWindowEnabled(GetDlgItem(d->window, control))) continue;
    UINT state = IsDlgButtonChecked(d->window, control);
    if (state == BST_INDETERMINATE) continue;
    s.*k.field = state == BST_CHECKED;
    *bits &= ~k.bit;
  }
  // A closed length field holds nothing to validate, so the page can be left.
  if (!IsWindowEnabled(GetDlgItem(d->window, ids.bondLength))) return 1;
  std::string text = NumberText(d, ids.bondLength, 19);
  if (*bits & kChemBondLength) {
    // Differing lengths were shown as an empty field. Left empty they stay undecided; typed text
    // counts as a decision for all the objects.
    if (text.empty()) return 1;
    *bits &= ~kChemBondLength;
  }
  int32_t stored = 0;
  // Parsed into a local first, so that refused text leaves the record's bond length as it was.
  if (!ReadBondLengthText(text.c_str(), Units(), &stored)) {
    QELErrorWindow(d, kBadBondLength, nullptr, nullptr);
    return 0;
  }
  s.bondLength = stored;
  return 1;
}
