// Cursor trees of branched table boxes: a table whose columns lie under
// different repeating fields keeps one cursor per repeating field and
// shows the branches side by side, an outer entry taking as many rows as
// its longest inner branch. Each row keeps a copy of the tree as it stood
// for that row in place of a record path.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;
struct UncoupledMapEntry;

constexpr int32_t kUnknownTotal = 0x7FFFFFFF;

// Node operations on a tree of `count` nodes.
int32_t IncrementCursorNode(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t level);
int32_t DecrementCursorNode(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t level);
void ResetCursorSubtree(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t hasEntries,
                        int32_t resetTotals);
int32_t CountNodeRows(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t start, int32_t all);
void ShiftNodeIndices(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t rows, int32_t hasRows);
int32_t FindCursorNode(const UncoupledMapEntry* tree, int32_t count, int32_t field);
QELGlobalHandle BuildNodePath(const UncoupledMapEntry* tree, int32_t count, int32_t node);

// A copy of `bytes` bytes of a stored tree (a row's or the table's, whose
// size the table's layout fixes); 0 for 0.
QELGlobalHandle CopyCursorTree(QELGlobalHandle tree, int32_t bytes);

// Table-level operations.
int32_t FindTableContext(FormObject* table, int32_t field);
QELGlobalHandle GetBranchPath(FormObject* table);
void SetBranchPath(FormObject* table, QELGlobalHandle tree);
int32_t GetColumnNodeField(FormObject* table, int32_t column);
QELGlobalHandle FirstColumnNodePath(FormObject* table);
QELGlobalHandle CurrentBranchPath(FormObject* table, int32_t* movedField, int32_t set);
int32_t NextBranchRow(FormObject* table);
int32_t PreviousBranchRow(FormObject* table);
int32_t NextBranchRowAt(FormObject* table, int32_t field);
int32_t AdvanceBranchRoot(FormObject* table);
int32_t GoToBranchRecord(FormObject* table, int32_t index);
void ResetBranchCursors(FormRecord* form, int32_t except, int32_t field, int32_t restart);
void SyncBranchTable(FormObject* table, QELGlobalHandle path);
void AdjustPathToBranches(FormRecord* form, int32_t set, QELGlobalHandle path, int32_t index, int32_t* context);
void FillBranchRowCells(FormObject* table, int32_t set, int32_t row);
int32_t BranchPathsEqual(QELGlobalHandle a, QELGlobalHandle b, int32_t size);
