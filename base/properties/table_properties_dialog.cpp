// The Table Properties dialog: one table, some of its columns, or several
// tables, edited through a copy of the first table and a working column.
// Column edits change only the copy; it takes the table's place after OK.
#include "base/browse/record_display.h"
#include "base/browse/table_browse_rows.h"
#include "base/forms/table_rows.h"
#include "base/properties/box_navigation.h"
#include "base/definition/field_trees.h"
#include "base/properties/box_pages.h"
#include "base/properties/field_lookup.h"
#include "core/controls/tree_lists.h"
#include "core/memory/small_alloc.h"
#include "base/properties/property_differences.h"
#include "base/properties/table_column_pages.h"
#include "base/properties/table_properties.h"
#include "base/shell/form_window_stack.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/dialog_values.h"
#include "base/settings/pen_tables.h"
#include "base/settings/popup_lists.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/settings_store.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTableTemplate = 4503;
constexpr int32_t kNext = 1003, kPrevious = 1004;
// These numbers are tab positions and also index kPageTemplates, so both must keep the same order.
constexpr int32_t kPageField = 0, kPageData = 1, kPageBorder = 2, kPageChem = 3, kPageFunction = 4, kPageFloat = 5;
constexpr int32_t kPageTemplates[6] = {4568, 4569, 4595, 4596, 4597, 4604};
constexpr int32_t kNoRoom = 5004;
constexpr int32_t kBadDecimals = 5604;

// Field Name page.
constexpr int32_t kTree = 110, kColumns = 111, kKindText = 112, kAdd = 113, kDelete = 114, kReplace = 115;
constexpr int32_t kType = 119, kLabel = 120, kRepeats = 230, kUp = 163, kDown = 162;
// Border/Pattern page.
constexpr int32_t kTop = 223, kLeft = 224, kRight = 225, kBottom = 226, kDividers = 227, kRows = 228, kHeader = 229;
// Popup ids leave their low byte zero, because a popup event adds the chosen entry there. A new
// popup needs an id that is a multiple of 256.
constexpr int32_t kBorderWidth = 12544, kBorderColor = 12288, kBorderStyle = 12800;
constexpr int32_t kHeaderWidth = 11008, kHeaderColor = 10752, kHeaderStyle = 11264;
constexpr int32_t kRowWidth = 11776, kRowColor = 11520, kRowStyle = 12032;
constexpr int32_t kFillColor = 28416, kFillPattern = 28672;

// The state all pages share. An edit function fills it from the selected tables, the pages read
// and change it, and after OK its values are written to the form. While haveCopy is set the copy
// stays locked, apart from short stretches where a called function needs it unlocked.
TableEdit g_edit;
// A column selected whole: its divider, label and data.
constexpr uint32_t kColumnSelection = kColumnPartSelected | kColumnLabelSelected | kColumnDataSelected |
                                      kColumnDividerSelected;
// Reset leaves this alone, so the next dialog can open on the page used last.
int32_t g_lastTab = 0;
// Field numbers by position in the field tree, rebuilt whenever the Field Name page is shown.
std::vector<int32_t> g_fields;

// Reads the pointer from the copy at each call. Code that unlocks the copy must not go on using a
// table or column pointer it took earlier.
TableRecord* T() { return g_edit.copy.table; }
int32_t Count() { return T() != nullptr ? T()->columnCount : 0; }
bool Scope(int32_t bits) { return (g_edit.scope & bits) != 0; }
bool IsGraphic(int32_t type) { return type == 9 || type == 10 || type == 15; }
// Either source is enough: the kinds collected from the edited columns, or the count that adding
// and replacing columns keeps up to date.
bool GraphicKinds() {
  return (g_edit.kinds & (kKindStructure | kKindReaction | kKindSketch)) != 0 || g_edit.graphicCount > 0;
}
bool ReactionKinds() { return (g_edit.kinds & kKindReaction) != 0 || g_edit.reactionCount > 0; }

// Gives an empty text for a missing label or an index out of range. The buffer is as large as the
// one StoreColumnLabel reads the edit into, so its comparison has equal room on both sides.
std::string ColumnLabelText(int32_t c) {
  char text[120] = {};
  if (c >= 0 && c < Count() && TableColumn(T(), c)->label) QELEditTextToStr(TableColumn(T(), c)->label, text, sizeof text);
  return text;
}

// The label edit replaces the current column's label when it differs,
// keeping its style (or the form default's label font).
void StoreColumnLabel(QELWindowRecord* d, int32_t control) {
  int32_t c = g_edit.current;
  // The pages disable the label edit when it does not speak for one column, and its text must not
  // reach the current column then.
  if (c < 0 || c >= Count() || !IsWindowEnabled(GetDlgItem(d->window, control))) return;
  char typed[120] = {};
  QELGetDlgItemText2(d, control, typed, sizeof typed);
  // An unchanged text leaves the label alone, so visiting a page does not rebuild it.
  if (ColumnLabelText(c) == typed) return;
  ColumnRecord* column = TableColumn(T(), c);
  char face[32] = {};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  if (column->label) {
    // The style has to be read before the label is deleted. The handle is cleared because the
    // return for an empty text would otherwise leave a deleted label in the column.
    QELEditTextGetStyleFromHdl(column->label, face, &size, &mask, &style);
    QELEditTextDelete(column->label);
    column->label = 0;
  } else if (FormDefaults* defaults = GetFormDefaults()) {
    std::snprintf(face, sizeof face, "%s", defaults->labelFont.face);
    size = defaults->labelFont.size;
    mask = static_cast<uint8_t>(defaults->labelFont.styleMask);
    style = static_cast<uint8_t>(defaults->labelFont.style);
  }
  // Clearing the edit removes the label altogether.
  if (typed[0] == '\0') return;
  RECT rect{0, 0, column->width, 0};
  column->label = QELEditTextFromStr(typed, &rect, 0x8400 | AlignToEditTextFlags(static_cast<uint32_t>(column->labelAlign)), 0);
  if (column->label) QELEditTextRestyleFromHdl(column->label, face, size, mask, style);
}

// Brings the tabs, buttons, label and list selection in line with the shared state. It runs after
// every change to the columns or to the current one.
void UpdateColumnControls(QELWindowRecord* d) {
  int32_t n = Count();
  QELEnableTab(d, kPageChem, GraphicKinds());
  QELEnableTab(d, kPageFloat, ReactionKinds() && g_edit.mode == 0);
  // The working column floats boxes only while a reaction is among them.
  if (g_edit.haveColumn) {
    bool reaction = (g_edit.kinds & kKindReaction) != 0;
    // The block is created here and freed here again once the reaction kind is gone, so adding or
    // deleting a reaction column is followed by this call.
    if (reaction && g_edit.column.floatBlock == 0) g_edit.column.floatBlock = NewFloatingBlock();
    if (!reaction && g_edit.column.floatBlock != 0) {
      FreeFloatingBlock(g_edit.column.floatBlock);
      g_edit.column.floatBlock = 0;
    }
  }
  // Adding and deleting need the whole table as scope. Replacing is also open to a single column,
  // and reordering needs at least two columns to have any effect.
  EnableWindow(GetDlgItem(d->window, kAdd), Scope(kScopeTable));
  EnableWindow(GetDlgItem(d->window, kDelete), Scope(kScopeTable) && n > 0);
  EnableWindow(GetDlgItem(d->window, kReplace), Scope(kScopeTable | kScopeOneColumn) && n > 0);
  EnableWindow(GetDlgItem(d->window, kUp), Scope(kScopeTable | kScopeOneColumn) && n > 1);
  EnableWindow(GetDlgItem(d->window, kDown), Scope(kScopeTable | kScopeOneColumn) && n > 1);
  char kind[64] = {};
  GetTableKindName(&g_edit.copy, kind, sizeof kind);
  QELSetDlgItemText2(d, kKindText, kind);
  // This overwrites what was typed, so callers that change the columns or the current one store
  // the label first where the typed text has to survive.
  QELSetDlgItemText2(d, kLabel, ColumnLabelText(g_edit.current).c_str());
  // After the last column is deleted the current index is -1, which clears the list's selection.
  SendMessageA(GetDlgItem(d->window, kColumns), LB_SETCURSEL, static_cast<WPARAM>(g_edit.current), 0);
}

// Lists the columns in order, so that a list position is a column index. Emptying the list drops
// its selection, which UpdateColumnControls then sets again.
void FillColumnList(QELWindowRecord* d) {
  HWND list = GetDlgItem(d->window, kColumns);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int32_t c = 0; c < Count(); ++c) {
    char path[130] = {};
    GetFieldPathText(TableColumn(T(), c)->display.field, path, sizeof path);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
  }
}

// The reorder buttons show arrows, pictures of the program's resources
// with the buttons' ids, loaded once.
void ShowReorderPictures(QELWindowRecord* d) {
  static const HBITMAP pictures[2] = {LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(kUp)),
                                      LoadBitmapA(QELGetResourceModule(), MAKEINTRESOURCE(kDown))};
  const int32_t ids[2] = {kUp, kDown};
  for (int32_t i = 0; i < 2; ++i) {
    HWND button = GetDlgItem(d->window, ids[i]);
    // A picture that did not load leaves its button as the template made it.
    if (button == 0 || pictures[i] == 0) continue;
    SetWindowLongA(button, GWL_STYLE, GetWindowLongA(button, GWL_STYLE) | BS_BITMAP);
    SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(pictures[i]));
  }
}

void ShowFieldPage(QELWindowRecord* d) {
  ShowReorderPictures(d);
  QELTreeViewClearList(d, kTree);
  int32_t* map = BuildFieldTreeWithNone(d, kTree, 0, kSubtreeAll, 1);
  // The returned map is copied and then freed here. A null map gives an empty list, and TreeField
  // then reports no selection.
  g_fields.assign(map, map + (map != nullptr ? FieldMapCount() : 0));
  if (map != nullptr) qelfree(map);
  if (!g_fields.empty()) QELTreeViewSetCurrent(d, kTree, 0);
  FillColumnList(d);
  // Label, Replace and the reorder buttons work on the current column, so the first one is taken
  // when none was chosen.
  if (Count() > 0 && g_edit.current < 0) g_edit.current = 0;
  // Several columns have no common label. Disabling the edit also keeps StoreColumnLabel from
  // writing on this page.
  if (Scope(kScopeSomeColumns)) QELToggleControl(d, kLabel, false);
  CheckDlgButton(d->window, kRepeats, T()->repeats ? BST_CHECKED : BST_UNCHECKED);
  QELToggleControl(d, kRepeats, Scope(kScopeTable));
  UpdateColumnControls(d);
}

// Answers -2 when nothing usable is selected. That must stay distinct from -1, which is an entry
// of its own that Add and Replace accept.
int32_t TreeField(QELWindowRecord* d) {
  LPARAM at = QELTreeViewGetCurrent(d, kTree);
  return at >= 0 && static_cast<size_t>(at) < g_fields.size() ? g_fields[static_cast<size_t>(at)] : -2;
}

// Counts the graphic and reaction columns again from the copy. Deleting or replacing a column
// needs this, because the running tally can only grow.
void Recount() {
  g_edit.graphicCount = g_edit.reactionCount = 0;
  for (int32_t c = 0; c < Count(); ++c) {
    int32_t type = TableColumn(T(), c)->display.fieldType;
    if (IsGraphic(type)) ++g_edit.graphicCount;
    if (type == 10) ++g_edit.reactionCount;
  }
  // Without a graphic column nothing is left for Chem Display: the
  // structure kind goes with the sketch kind.
  if (g_edit.graphicCount == 0) {
    RemoveFieldKind(15, &g_edit.kinds);
    RemoveFieldKind(9, &g_edit.kinds);
  }
  // Without the reaction kind, the next UpdateColumnControls frees the working column's floating
  // block and may close the page for it.
  if (g_edit.reactionCount == 0) RemoveFieldKind(10, &g_edit.kinds);
}

// Handles the Field Name page's controls and returns 1 for those it knows, even when the command
// had nothing to do. Changes to columns go into the copy at once, so Cancel can still drop them
// all.
int FieldPageCommand(QELWindowRecord* d, int32_t id, int32_t code) {
  switch (id) {
    case kTree:
      if (code == LBN_SELCHANGE) {
        int32_t field = TreeField(d);
        QELSetDlgItemText2(d, kType, field < 0 ? "" : DSGetTypeName(DSGetFieldType(field)));
      }
      // A double click adds the field, as Add does, where Add may.
      if (code == LBN_DBLCLK && Scope(kScopeTable)) return FieldPageCommand(d, kAdd, 0);
      return 1;
    case kAdd: {
      int32_t field = TreeField(d);
      if (field == -2) return 1;
      // The label goes to the current column before the selection moves to a new one and the edit
      // is refilled.
      StoreColumnLabel(d, kLabel);
      // AddFieldColumns locks the copy for itself. The dialog's lock is released around it and
      // taken again, because T() is used right afterwards.
      UnlockFormObj(&g_edit.copy);
      int32_t added = AddFieldColumns(g_edit, &g_edit.copy, field);
      LockFormObj(&g_edit.copy);
      // Columns inserted before the failure remain in the copy, and the list below is refilled in
      // either case.
      if (added < 0) QELErrorWindow(d, kNoRoom, nullptr, nullptr);
      if (added > 0) g_edit.current = Count() - 1;
      FillColumnList(d);
      UpdateColumnControls(d);
      return 1;
    }
    case kDelete: {
      if (g_edit.current < 0 || g_edit.current >= Count()) return 1;
      UnlockFormObj(&g_edit.copy);
      DeleteTableColumn(&g_edit.copy, g_edit.current);
      LockFormObj(&g_edit.copy);
      // Deleting the last of 4 columns moves the current index from 3 to 2; deleting the only
      // column leaves -1.
      if (g_edit.current >= Count()) g_edit.current = Count() - 1;
      Recount();
      FillColumnList(d);
      UpdateColumnControls(d);
      return 1;
    }
    case kReplace: {
      int32_t field = TreeField(d);
      int32_t c = g_edit.current;
      if (c < 0 || c >= Count() || field == -2) return 1;
      // A parent stands for several fields, so it cannot take the place of one column.
      if (field >= 0 && DSIsParentType(field)) return 1;
      for (int32_t other = 0; other < Count(); ++other) {
        // A field may appear in one column only, while -1 may repeat. With the column's own field
        // chosen again there is nothing to replace.
        if (TableColumn(T(), other)->display.field == field && (field != -1 || other == c)) return 1;
      }
      ColumnRecord* column = TableColumn(T(), c);
      SetColumnFieldDisplay(column, field);
      // The old block belonged to the previous field. The new type, set just above, decides
      // whether a fresh one is needed.
      if (column->floatBlock) FreeFloatingBlock(column->floatBlock);
      column->floatBlock = column->display.fieldType == 10 ? NewFloatingBlock() : 0;
      // Recount only removes kinds, so the new field's kind must be added before it runs.
      AddFieldKind(column->display.fieldType, &g_edit.kinds);
      // Another field may lie under another parent: the kind follows.
      CalcTableKind(&g_edit.copy);
      Recount();
      FillColumnList(d);
      UpdateColumnControls(d);
      char name[64] = {};
      GetFieldNameText(field, name, sizeof name);
      // UpdateColumnControls has just shown the old label. The new field's name replaces it in the
      // edit and becomes the column's label when the page is next stored.
      QELSetDlgItemText2(d, kLabel, name);
      return 1;
    }
    case kUp:
    case kDown: {
      int32_t c = g_edit.current;
      int32_t step = id == kUp ? -1 : 1;
      // Moving does not wrap: Up on column 0 would give -1 and is ignored, as is Down on the last
      // column.
      if (c < 0 || c + step < 0 || c + step >= Count()) return 1;
      StoreColumnLabel(d, kLabel);
      UnlockFormObj(&g_edit.copy);
      MoveTableColumn(&g_edit.copy, c, step);
      LockFormObj(&g_edit.copy);
      // The selection follows the moved column, so pressing the button again moves the same one
      // on.
      g_edit.current = c + step;
      FillColumnList(d);
      UpdateColumnControls(d);
      return 1;
    }
    case kColumns:
      if (code != LBN_SELCHANGE) return 1;
      // In the other scopes the current column is fixed; a click in the list is undone by
      // UpdateColumnControls, which selects the current one again.
      if (Scope(kScopeTable)) {
        // The text belongs to the column being left, so it is stored before the current index
        // changes.
        StoreColumnLabel(d, kLabel);
        g_edit.current = static_cast<int32_t>(SendMessageA(GetDlgItem(d->window, kColumns), LB_GETCURSEL, 0, 0));
      }
      UpdateColumnControls(d);
      return 1;
    case kRepeats:
      // Only the box changes here; the copy takes its value in LeaveFieldPage.
      CheckDlgButton(d->window, kRepeats, IsDlgButtonChecked(d->window, kRepeats) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      return 1;
    default:
      return 0;
  }
}

int LeaveFieldPage(QELWindowRecord* d) {
  StoreColumnLabel(d, kLabel);
  if (Scope(kScopeTable)) {
    T()->repeats = IsDlgButtonChecked(d->window, kRepeats) == BST_CHECKED;
    // Columns may have been added or deleted on this page. A table left with one column gains the
    // one-column bit, so ChooseColumnLabelFont works on that column's own label, and a table with
    // more loses it.
    g_edit.scope = Count() == 1 ? (g_edit.scope | kScopeOneColumn) : (g_edit.scope & ~kScopeOneColumn);
  }
  return 1;
}

// --- Border/Pattern of the table ---------------------------------------

struct SideCheck {
  int32_t control;
  uint32_t bit;
  int32_t hidden;
};
constexpr SideCheck kSides[] = {{kTop, kTDiffTop, 1}, {kRight, kTDiffRight, 2}, {kBottom, kTDiffBottom, 4}, {kLeft, kTDiffLeft, 8}};

// The header bar and row divider boxes open their line popups while they
// are checked or grey, and close them while they are unchecked.
void EnableLinePopups(QELWindowRecord* d) {
  bool header = IsDlgButtonChecked(d->window, kHeader) != BST_UNCHECKED;
  bool rows = IsDlgButtonChecked(d->window, kRows) != BST_UNCHECKED;
  for (int32_t id : {kHeaderWidth, kHeaderStyle, kHeaderColor}) QELToggleControl(d, id, header);
  for (int32_t id : {kRowWidth, kRowStyle, kRowColor}) QELToggleControl(d, id, rows);
}

void ShowBorderPage(QELWindowRecord* d) {
  uint32_t b = g_edit.tableDiff;
  bool tables = Scope(kScopeTable | kScopeTables);
  for (const SideCheck& s : kSides) {
    // Turns the stored meaning round: a sides value of 4 shows only Bottom unchecked.
    ShowTriState(d, s.control, b & s.bit, !(T()->sides & s.hidden));
    QELToggleControl(d, s.control, tables);
  }
  ShowTriState(d, kRows, b & kTDiffRowDividers, T()->rowDividers);
  ShowTriState(d, kHeader, b & kTDiffHeaderBar, T()->showHeader);
  if (tables) {
    // State 2 shows grey even for a single table, where no difference bit was set but the columns
    // disagree among themselves.
    ShowTriState(d, kDividers, (b & kTDiffColumnDividers) || T()->dividerState == 2, T()->dividerState);
  } else {
    // Columns only: the box speaks for the edited columns' own dividers.
    ShowTriState(d, kDividers, (g_edit.columnDiff & kCDiffDivider) != 0, (g_edit.column.flags & kColumnDivider) != 0);
  }
  ShowPopupChoice(d, kBorderWidth, b & kTDiffBorderWidth, GetPenWidthID(g_edit.copy.penWidth));
  ShowPopupChoice(d, kBorderStyle, b & kTDiffBorderStyle, GetPenStyleID(g_edit.copy.penStyle));
  ShowPopupChoice(d, kBorderColor, b & kTDiffBorderColor, GetPenColorID(g_edit.copy.penColor));
  ShowPopupChoice(d, kHeaderWidth, b & kTDiffHeaderLineWidth, GetPenWidthID(T()->headerWidth));
  ShowPopupChoice(d, kHeaderStyle, b & kTDiffHeaderLineStyle, GetPenStyleID(T()->headerStyle));
  ShowPopupChoice(d, kHeaderColor, b & kTDiffHeaderLineColor, GetPenColorID(T()->headerColor));
  ShowPopupChoice(d, kRowWidth, b & kTDiffRowWidth, GetPenWidthID(T()->dataWidth));
  ShowPopupChoice(d, kRowStyle, b & kTDiffRowStyle, GetPenStyleID(T()->dataStyle));
  ShowPopupChoice(d, kRowColor, b & kTDiffRowColor, GetPenColorID(T()->dataColor));
  for (int32_t id : {kRows, kHeader, kBorderWidth, kBorderStyle, kBorderColor, kHeaderWidth, kHeaderStyle,
                     kHeaderColor, kRowWidth, kRowStyle, kRowColor}) {
    QELToggleControl(d, id, tables);
  }
  // Must follow the loop above, which would open the line popups again even where their box is
  // unchecked.
  if (tables) EnableLinePopups(d);
  if (g_edit.haveColumn) {
    uint32_t c = g_edit.columnDiff;
    ShowPopupChoice(d, kFillColor, c & kDiffFillColor, GetPenColorID(g_edit.column.patternColor));
    ShowPopupChoice(d, kFillPattern, c & kDiffFillPattern, PopupEntryOfValue(PatternValues(), g_edit.column.patternIndex));
  }
}

// Popup choices go into the copy or the working column at once. Check boxes change only on screen
// until LeaveBorderPage reads them.
int BorderPageCommand(QELWindowRecord* d, int32_t id, LPARAM lparam) {
  uint32_t& b = g_edit.tableDiff;
  if (lparam == kPopupChoiceEvent) {
    // The high byte names the popup and the low byte the entry: 12547 is popup 12544, Border
    // Width, with entry 3.
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    switch (popup) {
      case kBorderColor:
        ChooseColorProperty(d, popup, entry, &g_edit.copy.penColor, &b, kTDiffBorderColor);
        return 1;
      case kHeaderColor:
        ChooseColorProperty(d, popup, entry, &T()->headerColor, &b, kTDiffHeaderLineColor);
        return 1;
      case kRowColor:
        ChooseColorProperty(d, popup, entry, &T()->dataColor, &b, kTDiffRowColor);
        return 1;
      case kFillColor:
        ChooseColorProperty(d, popup, entry, &g_edit.column.patternColor, &g_edit.columnDiff, kDiffFillColor);
        return 1;
      default:
        break;
    }
    QELPopupSetCurrent(d, popup, entry);
    switch (popup) {
      // The value alone is not enough: while the difference bit is set, ApplyTableProperties skips
      // the property. That holds for the choices below as well.
      case kBorderWidth: g_edit.copy.penWidth = GetPenWidth(entry); b &= ~kTDiffBorderWidth; return 1;
      case kBorderStyle: g_edit.copy.penStyle = GetPenStyle(entry); b &= ~kTDiffBorderStyle; return 1;
      case kHeaderWidth: T()->headerWidth = GetPenWidth(entry); b &= ~kTDiffHeaderLineWidth; return 1;
      case kHeaderStyle: T()->headerStyle = GetPenStyle(entry); b &= ~kTDiffHeaderLineStyle; return 1;
      case kRowWidth: T()->dataWidth = GetPenWidth(entry); b &= ~kTDiffRowWidth; return 1;
      case kRowStyle: T()->dataStyle = GetPenStyle(entry); b &= ~kTDiffRowStyle; return 1;
      case kFillPattern:
        g_edit.column.patternIndex = PopupValueOfEntry(PatternValues(), entry);
        g_edit.columnDiff &= ~kDiffFillPattern;
        return 1;
      default:
        return 0;
    }
  }
  for (const SideCheck& s : kSides) {
    if (s.control == id) {
      ClickTriState(d, id, b & s.bit);
      return 1;
    }
  }
  if (id == kRows) ClickTriState(d, id, b & kTDiffRowDividers);
  if (id == kHeader) ClickTriState(d, id, b & kTDiffHeaderBar);
  if (id == kRows || id == kHeader) EnableLinePopups(d);
  if (id == kDividers) ClickTriState(d, id, b & kTDiffColumnDividers);
  return id == kRows || id == kHeader || id == kDividers;
}

// Reads the boxes back into the copy and the working column. A grey box is passed over, which
// keeps its difference bit and so every table's own setting. The page can be left in any case.
int LeaveBorderPage(QELWindowRecord* d) {
  uint32_t& b = g_edit.tableDiff;
  auto state = [d](int32_t id) { return IsDlgButtonChecked(d->window, id); };
  if (Scope(kScopeTable | kScopeTables)) {
    for (const SideCheck& s : kSides) {
      if (state(s.control) == BST_INDETERMINATE) continue;
      b &= ~s.bit;
      // With sides 5, checking Top gives 5 & ~1 = 4, and only the bottom stays hidden.
      T()->sides = state(s.control) == BST_CHECKED ? (T()->sides & ~s.hidden) : (T()->sides | s.hidden);
    }
    if (state(kDividers) != BST_INDETERMINATE) {
      // The state becomes 0 or 1 here, so ApplyTableProperties will no longer take it for mixed.
      T()->dividerState = state(kDividers) == BST_CHECKED;
      b &= ~kTDiffColumnDividers;
    }
    if (state(kRows) != BST_INDETERMINATE) {
      T()->rowDividers = state(kRows) == BST_CHECKED;
      b &= ~kTDiffRowDividers;
    }
    if (state(kHeader) != BST_INDETERMINATE) {
      T()->showHeader = state(kHeader) == BST_CHECKED;
      b &= ~kTDiffHeaderBar;
    }
  }
  // The working column takes the same answer even when whole tables are edited.
  // ApplyColumnProperties runs after the table's settings and would otherwise put the old divider
  // back on each column.
  if (g_edit.haveColumn && state(kDividers) != BST_INDETERMINATE) {
    g_edit.column.flags = state(kDividers) == BST_CHECKED ? (g_edit.column.flags | kColumnDivider)
                                                         : (g_edit.column.flags & ~kColumnDivider);
    g_edit.columnDiff &= ~kCDiffDivider;
  }
  return 1;
}

// --- Data/Label of the columns -------------------------------------------

constexpr int32_t kColLabel = 510, kColLabelFont = 511, kColSci = 512, kColDataFont = 513;
constexpr int32_t kColFieldName = 514, kColFieldType = 515, kColDecimals = 10028;
constexpr int32_t kColLabelAlign = 26880, kColLabelColor = 27136, kColDataAlign = 27392, kColDataColor = 27648;
constexpr int32_t kColTextFormat = 27904;

FieldDisplay& CD() { return g_edit.column.display; }

// The kinds gather over the edited columns, so a single numeric one among them opens the number
// controls.
bool ColumnsNumeric() { return (g_edit.kinds & (kKindInteger | kKindReal | kKindRange)) != 0; }

// Decimals are open for real and range kinds, and for integers only while Scientific is checked or
// grey. Without a numeric column the text is emptied, and LeaveColumnDataPage passes over the
// disabled box.
void EnableColumnNumeric(QELWindowRecord* d) {
  bool numeric = ColumnsNumeric();
  QELToggleControl(d, kColSci, numeric);
  if (!numeric) {
    QELSetDlgItemText2(d, kColDecimals, "");
    QELToggleControl(d, kColDecimals, false);
    return;
  }
  bool sci = IsDlgButtonChecked(d->window, kColSci) != BST_UNCHECKED;
  QELToggleControl(d, kColDecimals, (g_edit.kinds & (kKindReal | kKindRange)) != 0 || sci);
}

void ShowColumnDataPage(QELWindowRecord* d) {
  uint32_t b = g_edit.columnDiff;
  // LeaveFieldPage can add the one-column bit to the table's scope, so the table bit has to be
  // ruled out separately.
  bool one = Scope(kScopeOneColumn) && !Scope(kScopeTable);
  if (one) {
    char name[64] = {};
    GetFieldNameText(CD().field, name, sizeof name);
    QELSetDlgItemText2(d, kColFieldName, name);
    QELSetDlgItemText2(d, kColFieldType, CD().field < 0 ? "" : DSGetTypeName(DSGetFieldType(CD().field)));
    QELSetDlgItemText2(d, kColLabel, ColumnLabelText(g_edit.current).c_str());
    if (DSGraphicType(CD().field)) QELToggleControl(d, kColDataFont, false);
  } else {
    // With the edit disabled, StoreColumnLabel leaves the labels alone when this page is left.
    QELToggleControl(d, kColLabel, false);
  }
  const ColumnRecord& c = g_edit.column;
  ShowPopupChoice(d, kColLabelColor, b & kDiffLabelColor, GetPenColorID(c.labelColor));
  ShowPopupChoice(d, kColLabelAlign, b & kDiffLabelAlign, PopupEntryOfValue(AlignmentValues(), c.labelAlign));
  ShowPopupChoice(d, kColDataColor, b & kDiffDataColor, GetPenColorID(CD().dataColor));
  ShowPopupChoice(d, kColDataAlign, b & kDiffDataAlign, PopupEntryOfValue(AlignmentValues(), CD().dataAlign));
  ShowPopupChoice(d, kColTextFormat, b & kDiffTextFormat, PopupEntryOfValue(TextFormatValues(), CD().textFormat));
  ShowTriState(d, kColSci, b & kDiffScientific, CD().scientific);
  // An empty box stands for columns that differ, -1 is shown as Auto, and other values appear as
  // numbers.
  if (b & kDiffDecimals) {
    QELSetDlgItemText2(d, kColDecimals, "");
  } else if (CD().decimals == -1) {
    QELSetDlgItemText2(d, kColDecimals, "Auto");
  } else {
    SetSpinLong(d, kColDecimals, CD().decimals);
  }
  // Comes after the Scientific box has been set, because its state decides whether the decimals
  // are open.
  EnableColumnNumeric(d);
}

// The label font of the edited columns: one column's own label decides it;
// otherwise, until something set it, the form defaults' label font. The
// parts the columns differ in are offered blank.
void ChooseColumnLabelFont(QELWindowRecord* d) {
  // A label just typed has to exist before its font can be read and changed below.
  StoreColumnLabel(d, kColLabel);
  ColumnLabelFont& font = g_edit.labelFont;
  uint32_t& b = g_edit.columnDiff;
  ColumnRecord* label = nullptr;
  if (Scope(kScopeOneColumn) && g_edit.current >= 0 && g_edit.current < Count()) {
    label = TableColumn(T(), g_edit.current);
    // A column without a label has no font to offer, so the shared font record is used instead.
    if (!label->label) label = nullptr;
  }
  if (label != nullptr) {
    QELEditTextGetStyleFromHdl(label->label, font.face, &font.size, &font.mask, &font.style);
    font.face[sizeof font.face - 1] = '\0';
  } else if (LabelFontUnset(font)) {
    if (FormDefaults* defaults = GetFormDefaults()) {
      std::snprintf(font.face, sizeof font.face, "%s", defaults->labelFont.face);
      font.size = defaults->labelFont.size;
      font.mask = static_cast<uint8_t>(defaults->labelFont.styleMask);
      font.style = static_cast<uint8_t>(defaults->labelFont.style);
    }
  }
  QELFontDlgInfo info{};
  if (!(b & kDiffLabelFace)) std::snprintf(info.face, sizeof info.face, "%s", font.face);
  // Face, size and style that differ are handed over as an empty name, -1 and an empty mask, the
  // same marks by which the result tells what the user left alone.
  info.size = (b & kDiffLabelSize) ? -1 : font.size;
  if (!(b & kDiffLabelStyle)) {
    info.mask = font.mask;
    info.style = font.style;
  }
  info.multiple = (b & (kDiffLabelFace | kDiffLabelSize | kDiffLabelStyle)) != 0;
  // Cancel leaves the difference bits and the label untouched; so far at most the font record was
  // filled.
  if (QELSelectFontDialog(d, &info, kQELFontGroupAll) != 1) return;
  // Each part is taken only if the dialog returned a value for it. A face can thus be chosen for
  // all columns while their sizes stay different.
  if (info.face[0] != '\0') {
    std::snprintf(font.face, sizeof font.face, "%.31s", info.face);
    b &= ~kDiffLabelFace;
  }
  if (info.size != -1) {
    font.size = info.size;
    b &= ~kDiffLabelSize;
  }
  if (info.mask != 0) {
    font.mask = static_cast<uint8_t>(info.mask);
    font.style = static_cast<uint8_t>(info.style);
    b &= ~kDiffLabelStyle;
  }
  if (label != nullptr) {
    // A single column's label in the copy changes at once. With several columns the font waits in
    // the record until ApplyColumnProperties.
    QELEditTextRestyleFromHdl(label->label, info.face, info.size, static_cast<uint8_t>(info.mask),
                              static_cast<uint8_t>(info.style));
  }
}

// Handles the Data/Label page. Choices go into the working column and clear their difference bit;
// the columns themselves change only in ApplyColumnProperties.
int ColumnDataCommand(QELWindowRecord* d, int32_t id, int32_t code, LPARAM lparam) {
  uint32_t& b = g_edit.columnDiff;
  ColumnRecord& c = g_edit.column;
  if (lparam == kPopupChoiceEvent) {
    int32_t popup = id & 0xFF00, entry = id & 0xFF;
    switch (popup) {
      case kColLabelColor:
        ChooseColorProperty(d, popup, entry, &c.labelColor, &b, kDiffLabelColor);
        return 1;
      case kColDataColor:
        ChooseColorProperty(d, popup, entry, &CD().dataColor, &b, kDiffDataColor);
        return 1;
      default:
        break;
    }
    QELPopupSetCurrent(d, popup, entry);
    switch (popup) {
      case kColLabelAlign: c.labelAlign = PopupValueOfEntry(AlignmentValues(), entry); b &= ~kDiffLabelAlign; return 1;
      case kColDataAlign: CD().dataAlign = PopupValueOfEntry(AlignmentValues(), entry); b &= ~kDiffDataAlign; return 1;
      case kColTextFormat: CD().textFormat = PopupValueOfEntry(TextFormatValues(), entry); b &= ~kDiffTextFormat; return 1;
      default:
        return 0;
    }
  }
  switch (id) {
    case kColSci:
      ClickTriState(d, kColSci, b & kDiffScientific);
      EnableColumnNumeric(d);
      return 1;
    case kColLabelFont:
      ChooseColumnLabelFont(d);
      return 1;
    case kColDataFont: {
      QELFontDlgInfo info{};
      FillDataFontInfo(&CD(), b, &info);
      if (QELSelectFontDialog(d, &info, kQELFontGroupAll) == 1) TakeDataFontInfo(&CD(), &info, &b);
      return 1;
    }
    case kColDecimals:
      // While the columns differ in decimals, typing is not read here, and LeaveColumnDataPage
      // judges the finished text.
      if (code == EN_CHANGE && !(b & kDiffDecimals)) CD().decimals = ReadDecimalsSpin(d, kColDecimals);
      return 1;
    default:
      return 0;
  }
}

// Returns 0 when the decimals cannot be read. That keeps the user on the page and also stops OK,
// Next and Previous.
int LeaveColumnDataPage(QELWindowRecord* d) {
  StoreColumnLabel(d, kColLabel);
  uint32_t& b = g_edit.columnDiff;
  if (IsWindowEnabled(GetDlgItem(d->window, kColSci))) {
    UINT state = IsDlgButtonChecked(d->window, kColSci);
    if (state != BST_INDETERMINATE) {
      CD().scientific = state == BST_CHECKED;
      b &= ~kDiffScientific;
    }
  }
  if (!IsWindowEnabled(GetDlgItem(d->window, kColDecimals))) return 1;
  char text[20] = {};
  QELGetDlgItemText2(d, kColDecimals, text, sizeof text);
  if (b & kDiffDecimals) {
    // A box still blank means the user chose nothing, so each column keeps its decimals. Any other
    // text decides them for all the edited columns.
    if (text[0] == '\0' || std::string(text) == " ") return 1;
    b &= ~kDiffDecimals;
  }
  int32_t value = 0;
  if (!ParseDecimalPlaces(text, &value)) {
    QELErrorWindow(d, kBadDecimals, nullptr, nullptr);
    return 0;
  }
  CD().decimals = value;
  return 1;
}

// --- The dialog ---------------------------------------------------------

int32_t Tab(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

// Fills the page from the shared state each time it appears, so a change made on one page reaches
// another only through that state.
void ShowPage(QELWindowRecord* d) {
  g_lastTab = Tab(d);
  if (g_lastTab == kPageField) ShowFieldPage(d);
  if (g_lastTab == kPageData) ShowColumnDataPage(d);
  if (g_lastTab == kPageBorder) ShowBorderPage(d);
  if (g_lastTab == kPageChem) ShowColumnChemPage(d, g_edit);
  if (g_lastTab == kPageFunction) ShowColumnFunctionPage(d, g_edit);
  if (g_lastTab == kPageFloat) ShowColumnFloatPage(d, g_edit);
}

// Stores the visible page and answers whether it may be left. Changing tabs, OK, Next and Previous
// all depend on this answer.
int LeavePage(QELWindowRecord* d) {
  switch (Tab(d)) {
    case kPageField:
      return LeaveFieldPage(d);
    case kPageData:
      return LeaveColumnDataPage(d);
    case kPageBorder:
      return LeaveBorderPage(d);
    case kPageChem:
      return LeaveColumnChemPage(d, g_edit);
    case kPageFunction:
      return LeaveColumnFunctionPage(d, g_edit);
    case kPageFloat:
      return LeaveColumnFloatPage(d, g_edit);
    default:
      return 1;
  }
}

void SetUpTabs(QELWindowRecord* d) {
  bool several = Scope(kScopeTables | kScopeSomeOfTables);
  // Next and Previous need one selected column in a table that has others to go to.
  bool navigate = Scope(kScopeOneColumn) && Count() > 1 && !Scope(kScopeTable);
  EnableWindow(GetDlgItem(d->window, kNext), navigate);
  EnableWindow(GetDlgItem(d->window, kPrevious), navigate);
  SetWindowTextA(d->window, Scope(kScopeTable | kScopeTables) ? "Table Properties" : "Column Properties");
  // Columns can be rearranged only in one table, and only in mode 0.
  QELEnableTab(d, kPageField, !several && g_edit.mode == 0);
  QELEnableTab(d, kPageData, g_edit.haveColumn);
  QELEnableTab(d, kPageChem, GraphicKinds());
  QELEnableTab(d, kPageFunction, g_edit.mode == 0);
  QELEnableTab(d, kPageFloat, ReactionKinds() && g_edit.mode == 0);
}

// The form window shows the column Next or Previous reached selected, and
// no other part of the table.
void ShowColumnSelected(int32_t reached) {
  if (g_edit.form == nullptr || g_edit.index < 0 || g_edit.index >= g_edit.form->count) return;
  FormObject* shown = FormObjAt(g_edit.form, g_edit.index);
  if (!LockFormObj(shown)) return;
  TableRecord* t = shown->table;
  t->flags &= ~(kTableWholeSelected | kTableHeaderSelected);
  for (int32_t c = 0; c < t->columnCount; ++c) TableColumn(t, c)->flags &= ~kColumnSelection;
  // The loop above has cleared every column, so an index out of range leaves none selected.
  if (reached >= 0 && reached < t->columnCount) TableColumn(t, reached)->flags |= kColumnSelection;
  UnlockFormObj(shown);
  shown->flags |= kObjTablePartSelected;
  InvalidateFormObj(shown, 1);
  // Paints at once, so the new selection is visible while the dialog is still open.
  if (QELWindowRecord* window = GetCurFormWindow()) UpdateWindow(window->window);
}

// Next and Previous in scope 0x4: the working column goes into the copy
// and the next column of the copy becomes the working one.
void MoveToColumn(QELWindowRecord* d, int32_t step) {
  int32_t n = Count();
  // Leaving the page stores the boxes and the label, which must be done before the working column
  // is applied. A page that refuses to be left stops the move.
  if (n <= 1 || g_edit.current < 0 || !LeavePage(d)) return;
  // The edits are kept in the copy, so several columns can be changed in turn and all arrive with
  // one OK.
  ApplyColumnProperties(g_edit, &g_edit.copy, g_edit.current);
  TableColumn(T(), g_edit.current)->flags &= ~kColumnSelection;
  // A column that cannot show the page passes over, in the same direction.
  int32_t tab = Tab(d);
  int32_t next = g_edit.current;
  // If no other column can show the page, the last of the n tries comes round to the column it
  // started from.
  for (int32_t tries = 0; tries < n; ++tries) {
    // Wraps at both ends: with 4 columns, a step of -1 from column 0 gives (-1 % 4 + 4) % 4 = 3,
    // and +1 from column 3 gives 0. The added n is needed because % keeps the negative sign.
    next = ((next + step) % n + n) % n;
    int32_t type = TableColumn(T(), next)->display.fieldType;
    if (tab == kPageChem && !IsGraphic(type)) continue;
    if (tab == kPageFloat && type != 10) continue;
    break;
  }
  g_edit.current = next;
  ColumnRecord* column = TableColumn(T(), g_edit.current);
  // The old working column's contents are freed before CopyColumnRecord fills the record anew.
  if (g_edit.haveColumn) FreeColumnRecord(&g_edit.column);
  CopyColumnRecord(&g_edit.column, column);
  g_edit.haveColumn = true;
  // A single column agrees with itself, so nothing is undecided any more, and the kinds below
  // start again from its type alone.
  g_edit.columnDiff = g_edit.chemDiff = g_edit.floatDiff = 0;
  g_edit.kinds = 0;
  AddFieldKind(column->display.fieldType, &g_edit.kinds);
  column->flags |= kColumnSelection;
  ShowColumnSelected(g_edit.current);
  QELEnableTab(d, kPageChem, IsGraphic(column->display.fieldType));
  QELEnableTab(d, kPageFloat, column->display.fieldType == 10 && g_edit.mode == 0);
  ShowPage(d);
}

// Routes the dialog's messages. OK, Cancel, Next and Previous are dealt with here, and other
// commands go to the handler of the visible page.
int32_t TableDialogProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case QELM_INITDIALOG:
      QELInitTabs(d, kTableTemplate, kPageTemplates, 0);
      // The tabs start on page 0. The tab control is moved only if the remembered page could
      // really be shown.
      if (g_lastTab != 0 && QELShowTabPage(d, g_lastTab)) {
        SendMessageA(GetDlgItem(d->window, kQELTabControl), kQELTabSetCurrent, static_cast<WPARAM>(g_lastTab), 0);
      }
      SetUpTabs(d);
      ShowPage(d);
      return 1;
    case QELM_TABSELECT:
      ShowPage(d);
      return 0;
    case QELM_TABCHANGE:
      // The answer is turned round: LeavePage gives 1 when the page may be left, while 1 here
      // holds the tab change back.
      return LeavePage(d) ? 0 : 1;
    case WM_DESTROY:
      QELCleanUpTabs(d);
      return 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      if (e->lparam != kPopupChoiceEvent) {
        if (id == IDOK) {
          // OK counts only if the visible page could be stored. Cancel ends the dialog without
          // reading the page.
          if (LeavePage(d)) QELEndDialog(d, 1);
          return 1;
        }
        if (id == IDCANCEL) {
          QELEndDialog(d, 0);
          return 1;
        }
        if (id == kNext || id == kPrevious) {
          MoveToColumn(d, id == kNext ? 1 : -1);
          return 1;
        }
      }
      if (Tab(d) == kPageField) return FieldPageCommand(d, id, HIWORD(e->wparam));
      if (Tab(d) == kPageData) return ColumnDataCommand(d, id, HIWORD(e->wparam), e->lparam);
      if (Tab(d) == kPageBorder) return BorderPageCommand(d, id, e->lparam);
      if (Tab(d) == kPageChem) return ColumnChemPageCommand(d, g_edit, id, e->lparam);
      if (Tab(d) == kPageFunction) return ColumnFunctionPageCommand(d, g_edit, id, e->lparam);
      if (Tab(d) == kPageFloat) return ColumnFloatPageCommand(d, g_edit, e->wparam);
      return 0;
    }
    default:
      return 0;
  }
}

// Gives the popups their entries before the dialog opens. The lists object stays alive until the
// dialog has returned.
int32_t RunDialog(QELWindowRecord* window) {
  PopupLists lists;
  for (int32_t id : {kBorderWidth, kHeaderWidth, kRowWidth}) lists.Set(id, kWidthEntries);
  for (int32_t id : {kBorderStyle, kHeaderStyle, kRowStyle}) lists.Set(id, kStyleEntries);
  for (int32_t id : {kBorderColor, kHeaderColor, kRowColor, kFillColor}) lists.Set(id, kColorEntries);
  lists.Set(kFillPattern, kPatternEntries);
  lists.Set(kColLabelAlign, kAlignmentEntries);
  lists.Set(kColDataAlign, kAlignmentEntries);
  lists.Set(kColLabelColor, kColorEntries);
  lists.Set(kColDataColor, kColorEntries);
  // The entries are chosen by position, so their order has to match TextFormatValues, which turns
  // a position into the stored value.
  lists.Set(kColTextFormat, "As Is;Wrapped;Truncated;");
  SetColumnPagePopups(&lists);
  return QELDialogBox(window, kTableTemplate, TableDialogProc);
}

// Frees the working column and the copy and returns the state to its defaults. It expects the copy
// to be locked whenever haveCopy is set. Both edit functions call it before they start and again
// when they finish.
void Reset() {
  if (g_edit.haveColumn) FreeColumnRecord(&g_edit.column);
  if (g_edit.haveCopy) {
    UnlockFormObj(&g_edit.copy);
    FreeFormObjData(&g_edit.copy);
  }
  g_edit = TableEdit{};
}

// Any one of the selection bits is enough, so a column with only its label selected counts too.
bool ColumnSelected(TableRecord* t, int32_t c) {
  return (TableColumn(t, c)->flags & kColumnSelection) != 0;
}

// The edited columns of a table: all when none is selected.
std::vector<int32_t> EditedColumns(FormObject* table) {
  std::vector<int32_t> all, selected;
  if (!LockFormObj(table)) return all;
  for (int32_t c = 0; c < table->table->columnCount; ++c) {
    all.push_back(c);
    if (ColumnSelected(table->table, c)) selected.push_back(c);
  }
  UnlockFormObj(table);
  return selected.empty() ? all : selected;
}

// The first edited column becomes the working column and every later one is compared with it. When
// several tables are edited, the working column of the first also serves for the others.
void TakeColumns(FormObject* table) {
  for (int32_t c : EditedColumns(table)) {
    if (!g_edit.haveColumn) {
      LockFormObj(table);
      CopyColumnRecord(&g_edit.column, TableColumn(table->table, c));
      int32_t type = g_edit.column.display.fieldType;
      UnlockFormObj(table);
      g_edit.haveColumn = true;
      // The first column must be counted as well, since CompareColumnProperties decides by the
      // kinds seen so far whether to compare or to fill in.
      CountColumnField(g_edit, type);
    } else {
      CompareColumnProperties(g_edit, table, c);
    }
  }
}

}  // namespace

int32_t GetLastTablePropertiesTab() { return g_lastTab; }
// A number that is no page falls back to 0, the Field Name page.
void SetLastTablePropertiesTabForTest(int32_t tab) { g_lastTab = tab >= 0 && tab < 6 ? tab : 0; }

namespace {

// The tab a dialog on one table opens on: outside form editing only the
// display pages can be shown; in form editing a table without columns, or
// a page its columns cannot show, opens on Field Name.
int32_t OneTableStartTab(int32_t last, int32_t mode, int32_t columns) {
  if (mode != 0) {
    if (last == kPageField || last == kPageFunction || last == kPageFloat || (last == kPageChem && !GraphicKinds()))
      return kPageData;
    return last;
  }
  // Both tests read the kinds and counts in the shared state, so the edited columns have to be
  // taken before this is asked.
  if (columns == 0 || (last == kPageChem && !GraphicKinds()) || (last == kPageFloat && !ReactionKinds()))
    return kPageField;
  return last;
}

// Outside form editing the table shows its data with the new settings:
// the query's cells laid out again, the record's data filled again.
void ShowTableAgain(QELGlobalHandle formHandle, FormObject* table, int32_t mode) {
  QELWaitCursor();
  if (IsQueryMode(mode)) {
    int32_t rows = GetTableRowCount(table, 1);
    for (int32_t row = 0; row < rows; ++row) {
      for (int32_t column = 0; column < GetTableColumnCount(table); ++column) {
        DataEntry cell{};
        // Cells without data have nothing to lay out and are passed over.
        if (!GetTableCell(table, 1, row, column, &cell) || cell.data == 0) continue;
        QELGlobalHandle value = CopyTableCellData(table, 1, row, column, 0);
        if (value != 0) LayoutCell(table, 1, row, column, value);
      }
    }
  } else {
    FillFormData(formHandle, 0);
  }
  QELResetCursor();
}

}  // namespace

// Edits one table through a copy. The table on the form stays as it is until OK; then it takes
// over the copy, except where only some columns are edited, and the working column is applied
// last.
void EditTableProperties(QELWindowRecord* window, QELGlobalHandle formHandle, int32_t index, int32_t mode) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  Reset();
  FormObject* table = index >= 0 && index < form->count ? FormObjAt(form, index) : nullptr;
  // haveCopy is set only after both the copying and the lock succeeded, because Reset unlocks and
  // frees on the strength of it.
  if (table != nullptr && table->kind == kObjTable && CopyFormObj(&g_edit.copy, table) && LockFormObj(&g_edit.copy)) {
    g_edit.haveCopy = true;
    g_edit.form = form;
    g_edit.index = index;
    g_edit.mode = mode;
    int32_t n = Count();
    int32_t s = 0;
    for (int32_t c = 0; c < n; ++c) s += ColumnSelected(T(), c) ? 1 : 0;
    g_edit.scope = TablePropScope(n, s);
    // One column in question becomes the current one. Otherwise the current index keeps its
    // default, and the Field Name page picks a column.
    if (n == 1 || s == 1) {
      for (int32_t c = 0; c < n; ++c) {
        if (n == 1 || ColumnSelected(T(), c)) g_edit.current = c;
      }
    }
    // A table without columns has none to copy, so a default column gives the pages something to
    // show and edit.
    if (n == 0) {
      InitColumnDefaults(&g_edit.column);
      g_edit.haveColumn = true;
    }
    TakeColumns(table);
    // Stands after TakeColumns, since the choice of page depends on the kinds it collects.
    g_lastTab = OneTableStartTab(g_lastTab, mode, n);
    bool ok = RunDialog(window) == 1;
    if (ok) {
      // The steps below work on the copy as a whole and lock it where they need to, so the
      // dialog's own lock is given up first.
      UnlockFormObj(&g_edit.copy);
      FormObject aside{};
      // Fetched data can be kept only while the columns show the same fields in the same order.
      bool keep = !ColumnLayoutChanged(&g_edit.copy, table);
      if (keep && CopyFormObj(&aside, table)) {
        // The data sets wait in a second object while the table is replaced, since they would not
        // survive there. If that object cannot be made, the data is not kept.
        MoveTableDataSets(&aside, table);
      } else {
        keep = false;
      }
      RenumberObjSequence(form, index, g_edit.copy.sequence);
      // With only some columns selected the copy is not used, and the table gets just the decided
      // settings, column by column, below.
      if (!Scope(kScopeSomeColumns)) ReplaceTableFromCopy(table, &g_edit.copy);
      if (Scope(kScopeOneColumn) && !Scope(kScopeTable)) {
        // The current column is the one Next or Previous reached last. Those visited before it
        // were already written into the copy.
        ApplyColumnProperties(g_edit, table, g_edit.current);
      } else {
        for (int32_t c : EditedColumns(table)) ApplyColumnProperties(g_edit, table, c);
      }
      if (keep) {
        // The data returns to the table, which leaves this object's sets blank, so freeing it does
        // not touch them.
        MoveTableDataSets(table, &aside);
        FreeFormObjData(&aside);
      }
      // Reset unlocks the copy, so the lock given up after OK has to be taken again.
      LockFormObj(&g_edit.copy);
    }
    if (ok && mode != 0) ShowTableAgain(formHandle, table, mode);
    InvalidateFormObj(table, 1);
    form->flags |= kFormModified;
  }
  Reset();
  QELGlobalUnlock(formHandle);
  InvalidateFormArea(formHandle);
}

// Edits all selected tables at once. The first supplies the values shown, and the others only mark
// where they differ. After OK each table gets the settings that were decided and keeps its own for
// the rest.
void EditSelectedTableProperties(QELWindowRecord* window, QELGlobalHandle formHandle) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  Reset();
  g_edit.form = form;
  g_edit.scope = kScopeTables;
  // Starts on the border page, because SetUpTabs closes Field Name when several tables are edited.
  g_lastTab = kPageBorder;
  std::vector<int32_t> tables;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    // A table with only a part selected is included, not just tables selected whole.
    if (object->kind != kObjTable || !(object->flags & (kObjSelected | kObjTablePartSelected))) continue;
    tables.push_back(i);
    if (!g_edit.haveCopy) {
      // haveCopy stays false here, so the dialog does not open and no table is changed.
      if (!CopyFormObj(&g_edit.copy, object) || !LockFormObj(&g_edit.copy)) break;
      g_edit.haveCopy = true;
    } else {
      CompareTableProperties(g_edit, object);
    }
    std::vector<int32_t> edited = EditedColumns(object);
    // One table with only part of its columns selected narrows the whole edit to columns. The
    // table's own boxes are then disabled, and after OK its borders and lines are not written.
    if (edited.size() != static_cast<size_t>(GetTableColumnCount(object))) g_edit.scope = kScopeSomeOfTables;
    TakeColumns(object);
  }
  if (g_edit.haveCopy && RunDialog(window) == 1) {
    form->flags |= kFormModified;
    for (int32_t i : tables) {
      FormObject* object = FormObjAt(form, i);
      if (g_edit.scope == kScopeTables) ApplyTableProperties(g_edit, object);
      // Columns come after the table's settings, so the working column's divider has the last
      // word. The selection is read again from each table, which gives the same columns that were
      // compared before.
      for (int32_t c : EditedColumns(object)) ApplyColumnProperties(g_edit, object, c);
    }
  }
  Reset();
  QELGlobalUnlock(formHandle);
  InvalidateFormArea(formHandle);
}
