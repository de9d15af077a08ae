// The 3D, General and Vave Rerorarad pages: the 3D query defaults, the
// program's behaviour switches, and the switches of the chemistry checks.
#include "core/fonts/font_cache.h"
#include "core/framework/display_switches.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_control_calls.h"
#include "draw/settings_dialog.h"
#include "draw/settings_pages.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <iterator>

namespace {

// The popup ids leave the low byte for the entry; the ids from 1301 on are plain controls.
enum : int32_t {
  kRotateField = 1301,
  kMeasureBox = 1302,
  kExclusionBox = 1303,
  kDistanceField = 1304,
  kAngleField = 1305,
  kDeviationField = 1306,
  kDistanceKind = 12288,
  kAngleKind = 15104,
  kDeviationKind = 15360,
  kBondDrawing = 29952,
};

// A check box and the working flag it toggles.
template <typename Section>
struct Switch {
  // The flag is a pointer to a member, so the same row type and helpers serve both the general and
  // the checks section.
  int32_t control;
  int32_t Section::*flag;
};

// A row is all a check box on this page needs: ShowSwitches sets it and ToggleSwitch handles its
// click.
const Switch<DrawGeneralSection> kGeneral[] = {
    {1351, &DrawGeneralSection::resetMode},      {1352, &DrawGeneralSection::reverseVideo},
    {1353, &DrawGeneralSection::wysiwyg},        {1354, &DrawGeneralSection::toolbarHelp},
    {1355, &DrawGeneralSection::ctfileToClip},   {1356, &DrawGeneralSection::snapToObject},
    {1357, &DrawGeneralSection::abbreviate},     {1358, &DrawGeneralSection::valenceMessage},
    {1359, &DrawGeneralSection::fusePrompt},     {1360, &DrawGeneralSection::deleteTerminal},
    {1361, &DrawGeneralSection::highlightLast},  {1362, &DrawGeneralSection::aromAdjust},
    {1363, &DrawGeneralSection::openWedge},
};

// The control ids have gaps, such as 1403. A click on an id without a row changes nothing and
// returns 0.
const Switch<DrawChecksSection> kChecks[] = {
    {1401, &DrawChecksSection::overlapped},       {1402, &DrawChecksSection::notElement},
    {1404, &DrawChecksSection::verifyRxn},        {1405, &DrawChecksSection::atomMaps},
    {1406, &DrawChecksSection::missingReactants}, {1407, &DrawChecksSection::missingProducts},
    {1408, &DrawChecksSection::nonChemical},      {1409, &DrawChecksSection::textLabels},
    {1421, &DrawChecksSection::hydrogens},        {1422, &DrawChecksSection::valences},
    {1423, &DrawChecksSection::ctfileWarn},       {1424, &DrawChecksSection::rxnInMol},
    {1425, &DrawChecksSection::rgroupsInRxn},
};

// The section type and the table length are deduced from the table, so a flag of one section
// cannot be paired with the other. Any nonzero flag shows as checked.
template <typename Section, size_t N>
void ShowSwitches(QELWindowRecord* d, const Section& s, const Switch<Section> (&table)[N]) {
  for (const auto& sw : table) CheckDlgButton(d->window, sw.control, s.*sw.flag ? BST_CHECKED : BST_UNCHECKED);
}

// Returns 1 if the id belongs to the table, else 0 so that the message can be passed on.
template <typename Section, size_t N>
int ToggleSwitch(QELWindowRecord* d, Section& s, const Switch<Section> (&table)[N], int32_t id) {
  for (const auto& sw : table) {
    if (sw.control != id) continue;
    // The flag is flipped and the box then set from it, so the two agree whatever the box showed
    // before. Any nonzero value becomes 0.
    s.*sw.flag = s.*sw.flag ? 0 : 1;
    CheckDlgButton(d->window, id, s.*sw.flag ? BST_CHECKED : BST_UNCHECKED);
    return 1;
  }
  return 0;
}

// Returns kInvalidReal if the reader reports it, and callers that store the number must test for
// that.
double FieldNumber(QELWindowRecord* d, int32_t field) {
  double v = 0;
  ReadDlgItemDimension(d, field, &v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- 3D page

void InitThreeDPage(QELWindowRecord* d) {
  // Shows the working copy. In the three kind popups entry 2 means a percentage and entry 1 an
  // absolute value.
  const Draw3DSection& q = GetSettingsWorkingCopy()->query3d;
  // The rotation step is shown as a whole number, and StoreThreeDPage reads it back as one.
  SetDlgItemIntOrBlank(d, kRotateField, static_cast<int32_t>(q.rotateIncrement));
  SetDlgItemLimits(-1, d, kRotateField, 10, 1);
  CheckDlgButton(d->window, kMeasureBox, q.measure ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(d->window, kExclusionBox, q.exclusionIgnore ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemDimension(d, kDistanceField, q.distanceRange);
  QELPopupSetCurrent(d, kDistanceKind, q.distancePercent ? 2 : 1);
  SetDlgItemDimension(d, kAngleField, q.angleRange);
  QELPopupSetCurrent(d, kAngleKind, q.anglePercent ? 2 : 1);
  SetDlgItemDimension(d, kDeviationField, q.deviation);
  QELPopupSetCurrent(d, kDeviationKind, q.deviationPercent ? 2 : 1);
}

// The one place where this page's controls reach the working copy, since ThreeDPageProc handles
// nothing. Numbers that cannot be read keep their former values; check boxes and popups are always
// taken.
void StoreThreeDPage(QELWindowRecord* d) {
  Draw3DSection& q = GetSettingsWorkingCopy()->query3d;
  int32_t rotate = 0;
  if (ReadDlgItemInt(d, kRotateField, &rotate)) q.rotateIncrement = rotate;
  q.measure = IsDlgButtonChecked(d->window, kMeasureBox) == BST_CHECKED ? 1 : 0;
  q.exclusionIgnore = IsDlgButtonChecked(d->window, kExclusionBox) == BST_CHECKED ? 1 : 0;
  double v = FieldNumber(d, kDistanceField);
  if (v != kInvalidReal) q.distanceRange = v;
  v = FieldNumber(d, kAngleField);
  if (v != kInvalidReal) q.angleRange = v;
  v = FieldNumber(d, kDeviationField);
  if (v != kInvalidReal) q.deviation = v;
  // Everything but entry 2 counts as absolute, including a popup without a choice.
  q.distancePercent = QELPopupGetCurrent(d, kDistanceKind) == 2 ? 1 : 0;
  q.anglePercent = QELPopupGetCurrent(d, kAngleKind) == 2 ? 1 : 0;
  q.deviationPercent = QELPopupGetCurrent(d, kDeviationKind) == 2 ? 1 : 0;
}

// Checks the rotation step, then the three ranges in table order, and returns 1 at the first
// refusal.
int ValidateThreeDPage(QELWindowRecord* d) {
  QELGlobalHandle table = GetSettingsLimitsTable();
  int32_t whole = 0;
  ReadDlgItemInt(d, kRotateField, &whole);
  double rotate = whole;
  if (CheckValueAgainstLimits(table, &rotate, -1, 1161, 10)) return 1;
  // Pairs each field with its message and limits row. The bounds of rows 11 and 12 depend on the
  // percent flags in force when the table was built: an absolute distance may reach 1000, a
  // percentage 100.
  struct {
    int32_t field, message, row;
  } const reals[] = {{kDistanceField, 1162, 11}, {kAngleField, 1163, 12}, {kDeviationField, 1164, 13}};
  for (const auto& r : reals) {
    double v = FieldNumber(d, r.field);
    if (CheckValueAgainstLimits(table, &v, -1, r.message, r.row)) return 1;
  }
  return 0;
}

// No control here acts at once, so each message is left unhandled.
int ThreeDPageProc(QELWindowRecord*, WPARAM, LPARAM) { return 0; }

int ApplyThreeDPage() {
  // The 3D code takes the page's defaults at once, the Measure mode and its
  // menu check with them.
  Apply3DDefaults(GetSettingsWorkingCopy()->query3d);
  return 0;
}

// ----------------------------------------------------------- General page

void InitGeneralPage(QELWindowRecord* d) {
  // The working copy is read, so switches toggled earlier but not yet applied appear as the user
  // left them.
  const DrawGeneralSection& g = GetSettingsWorkingCopy()->general;
  ShowSwitches(d, g, kGeneral);
  // Bond drawing 0 to 2 is shown as entries 1 to 3.
  QELPopupSetCurrent(d, kBondDrawing, g.bondDrawing + 1);
}

// Writes each choice straight into the working copy, so this page has nothing left to store when
// it is left.
int GeneralPageProc(QELWindowRecord* d, WPARAM wparam, LPARAM lparam) {
  DrawGeneralSection& g = GetSettingsWorkingCopy()->general;
  int32_t id = LOWORD(wparam);
  if (lparam == kPopupChoice && (id & 0xFF00) == kBondDrawing) {
    int32_t entry = id & 0xFF;
    // The id 29954 is entry 2 and stores 1. An entry outside 1 to 3 changes nothing, but the
    // message still counts as handled.
    if (entry >= 1 && entry <= 3) g.bondDrawing = entry - 1;
    return 1;
  }
  // BN_CLICKED is 0, so other commands with an empty high word pass this test too; the table
  // lookup then sorts them out by id.
  if (HIWORD(wparam) != BN_CLICKED) return 0;
  return ToggleSwitch(d, g, kGeneral, id);
}

// Acts only on switches that differ from the program's settings, which must therefore still hold
// the old values. Returns 1 only when the text measuring has changed.
int ApplyGeneralPage() {
  const DrawGeneralSection& w = GetSettingsWorkingCopy()->general;
  const DrawGeneralSection& r = GetDrawProgramSettings()->general;
  if (w.reverseVideo != r.reverseVideo) QELSetButtonVisibility(w.reverseVideo);
  if (w.snapToObject != r.snapToObject) {
    // The menu check and the snapping itself are switched together, or the menu would show the
    // wrong state.
    QELCheckMenuItem(1030, w.snapToObject ? 1 : 0);
    SetSnapToObject(w.snapToObject);
  }
  // Everything below concerns the text measuring alone, so an unchanged switch ends here.
  if (w.wysiwyg == r.wysiwyg) return 0;
  // Text is measured for the printer or the screen from now on.
  QELSetPrinterMetrics(w.wysiwyg);
  // The bounds are calculated after the metrics are switched, because text sizes enter into them;
  // the other order would keep bounds from the old measure.
  SketchWindowData* d = LockSketchWindowData();
  // The measuring has changed even without a window to work on, so the answer is still 1.
  if (d == nullptr) return 1;
  if (d->sketch != nullptr) CalcSketchBounds(d->sketch);
  UnlockSketchWindowData();
  return 1;
}

// ------------------------------------------------------ the checks page

void InitChemInspectorPage(QELWindowRecord* d) { ShowSwitches(d, GetSettingsWorkingCopy()->checks, kChecks); }

// Each click stores its flag at once through ToggleSwitch, and popup choices play no part on this
// page.
int ChemInspectorPageProc(QELWindowRecord* d, WPARAM wparam, LPARAM) {
  if (HIWORD(wparam) != BN_CLICKED) return 0;
  return ToggleSwitch(d, GetSettingsWorkingCopy()->checks, kChecks, LOWORD(wparam));
}
