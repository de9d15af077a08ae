// Moving through the records of a form: next and previous entry, pages of
// a table box, first, last and numbered record, a click on a table row,
// and the form search. Each move is relative to the current object's
// context, is announced to the PL triggers, flushes pending updates and
// ends in ShowFormRecord.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormRecord;

// GoToRecord codes.
constexpr int32_t kGoToNumber = 9;
constexpr int32_t kGoToFirst = 13;
constexpr int32_t kGoToLast = 14;

// Messages.
constexpr int32_t kMsgAlreadyFirst = 5771;   // "You are already on the 1st record."
constexpr int32_t kMsgOutOfRange = 5150;     // "That record is out of range. ..."
constexpr int32_t kMsgNoHits = 5063;         // "No hits were found for your query."
constexpr int32_t kMsgSearchFailed = 5131;   // "Search failed."

// Trigger events of record moves.
constexpr int32_t kEventGoTo = 11;
constexpr int32_t kEventNext = 12;
constexpr int32_t kEventPrevious = 13;
constexpr int32_t kEventFirst = 24;
constexpr int32_t kEventLast = 25;

// 1 when the move was made; 0 when it could not be.
int32_t StepRecord(QELGlobalHandle form, int32_t set, int32_t direction);
void NextRecord(QELWindowRecord* window, QELGlobalHandle form, int32_t set);
void PreviousRecord(QELWindowRecord* window, QELGlobalHandle form, int32_t set);
void NextRowPage(QELGlobalHandle form, int32_t set);
void PreviousRowPage(QELGlobalHandle form, int32_t set);
// 1 when the move was made or refused by a trigger, 0 when it failed.
int32_t GoToRecord(QELGlobalHandle form, int32_t set, int32_t index, int32_t code);
void SelectTableRow(FormRecord* form, int32_t set, int32_t row, int32_t flush);
int32_t RefreshCursorRecord(QELGlobalHandle form, int32_t index, int32_t report);
int32_t RunFormSearch(QELGlobalHandle form, int32_t set);
