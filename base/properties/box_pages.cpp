// The six pages of the Box Properties dialog over the working copy of
// CurrentBoxEdit(). Each page is filled every time it is shown and read
// every time it is left.
#include "base/properties/box_pages.h"

#include "base/forms/box_record.h"
#include "base/definition/field_trees.h"
#include "base/properties/box_properties.h"
#include "base/properties/chem_page.h"
#include "base/properties/field_lookup.h"
#include "base/properties/floating_block_edit.h"
#include "base/properties/floating_page.h"
#include "base/properties/property_differences.h"
#include "base/properties/structure_display_edit.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "base/settings/pen_tables.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/settings_store.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/fontdialog/font_dialog.h"
#include "core/controls/spin_fields.h"
#include "core/controls/tree_lists.h"
#include "core/dialogs/tab_pages.h"
#include "core/memory/small_alloc.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBadDecimals = 5604;
constexpr int32_t kNoSuchField = 5666;
constexpr int32_t kBadObjectNumber = 5665;
constexpr int32_t kParentField = 5810;
constexpr int32_t kNonUniqueTemplate = 4593;

// Field Name page.
constexpr int32_t kFieldLabel = 600, kFieldType = 603, kFieldName = 604, kFieldList = 605;
// Data/Label page.
constexpr int32_t kDataFieldName = 100, kDataFieldType = 101, kSci = 105, kDataFont = 106, kLabelFont = 107;
constexpr int32_t kLabelEdit = 108, kDecimals = 10023;
// Popup ids have a zero low byte, because a choice arrives as the popup's id plus the entry
// number. Command 22531 splits into popup 22528 (label alignment) and entry 3, so a new popup id
// must also be a multiple of 256.
constexpr int32_t kLabelAlign = 22528, kLabelColor = 22784, kDataAlign = 23040, kDataColor = 23296;
constexpr int32_t kTextFormat = 23552;
// Border/Pattern page.
constexpr int32_t kBorderFieldName = 200, kTop = 203, kLeft = 204, kRight = 205, kBottom = 206;
constexpr int32_t kBorderWidth = 24064, kBorderColor = 23808, kBorderStyle = 24320;
constexpr int32_t kFillColor = 24576, kFillPattern = 24832;
// Function page.
constexpr int32_t kFnOf = 501, kFnType = 503, kFnFieldName = 504, kBoxName = 505, kFunction = 506;
constexpr int32_t kDefaultText = 507, kInvisible = 508, kFieldLabelText = 509, kDefaultKind = 25088;
constexpr int32_t kSequence = 10021;

// Ties a side's check box to its undecided bit and to its bit in the box's sides. The sides bits
// mark hidden sides, so a checked box means a clear bit: sides 5 (1 + 4) hides top and bottom and
// leaves Left and Right checked.
struct SideCheck {
  int32_t control;
  uint32_t bit;
  int32_t hidden;
};
constexpr SideCheck kSideChecks[] = {{kTop, kDiffTopSide, 1}, {kRight, kDiffRightSide, 2},
                                     {kBottom, kDiffBottomSide, 4}, {kLeft, kDiffLeftSide, 8}};

// What the Field Name page remembers between its notifications. ShowFieldPage resets it; typing
// and list choices then record which of the two came last, and ResolveBoxFieldName decides by that
// when the page is left.
struct PageState {
  std::vector<int32_t> fields;  // the field list in tree order
  // The text the page last dealt with; a change notice that brings the same text again is ignored.
  std::string lastFieldText;
  bool typed = false;
  // False while the page writes the name edit itself, so that FieldTyped does not take the page's
  // own text for typing.
  bool ready = false;
  bool filling = false;  // the page itself selects in the tree
  // The "none" value is -2 because -1 is itself a valid choice, the "(no field)" item.
  int32_t chosen = -2;  // the field last chosen in the list, -2 none
};
PageState g_page;

// These shorthands fetch the current edit on each call. W() and D() go through copy.box without a
// check, so the working copy must hold a box whenever a page function runs.
BoxEdit& E() { return CurrentBoxEdit(); }
BoxRecord* W() { return E().copy.box; }
FieldDisplay& D() { return W()->display; }


void SetText(QELWindowRecord* d, int32_t id, const char* text) { QELSetDlgItemText2(d, id, text); }
std::string GetText(QELWindowRecord* d, int32_t id, int32_t max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  QELGetDlgItemText2(d, id, buffer.data(), max + 1);
  return buffer.data();
}

// With several boxes selected there is no single name to show, and the control keeps the text it
// has.
void ShowFieldNameText(QELWindowRecord* d, int32_t id) {
  if (E().several) return;
  char name[64] = {};
  GetFieldNameText(D().field, name, sizeof name);
  SetText(d, id, name);
}

void ShowFieldTypeText(QELWindowRecord* d, int32_t id, int32_t field) {
  SetText(d, id, field < 0 ? "" : DSGetTypeName(DSGetFieldType(field)));
}

std::string LabelText() {
  char text[120] = {};
  if (W()->label) QELEditTextToStr(W()->label, text, sizeof text);
  return text;
}

// The label edit replaces the copy's label when its text differs.
void StoreLabelEdit(QELWindowRecord* d, int32_t id) {
  if (E().several) return;
  SetLabelFromDlgItem(d->window, id, &W()->label, W()->labelAlign, &E().copy.coords);
}

// Undecided shows blank, -1 shows "Auto", and other values go through the spin field.
// LeaveDecimals relies on the blank to tell that the user left an undecided value alone.
void ShowDecimalsSpin(QELWindowRecord* d, bool undecided) {
  if (undecided) {
    SetText(d, kDecimals, "");
  } else if (D().decimals == -1) {
    SetText(d, kDecimals, "Auto");
  } else {
    SetSpinLong(d, kDecimals, D().decimals);
  }
}

// One box counts as numeric by its field's type or by a calculated default. A selection of several
// counts as numeric as soon as one of its collected kinds is integer, real or range.
bool NumericSelection() {
  if (!E().several) return DSNumericType(D().field) || D().defaultKind == kDefaultCalc;
  return (E().kinds & (kKindInteger | kKindReal | kKindRange)) != 0;
}

void EnableNumericControls(QELWindowRecord* d) {
  bool numeric = NumericSelection();
  QELToggleControl(d, kSci, numeric);
  if (!numeric) {
    // The blank goes with disabling the control: LeaveDecimals skips a disabled edit, so this text
    // is not parsed and the stored decimals survive.
    SetText(d, kDecimals, "");
    QELToggleControl(d, kDecimals, false);
    return;
  }
  bool sci = IsDlgButtonChecked(d->window, kSci) != BST_UNCHECKED;
  bool spin;
  if (!E().several) {
    // A box of field type 3 gets decimals only in scientific form. This reads the stored flag, not
    // the check box, and the flag is brought up to date when the page is left; DataPageCommand
    // therefore corrects the control after a click.
    spin = !(D().fieldType == 3 && !D().scientific);
  } else {
    spin = (E().kinds & (kKindReal | kKindRange)) != 0 || sci;
  }
  QELToggleControl(d, kDecimals, spin);
}

// The font dialog on the data font with undecided parts blank.
void ChooseDataFont(QELWindowRecord* d) {
  // Cancelling the font dialog returns before anything is taken over, so both the display and the
  // undecided bits keep their values.
  QELFontDlgInfo info{};
  FillDataFontInfo(&D(), E().boxDiff, &info);
  if (QELSelectFontDialog(d, &info, kQELFontGroupAll) != 1) return;
  TakeDataFontInfo(&D(), &info, &E().boxDiff);
}

void ChooseLabelFont(QELWindowRecord* d) {
  // The typed label is stored first, so that the font dialog starts from the current label's style
  // and the restyling below reaches the text the user sees.
  StoreLabelEdit(d, kLabelEdit);
  QELFontDlgInfo info{};
  char face[32] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  if (W()->label) {
    QELEditTextGetStyleFromHdl(W()->label, face, &size, &mask, &style);
  } else if (FormDefaults* defaults = GetFormDefaults()) {
    std::snprintf(face, sizeof face, "%s", defaults->labelFont.face);
    size = defaults->labelFont.size;
    mask = static_cast<uint8_t>(defaults->labelFont.styleMask);
    style = static_cast<uint8_t>(defaults->labelFont.style);
  }
  uint32_t& b = E().boxDiff;
  // Parts in which the selected boxes differ are passed as "not set": an empty face, size -1 and
  // mask 0. The same three values are tested after the dialog to see which parts the user has
  // decided.
  if (!(b & kDiffLabelFace)) std::snprintf(info.face, sizeof info.face, "%s", face);
  info.size = (b & kDiffLabelSize) ? -1 : size;
  if (!(b & kDiffLabelStyle)) {
    info.mask = mask;
    info.style = style;
  }
  info.align = AlignmentToFontDialog(W()->labelAlign);
  info.multiple = E().several;
  if (QELSelectFontDialog(d, &info, kQELFontGroupAll) != 1) return;
  // A part the dialog hands back unset keeps its undecided bit. Choosing just a size of 12 in a
  // mixed selection clears the size bit and leaves face and style undecided.
  if (info.face[0] != '\0') b &= ~kDiffLabelFace;
  if (info.size != -1) b &= ~kDiffLabelSize;
  if (info.mask != 0) b &= ~kDiffLabelStyle;
  // A label font without label text is not kept.
  if (W()->label) {
    QELEditTextRestyleFromHdl(W()->label, info.face, info.size, static_cast<uint8_t>(info.mask),
                              static_cast<uint8_t>(info.style));
  }
}

// Stores the scientific flag and the decimals of the Data/Label page. Returns 0 to hold the user
// on the page when the decimals do not parse, and 1 otherwise, also when the controls are disabled
// and nothing is read.
int LeaveDecimals(QELWindowRecord* d) {
  if (IsWindowEnabled(GetDlgItem(d->window, kSci))) {
    UINT state = IsDlgButtonChecked(d->window, kSci);
    // An indeterminate check box means the boxes still differ, so neither the flag nor its
    // undecided bit is touched.
    if (state != BST_INDETERMINATE) {
      D().scientific = state == BST_CHECKED;
      E().boxDiff &= ~kDiffScientific;
    }
  }
  if (!IsWindowEnabled(GetDlgItem(d->window, kDecimals))) return 1;
  std::string text = GetText(d, kDecimals, 19);
  if (E().boxDiff & kDiffDecimals) {
    // An undecided value left blank stays undecided. Any other text counts as the user's decision
    // for all selected boxes and has to parse.
    if (text.empty() || text == " ") return 1;
    E().boxDiff &= ~kDiffDecimals;
  }
  int32_t value = 0;
  if (!ParseDecimalPlaces(text.c_str(), &value)) {
    QELErrorWindow(d, kBadDecimals, nullptr, nullptr);
    return 0;
  }
  D().decimals = value;
  return 1;
}

// The "no field" case is passed on only when the field is decided: in a selection with differing
// fields, a -1 in the working display does not speak for all of the boxes.
void EnableDefaultKinds() {
  EnableDefaultDataKinds(kDefaultKind, E().boxDiff & kDiffFieldType, !(E().boxDiff & kDiffField) && D().field == -1,
                         D().fieldType);
}

// --- Field Name ---------------------------------------------------------

// The field tree with "(no field)" first; the items' data are the
// places of their fields in g_page.fields.
void FillFieldList(QELWindowRecord* d) {
  // Clearing and building the tree can move its selection; the flag makes FieldChosen ignore the
  // notices that causes.
  g_page.filling = true;
  QELTreeViewClearList(d, kFieldList);
  int32_t* map = BuildFieldTreeWithNone(d, kFieldList, 0, kSubtreeAll, 1);
  // The tree builder hands over an allocated map, which is copied into the page state and then
  // freed here. A null map leaves the field list empty.
  g_page.fields.assign(map, map + (map != nullptr ? FieldMapCount() : 0));
  if (map != nullptr) qelfree(map);
  g_page.filling = false;
}

// Selects the field's item without taking it as the user's choice.
void SelectFieldInList(QELWindowRecord* d, int32_t field) {
  g_page.filling = true;
  int32_t at = FindFieldInMap(field, g_page.fields.data(), static_cast<int32_t>(g_page.fields.size()));
  if (at >= 0) {
    QELTreeViewSetCurrent(d, kFieldList, at);
  } else {
    // A field without an item in the tree clears the selection. ShowFieldPage uses this on purpose
    // by passing -2 when the fields of the selected boxes differ.
    SendMessageA(GetDlgItem(d->window, kFieldList), TVM_SELECTITEM, TVGN_CARET, 0);
  }
  g_page.filling = false;
}

void ShowFieldPage(QELWindowRecord* d) {
  g_page.ready = false;
  FillFieldList(d);
  if (E().several) {
    QELToggleControl(d, kFieldLabel, false);
  } else {
    SetText(d, kFieldLabel, LabelText().c_str());
  }
  if (E().boxDiff & kDiffField) {
    // The remembered text is blanked together with the edit, so that the first character typed
    // counts as a change.
    g_page.lastFieldText.clear();
    SetText(d, kFieldName, "");
    SetText(d, kFieldType, "");
    SelectFieldInList(d, -2);
  } else {
    char path[130] = {};
    GetFieldPathText(D().field, path, sizeof path);
    g_page.lastFieldText = path;
    SetText(d, kFieldName, path);
    SelectFieldInList(d, D().field);
    ShowFieldTypeText(d, kFieldType, D().field);
  }
  // Typed and chosen are cleared after the controls are filled. A page left untouched is then
  // resolved from its shown path with typed false, rather than from a choice made on an earlier
  // visit.
  g_page.typed = false;
  g_page.chosen = -2;
  g_page.ready = true;
}

void ShowFieldChoice(QELWindowRecord* d, int32_t field, bool label);

// Follows the user's typing: drops an earlier list choice, marks the field as decided and, when
// the text finds a field, selects it in the tree. Text that finds nothing is kept too, and is
// judged when the page is left.
void FieldTyped(QELWindowRecord* d) {
  if (!g_page.ready) return;
  std::string text = GetText(d, kFieldName, 119);
  if (text == g_page.lastFieldText) return;
  g_page.typed = true;
  g_page.chosen = -2;
  E().boxDiff &= ~kDiffField;
  int32_t at = 0;
  int exact = 0;
  if (FindFieldByName(g_page.fields, text.c_str(), &at, &exact)) {
    int32_t field = g_page.fields[static_cast<size_t>(at)];
    SelectFieldInList(d, field);
    // The field found shows its type and the tabs it can use; the typed
    // text stays as typed. The label edit is left as it is: a label made
    // here would not read back byte for byte from the stored form (the
    // styled text keeps its buffer size only in memory).
    ShowFieldChoice(d, field, false);
  }
  g_page.lastFieldText = text;
}

// Chem Display and Floating Boxes follow the field chosen, at once.
void EnableFieldTabs(QELWindowRecord* d, int32_t field) {
  // No field gives type 0, which turns both tabs off. Types 9, 10 and 15 open Chem Display;
  // Floating Boxes needs type 10 and also edit mode 0.
  int32_t type = field >= 0 ? DSGetFieldType(field) : 0;
  QELEnableTab(d, kBoxPageChem, type == 9 || type == 10 || type == 15);
  QELEnableTab(d, kBoxPageFloating, E().mode == 0 && type == 10);
}

// What a field chosen in the list, or found by the typed text, shows: its
// type, the tabs it can use and, when asked, its name as the label of one
// box (unless that would put "(no field)" over a label the box has).
void ShowFieldChoice(QELWindowRecord* d, int32_t field, bool label) {
  ShowFieldTypeText(d, kFieldType, field);
  if (label && !E().several && (!W()->label || field != -1)) {
    char name[64] = {};
    GetFieldNameText(field, name, sizeof name);
    SetText(d, kFieldLabel, name);
  }
  EnableFieldTabs(d, field);
}

// Takes the tree's selected item as the field for the box or boxes. The item's data is a place in
// g_page.fields and not a field number, hence the range check before the lookup.
void FieldChosen(QELWindowRecord* d) {
  if (g_page.filling) return;
  LPARAM at = QELTreeViewGetCurrent(d, kFieldList);
  if (at < 0 || static_cast<size_t>(at) >= g_page.fields.size()) return;
  int32_t field = g_page.fields[static_cast<size_t>(at)];
  E().boxDiff &= ~kDiffField;
  g_page.typed = false;
  g_page.chosen = field;
  char path[130] = {};
  GetFieldPathText(field, path, sizeof path);
  // Writing the path into the edit raises a change notice of its own. With ready off it is
  // ignored; otherwise FieldTyped would set typed and throw away the choice just recorded.
  g_page.ready = false;
  SetText(d, kFieldName, path);
  g_page.lastFieldText = path;
  g_page.ready = true;
  ShowFieldChoice(d, field, true);
}

// The field the page's text names goes into the working display; 0 keeps
// the page (the message was shown).
int ResolveBoxFieldName(QELWindowRecord* d) {
  std::string text = GetText(d, kFieldName, 119);
  std::vector<int32_t> candidates;
  FieldResolution r;
  if (!g_page.typed && g_page.chosen != -2) {
    // A field chosen in the list is that field, whatever its name.
    bool parent = g_page.chosen >= 0 && DSIsParentType(g_page.chosen);
    r = parent ? kFieldParent : kFieldResolved;
    candidates.assign(1, g_page.chosen);
  } else {
    // The typed flag is passed along so that text the user entered can be told apart from the path
    // the page put there itself.
    r = ResolveFieldText(g_page.fields, text.c_str(), g_page.typed, &candidates);
  }
  int32_t field = -1;
  switch (r) {
    case kFieldResolved:
      field = candidates[0];
      break;
    case kFieldMissing:
      QELErrorWindow(d, kNoSuchField, nullptr, nullptr);
      return 0;
    case kFieldParent:
      QELErrorWindow(d, kParentField, nullptr, nullptr);
      return 0;
    case kFieldAmbiguous:
      field = ChooseNonUniqueField(d, candidates.data(), static_cast<int32_t>(candidates.size()));
      // Cancelling the choice between fields of the same name keeps the page. The test is for -2
      // because -1 would mean "no field".
      if (field == -2) return 0;
      break;
  }
  D().fieldType = DSGetFieldType(field);
  SetDisplayField(&D(), field);
  D().displayClass = DisplayClassOfFieldType(&D());
  if (E().several) {
    // All selected boxes now share one field, so the collected kinds shrink to that field's kind.
    // NumericSelection reads them when the Data/Label page is shown next.
    E().kinds = 0;
    AddFieldKind(D().fieldType, &E().kinds);
  }
  // The box owns its floating block, and just type 10 has one. Another type frees it and zeroes
  // the handle so that nothing uses it afterwards; changing to type 10 creates one if the box has
  // none yet, and an existing block is kept.
  if (D().fieldType != 10) {
    if (W()->floatBlock) FreeFloatingBlock(W()->floatBlock);
    W()->floatBlock = 0;
  } else if (!W()->floatBlock) {
    W()->floatBlock = NewFloatingBlock();
  }
  return 1;
}

int LeaveFieldPage(QELWindowRecord* d) {
  // While the field is still undecided, each box keeps its own and there is nothing to resolve.
  // When the name is refused the page stays and the label is not stored.
  if (!(E().boxDiff & kDiffField) && !ResolveBoxFieldName(d)) return 0;
  StoreLabelEdit(d, kFieldLabel);
  return 1;
}

// --- Data/Label ---------------------------------------------------------

void ShowDataPage(QELWindowRecord* d) {
  uint32_t b = E().boxDiff;
  if (!E().several) {
    ShowFieldNameText(d, kDataFieldName);
    ShowFieldTypeText(d, kDataFieldType, D().field);
    SetText(d, kLabelEdit, LabelText().c_str());
    // Graphic data is not drawn as text, so its data font button is turned off.
    if (DSGraphicType(D().field)) QELToggleControl(d, kDataFont, false);
  } else {
    QELToggleControl(d, kLabelEdit, false);
  }
  ShowPopupChoice(d, kLabelColor, b & kDiffLabelColor, GetPenColorID(W()->labelColor));
  ShowPopupChoice(d, kLabelAlign, b & kDiffLabelAlign, PopupEntryOfValue(AlignmentValues(), W()->labelAlign));
  ShowPopupChoice(d, kDataColor, b & kDiffDataColor, GetPenColorID(D().dataColor));
  ShowPopupChoice(d, kDataAlign, b & kDiffDataAlign, PopupEntryOfValue(AlignmentValues(), D().dataAlign));
  ShowPopupChoice(d, kTextFormat, b & kDiffTextFormat, PopupEntryOfValue(TextFormatValues(), D().textFormat));
  ShowTriState(d, kSci, b & kDiffScientific, D().scientific);
  ShowDecimalsSpin(d, b & kDiffDecimals);
  EnableNumericControls(d);
}

int DataPageCommand(QELWindowRecord* d, int32_t id, int32_t code, LPARAM lparam) {
  uint32_t& b = E().boxDiff;
  // Popup choices arrive as commands marked by lparam; their id carries both popup and entry,
  // unlike the plain control ids handled further down.
  if (lparam == kPopupChoiceEvent) {
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    switch (popup) {
      case kLabelColor:
        // Color choices return at once instead of reaching the shared QELPopupSetCurrent below.
        // ChooseColorProperty puts the old color back when none was chosen, and setting the entry
        // afterwards would undo that.
        ChooseColorProperty(d, popup, entry, &W()->labelColor, &b, kDiffLabelColor);
        return 1;
      case kDataColor:
        ChooseColorProperty(d, popup, entry, &D().dataColor, &b, kDiffDataColor);
        return 1;
      case kLabelAlign:
        W()->labelAlign = PopupValueOfEntry(AlignmentValues(), entry);
        b &= ~kDiffLabelAlign;
        break;
      case kDataAlign:
        D().dataAlign = PopupValueOfEntry(AlignmentValues(), entry);
        b &= ~kDiffDataAlign;
        break;
      case kTextFormat:
        D().textFormat = PopupValueOfEntry(TextFormatValues(), entry);
        b &= ~kDiffTextFormat;
        break;
      default:
        return 0;
    }
    QELPopupSetCurrent(d, popup, entry);
    return 1;
  }
  switch (id) {
    case kSci:
      ClickTriState(d, kSci, b & kDiffScientific);
      EnableNumericControls(d);
      // The stored scientific flag still has its old value here, so for one box of type 3 the
      // decimals control is set again from the check box just clicked.
      if (!E().several && D().fieldType == 3) {
        QELToggleControl(d, kDecimals, IsDlgButtonChecked(d->window, kSci) == BST_CHECKED);
      }
      return 1;
    case kDataFont:
      ChooseDataFont(d);
      return 1;
    case kLabelFont:
      ChooseLabelFont(d);
      return 1;
    case kDecimals:
      // While the decimals are undecided, edits are not stored on the fly; LeaveDecimals takes the
      // final text and clears the bit.
      if (code == EN_CHANGE && !(b & kDiffDecimals)) D().decimals = ReadDecimalsSpin(d, kDecimals);
      return 1;
    default:
      return 0;
  }
}

int LeaveDataPage(QELWindowRecord* d) {
  // The label is stored before the decimals are checked, so it is in the working copy even when
  // bad decimals hold the page.
  StoreLabelEdit(d, kLabelEdit);
  return LeaveDecimals(d);
}

// --- Border/Pattern -----------------------------------------------------

void ShowBorderPage(QELWindowRecord* d) {
  uint32_t b = E().boxDiff;
  ShowFieldNameText(d, kBorderFieldName);
  // The stored bit is inverted for display: a set bit means the side is hidden and its box is
  // unchecked.
  for (const SideCheck& s : kSideChecks) ShowTriState(d, s.control, b & s.bit, !(W()->sides & s.hidden));
  int32_t width = GetPenWidthID(E().copy.penWidth);
  // A pen width whose id lies past the popup's entries has nothing to select, so it is shown blank
  // like an undecided one.
  ShowPopupChoice(d, kBorderWidth, (b & kDiffBorderWidth) || width > kPenWidthEntries, width);
  ShowPopupChoice(d, kBorderStyle, b & kDiffBorderStyle, GetPenStyleID(E().copy.penStyle));
  ShowPopupChoice(d, kBorderColor, b & kDiffBorderColor, GetPenColorID(E().copy.penColor));
  ShowPopupChoice(d, kFillColor, b & kDiffFillColor, GetPenColorID(W()->patternColor));
  ShowPopupChoice(d, kFillPattern, b & kDiffFillPattern, PopupEntryOfValue(PatternValues(), W()->patternIndex));
}

int BorderPageCommand(QELWindowRecord* d, int32_t id, LPARAM lparam) {
  uint32_t& b = E().boxDiff;
  if (lparam == kPopupChoiceEvent) {
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    switch (popup) {
      case kBorderColor:
        ChooseColorProperty(d, popup, entry, &E().copy.penColor, &b, kDiffBorderColor);
        return 1;
      case kFillColor:
        ChooseColorProperty(d, popup, entry, &W()->patternColor, &b, kDiffFillColor);
        return 1;
      case kBorderWidth:
        E().copy.penWidth = GetPenWidth(entry);
        b &= ~kDiffBorderWidth;
        break;
      case kBorderStyle:
        E().copy.penStyle = GetPenStyle(entry);
        b &= ~kDiffBorderStyle;
        break;
      case kFillPattern:
        W()->patternIndex = PopupValueOfEntry(PatternValues(), entry);
        b &= ~kDiffFillPattern;
        break;
      default:
        return 0;
    }
    QELPopupSetCurrent(d, popup, entry);
    return 1;
  }
  for (const SideCheck& s : kSideChecks) {
    if (s.control == id) {
      // The undecided bit stays set until the page is left, so the user can click through checked
      // and unchecked and still return to "leave as it is".
      ClickTriState(d, id, b & s.bit);
      return 1;
    }
  }
  return 0;
}

int LeaveBorderPage(QELWindowRecord* d) {
  for (const SideCheck& s : kSideChecks) {
    UINT state = IsDlgButtonChecked(d->window, s.control);
    // Each side is settled separately: an undecided one keeps its bit in boxDiff, and the sides
    // value is not changed for it.
    if (state == BST_INDETERMINATE) continue;
    E().boxDiff &= ~s.bit;
    if (state == BST_CHECKED) {
      W()->sides &= ~s.hidden;
    } else {
      W()->sides |= s.hidden;
    }
  }
  return 1;
}

// --- Chem Display -------------------------------------------------------

void ShowChemPage(QELWindowRecord* d) {
  char name[64] = {};
  if (!E().several) GetFieldNameText(D().field, name, sizeof name);
  ShowChemDisplayPage(d, BoxChemPageIds(), &W()->structure, &E().chemDiff, E().several ? nullptr : name);
}

// --- Function -----------------------------------------------------------

void ShowFunctionPage(QELWindowRecord* d) {
  int32_t count = E().form != nullptr ? E().form->count : 0;
  SetSpinLong(d, kFnOf, count);
  if (!E().several) {
    // Sequence numbers are stored from 0 and shown from 1, so the object with sequence 4 in a form
    // of five reads "5 of 5". LeaveFunctionPage subtracts the 1 again.
    SetSpinLong(d, kSequence, E().copy.sequence + 1);
    QELSpinSetMaxValue(d, kSequence, 1, &count);
    ShowFieldNameText(d, kFnFieldName);
    ShowFieldTypeText(d, kFnType, D().field);
    SetText(d, kDefaultText, D().defaultStr);
    SetText(d, kBoxName, W()->name);
    SetText(d, kFieldLabelText, LabelText().c_str());
  } else {
    QELToggleControl(d, kSequence, false);
    QELToggleControl(d, kDefaultText, false);
    QELToggleControl(d, kBoxName, false);
    SetText(d, kFieldLabelText, "");
  }
  SetText(d, kFunction, W()->trigger);
  EnableDefaultKinds();
  // Popup entries start at 1 and default kinds one lower, so kind 0 selects entry 1.
  // FunctionPageCommand applies the reverse when an entry is picked.
  ShowPopupChoice(d, kDefaultKind, E().boxDiff & kDiffDefaultKind, D().defaultKind + 1);
  ShowTriState(d, kInvisible, E().boxDiff & kDiffHidden, E().copy.hidden);
}

int FunctionPageCommand(QELWindowRecord* d, int32_t id, LPARAM lparam) {
  if (lparam == kPopupChoiceEvent) {
    if ((id & 0xFF00) != kDefaultKind) return 0;
    QELPopupSetCurrent(d, kDefaultKind, id & 0xFF);
    SetDisplayDefaultKind(&D(), (id & 0xFF) - 1);
    E().boxDiff &= ~kDiffDefaultKind;
    return 1;
  }
  if (id == kInvisible) {
    ClickTriState(d, id, E().boxDiff & kDiffHidden);
    return 1;
  }
  return 0;
}

// For one box, the number and a calculated default are checked before anything is written, so a
// refused page leaves the working copy as it was. Returning 0 keeps the page shown.
int LeaveFunctionPage(QELWindowRecord* d) {
  if (!E().several) {
    int32_t count = E().form != nullptr ? E().form->count : 0;
    int32_t sequence = 0;
    // In a form of five objects 1 to 5 are accepted and stored as 0 to 4; 0, 6 and text that is no
    // number bring the message. An edit without a form has count 0 and accepts no number.
    if (!GetSpinLong(d, kSequence, &sequence) || sequence < 1 || sequence > count) {
      QELErrorWindow(d, kBadObjectNumber, nullptr, nullptr);
      return 0;
    }
    std::string name = GetText(d, kBoxName, kObjNameMax);
    std::string text = GetText(d, kDefaultText, kDefaultStrMax);
    // The default text is an expression only for the calculated kind; for the other kinds it is
    // stored without this check.
    if (D().defaultKind == kDefaultCalc && QValid(text.c_str(), 1) == 0) return 0;
    E().copy.sequence = sequence - 1;
    std::snprintf(W()->name, sizeof W()->name, "%s", name.c_str());
    std::snprintf(D().defaultStr, sizeof D().defaultStr, "%s", text.c_str());
  }
  std::string function = GetText(d, kFunction, kTriggerNameMax);
  // A blank in an undecided function edit means the boxes keep their differing names. When the
  // name was already decided, a blank is a real value and clears the trigger.
  if (!(E().boxDiff & kDiffFunction) || !function.empty()) {
    std::snprintf(W()->trigger, sizeof W()->trigger, "%s", function.c_str());
    E().boxDiff &= ~kDiffFunction;
  }
  UINT state = IsDlgButtonChecked(d->window, kInvisible);
  if (state != BST_INDETERMINATE) {
    E().copy.hidden = state == BST_CHECKED;
    E().boxDiff &= ~kDiffHidden;
  }
  return 1;
}

// --- Non-unique field selection -------------------------------------------

struct Candidates {
  // The list is borrowed from the caller of ChooseNonUniqueField and has to stay alive until the
  // dialog closes.
  const int32_t* fields;
  int32_t count;
  int32_t chosen;
};
// The dialog procedure gets only an event, so its input and result pass through this global. A
// second such dialog opened inside the first would overwrite them.
Candidates g_candidates;

int32_t NonUniqueFieldDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  HWND list = GetDlgItem(d->window, 100);
  switch (e->message) {
    case WM_INITDIALOG:
      for (int32_t i = 0; i < g_candidates.count; ++i) {
        char path[121] = {};
        GetFieldPathText(g_candidates.fields[i], path, sizeof path);
        // Rows are added in candidate order and the row number is later used as the index into
        // fields. The list box must therefore not sort its entries.
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
      }
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      SetFocus(list);
      return 0;
    case WM_COMMAND:
      if (LOWORD(e->wparam) == IDOK) {
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // Without a selected row the list answers -1, and the first candidate, preset by the
        // caller, remains the result.
        if (at >= 0 && at < g_candidates.count) g_candidates.chosen = g_candidates.fields[at];
        QELEndDialog(d, 1);
        return 1;
      }
      if (LOWORD(e->wparam) == IDCANCEL) {
        QELEndDialog(d, 0);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace

void ShowTriState(QELWindowRecord* d, int32_t id, bool undecided, int32_t value) {
  CheckDlgButton(d->window, id, undecided ? BST_INDETERMINATE : value ? BST_CHECKED : BST_UNCHECKED);
}

int32_t ClickTriState(QELWindowRecord* d, int32_t id, bool undecided) {
  UINT state = IsDlgButtonChecked(d->window, id);
  // An undecided property cycles through three states: indeterminate (2) goes to checked (1), then
  // unchecked (0), then back to indeterminate. A decided one just flips between checked and
  // unchecked.
  UINT next = undecided ? (state + 2) % 3 : state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  CheckDlgButton(d->window, id, next);
  return static_cast<int32_t>(next);
}

void ShowPopupChoice(QELWindowRecord* d, int32_t id, bool undecided, int32_t entry) {
  if (undecided) {
    QELPopupSetCurrent(d, id, 0);
    // Entry 0 with an empty visible string makes the popup look blank, so a mixed selection does
    // not appear to share one value.
    QELPopupSetVisibleString(d, id, 0, "");
  } else {
    QELPopupSetCurrent(d, id, entry);
  }
}

int32_t ReadDecimalsSpin(QELWindowRecord* d, int32_t id) {
  std::string text = GetText(d, id, 19);
  int32_t value = 0;
  // The parse result is not checked, since text may be half typed while this runs; LeaveDecimals
  // does the strict check with its message.
  ParseDecimalPlaces(text.c_str(), &value);
  char shown[16] = "";
  FormatAutoInt(value, shown);
  // Text that stands for -1 is replaced by its standard form, but only when it differs. Writing it
  // without that test would raise another change notice each time and never settle.
  if (value == -1 && text != shown) QELSetDlgItemText2(d, id, shown);
  return value;
}

int32_t ChooseColorProperty(QELWindowRecord* d, int32_t popup, int32_t entry, uint32_t* color, uint32_t* bits,
                            uint32_t bit) {
  bool preset = entry >= 1 && entry <= kPenColorEntries;
  // A preset entry counts as a decision even when the color call returns 0. For any other entry a
  // 0 means no color was picked, and the popup goes back to the old color, or to blank if it was
  // undecided.
  bool decided = ChoosePenColorFromPopup(d, popup, entry, color) != 0 || preset;
  if (decided)
    *bits &= ~bit;
  else
    ShowPopupChoice(d, popup, (*bits & bit) != 0, GetPenColorID(*color));
  return decided ? 1 : 0;
}

void EnableDefaultDataKinds(int32_t popup, bool typeUndecided, bool noField, int32_t type) {
  int32_t def = QELPopupFindDef(popup);
  if (typeUndecided) {
    // With differing field types no kind beyond entry 1 is known to fit all the boxes, so entries
    // 2 to 5 are turned off.
    for (int32_t entry = 2; entry <= 5; ++entry) QELPopupDisableItem(def, entry);
    return;
  }
  bool none = noField;
  // Indexed by popup entry. Type 6 opens entry 2; types 9, 10 and 15 open entry 4 and are kept out
  // of entry 3; types 3, 4 and 5 open entry 5, and also entry 3 if their type name is valid. A box
  // without a field gets all four.
  bool allow[6] = {false, true, none || type == 6, none || (DSValidTypeName(type) && type != 15 && type != 10 && type != 9),
                   none || type == 15 || type == 10 || type == 9, none || type == 3 || type == 4 || type == 5};
  for (int32_t entry = 2; entry <= 5; ++entry) {
    if (allow[entry]) {
      QELPopupEnableItem(def, entry);
    } else {
      QELPopupDisableItem(def, entry);
    }
  }
}

// Returns the field picked from the candidates, or -2 for an empty list or a cancelled dialog. The
// first candidate is preset as the answer, matching the row the dialog selects when it opens.
int32_t ChooseNonUniqueField(QELWindowRecord* dialog, const int32_t* candidates, int32_t count) {
  if (count <= 0) return -2;
  g_candidates = Candidates{candidates, count, candidates[0]};
  if (QELDialogBox(dialog, kNonUniqueTemplate, NonUniqueFieldDlgProc) != 1) return -2;
  return g_candidates.chosen;
}

// Fills the controls of one page from the working copy. Since LeaveBoxPage writes the controls
// back on leaving, a page shown later already sees the changes made on an earlier one, such as a
// new field.
void ShowBoxPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kBoxPageField:
      ShowFieldPage(d);
      break;
    case kBoxPageDataLabel:
      ShowDataPage(d);
      break;
    case kBoxPageBorder:
      ShowBorderPage(d);
      break;
    case kBoxPageChem:
      ShowChemPage(d);
      break;
    case kBoxPageFunction:
      ShowFunctionPage(d);
      break;
    case kBoxPageFloating:
      ShowFloatPage(d, BoxFloatPageIds(), W()->floatBlock, &E().floatDiff, D().field, E().several);
      break;
    default:
      break;
  }
}

int BoxPageCommand(QELWindowRecord* d, int32_t page, WPARAM wparam, LPARAM lparam) {
  int32_t id = LOWORD(wparam);
  int32_t code = HIWORD(wparam);
  switch (page) {
    case kBoxPageField:
      if (id == kFieldName && code == EN_CHANGE) {
        FieldTyped(d);
        return 1;
      }
      if (id == kFieldList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        FieldChosen(d);
        // A double click takes the field and then confirms the dialog. The OK command is posted,
        // not sent, so it runs after this notification has been handled and finds the choice
        // recorded by FieldChosen.
        if (code == LBN_DBLCLK) PostMessageA(d->window, WM_COMMAND, IDOK, 0);
        return 1;
      }
      return 0;
    case kBoxPageDataLabel:
      return DataPageCommand(d, id, code, lparam);
    case kBoxPageBorder:
      return BorderPageCommand(d, id, lparam);
    case kBoxPageChem:
      return ChemDisplayPageCommand(d, BoxChemPageIds(), &W()->structure, &E().chemDiff, id, lparam);
    case kBoxPageFunction:
      return FunctionPageCommand(d, id, lparam);
    case kBoxPageFloating:
      return FloatPageCommand(d, BoxFloatPageIds(), W()->floatBlock, &E().floatDiff, wparam);
    default:
      return 0;
  }
}

// Reads a page back into the working copy. A result of 0 means the input was refused and the page
// must stay; an unknown page has nothing to read and may be left.
int LeaveBoxPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kBoxPageField:
      return LeaveFieldPage(d);
    case kBoxPageDataLabel:
      return LeaveDataPage(d);
    case kBoxPageBorder:
      return LeaveBorderPage(d);
    case kBoxPageChem:
      return LeaveChemDisplayPage(d, BoxChemPageIds(), &W()->structure, &E().chemDiff);
    case kBoxPageFunction:
      return LeaveFunctionPage(d);
    case kBoxPageFloating:
      return LeaveFloatPage(d, BoxFloatPageIds(), W()->floatBlock, &E().floatDiff);
    default:
      return 1;
  }
}
