// The sort layer: sort instruction objects (movable blocks the program
// reads directly), their roles (the sort for the next list, the pending and
// the attached sort), the packed form stored in databases, the text file
// form, and sorting the hit list.
#pragma once

#include "vokalib/ds/ds_types.h"

QELGlobalHandle SrtNewObj();                      // an empty sort object; 0 on failure
QELGlobalHandle SrtCopyObj(QELGlobalHandle sort);  // an independent copy; 0 for 0
void SrtDeleteObj(QELGlobalHandle sort);           // 0 allowed
int32_t SrtKeyCnt(QELGlobalHandle sort);           // instructions in use
// 0 or more when every instruction names a level and a field of that level
// in the current database; -d after dropping d instructions.
int32_t SrtReconcile(QELGlobalHandle sort);
int32_t SrtAddInstruction(QELGlobalHandle sort, const char* each, const char* by, int32_t ascending);  // index, <0 fail
int32_t SrtInsertInstruction(QELGlobalHandle sort, int32_t index, const char* each, const char* by, int32_t ascending);  // index, <0 fail
int32_t SrtRemoveInstruction(QELGlobalHandle sort, int32_t index);  // 1 ok
QELGlobalHandle SrtResizeObj(QELGlobalHandle sort, int32_t more);  // room for more instructions; 0 on failure
// With by: the index of that level and field, -1 none; by null: the number
// of instructions for the level.
int32_t SrtFindInstruction(QELGlobalHandle sort, const char* each, const char* by);
int32_t SrtIsSame(QELGlobalHandle a, QELGlobalHandle b);  // 1 when the instructions agree
int32_t SrtIsModified(QELGlobalHandle sort);
const char* SrtObjName(QELGlobalHandle sort);  // valid until the next call; "" unnamed
void SrtSetObjID(QELGlobalHandle sort, const char* name, const char* description);  // null, null clears both
void* SrtPackSort(QELGlobalHandle sort, int32_t* size);  // qelmalloc block the caller frees; null on failure
QELGlobalHandle SrtReadAsciiFile(const char* path);  // 0 with an error pending
int32_t SrtWriteAsciiFile(QELGlobalHandle sort, const char* path);  // 1 ok
QELGlobalHandle SrtGetSrtForNextList();  // the layer's; copy before editing
QELGlobalHandle SrtSetPending(QELGlobalHandle sort);  // the previous pending sort, the caller's to delete
QELGlobalHandle SrtGetAttached();  // the layer's; 0 none
void SrtAttachPendingToDB();  // the pending sort becomes the attached one
QELGlobalHandle DBRestoreSort(const char* name);  // a stored sort (-6) by name; 0 with an error pending
