// A numbered list of owned strings: slots are 1-based, each empty or holding
// its own copy of a string. A table can be packed into one buffer and
// rebuilt from it, and two older stored forms convert into a table.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

typedef QELGlobalHandle QELSTable;

QELSTable QELCreateSTable(int32_t slots);
void QELFreeSTable(QELSTable table);
QELSTable QELCopySTable(QELSTable table);
// Stores a copy in the first empty slot, adding one slot when all are used;
// the slot's number, or -1.
int32_t QELAddSTableString(QELSTable* table, const char* text);
// Extends the table up to slot when needed; a slot below 1 does nothing.
void QELSetSTableString(QELSTable* table, int32_t slot, const char* text);
void QELDeleteSTableString(QELSTable* table, int32_t slot);
// At most size characters and a NUL; "" for an empty or missing slot.
void QELGetSTableString(QELSTable table, int32_t slot, char* buffer, int32_t size);
// 1 when the slot holds text without regard to case.
int QELSTableStringEquals(QELSTable table, int32_t slot, const char* text);
int32_t QELGetSTableTot(QELSTable table);
int32_t QELGetSTableBytes(QELSTable table);
int32_t QELGetSTableSlots(QELSTable table);
// The size reserved for the packed form.
int32_t QELGetSTableSize(QELSTable table);
// A qelmalloc buffer holding the packed form; *size (when given) gets its
// size. Null for a null table.
void* QELPackSTableToBuf(QELSTable table, int32_t* size);
// Turns a block holding a stored form into a new table and frees the block.
// A form whose counts, lengths or offsets do not fit the block answers 0.
QELSTable QELConvertSTable(QELGlobalHandle block);
