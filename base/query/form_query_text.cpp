// The plain query-text builder: every condition of the form's top-level
// boxes and table boxes, in sequence order, joined by AND; a table box's
// rows are alternatives under its context field.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/query/query_form_reading.h"
#include "base/query/query_level.h"
#include "base/query/query_text.h"
#include "vokalib/ds/ds_query.h"

#include <string>
#include <vector>

// Writes the conditions of a form into one growing buffer and hands that buffer to the form.
// BuildFormQueryText walks the objects by sequence number; a box adds a single condition, a
// coupled table adds a parenthesised group. Each term checks whether the buffer already holds text
// before it writes AND, so an empty box leaves no stray operator. Uncoupled tables go through the
// field slots of the level builder instead, which are shared state and are emptied after each such
// table.
static void AppendCondition(QueryTextBuffer* buffer, const QueryCondition& c) {
  if (c.kind == 1) {
    AppendFieldComparison(buffer, QueryFieldPath(c.field).c_str(), c.text.c_str(),
                          QueryWantsQuotes(c.field, c.fieldType));
  } else if (c.kind == 2) {
    AppendStructureTerm(c.structure, QueryFieldPath(c.field).c_str(), buffer, c.fieldType);
  }
}

static void AppendBoxTerm(QueryTextBuffer* buffer, FormObject* box) {
  QueryCondition c = ReadBoxCondition(box, 1);
  if (c.kind == 0) return;
  if (QueryTextLength(buffer) > 0) AppendQueryPiece(buffer, "AND ");
  AppendCondition(buffer, c);
}

// The row gets a buffer of its own so that the caller can tell an empty row before writing OR or a
// bracket.
static std::string BuildTableRowText(FormObject* table, int32_t row) {
  QueryTextBuffer rowText;
  if (!NewQueryTextBuffer(&rowText)) return "";
  for (int32_t c = 0; c < table->table->columnCount; ++c) {
    QueryCondition cell = ReadCellCondition(table, row, c, 1);
    if (cell.kind == 0) continue;
    if (QueryTextLength(&rowText) > 0) AppendQueryPiece(&rowText, "AND ");
    AppendCondition(&rowText, cell);
  }
  std::string text = static_cast<const char*>(QELGlobalLock(rowText.handle));
  QELGlobalUnlock(rowText.handle);
  qelGlobalFree(rowText.handle);
  return text;
}

// In a coupled table, rows with texts X and Y under context path T give T( ( X) OR ( Y) ). Empty
// rows are skipped, and if no row has a condition nothing is written.
static void AppendTableTerms(QueryTextBuffer* buffer, FormObject* table) {
  if (!LockFormObjRows(table, kQueryDataSet)) return;
  int32_t rows = GetTableRowCount(table, kQueryDataSet);
  if (table->flags & kObjUncoupled) {
    std::vector<int32_t> attached;
    // One list serves all rows: it records which parents already have an alternative, so later
    // rows are joined there with OR.
    for (int32_t r = 0; r < rows; ++r) PutLevelRowConditions(table, r, &attached, 0);
    AppendLevelGroups(buffer, table);
    DSFreeChildrenQueries(0);
    DSFreeParentsQueries(0);
  } else {
    bool wrote = false;
    for (int32_t r = 0; r < rows; ++r) {
      std::string rowText = BuildTableRowText(table, r);
      if (rowText.empty()) continue;
      if (!wrote) {
        if (QueryTextLength(buffer) > 0) AppendQueryPiece(buffer, "AND ");
        AppendQueryPiece(buffer, (QueryFieldPath(GetTableContextField(table)) + "( ").c_str());
        wrote = true;
      } else {
        AppendQueryPiece(buffer, "OR ");
      }
      AppendQueryPiece(buffer, "( ");
      AppendQueryPiece(buffer, rowText.c_str());
      AppendQueryPiece(buffer, ") ");
    }
    if (wrote) AppendQueryPiece(buffer, ") ");
  }
  UnlockFormObjRows(table, kQueryDataSet);
}

void BuildFormQueryText(QELGlobalHandle formHandle) {
  QueryTextBuffer buffer;
  if (!NewQueryTextBuffer(&buffer)) return;
  DSResetQueryNames();
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) {
    qelGlobalFree(buffer.handle);
    return;
  }
  for (int32_t i = 0; i < form->count; ++i) {
    // The search stops at the first object with this number that is not removed. Gaps in the
    // numbering add nothing, and a second object with the same number is left out.
    for (int32_t k = 0; k < form->count; ++k) {
      FormObject* object = FormObjAt(form, k);
      if (object->sequence != i || (object->flags & kObjRemoved)) continue;
      if (object->kind == kObjBox) AppendBoxTerm(&buffer, object);
      if (object->kind == kObjTable) AppendTableTerms(&buffer, object);
      break;
    }
  }
  QELGlobalUnlock(formHandle);
  SetFormQueryText(formHandle, buffer.handle);
}
