// Data-source calls on database objects (forms, queries, lists, programs,
// settings): dense numbers from 0, or type and name.
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSGetMaxObjs();  // number of objects (numbers 0..n-1)
int32_t DSObjCnt(int32_t type, int32_t reserved);  // objects of a type
int32_t DSGetObjInfo(int32_t number, int32_t* flags, int32_t* type, char* name, int32_t size);  // 0 when there is no object
int32_t DSGetObjDesc(int32_t number, int32_t* date, int32_t* time, char* description, int32_t size);  // 0 when none
int32_t DSGetObjNumberFromName(int32_t type, const char* name);  // number, -1 absent
QELGlobalHandle DSGetObjHandle(int32_t number, int32_t* size);  // a copy the caller owns, 0 none
void* DSGetObjPtr(int32_t number, int32_t* size);  // the bytes of a temporary object in place, null none
int32_t DSPutObj(int32_t type, const char* name, int32_t flags, const void* bytes, int32_t size, const char* description);  // stores or replaces by type, name; flags 1 temporary, 16 kept with the object (DSGetObjInfo); size -1 with a Sketch**
int32_t DSUpdateObj(int32_t number, int32_t reserved, const void* bytes, int32_t size, const char* description);  // new bytes for an object; 1 ok
int32_t DSDeleteObj(int32_t number);  // later objects renumber; 1 ok
int32_t DSRenameObj(int32_t number, const char* name, const char* description);  // 1 ok; null description keeps
int32_t DSSaveDBObjs(int32_t reserved);  // object directory written (always current); 1
int32_t DSGetObjLock(int32_t number);  // 1 read-only
int32_t DSSetObjLock(int32_t number, int32_t locked);  // 1 ok
int32_t DSGetObjLockChangeable(int32_t number);  // 1 when the lock may change
int32_t DSGetDefaultFormName(char* name);  // 1 when set; at most 31 bytes
int32_t DSSetDefaultFormName(const char* name);  // empty clears
