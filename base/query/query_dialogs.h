// The dialogs of saving and restoring queries: Save Query (4533), Query
// Restore Error (4545) and Query Restore Options (4546).
#pragma once

#include "base/query/query_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct SaveQueryChoice {
  char name[13] = "";
  char description[41] = "";
  int32_t kind = 21;  // 21 current query, 22 last executed
  int32_t permanent = 1;
  int32_t readOnly = 0;
};

// 1 on OK with a valid name.
int32_t SaveQueryDialog(QELWindowRecord* window, SaveQueryChoice* choice);
// Query Restore Error: 1 when the user sent the text to the Query Builder.
int32_t RestoreErrorDialog(QELWindowRecord* window, const QueryRecord* record);
// Query Restore Options: 1 Partial, 2 Query Builder, 0 Cancel.
int32_t RestoreOptionsDialog(QELWindowRecord* window, const QueryRecord* record);
