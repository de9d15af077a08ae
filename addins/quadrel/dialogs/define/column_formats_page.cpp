// The Column Formats page: the cell format of the selected columns, edited
// together. Where the selected columns disagree a control shows a mixed
// state, and only what the user changed is written back.
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include "platform/charset.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace quadrel {

namespace {

enum : int {
  kColumns = 201,
  kByLabel = 193,
  kLabel = 114,
  kWidthCaption = 219,
  kWidth = 139,
  kRepeat = 161,
  kWrap = 149,
  kFormat = 102,
  kHorizontal = 148,
  kVertical = 216,
  kFont = 150,
  kFontText = 151,
  kChiral = 232,
  kHydrogenCaption = 234,
  kHydrogen = 233,
  kBondCaption = 176,
  kBond = 175,
  kInches = 235,
  kRangeCaption = 174,
  kRange = 173,
};

bool IsStructure(int32_t type) { return type == kFieldStructure || type == kFieldDecomposition; }

// Zero gives an empty text, which ApplyPending takes as "leave alone". The page compares these
// rounded texts, not the lengths: a stored 0.204 shows as "0.20" and stays 0.204 unless the text
// is changed, and 0.201 and 0.204 do not count as different.
std::string BondText(double inches) {
  if (inches == 0.0) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", inches);
  return text;
}

// Case is ignored, so labels "Mass" and "MASS" do not make a selection mixed.
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

CColumnFormatsPage::CColumnFormatsPage(CDefineTableDlg& dialog, UINT templateId)
    : CDefinePage(dialog, templateId, 9004) {}

// The range and hydrogen lists are not filled here, because LoadSelection fills or empties them to
// suit the selected columns.
void CColumnFormatsPage::OnInit() {
  FillList(kFormat, 5011, 5029);
  FillList(kHorizontal, 5035, 5039);
  FillList(kVertical, 5040, 5042);
  SubclassValidatingEdit(Item(kLabel), EditKind::kPlainText);
  SubclassValidatingEdit(Item(kWidth), EditKind::kInteger);
  SubclassValidatingEdit(Item(kBond), EditKind::kReal);
}

void CColumnFormatsPage::OnDestroyPage() { pending_.clear(); }

// Mixed or unset values have fixed marks throughout the page: an empty text, a negative list
// index, and 2 for a check box. ApplyPending skips a value carrying its mark.
void CColumnFormatsPage::ReadControls() {
  values_.label = Text(kLabel);
  values_.width = Text(kWidth);
  values_.format = ListSelection(kFormat);
  values_.horizontal = ListSelection(kHorizontal);
  values_.vertical = ListSelection(kVertical);
  values_.hydrogen = ListSelection(kHydrogen);
  values_.range = ListSelection(kRange);
  values_.repeat = CheckState(kRepeat);
  values_.wrap = CheckState(kWrap);
  values_.chiral = CheckState(kChiral);
  values_.bondLength = Text(kBond);
}

void CColumnFormatsPage::ShowValues() {
  SetText(kLabel, values_.label);
  SetText(kWidth, values_.width);
  SelectListItem(kFormat, values_.format);
  SelectListItem(kHorizontal, values_.horizontal);
  SelectListItem(kVertical, values_.vertical);
  SelectListItem(kHydrogen, values_.hydrogen);
  SelectListItem(kRange, values_.range);
  Check(kRepeat, values_.repeat);
  Check(kWrap, values_.wrap);
  Check(kChiral, values_.chiral);
  SetText(kBond, values_.bondLength);
}

// Refreshes values_ from the controls, then brings the width into plain form. An empty width
// passes, since it stands for columns that disagree. A width over the limit is reported, gets the
// focus back and returns false.
bool CColumnFormatsPage::CheckWidth() {
  widthFailed_ = false;
  ReadControls();
  if (values_.width.empty()) return true;
  long n = std::strtol(values_.width.c_str(), nullptr, 10);
  // Text that does not start with a digit or a sign counts as 0, so " 12" gives 0 although strtol
  // would skip the space and give 12.
  if (!(values_.width[0] >= '0' && values_.width[0] <= '9') && values_.width[0] != '-' &&
      values_.width[0] != '+')
    n = 0;
  if (n < 0) n = 0;
  // LoadSelection builds its width text with std::to_string too, so the comparison with the
  // snapshot is between like forms: "010" becomes "10" and is no change if 10 was shown.
  values_.width = std::to_string(n);
  SetText(kWidth, values_.width);
  // With orientation 1 this control holds a row height of at most 409, otherwise a column width of
  // at most 255.
  bool rows = definition_.orientation == 1;
  if ((rows && n > 409) || (!rows && n > 255)) {
    app_.ReportError(kCategoryDialog, rows ? 8146 : 8145, false, 2);
    FocusEdit(kWidth);
    widthFailed_ = true;
    return false;
  }
  return true;
}

// Writes the user's edits to the columns in pending_. A value is stored only if it is definite and
// differs from the snapshot taken when the selection was loaded. Columns of width 10 and 20 show
// an empty box: left empty, both keep their widths; with 15 typed, both get 15. If the width is
// rejected, no column is changed.
bool CColumnFormatsPage::ApplyPending() {
  if (!CheckWidth()) return false;
  const Values& v = values_;
  const Values& s = snapshot_;
  bool rows = definition_.orientation == 1;
  for (int position : pending_) {
    const CColumn* existing = definition_.Column(position);
    if (existing == nullptr) continue;
    // The edits go into a copy, because RemoveColumn below takes the existing entry out of the
    // definition.
    CColumn c = *existing;
    int32_t type = tree_.GetFieldType(c.field);
    if (!v.label.empty() && v.label != s.label) c.label = v.label;
    if (v.format >= 0 && v.format != s.format) c.numberFormat = static_cast<uint16_t>(v.format);
    if (v.horizontal >= 0 && v.horizontal != s.horizontal)
      c.horizontalAlign = static_cast<uint16_t>(v.horizontal);
    if (v.vertical >= 0 && v.vertical != s.vertical) c.verticalAlign = static_cast<uint16_t>(v.vertical);
    // 2 is the indeterminate state of a check box: the columns disagree and each keeps its own
    // setting.
    if (v.wrap != 2 && v.wrap != s.wrap) c.wrap = v.wrap == 1;
    if (v.repeat != 2 && v.repeat != s.repeat) c.repeat = v.repeat == 1;
    // Heights are stored in tenths and widths as shown, so an entry of 15 is stored as a height of
    // 150 or a width of 15. LoadSelection divides the height by 10 again.
    if (!v.width.empty() && v.width != s.width) {
      int32_t n = static_cast<int32_t>(std::atol(v.width.c_str()));
      if (rows) c.height = n * 10;
      else c.width = n;
    }
    // The selection may mix field types, so the range format goes to range columns only, and the
    // structure values below to structure columns only.
    if (type == kFieldRange && v.range >= 0 && v.range != s.range)
      c.rangeFormat = static_cast<uint16_t>(v.range);
    if (IsStructure(type)) {
      if (v.hydrogen >= 0 && v.hydrogen != s.hydrogen) c.hydrogenLabels = static_cast<uint16_t>(v.hydrogen);
      if (v.chiral != 2 && v.chiral != s.chiral) c.noChiral = v.chiral == 1;
      if (!v.bondLength.empty() && v.bondLength != s.bondLength)
        c.stdBondLength = std::atof(v.bondLength.c_str());
    }
    // Removing and adding under the same key replaces the column and keeps its position.
    definition_.RemoveColumn(static_cast<uint16_t>(position));
    definition_.AddColumn(static_cast<uint16_t>(position), c);
  }
  snapshot_ = Values();
  return true;
}

// Moves the page from one selection to the next: edits are stored to the old columns in pending_
// first, then the controls are filled from the new ones. With nothing selected, or on LB_ERR, it
// returns early and the controls and pending_ stay as they were.
void CColumnFormatsPage::LoadSelection() {
  HWND list = Item(kColumns);
  int n = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  if (n <= 0) return;
  ReadControls();
  // While refreshing_ is set the controls are only being refilled, so their contents are not
  // written to the definition.
  if (!refreshing_) ApplyPending();
  std::vector<int> selected(static_cast<size_t>(n));
  SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(selected.data()));
  std::sort(selected.begin(), selected.end());

  // The groups of range and structure columns only when one is selected.
  bool anyRange = false, anyStructure = false;
  for (int p : selected) {
    const CColumn* c = definition_.Column(p);
    if (c == nullptr) continue;
    int32_t type = tree_.GetFieldType(c->field);
    anyRange |= type == kFieldRange;
    anyStructure |= IsStructure(type) || type == kFieldReaction;
  }
  // Both lists are emptied every time, so a selection without a matching column leaves no old
  // choice in them.
  SendMessageA(Item(kRange), CB_RESETCONTENT, 0, 0);
  SendMessageA(Item(kHydrogen), CB_RESETCONTENT, 0, 0);
  if (anyRange) FillList(kRange, 5047, 5050);
  if (anyStructure) FillList(kHydrogen, 5054, 5057);
  for (int id : {kRangeCaption, kRange}) Enable(id, anyRange);
  for (int id : {kHydrogenCaption, kHydrogen, kBondCaption, kBond, kChiral}) Enable(id, anyStructure);

  // The first column supplies the starting values, and each later column that disagrees turns a
  // value into its mixed mark.
  values_ = Values();
  std::string face;
  int32_t size = 0;
  uint16_t style = 0;
  bool rows = definition_.orientation == 1;
  bool first = true, firstRange = true, firstStructure = true;
  // The boxes go back to two states for each selection. Only a box on which the columns disagree
  // gets the third state, so the user cannot click an agreed setting into "mixed".
  for (int id : {kRepeat, kWrap, kChiral})
    SendMessageA(Item(id), BM_SETSTYLE, BS_AUTOCHECKBOX, FALSE);
  auto threeState = [this](int id) { SendMessageA(Item(id), BM_SETSTYLE, BS_AUTO3STATE, FALSE); };
  for (int p : selected) {
    const CColumn* c = definition_.Column(p);
    if (c == nullptr) continue;
    int32_t type = tree_.GetFieldType(c->field);
    std::string width = std::to_string(rows ? c->height / 10 : c->width);
    if (first) {
      first = false;
      values_.label = c->label;
      values_.width = width;
      face = c->fontFace;
      size = c->fontSize;
      style = c->fontStyle;
      values_.format = c->numberFormat;
      values_.horizontal = c->horizontalAlign;
      values_.vertical = c->verticalAlign;
      values_.repeat = c->repeat ? 1 : 0;
      values_.wrap = c->wrap ? 1 : 0;
    } else {
      if (!SameText(values_.label, c->label)) values_.label.clear();
      // std::to_string never returns an empty text, so a width once cleared differs from all later
      // columns and stays cleared.
      if (values_.width != width) values_.width.clear();
      if (!SameText(face, c->fontFace) || size != c->fontSize || style != c->fontStyle) {
        face.clear();
        size = 0;
        style = 0;
      }
      // The list values stored in a column are unsigned, so -1 matches none of them and the mixed
      // mark stays.
      if (values_.format != c->numberFormat) values_.format = -1;
      if (values_.horizontal != c->horizontalAlign) values_.horizontal = -1;
      if (values_.vertical != c->verticalAlign) values_.vertical = -1;
      if (values_.repeat != 2 && values_.repeat != (c->repeat ? 1 : 0)) {
        values_.repeat = 2;
        threeState(kRepeat);
      }
      if (values_.wrap != 2 && values_.wrap != (c->wrap ? 1 : 0)) {
        values_.wrap = 2;
        threeState(kWrap);
      }
    }
    // Range and structure values have their own first flags, because the first such column need
    // not be the first one selected.
    if (type == kFieldRange) {
      if (firstRange) values_.range = c->rangeFormat;
      else if (values_.range != c->rangeFormat) values_.range = -1;
      firstRange = false;
    }
    if (IsStructure(type)) {
      std::string bond = BondText(c->stdBondLength);
      if (firstStructure) {
        values_.hydrogen = c->hydrogenLabels;
        values_.chiral = c->noChiral ? 1 : 0;
        values_.bondLength = bond;
      } else {
        if (values_.hydrogen != c->hydrogenLabels) values_.hydrogen = -1;
        if (values_.chiral != 2 && values_.chiral != (c->noChiral ? 1 : 0)) {
          values_.chiral = 2;
          threeState(kChiral);
        }
        if (values_.bondLength != bond) values_.bondLength.clear();
      }
      firstStructure = false;
    }
  }
  // The flag is still set when no structure column was met; the box is then shown unchecked.
  if (firstStructure) values_.chiral = 0;
  // Font sizes are in tenths of a point, and style bits 1 and 2 mean bold and italic: size 100
  // with style 3 reads "10 point, bold, italic".
  SetText(kFontText, face + ", " + std::to_string(size / 10) + " point" + ((style & 1) ? ", bold" : "") +
                         ((style & 2) ? ", italic" : ""));
  ShowValues();
  // These two belong together: pending_ names the columns the controls now speak for, and
  // snapshot_ holds what was shown, against which ApplyPending finds the edits.
  pending_ = selected;
  snapshot_ = values_;
}

// Rows are added from key 0 up to the first missing column, so a row's index is its column key.
// The rest of the page relies on this when it passes list indexes to definition_.Column.
void CColumnFormatsPage::Refresh() {
  HWND list = Item(kColumns);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int key = 0;; ++key) {
    const CColumn* c = definition_.Column(key);
    if (c == nullptr) break;
    const std::string& text = definition_.displayColumnsByLabel ? c->label : c->name;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  EnableExport();
  // An index of -1 clears the selection of all rows. Selecting by message sends no LBN_SELCHANGE,
  // so LoadSelection has to be called directly at the end.
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (int p : dialog_.selection) SendMessageA(list, LB_SETSEL, TRUE, p);
  SetText(kWidthCaption, app_.LoadText(definition_.orientation == 1 ? 5002 : 5003));
  Check(kByLabel, definition_.displayColumnsByLabel ? BST_CHECKED : BST_UNCHECKED);
  LoadSelection();
}

// Returns 1 when the width is rejected, before the shared selection is touched; otherwise hands
// the selection to the dialog and returns 0.
int CColumnFormatsPage::SwitchFrom() {
  if (!ApplyPending()) return 1;
  HWND list = Item(kColumns);
  int n = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  // LB_ERR is -1 and would turn into a huge vector size without the lower bound of 0.
  std::vector<int> selected(static_cast<size_t>(std::max(n, 0)));
  if (n > 0)
    SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(selected.data()));
  dialog_.selection = selected;
  pending_.clear();
  return 0;
}

void CColumnFormatsPage::SwitchTo() {
  // Must come before Refresh, which reaches ApplyPending through LoadSelection: with no pending
  // columns, old control contents are written nowhere.
  pending_.clear();
  snapshot_ = Values();
  Refresh();
}

bool CColumnFormatsPage::StoreForExport() {
  if (!ApplyPending()) return false;
  pending_.clear();
  return true;
}

bool CColumnFormatsPage::StoreForSave() { return ApplyPending(); }

void CColumnFormatsPage::OnLoadDefinition() {
  BusyScope busy(app_);
  dialog_.LoadDefinitionFrom();
  // One entry with the value 0, which selects the first column.
  dialog_.selection.assign(1, 0);
  pending_.clear();
  if (definition_.ColumnCount() > 0) {
    // The controls still show the previous definition, so LoadSelection must not apply them to the
    // columns just loaded.
    refreshing_ = true;
    Refresh();
    refreshing_ = false;
  } else {
    dialog_.SelectPage(0);
  }
}

void CColumnFormatsPage::OnResetDefinition() {
  BusyScope busy(app_);
  dialog_.ResetTableDefinition();
  dialog_.selection.clear();
  pending_.clear();
  dialog_.SelectPage(0);
}

// The font is not part of Values: it is written to the selected columns at once, without waiting
// for ApplyPending. Edits still open in other controls are unaffected, since ApplyPending later
// copies the columns with their new font.
void CColumnFormatsPage::PickFont() {
  HWND list = Item(kColumns);
  int n = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  if (n <= 0) return;
  ReadControls();
  std::vector<int> selected(static_cast<size_t>(n));
  SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(selected.data()));
  std::string face;
  int32_t size = 0;
  uint16_t style = 0;
  bool first = true;
  for (int p : selected) {
    const CColumn* c = definition_.Column(p);
    if (c == nullptr) continue;
    if (first) {
      face = c->fontFace;
      size = c->fontSize;
      style = c->fontStyle;
      first = false;
      continue;
    }
    // Each part is compared by itself, so columns that share a size but not a face offer the
    // dialog that size with an empty face.
    if (!SameText(face, c->fontFace)) face.clear();
    if (size != c->fontSize) size = 0;
    if (style != c->fontStyle) style = 0;
  }
  std::string description;
  // If no font is chosen, the columns and the shown description stay as they are.
  if (!dialog_.PickFont(&face, &size, &style, &description)) return;
  for (int p : selected) {
    const CColumn* existing = definition_.Column(p);
    if (existing == nullptr) continue;
    CColumn c = *existing;
    c.fontFace = face;
    c.fontSize = size;
    c.fontStyle = style;
    definition_.RemoveColumn(static_cast<uint16_t>(p));
    definition_.AddColumn(static_cast<uint16_t>(p), c);
  }
  SetText(kFontText, description);
}

// A control listed here counts as handled whatever its notification code; other ids return false.
bool CColumnFormatsPage::OnControl(int id, int code, HWND) {
  switch (id) {
    case kColumns:
      if (code == LBN_SELCHANGE) LoadSelection();
      return true;
    case kWidth:
      if (code == EN_KILLFOCUS) CheckWidth();
      return true;
    case kFont:
      if (code == BN_CLICKED) PickFont();
      return true;
    // The braces give busy its own scope; without them the jump to the default label would cross
    // its initialization, which C++ does not allow.
    case kByLabel: {
      if (code != BN_CLICKED) return true;
      BusyScope busy(app_);
      SendMessageA(Item(kColumns), WM_SETREDRAW, FALSE, 0);
      ReadControls();
      definition_.displayColumnsByLabel = Checked(kByLabel);
      HWND list = Item(kColumns);
      int n = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
      std::vector<int> selected(static_cast<size_t>(std::max(n, 0)));
      if (n > 0)
        SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(selected.data()));
      // Refresh empties the list and selects rows again from dialog_.selection, so the current
      // rows are put there for the call and cleared afterwards.
      dialog_.selection = selected;
      refreshing_ = true;
      Refresh();
      refreshing_ = false;
      dialog_.selection.clear();
      SendMessageA(Item(kColumns), WM_SETREDRAW, TRUE, 0);
      // Turning redraw back on does not repaint the list by itself.
      InvalidateRect(Item(kColumns), nullptr, TRUE);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quadrel
