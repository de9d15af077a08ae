// Data-source calls on records: paths, cursors, values, updates and batch
// load switches.
#pragma once

#include "vokalib/ds/ds_types.h"

QELGlobalHandle DSGetPath(int32_t field);  // cursor positions from the root down to field
int32_t DSSetPath(QELGlobalHandle path);  // positions cursors; deepest field reached, <0 fail
QELGlobalHandle DSCopyPath(QELGlobalHandle path);  // a new copy
void DSDeletePath(QELGlobalHandle path);  // frees a path
void DSClearPath(QELGlobalHandle path);  // every index back to 1
void DSClearPathFromContext(QELGlobalHandle path, int32_t context);  // indices below context back to 1
QELGlobalHandle DSCopyAndExtendPath(QELGlobalHandle path, int32_t context, int32_t reserved);  // copy reaching context
int32_t DSPathsEqual(QELGlobalHandle a, QELGlobalHandle b);  // 1 when equal
void DSAdjustPath(QELGlobalHandle path, int32_t context, int32_t index, int32_t delta);  // shifts indices at context
int32_t DSIncrementPath(QELGlobalHandle path, int32_t field);  // next entry at field's group; moved field, <0 none
int32_t DSDecrementPath(QELGlobalHandle path, int32_t field);  // previous entry; moved field, <0 none
int32_t DSIncrementPathAtRoot(QELGlobalHandle path);  // next root record; >=0 ok
int32_t DSRepeatingDataContext(QELGlobalHandle path);  // deepest repeating context of a path
int32_t DSGetIndexAtContext(QELGlobalHandle path, int32_t field);  // index at a context, -1 absent
int32_t DSGetLeafFieldFromPath(QELGlobalHandle path);  // deepest field of a path
int32_t DSContextInPath(QELGlobalHandle path, int32_t field);  // 1 when the context is in the path
int32_t DSSetCursorContext(int32_t field);  // 0 when the field has no cursor
int32_t DSGetCursorContext();  // the current context
int32_t DSSetCursorIndex(int32_t index);  // 1-based; 0 when out of range
int32_t DSGetCursorIndex();  // 1-based index at the current context
int32_t DSGetCursorTot(int32_t count);  // entries at the context; with 0 the known total or -1
int32_t DSGetRootTot(int32_t count);  // root records of the hit list, -1 unknown
QELGlobalHandle DSSaveCursorState();  // token of every cursor
void DSRestoreCursorState(QELGlobalHandle state);  // puts the cursors back and frees the token
QELGlobalHandle DSGetFormattedField(int32_t field, const char* format, int32_t reserved);  // text, or packed sketch for structures; 0 empty
// The stored numbers of the current entry's integer, real or range field
// as doubles, exactly as kept: 1 (integer, real) or 2 (range) values, 0
// when the field is empty or holds no numbers.
int32_t DSGetNumericField(int32_t field, double values[2]);
int32_t DSPutField(int32_t field, const void* value, int32_t length);  // pending write; (field, 0, 0) clears; 1 ok
int32_t DSNewEntry();  // new entry at the current context; 1 ok
int32_t DSDelRecord(int32_t context);  // deletes the entry at context with its children; 1 ok
int32_t DSIDCheck(int32_t field, const char* value);  // 1 when value is not another record's ID
int32_t DSDupStruct(int32_t field, const Sketch* structure);  // 1 when a stored structure is the same
int32_t DSUpdateOK();  // 1 when the current record may be written
int32_t DSInUpdate();  // 1 while changes are pending
int32_t DSParentUpdateOK(int32_t parent);  // 1 unless the entry at parent changed since it was opened for update
int32_t DSMarkParentForUpdate(int32_t parent);  // re-reads the entry; >0 when changed meanwhile, <0 fail
int32_t DSBinaryUpdateOK(int32_t field);  // 1 when a structure field may be written
int32_t DSCheckForUpdate(int32_t context);  // 1 when the entry is open for update
int32_t DSFlushPendingUpdates(int32_t* record);  // writes pending changes in one transaction; record may be null
int32_t DSEndUpdate(int32_t reserved);  // flushes and leaves update mode; 1 ok
void DSAbortUpdate();  // drops pending changes
int32_t DSUpdateNeedsCommit();  // 1 when changes are pending
int32_t DSGetInBatchLoad();  // 1 during an import
void DSSetBatchAbortFlag(int32_t flag);  // stops the running import
void DSSetDupIDAction(int32_t action);  // what an import does with a duplicate ID (1-7)
void DSSetDupStructAction(int32_t action);  // what an import does with a duplicate structure
// Puts a text in the current text style above (or below) the reaction's
// component (0-based) or, for component -1, its arrow, centred on it; the
// text item's index + 1, 0 when nothing was placed.
int32_t DSSetFloatText(Sketch* reaction, int32_t component, int32_t below, const char* text);

// The variable-length record store: blocks of bytes kept by id.
int32_t VPutRL(const void* bytes, int32_t size);  // stores a copy; id > 0, 0 on failure
QELGlobalHandle VBlockMem(int32_t id);  // a new block holding the bytes, 0 none
int32_t VRAddRL(int32_t id, const void* bytes, int32_t size);  // appends bytes; new size, <0 fail
void VBlockFree(int32_t id);  // forgets the block
