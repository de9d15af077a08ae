// Data-source calls that change or create a definition: edit batches,
// creation of a new database, vocabularies and the calculated-field object.
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSEditBeginBatch();  // opens a definition batch; 1 ok; 0 (conflict) when another program changed the definition since it was read, which is then read again
// Reads the stored definition again: 1 when another program had changed
// it (the program now holds the stored one), 0 unchanged, -1 on failure.
int32_t DSRefreshDefinition();
int32_t DSEditAddField(const char* name, const char* externalName, int32_t type, int32_t length, int32_t parent, int32_t calcType, int32_t calcSourceId);  // new id, -1 refused
int32_t DSEditDeleteField(int32_t field);  // 1 ok; children and values go with it
int32_t DSEditEndBatch(int32_t commit);  // 1 writes the batch in one transaction, 0 drops it; no batch: nothing
int32_t DSDelField(int32_t field);  // clears a field in the current record; 1 ok

int32_t WSCreateOpen(const char* path, const char* password);  // creation handle, negative on failure
int32_t WSCreateAddField(int32_t handle, const char* name, int32_t type, int32_t length, int32_t parent, int32_t calcSourceId);  // id in add order (root 0)
int32_t WSCreateSetAlternateName(int32_t handle, int32_t field, const char* externalName);  // 1 ok
int32_t WSCreateSetLongVocab(int32_t handle, int32_t field, int32_t intMin, int32_t intMax, int32_t allowOverride);  // 1 ok
int32_t WSCreateSetRealVocab(int32_t handle, int32_t field, double realMin, double realMax, int32_t allowOverride);  // 1 ok
int32_t WSCreateSetTextVocab(int32_t handle, int32_t field, QELSTable textList, int32_t textAttribute, int32_t allowOverride);  // 1 ok
int32_t WSCreateSetDateVocab(int32_t handle, int32_t field, const int32_t* dateMin, const int32_t* dateMax, int32_t allowOverride);  // 1 ok
int32_t WSCreateRemoteDB(int32_t handle, const char* hviewText, void* block);  // remote definition; not available locally
int32_t WSCreateSQLDB(int32_t handle, const char* sqlText, const char* accessName, void* block);  // remote definition; not available locally
int32_t WSCreateClose(int32_t handle);  // checks and writes all or nothing; 0 on failure

QELSTable DSGetTextVocab(int32_t field, int32_t* textAttribute, int32_t* allowOverride);  // copy of the word list, 0 none
int32_t DSGetLongVocab(int32_t field, int32_t* intMin, int32_t* intMax, int32_t* allowOverride);  // 1 when present
int32_t DSGetRealVocab(int32_t field, double* realMin, double* realMax, int32_t* allowOverride);  // 1 when present
int32_t DSGetDateVocab(int32_t field, int32_t* dateMin, int32_t* dateMax, int32_t* allowOverride);  // packed dates, 0 no bound
int32_t DSUpdateTextVocab(int32_t field, QELSTable textList, int32_t textAttribute, int32_t allowOverride);  // pending until flushed
int32_t DSUpdateLongVocab(int32_t field, int32_t intMin, int32_t intMax, int32_t allowOverride);  // pending until flushed
int32_t DSUpdateRealVocab(int32_t field, double realMin, double realMax, int32_t allowOverride);  // pending until flushed
int32_t DSUpdateDateVocab(int32_t field, const int32_t* dateMin, const int32_t* dateMax, int32_t allowOverride);  // pending until flushed
int32_t DSFlushVocabUpdates();  // writes pending vocabularies in one transaction; 1 ok
int32_t DSWriteVocabToFile(void* file, int32_t field, int32_t indent);  // vocabulary as text lines
int32_t DSCheckVocabulary(int32_t field, const char* value);  // 1 when the value lies within the vocabulary (an override the user may give is not counted)

QELGlobalHandle CalcObjRead(const char* name, int32_t reserved);  // the calculated-field object, 0 none
QELGlobalHandle CalcObjAddCalc(QELGlobalHandle object, const void* record);  // adds a 304-byte record; the handle to keep
void CalcObjInvalidateCalc(QELGlobalHandle object, int32_t calcIndex);  // marks an entry invalid
int32_t CalcObjWrite(QELGlobalHandle object);  // stores the object; 1 ok
int32_t CalcGetDataType(int32_t sourceType, int32_t calcType);  // result type, 0 when unsuited
int32_t CalcObjParentField(void* formObject);  // context field of a form object (form code)
