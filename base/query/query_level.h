// The level builder's pieces that the plain builder shares for branched
// table boxes: conditions put onto the fields' query slots and grouped
// under their parents.
#pragma once

#include "base/query/query_text.h"

#include <cstdint>
#include <vector>

struct FormObject;

// One row of a branched table onto the column fields' slots, grouped by
// the column nodes' context fields; each group becomes an alternative on
// its parent's slot (the parents that already took one of this table's
// rows in *attached).
void PutLevelRowConditions(FormObject* table, int32_t row, std::vector<int32_t>* attached, int wrap);
// The branched table's groups, each "PARENT( conditions ) ", from the
// slots; the slots used are freed.
void AppendLevelGroups(QueryTextBuffer* buffer, FormObject* table);
// The context field of a branched table column's node.
int32_t ColumnNodeField(FormObject* table, int32_t column);
