// The level query-text builder ($QueryLogicLevel): each condition goes onto
// its field's query slot; the slots are then composed from the root down so
// that conditions under one parent field are scoped as PARENT( ... ).
#include "base/browse/branch_cursors.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/query/query_form_reading.h"
#include "base/query/query_level.h"
#include "base/query/query_text.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_query.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int32_t IsQueryLogicLevelOn() {
  const int32_t* on = static_cast<const int32_t*>(GetSettingPtr(kSetQueryLogicLevel));
  return on ? *on : 0;
}

static std::string SlotText(int32_t field) {
  QELGlobalHandle handle = DSGetFieldQryHandle(field);
  if (!handle) return "";
  const char* text = static_cast<const char*>(QELGlobalLock(handle));
  std::string out = text ? text : "";
  QELGlobalUnlock(handle);
  return out;
}

// The field's slot as a buffer; created with one block when it has none
// (*fresh set then).
static int OpenSlot(int32_t field, QueryTextBuffer* buffer, int* fresh) {
  buffer->handle = DSGetFieldQryHandle(field);
  buffer->blocks = DSGetFieldQryBlocks(field);
  *fresh = 0;
  if (buffer->blocks > 0 && buffer->handle) return 1;
  buffer->handle = DSGrowFieldQryHandle(field, 1, kQueryBlock);
  if (!buffer->handle) return 0;
  static_cast<char*>(QELGlobalLock(buffer->handle))[0] = 0;
  QELGlobalUnlock(buffer->handle);
  buffer->blocks = 1;
  *fresh = 1;
  return 1;
}

static void CloseSlot(int32_t field, const QueryTextBuffer& buffer) {
  DSSetFieldQryHandle(field, buffer.handle);
  DSSetFieldQryBlocks(field, buffer.blocks);
}

static void AddConditionToField(const QueryCondition& c) {
  QueryTextBuffer slot;
  int fresh = 0;
  if (!OpenSlot(c.field, &slot, &fresh)) return;
  if (!fresh) AppendQueryPiece(&slot, "AND ");
  std::string path = QueryFieldPath(c.field);
  if (c.kind == 1) {
    AppendFieldComparison(&slot, path.c_str(), c.text.c_str(), QueryWantsQuotes(c.field, c.fieldType));
  } else {
    AppendStructureTerm(c.structure, path.c_str(), &slot, c.fieldType);
  }
  CloseSlot(c.field, slot);
}

// A row's alternative on the field's slot. An empty slot never starts
// with OR: the rows of a branched table need not all hold conditions
// under the same parents.
static void AttachRowAlternative(int32_t field, const std::string& text, int first) {
  QueryTextBuffer slot;
  int fresh = 0;
  if (!OpenSlot(field, &slot, &fresh)) return;
  if (fresh) {
    AppendQueryPiece(&slot, "(");
  } else if (first) {
    AppendQueryPiece(&slot, " AND (");
  } else {
    AppendQueryPiece(&slot, " OR ");
    AppendQueryPiece(&slot, "(");
  }
  AppendQueryPiece(&slot, text.c_str());
  AppendQueryPiece(&slot, ")");
  CloseSlot(field, slot);
}

static std::string Scoped(int32_t field, const std::string& text) {
  return QueryFieldPath(field) + "( " + text + " )";
}

static std::string ComposeTree(int32_t field, int includeOwn) {
  std::string out;
  if (includeOwn) {
    std::string own = SlotText(field);
    if (!own.empty()) out = HasAndOr(own.c_str()) ? Scoped(field, own) : own;
  }
  int guard = 0;
  for (int32_t c = DSGetFirstChild(field); c > 0 && guard < kDSMaxFields; c = DSGetSibling(c), ++guard) {
    std::string piece;
    if (DSIsParentType(c)) {
      piece = ComposeTree(c, includeOwn);
      if (!piece.empty() && HasAndOr(piece.c_str())) piece = Scoped(c, piece);
    } else {
      piece = SlotText(c);
    }
    if (piece.empty()) continue;
    out += out.empty() ? piece : " AND " + piece;
  }
  return out;
}

QELGlobalHandle ComposeFieldQueryTree(int32_t field, int includeOwn) {
  std::string text = ComposeTree(field, includeOwn);
  if (text.empty()) return 0;
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(text.size()));
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), text.c_str(), text.size() + 1);
  QELGlobalUnlock(handle);
  return handle;
}

// The group's parent: the context field of the cursor-tree node its
// columns share. A column of an outer repeating group beside an inner one
// shares the inner group's node; the group then rises to that column's
// parent, so that its condition stays inside the row's alternative
// whichever column comes first.
int32_t ColumnNodeField(FormObject* table, int32_t column) {
  TableRecord* record = table->table;
  int32_t entry = TableColumn(record, column)->groupEntry;
  int32_t node = GetColumnNodeField(table, column);
  if (node < 0) node = DSGetFieldParent(TableColumn(record, column)->display.field);
  for (int32_t c = 0; c < record->columnCount; ++c) {
    const ColumnRecord* other = TableColumn(record, c);
    if (other->display.field < 0 || other->groupEntry != entry) continue;
    while (node > 0 && !DSIsParent(node, other->display.field)) node = DSGetFieldParent(node);
  }
  return node < 0 ? 0 : node;
}

// A group's conditions as one alternative on its parent's slot. The first
// alternative a table gives a parent opens it (after AND when the slot
// already holds conditions); later ones are ORed to it. Rows of a branched
// table need not hold conditions under the same parents, so this is kept
// per parent, not per row.
static void FlushLevelGroup(int32_t parent, std::vector<int32_t>* attached, int wrap, int32_t conditions) {
  std::string text = ComposeTree(parent, 0);
  if (parent > 0 && wrap && conditions >= 2) text = Scoped(parent, text);
  DSFreeChildrenQueries(parent);
  if (text.empty()) return;
  bool first = std::find(attached->begin(), attached->end(), parent) == attached->end();
  AttachRowAlternative(parent, text, first ? 1 : 0);
  if (first) attached->push_back(parent);
}

void PutLevelRowConditions(FormObject* table, int32_t row, std::vector<int32_t>* attached, int wrap) {
  TableRecord* record = table->table;
  int32_t previousEntry = -2, parent = -1, conditions = 0;
  int guard = 0;
  for (int32_t c = 0; c >= 0 && c < record->columnCount && guard <= record->columnCount;
       c = TableColumn(record, c)->nextInGroup, ++guard) {
    ColumnRecord* column = TableColumn(record, c);
    if (column->display.field < 0) continue;
    if (column->groupEntry >= 0 && column->groupEntry != previousEntry) {
      int32_t node = ColumnNodeField(table, c);
      if (node != parent && conditions > 0) {
        FlushLevelGroup(parent, attached, wrap, conditions);
        conditions = 0;
      }
      previousEntry = column->groupEntry;
      parent = node;
    }
    QueryCondition cell = ReadCellCondition(table, row, c, 0);
    if (cell.kind == 0) continue;
    AddConditionToField(cell);
    ++conditions;
  }
  if (conditions > 0) FlushLevelGroup(parent < 0 ? 0 : parent, attached, wrap, conditions);
}

void AppendLevelGroups(QueryTextBuffer* buffer, FormObject* table) {
  TableRecord* record = table->table;
  int32_t previousEntry = -2;
  int guard = 0;
  for (int32_t c = 0; c >= 0 && c < record->columnCount && guard <= record->columnCount;
       c = TableColumn(record, c)->nextInGroup, ++guard) {
    ColumnRecord* column = TableColumn(record, c);
    if (column->display.field < 0 || column->groupEntry < 0 || column->groupEntry == previousEntry) continue;
    previousEntry = column->groupEntry;
    int32_t parent = ColumnNodeField(table, c);
    std::string slot = SlotText(parent);
    if (!slot.empty()) {
      if (QueryTextLength(buffer) > 0) AppendQueryPiece(buffer, " AND ");
      AppendQueryPiece(buffer, (QueryFieldPath(parent) + "( " + slot + " ) ").c_str());
    }
    DSFreeFieldQryHandle(parent);
    DSFreeChildrenQueries(parent);
  }
}

static void PutTableQueriesOnFields(FormRecord* form) {
  for (int32_t k = 0; k < form->count; ++k) {
    FormObject* table = FormObjAt(form, k);
    if (table->kind != kObjTable || (table->flags & kObjRemoved)) continue;
    if (!LockFormObjRows(table, kQueryDataSet)) continue;
    int first = 1;
    std::vector<int32_t> attached;
    int32_t rows = GetTableRowCount(table, kQueryDataSet);
    int32_t context = GetTableContextField(table);
    for (int32_t r = 0; r < rows; ++r) {
      if (table->flags & kObjUncoupled) {
        PutLevelRowConditions(table, r, &attached, 1);
        continue;
      }
      int put = 0;
      for (int32_t c = 0; c < table->table->columnCount; ++c) {
        QueryCondition cell = ReadCellCondition(table, r, c, 0);
        if (cell.kind == 0) continue;
        AddConditionToField(cell);
        put = 1;
      }
      if (!put) continue;
      std::string text = ComposeTree(context, 0);
      if (context > 0 && HasAndOr(text.c_str())) text = Scoped(context, text);
      DSFreeChildrenQueries(context);
      AttachRowAlternative(context, text, first);
      first = 0;
    }
    UnlockFormObjRows(table, kQueryDataSet);
  }
}

void BuildLevelQueryText(QELGlobalHandle formHandle) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (!form) return;
  PutTableQueriesOnFields(form);
  for (int32_t k = 0; k < form->count; ++k) {
    FormObject* box = FormObjAt(form, k);
    if (box->kind != kObjBox || (box->flags & kObjRemoved)) continue;
    QueryCondition c = ReadBoxCondition(box, 0);
    if (c.kind != 0) AddConditionToField(c);
  }
  QELGlobalUnlock(formHandle);
  QELGlobalHandle text = ComposeFieldQueryTree(0, 1);
  DSFreeChildrenQueries(0);
  DSFreeParentsQueries(0);
  SetFormQueryText(formHandle, text);
}
