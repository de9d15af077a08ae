// The data field names a sketch window offers for data S-groups: a table
// per window, filled from the database program's field list (five lines a
// field: name, type, format, one unused line, units) and from the names of
// data S-groups met in the drawing; the field kind and the type label each
// entry shows; the checks of a field name and of what data is attached to.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kFieldTextMax = 32;
constexpr int32_t kFieldListMaxFields = 100;
constexpr int32_t kFieldTableMaxEntries = 101;
constexpr int32_t kMsgAttachSelection = 1225;
constexpr int32_t kMsgFieldName = 1226;
// What an empty field-name combo shows; it counts as no name.
constexpr const char* kFieldNamePlaceholder = "Enter field name here";

struct FieldTableEntry {
  char name[kFieldTextMax + 1];
  char typeText[kFieldTextMax + 1];
  char formatText[kFieldTextMax + 1];
  char unitsText[kFieldTextMax + 1];
};

// Takes over a block holding the field list text (null: none), freeing the
// text waiting before; the next build reads it once.
void SetFieldListText(QELGlobalHandle text);
int HasFieldListTextForTest();
// Builds the active window's table from a waiting text (at most 100
// fields, a field whose name begins with the one taken just before it
// skipped from the third on), then sorts it by name.
void BuildFieldListFromText();
// Frees a window's table and the waiting text (the window closes).
void FreeWindowFieldTable(QELGlobalHandle* table);
void EnsureFieldTable();
int32_t CountFieldTable();
// Appends an entry (an empty type text is stored as "UNKNOWN"); texts are
// cut to 32 characters. 0 when the table is full.
int AppendField(const char* name, const char* typeText, const char* formatText, const char* unitsText);
const char* GetFieldName(int32_t i);
const char* GetFieldTypeText(int32_t i);
const char* GetFieldFormat(int32_t i);
const char* GetFieldUnits(int32_t i);
// The first entry of that name (case-sensitive); an empty name answers 0
// when the table has an entry. -1 when not found.
int32_t FindFieldByName(const char* name);
// 1 numeric (REAL, REAL-RANGE, INTEGER, NUMERIC), 3 text (TEXT), 2
// formatted (anything else), 0 without the entry.
int32_t FieldKind(int32_t i);
// The entry's type as a label: "Real Mg" for REAL in mg, "Text " for TEXT,
// the format text as stored for any other type. At most size - 1
// characters; dst.
char* FormatFieldTypeLabel(int32_t i, char* dst, int32_t size);
// The entry of a data S-group's field name, made from its field type and
// units when the table lacks it; 1 when it was there already.
int AddFieldOfDataSgroup(Sketch* sketch, int32_t sgroup, const char* name);
// 1 (invalid) for an empty name, one white-space character or the
// placeholder; interactive shows message 1226 and focuses the control.
int ValidateFieldName(QELWindowRecord* dialog, const char* name, int32_t control, int interactive);
// What the data tool may attach to among the items passing the mask
// (child sketches searched): 1 for atoms and bonds, or one bracket, or one
// data S-group alone; a mix shows message 1225 and answers 0.
int CheckAttachSelection(Sketch* sketch, uint32_t mask);
// The field table as one pure step (tests and fuzzing): parses text of
// that length into entries, at most max; the number taken.
int32_t ParseFieldListText(const char* text, int32_t length, FieldTableEntry* out, int32_t max);
