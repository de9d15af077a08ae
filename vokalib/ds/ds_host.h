// Data-source calls that only a remote database's host answers: structure
// fits on the host, the S-group data fields it defines and its row cache.
#pragma once

#include "vokalib/ds/ds_types.h"

// A copy of the data fitted to a 3D query; no host here searches in three
// dimensions, so the copy is the data unchanged (null without data).
Sketch* HS3DQueryFit(int32_t hostId, int32_t field, Sketch* query, Sketch* data);
// DSQueryFit of a reaction query on a remote database's data: the data on
// a fit (roles counted), else null.
Sketch* HSRxnQueryFit(int32_t hostId, int32_t field, Sketch* query, Sketch* data);
// The Hview's S-group data field records: five lines each ("\n"-ended, at
// most 32 characters: name, type, a value, a line not read, a value), at
// most 100. Text longer than the buffer is cut at size - 1 and still
// answers 1 (the caller then doubles its buffer); 0 when the database is
// not a remote Hview.
int32_t HSGetSgroupDataFields(char* buffer, int32_t size);
// A mapped copy of a reaction field's data (the caller disposes of it), or
// null with an error pending: the reaction is mapped product by product by
// the mapping library, the maps it held before replaced.
Sketch* HSAutoMap(int32_t field, Sketch* data);
// Rows are read from the host on every call, never cached, so Update mode
// has nothing to switch off; the calls are kept for the form windows.
void HSCacheDisable();
void HSCacheEnable();
