// List > Sort...: the Sort dialog edits a working copy of the sort for the
// next list (levels of the database, the sortable fields of each, at most
// three instructions a level) and sorts the hit list, keeps the edits as
// the pending sort, or stores and restores sorts.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowRecord;
struct QELEvent;

constexpr int32_t kSortDialog = 4562;
constexpr int32_t kSortLevelBox = 29440;
constexpr int32_t kSortFieldBox = 12;
constexpr int32_t kSortInstructionBox = 21;
constexpr int32_t kSortHighToLow = 34;
constexpr int32_t kSortLowToHigh = 35;
constexpr int32_t kSortAdd = 40;
constexpr int32_t kSortReplace = 44;
constexpr int32_t kSortDelete = 45;
constexpr int32_t kSortCalculated = 39;
constexpr int32_t kSortClearAll = 36;
constexpr int32_t kSortSort = 37;
constexpr int32_t kSortClose = 38;
constexpr int32_t kSortUnsort = 46;
constexpr int32_t kSortSaveAs = 50;
constexpr int32_t kSortRestore = 51;
constexpr int32_t kSortSave = 52;
constexpr int32_t kSortDown = 162;
constexpr int32_t kSortUp = 163;

// Kind 1 (Sort...) or 2; 1 when the dialog ended with Sort or Close.
int32_t SortCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t dataSet, int32_t redraw,
                    int32_t kind);
int32_t SortDlgProc(QELEvent* event);

// Puts the instruction "each level by the level's field at position
// field" (order 34 descending, 35 ascending): how 40 adds it (at index, or
// last for index < 0), how 44 replaces instruction index.
void PutSortInstruction(QELWindowRecord* dialog, int32_t field, int32_t order, int32_t level, int32_t how,
                        int32_t index);
// Adds "the key field's parent by the key field, ascending"; 1 when added.
int32_t AddKeyFieldInstruction(QELWindowRecord* dialog);

// The working sort while the dialog runs (tests look at it).
QELGlobalHandle SortDialogWorkingSort();
// The text of instruction i of a sort as the dialog lists it.
void FormatSortInstruction(QELGlobalHandle sort, int32_t i, char* out, int32_t size);
