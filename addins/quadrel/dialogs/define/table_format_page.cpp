// The Table Format page: orientation, field labels with their font, and the
// row height rule (labels in the first row) or the column width (labels in
// the first column).
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace quadrel {

namespace {

// The ids of the row mode buttons are not consecutive: kVariable is 195 and kFixed 197, with
// kColumnsOrientation at 196 between them, while kMaximum is 155. Code that works on a range of
// ids has to allow for this.
enum : int {
  kRows = 202,
  kColumnsOrientation = 196,
  kRowGroup = 212,
  kWidthCaption = 219,
  kWidth = 139,
  kCharacters = 223,
  kVariable = 195,
  kMaximum = 155,
  kMaximumHeight = 198,
  kMaximumPoints = 214,
  kFixed = 197,
  kFixedHeight = 199,
  kFixedPoints = 213,
  kLabels = 109,
  kFont = 150,
  kFontText = 151,
};

}  // namespace

// 9005 is the help topic that the Help button opens while this page is up.
CTableFormatPage::CTableFormatPage(CDefineTableDlg& dialog, UINT templateId)
    : CDefinePage(dialog, templateId, 9005) {}

// Checks one row mode button and enables only the edit that belongs to it; kVariable leaves both
// height edits disabled.
void CTableFormatPage::ChooseRowMode(int id) {
  CheckRadioButton(hwnd_, kVariable, kFixed, id);
  // kMaximum (155) lies outside the range 195 to 197, so CheckRadioButton alone would leave it as
  // it was. The loop sets each of the three buttons by itself.
  for (int other : {kVariable, kMaximum, kFixed}) Check(other, other == id ? BST_CHECKED : BST_UNCHECKED);
  Enable(kMaximumHeight, id == kMaximum);
  Enable(kFixedHeight, id == kFixed);
}

// Shows the controls of one orientation, hides those of the other and fills the shown edits from
// definition_. It runs from Load and from a click on either orientation button, and writes nothing
// back; that is left to Store.
void CTableFormatPage::Layout(int orientation) {
  bool rows = orientation == 0;
  for (int id : {kWidthCaption, kWidth, kCharacters}) Show(id, !rows);
  for (int id : {kRowGroup, kMaximumHeight, kFixedHeight, kMaximumPoints, kFixedPoints, kVariable, kMaximum, kFixed})
    Show(id, rows);
  Check(kRows, rows ? BST_CHECKED : BST_UNCHECKED);
  Check(kColumnsOrientation, rows ? BST_UNCHECKED : BST_CHECKED);
  SetText(kLabels, app_.LoadText(rows ? 5009 : 5001));
  if (rows) {
    static const int kModes[3] = {kVariable, kMaximum, kFixed};
    // A rowFormat above 2 would index past the end of kModes, so it is shown as kVariable.
    ChooseRowMode(kModes[definition_.rowFormat <= 2 ? definition_.rowFormat : 0]);
    // rowHeight is in tenths of a point, so 450 shows as 45. One stored height serves both modes,
    // hence the same number in both edits.
    SetDlgItemInt(hwnd_, kMaximumHeight, static_cast<UINT>(definition_.rowHeight / 10), TRUE);
    SetDlgItemInt(hwnd_, kFixedHeight, static_cast<UINT>(definition_.rowHeight / 10), TRUE);
  } else {
    SetDlgItemInt(hwnd_, kWidth, static_cast<UINT>(definition_.columnWidth), TRUE);
  }
}

void CTableFormatPage::Load() {
  // Subclassing twice is refused, so this runs once in effect.
  for (int id : {kWidth, kMaximumHeight, kFixedHeight}) SubclassValidatingEdit(Item(id), EditKind::kInteger);
  // Working copies of the label font: the Font button changes these, and the definition gets them
  // only in Store.
  face_ = definition_.labelFontFace;
  size_ = definition_.labelFontSize;
  style_ = definition_.labelFontStyle;
  Check(kLabels, definition_.writeLabels ? BST_CHECKED : BST_UNCHECKED);
  EnableExport();
  Layout(definition_.orientation == 1 ? 1 : 0);
  SetText(kFontText, FontDescription(face_, size_, style_));
}

// Reads an edit as a signed integer from 0 to highest. On a refusal it shows a message, returns
// the focus to the edit and gives false; *value is written in either case.
bool CTableFormatPage::CheckInteger(int id, int highest, int32_t message, int* value) {
  BOOL ok = FALSE;
  *value = static_cast<int>(GetDlgItemInt(hwnd_, id, &ok, TRUE));
  if (!ok) {
    app_.DoMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION, 0);
    FocusEdit(id);
    return false;
  }
  // The signed read lets "-1" through as a number, so it is refused here with the range message
  // and not as a text.
  if (*value < 0 || *value > highest) {
    app_.ReportError(kCategoryDialog, message, false, 2);
    FocusEdit(id);
    return false;
  }
  return true;
}

// Copies an accepted height into the other mode's edit, so that it carries over when the mode
// changes: 45 in one gives 45 in the other, while 410 is refused and not copied.
void CTableFormatPage::CheckHeight(int id) {
  int value = 0;
  if (CheckInteger(id, 409, 8146, &value))
    SetDlgItemInt(hwnd_, id == kMaximumHeight ? kFixedHeight : kMaximumHeight, static_cast<UINT>(value), TRUE);
}

// Writes only the sizes of the checked orientation and mode; the others keep their values in the
// definition. An edit whose text is not a number leaves the old size in place.
bool CTableFormatPage::Store() {
  definition_.writeLabels = Checked(kLabels);
  definition_.orientation = Checked(kColumnsOrientation) ? 1 : 0;
  definition_.labelFontSize = size_;
  definition_.labelFontStyle = style_;
  definition_.labelFontFace = face_;
  BOOL ok = FALSE;
  if (definition_.orientation == 1) {
    int width = static_cast<int>(GetDlgItemInt(hwnd_, kWidth, &ok, TRUE));
    if (ok) definition_.columnWidth = width;
  } else if (Checked(kVariable)) {
    definition_.rowFormat = 0;
  } else if (Checked(kMaximum)) {
    int height = static_cast<int>(GetDlgItemInt(hwnd_, kMaximumHeight, &ok, TRUE));
    definition_.rowFormat = 1;
    // Back from points to tenths of a point: 45 is stored as 450.
    if (ok) definition_.rowHeight = height * 10;
  } else if (Checked(kFixed)) {
    int height = static_cast<int>(GetDlgItemInt(hwnd_, kFixedHeight, &ok, TRUE));
    definition_.rowFormat = 2;
    if (ok) definition_.rowHeight = height * 10;
  }
  return true;
}

// Stores and returns 0 whatever the edits hold; the range checks run earlier, when an edit loses
// the focus.
int CTableFormatPage::SwitchFrom() {
  Store();
  return 0;
}

// Returns true for the page's own ids even when the notification code is ignored, and false for
// ids it does not know.
bool CTableFormatPage::OnControl(int id, int code, HWND) {
  switch (id) {
    case kRows:
    case kColumnsOrientation:
      if (code == BN_CLICKED) Layout(id == kRows ? 0 : 1);
      return true;
    case kVariable:
    case kMaximum:
    case kFixed:
      if (code == BN_CLICKED) ChooseRowMode(id);
      return true;
    case kMaximumHeight:
    case kFixedHeight:
      if (code == EN_KILLFOCUS) CheckHeight(id);
      return true;
    case kWidth:
      if (code == EN_KILLFOCUS) {
        int value = 0;
        CheckInteger(kWidth, 255, 8145, &value);
      }
      return true;
    case kFont:
      if (code == BN_CLICKED) {
        std::string description;
        if (dialog_.PickFont(&face_, &size_, &style_, &description))
          SetText(kFontText, FontDescription(face_, size_, style_));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace quadrel
