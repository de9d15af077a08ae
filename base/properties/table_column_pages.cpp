// Chem Display, Function and Floating Boxes of the Table Properties
// dialog over the working column. Name, defaults and field are shown only
// when the run edits one column; the PL function may be set for all.
#include "base/properties/table_column_pages.h"

#include "base/forms/box_record.h"
#include "base/properties/box_pages.h"
#include "base/properties/chem_page.h"
#include "base/properties/floating_page.h"
#include "base/properties/property_differences.h"
#include "base/settings/dialog_values.h"
#include "base/settings/popup_lists.h"
#include "base/settings/settings_dialogs.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/query/q_language.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBadObjectNumber = 5665;
// Function page.
constexpr int32_t kFnType = 410, kFnFieldName = 411, kDefaultText = 412, kColumnName = 413, kFunction = 414;
constexpr int32_t kFnOf = 415, kDefaultKind = 28160, kSequence = 10026;

// Tests a bit, not the whole scope: kScopeSingleColumnTable (0x24) contains both 0x4 and 0x20, so
// a table with a single column counts as a one-column run and as a whole table.
bool OneColumn(const TableEdit& e) { return (e.scope & kScopeOneColumn) != 0; }
bool OneTable(const TableEdit& e) { return (e.scope & (kScopeTables | kScopeSomeOfTables)) == 0; }
FieldDisplay& D(TableEdit& e) { return e.column.display; }

// max counts characters without the terminator; the buffer has one more byte for it.
std::string Text(QELWindowRecord* d, int32_t id, int32_t max) {
  std::vector<char> buffer(static_cast<size_t>(max) + 1, '\0');
  QELGetDlgItemText2(d, id, buffer.data(), max + 1);
  return buffer.data();
}

// Without a form the count is 0, and LeaveColumnFunctionPage then accepts no sequence number.
int32_t FormObjectCount(const TableEdit& e) { return e.form != nullptr ? e.form->count : 0; }

// In a whole table the field type is decided only when every column has
// the same one.
void RecountFieldType(TableEdit& e) {
  TableRecord* t = e.copy.table;
  if (t == nullptr || !(e.scope & kScopeTable)) return;
  // Cleared first because the loop can only set the bit. The columns are compared with column 0,
  // so a table of one column always ends up decided. Other scopes return above and keep the bit
  // they had.
  e.columnDiff &= ~kDiffFieldType;
  for (int32_t c = 1; c < t->columnCount; ++c)
    if (TableColumn(t, c)->display.fieldType != TableColumn(t, 0)->display.fieldType) e.columnDiff |= kDiffFieldType;
}

// Without a field: the current column's in one-column runs, any column's
// in a whole table, else the working column's.
bool WithoutField(TableEdit& e) {
  TableRecord* t = e.copy.table;
  // This test comes before the whole-table one, so a single-column table is judged by its current
  // column. The index is checked before it is used to reach the column.
  if (OneColumn(e)) return e.current < 0 || t == nullptr || TableColumn(t, e.current)->display.field < 0;
  if ((e.scope & kScopeTable) && t != nullptr) {
    for (int32_t c = 0; c < t->columnCount; ++c)
      if (TableColumn(t, c)->display.field >= 0) return false;
    return true;
  }
  return D(e).field < 0;
}

}  // namespace

void ShowColumnChemPage(QELWindowRecord* d, TableEdit& e) {
  char name[64] = {};
  if (OneColumn(e)) GetFieldNameText(D(e).field, name, sizeof name);
  // A null name tells the shared page that there is no single field to show.
  ShowChemDisplayPage(d, ColumnChemPageIds(), &e.column.structure, &e.chemDiff, OneColumn(e) ? name : nullptr);
}

int ColumnChemPageCommand(QELWindowRecord* d, TableEdit& e, int32_t id, LPARAM lparam) {
  return ChemDisplayPageCommand(d, ColumnChemPageIds(), &e.column.structure, &e.chemDiff, id, lparam);
}

int LeaveColumnChemPage(QELWindowRecord* d, TableEdit& e) {
  return LeaveChemDisplayPage(d, ColumnChemPageIds(), &e.column.structure, &e.chemDiff);
}

void ShowColumnFunctionPage(QELWindowRecord* d, TableEdit& e) {
  int32_t count = FormObjectCount(e);
  SetSpinLong(d, kFnOf, count);
  if (OneTable(e)) {
    // The copy counts sequences from 0 and the page from 1: a stored 0 is shown as 1.
    // LeaveColumnFunctionPage subtracts the 1 again.
    SetSpinLong(d, kSequence, e.copy.sequence + 1);
    QELSpinSetMaxValue(d, kSequence, 1, &count);
  } else {
    QELToggleControl(d, kSequence, false);
  }
  if (OneColumn(e)) {
    char name[64] = {};
    GetFieldNameText(D(e).field, name, sizeof name);
    QELSetDlgItemText2(d, kFnFieldName, name);
    QELSetDlgItemText2(d, kFnType, D(e).field < 0 ? "" : DSGetTypeName(DSGetFieldType(D(e).field)));
    QELSetDlgItemText2(d, kDefaultText, D(e).defaultStr);
    QELSetDlgItemText2(d, kColumnName, e.column.name);
  } else {
    QELToggleControl(d, kDefaultText, false);
    QELToggleControl(d, kColumnName, false);
  }
  // An undecided function is shown blank; on leaving, a field that is still blank is then read as
  // no decision.
  QELSetDlgItemText2(d, kFunction, (e.columnDiff & kDiffFunction) ? "" : e.column.trigger);
  // Has to run before EnableDefaultDataKinds, which is given the kDiffFieldType bit this call
  // brings up to date.
  RecountFieldType(e);
  EnableDefaultDataKinds(kDefaultKind, e.columnDiff & kDiffFieldType, WithoutField(e), D(e).fieldType);
  // Popup entries count from 1 and stored kinds from 0, so kind 0 selects the first entry.
  ShowPopupChoice(d, kDefaultKind, e.columnDiff & kDiffDefaultKind, D(e).defaultKind + 1);
}

int ColumnFunctionPageCommand(QELWindowRecord* d, TableEdit& e, int32_t id, LPARAM lparam) {
  // The high byte of the id names the popup and the low byte the entry chosen. With kDefaultKind
  // at 28160 (0x6E00), id 28163 is entry 3 and is stored as kind 2. Other events return 0 as not
  // handled.
  if (lparam != kPopupChoiceEvent || (id & 0xFF00) != kDefaultKind) return 0;
  QELPopupSetCurrent(d, kDefaultKind, id & 0xFF);
  SetDisplayDefaultKind(&D(e), (id & 0xFF) - 1);
  e.columnDiff &= ~kDiffDefaultKind;
  return 1;
}

int LeaveColumnFunctionPage(QELWindowRecord* d, TableEdit& e) {
  if (OneTable(e)) {
    int32_t count = FormObjectCount(e);
    int32_t sequence = 0;
    // With five objects, 1 to 5 are accepted and stored as 0 to 4. A number that cannot be read is
    // refused in the same way, and the page stays open.
    if (!GetSpinLong(d, kSequence, &sequence) || sequence < 1 || sequence > count) {
      QELErrorWindow(d, kBadObjectNumber, nullptr, nullptr);
      return 0;
    }
    e.copy.sequence = sequence - 1;
  }
  if (OneColumn(e)) {
    std::string text = Text(d, kDefaultText, kDefaultStrMax);
    // Only a calculation is parsed; other kinds take the text as typed. The check stands before
    // the name and default text are written, so a refused calculation leaves both unchanged in the
    // working column.
    if (D(e).defaultKind == kDefaultCalc && QValid(text.c_str(), 1) == 0) return 0;
    std::string name = Text(d, kColumnName, kObjNameMax);
    std::snprintf(e.column.name, sizeof e.column.name, "%s", name.c_str());
    std::snprintf(D(e).defaultStr, sizeof D(e).defaultStr, "%s", text.c_str());
  }
  std::string function = Text(d, kFunction, kTriggerNameMax);
  // Blank text has two meanings. If the function was undecided, blank leaves each column its own;
  // if it was decided, blank clears the function. Typed text is stored in either case and decides
  // it for all edited columns.
  if (!(e.columnDiff & kDiffFunction) || !function.empty()) {
    std::snprintf(e.column.trigger, sizeof e.column.trigger, "%s", function.c_str());
    e.columnDiff &= ~kDiffFunction;
  }
  return 1;
}

void ShowColumnFloatPage(QELWindowRecord* d, TableEdit& e) {
  // Runs over several columns pass -1 in place of a field and set the last argument, since no
  // single field stands for them all.
  ShowFloatPage(d, ColumnFloatPageIds(), e.column.floatBlock, &e.floatDiff, OneColumn(e) ? D(e).field : -1,
                !OneColumn(e));
}

int ColumnFloatPageCommand(QELWindowRecord* d, TableEdit& e, WPARAM wparam) {
  return FloatPageCommand(d, ColumnFloatPageIds(), e.column.floatBlock, &e.floatDiff, wparam);
}

int LeaveColumnFloatPage(QELWindowRecord* d, TableEdit& e) {
  return LeaveFloatPage(d, ColumnFloatPageIds(), e.column.floatBlock, &e.floatDiff);
}

// The list numbers are multiples of 256, leaving the low byte free for the entry. The order of the
// entries is part of the stored data: ColumnFunctionPageCommand saves the default kind as the
// entry's position less 1, so a new kind belongs at the end.
void SetColumnPagePopups(PopupLists* lists) {
  lists->Set(26624, "As Drawn;As Drawn (scaled);Defaults;Defaults (scaled);");
  lists->Set(26368, (std::string("None;") + kColorEntries).c_str());
  lists->Set(25856, "Off;All Atoms;Heteroatoms;Hetero/Terminal;As Drawn;");
  lists->Set(26112, "Off;On;");
  lists->Set(kDefaultKind, "None;Today's Date;String;Sketch;Calculation;");
}
