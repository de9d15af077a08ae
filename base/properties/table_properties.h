// Table properties edited for one table, some of its columns or several
// tables at once: the scope of a run, the table and column difference
// bits, and the routines that compare and apply the working copy. Only
// what the user decided is written back.
#pragma once

#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "core/framework/window_table.h"

#include <cstdint>

// What a run edits.
enum : int32_t {
  kScopeOneColumn = 0x4,        // one selected column of a table with several
  kScopeSomeColumns = 0x8,      // several, not all, selected columns of one table
  kScopeSomeOfTables = 0x10,    // several tables, one with some columns selected
  kScopeTable = 0x20,           // one table with all its columns
  kScopeSingleColumnTable = 0x24,
  kScopeTables = 0x40,          // several tables with all their columns
};
// The scope of one table of n columns of which s are selected.
int32_t TablePropScope(int32_t columns, int32_t selected);

// Table difference bits.
enum : uint32_t {
  kTDiffRepeats = 0x2,
  kTDiffRowDividers = 0x4,
  kTDiffColumnDividers = 0x8,
  kTDiffHeaderBar = 0x10,
  kTDiffHeaderWidth = 0x20,
  kTDiffHeaderLineWidth = 0x40,
  kTDiffHeaderLineStyle = 0x80,
  kTDiffHeaderLineColor = 0x100,
  kTDiffRowWidth = 0x200,
  kTDiffRowStyle = 0x400,
  kTDiffRowColor = 0x800,
  kTDiffBorderWidth = 0x1000,
  kTDiffBorderStyle = 0x2000,
  kTDiffBorderColor = 0x4000,
  kTDiffTop = 0x8000,
  kTDiffLeft = 0x10000,
  kTDiffBottom = 0x20000,
  kTDiffRight = 0x40000,
};
// The column divider bit of the column differences.
constexpr uint32_t kCDiffDivider = 0x8;

// The label font of the edited columns: its face is "init" until a label
// or the form defaults gave it one; a part the columns differ in is blank
// (empty face, size -1, mask 0) and its difference bit stays set.
struct ColumnLabelFont {
  char face[32] = "init";
  int32_t size = 0;
  uint8_t mask = 0;
  uint8_t style = 0;
};

struct TableEdit {
  int32_t scope = 0;
  FormObject copy{};  // deep copy of the first table, locked
  bool haveCopy = false;
  ColumnRecord column{};  // the working column
  bool haveColumn = false;
  uint32_t tableDiff = 0;
  uint32_t columnDiff = 0;
  uint32_t chemDiff = 0;
  uint32_t floatDiff = 0;
  uint32_t kinds = 0;
  int32_t graphicCount = 0;
  int32_t reactionCount = 0;
  FormRecord* form = nullptr;
  int32_t index = -1;    // the edited table (one table)
  int32_t mode = 0;      // the form mode the dialog was opened in
  int32_t current = -1;  // the current column of the copy
  ColumnLabelFont labelFont;
};

// True while no label or font choice has set the label font record.
bool LabelFontUnset(const ColumnLabelFont& font);

// True when the column counts differ or a column index has another field.
bool ColumnLayoutChanged(FormObject* copy, FormObject* table);
// Data sets 1 and 2: the destination's string caches are freed and it
// takes the source's entries; the source's entries are left empty.
void MoveTableDataSets(FormObject* destination, FormObject* source);

void ApplyTableProperties(TableEdit& edit, FormObject* table);
void CompareTableProperties(TableEdit& edit, FormObject* table);
void ApplyColumnProperties(TableEdit& edit, FormObject* table, int32_t column);
void CompareColumnProperties(TableEdit& edit, FormObject* table, int32_t column);
// Counts a column's field into the kinds and the graphic and reaction
// counts.
void CountColumnField(TableEdit& edit, int32_t type);

// "Add": a column for the field after the last one, or for each of a
// parent field's descendants depth-first; fields that already have a
// column are left out (-1 may come more than once). The columns added, -1
// when the table block could not grow (message 5004).
int32_t AddFieldColumns(TableEdit& edit, FormObject* copy, int32_t field);

// After OK: the copy takes the table's place (deep), its changed bit set.
// Columns added to a table that had none share the width of its rows
// area; otherwise the table is as wide as its columns.
void ReplaceTableFromCopy(FormObject* table, FormObject* copy);

// The dialog: one table (by index) or every table with selected parts.
void EditTableProperties(QELWindowRecord* window, QELGlobalHandle form, int32_t index, int32_t mode);
void EditSelectedTableProperties(QELWindowRecord* window, QELGlobalHandle form);
int32_t GetLastTablePropertiesTab();
void SetLastTablePropertiesTabForTest(int32_t tab);
