// Data-source calls on hit lists, stored and automatic lists, list logic,
// the search domain and the sort switches.
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSFindAll();  // hit list := every root record; 1 ok
int32_t DSHaveList();  // 1 when a hit list exists
QELGlobalHandle DSGetCurrentList(int32_t reserved);  // a copy of the hit list's entry ids
int32_t DSSetCurrentList(QELGlobalHandle list);  // hit list := list (ids checked); 1 ok
QELGlobalHandle DSGetHostTempList();  // remote hit list on the host
int32_t DSSetHostTempList();  // remote
int32_t DSDeleteHostTempList();  // remote
int32_t DSWriteCurrentListToDB(const char* name, const char* description, int32_t permanent);  // stores the hit list as a list object
int32_t DSReadCurrentListFromDB(const char* name);  // hit list := stored list; 1 ok
QELGlobalHandle DSReadListFromDB(const char* name);  // a stored list's ids, 0 none
int32_t DSWriteListToDB(const char* name, QELGlobalHandle list, const char* description, int32_t permanent);  // 1 ok
int32_t DSSaveCurrentAutoList(const char* name, const char* description);  // hit list as an automatic list (-7)
int32_t DSSaveAutoListAsList(const char* newName, const char* description, const char* autoName);  // object number, -1 fail
int32_t DSReadCurrentListFromFile(const char* path, int32_t byKey);  // hit list from a text file of keys
int32_t DSWriteCurrentListToFile(const char* path);  // writes the hit list's keys
int32_t DSMoveCurrentToList(const char* name, const char* description, int32_t create, int32_t keep, int32_t permanent, int32_t move);  // target list number, <0 fail
int32_t DSTwoListLogic(const char* name1, const char* name2, int32_t op);  // 1 AND, 0 OR, 2 NOT; <0 fail
void DSSetCurMoveObjN(int32_t object, int32_t move);  // list that move/copy targets
int32_t DSGetCurMoveObjN();  // -1 none
int32_t DSIsMoveToListActive();  // 1 while a target is set
void DSSetDirtyListFlag(int32_t flag);  // hit list changed since saved
int32_t DSGetDirtyListFlag();
void DSSetLastAutoListName(const char* name);  // null clears
void DSGetLastAutoListName(char* buffer, int32_t size);
int32_t DSSetDomain();  // domain := hit list
void DSClearDomain();
int32_t DSDomainIsSet();
int32_t DSDomainListName(char* buffer);  // 1 when set; at most 31 bytes
void DSSetDomainListName(const char* name);  // null clears
int32_t DSSort(int32_t reserved);  // sorts the hit list by the attached sort; 1 ok
int32_t DSGetSortToggle();
int32_t DSSetSortToggle(int32_t on);  // the old value
int32_t DSGetSortCurrToggle();
int32_t DSSetSortCurrToggle(int32_t on);  // the old value
int32_t DSGetSortOnSearch();
int32_t DSToggleSortOnSearch();  // the new value
void DSSetFilterState(int32_t value, int32_t reserved);  // per-group filter switch of the query family
