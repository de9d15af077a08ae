// A growable array of records of one size, addressed by an index range
// that starts at a settable first index, with unique insertion, removal,
// copy, union and intersection. Records compare byte for byte.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

typedef QELGlobalHandle QELRecordSet;

QELRecordSet QELNewRecordSet(int32_t record_size);
void QELFreeRecordSet(QELRecordSet set);
int QELRecordSetSetFirst(QELRecordSet set, int32_t index);
int QELRecordSetSetGrowth(QELRecordSet set, int32_t growth);
int QELRecordSetGet(QELRecordSet set, int32_t index, void* record);
int QELRecordSetPut(QELRecordSet set, int32_t index, const void* record);
int QELRecordSetGetFirst(QELRecordSet set, void* record);
int QELRecordSetAppend(QELRecordSet set, const void* record);
int32_t QELRecordSetFirstIndex(QELRecordSet set);
// -1 for a null set.
int32_t QELRecordSetLastIndex(QELRecordSet set);
int32_t QELRecordSetCount(QELRecordSet set);
void QELRecordSetClear(QELRecordSet set);
int QELRecordSetContains(QELRecordSet set, const void* record);
// 1 when added, 0 when an equal record was present.
int QELRecordSetAdd(QELRecordSet set, const void* record);
// 1 when the first equal record was removed.
int QELRecordSetRemove(QELRecordSet set, const void* record);
int QELRecordSetCopy(QELRecordSet destination, QELRecordSet source);
QELRecordSet QELRecordSetUnion(QELRecordSet a, QELRecordSet b);
QELRecordSet QELRecordSetIntersection(QELRecordSet a, QELRecordSet b);
