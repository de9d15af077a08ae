// The R-Logic page of Edit Objects (also opened alone from the R-Query
// menu): one working row per possible R-logic entry, five shown at a time
// with Up and Down, the occurrence texts checked, and the rows turned back
// into an R-logic table.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kRLogicPageTemplate = 2061;
constexpr int32_t kRLogicRows = 32;
constexpr int32_t kRLogicVisibleRows = 5;
constexpr int32_t kRLogicLastPosition = 28;
constexpr int32_t kMsgOccurrence = 1140;

struct RLogicRow {
  char number[5];
  char occurrence[63];  // at most 59 characters are used
  int32_t restH;
  char ifThen[8];
};
static_assert(sizeof(RLogicRow) == 80, "a working row is 80 bytes");

// New rows (all 32, zeroed past the table) from a table of that many
// entries; null when out of memory. Free with delete[].
RLogicRow* RLogicTableToRows(QELGlobalHandle table, int32_t count);
// The five lines of controls from rows position .. position + 4 (1-based).
void ShowRLogicRows(QELWindowRecord* page, const RLogicRow* rows, int32_t position);
void ReadRLogicRows(QELWindowRecord* page, RLogicRow* rows, int32_t position);
// 0 and message 1140 at the first occurrence text holding anything but
// blanks, digits, ",", "-", "<" and ">" (its edit focused when shown).
int ValidateRLogicRows(const RLogicRow* rows, QELWindowRecord* page, int32_t position);
// The rows whose number reads above 0, in order, with their occurrence
// texts stripped of white space; null and count 0 when there are none.
QELGlobalHandle RowsToRLogicTable(const RLogicRow* rows, int32_t* count);
int32_t RLogicPageProc(QELEvent* event, int alone);
