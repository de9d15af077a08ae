// What the query-text builders read of a form's query data set: the text
// or structure a box or a table cell holds, and field paths.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>
#include <string>

struct FormObject;

constexpr int32_t kQueryDataSet = 1;

// 1 when the sketch handle holds something.
int QueryStructureHolds(QELGlobalHandle structure);
// A field's path name in the query language (at most 119 characters).
std::string QueryFieldPath(int32_t field);
// A text field's value is quoted unless the field is numeric or of type 6.
int QueryWantsQuotes(int32_t field, int32_t fieldType);
// The condition one box or cell holds: kind 1 text, 2 structure, 0 none.
struct QueryCondition {
  int32_t kind = 0;
  int32_t field = -1;
  int32_t fieldType = 0;
  std::string text;  // display marks removed
  QELGlobalHandle structure = 0;  // the entry's own sketch (not a copy)
};
// The box's condition in data set 1; leading blanks are removed when trim.
QueryCondition ReadBoxCondition(FormObject* box, int trim);
// The cell's condition (the table's rows locked by the caller).
QueryCondition ReadCellCondition(FormObject* table, int32_t row, int32_t column, int trim);
