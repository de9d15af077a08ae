// Data-source calls of the query family: searches, query structures and the
// per-field query slots. The substructure fit of one structure is the
// chemistry's DSQueryFit (sketch/chem/perception/structure_match.h).
#pragma once

#include "vokalib/ds/ds_types.h"

// The searches answer 1 when they ran to their end (the hit list replaced,
// possibly empty) and 0 on an error or when the user stopped them (the hits
// found until then are the hit list; error kDSErrInterrupted).
int32_t DSSubStructureSearch(Sketch* query, int32_t field, int32_t reserved);  // 1 ran
int32_t DSSubsetRxn(Sketch* query, int32_t field);  // 1 ran
int32_t DSFindCurrent(Sketch* query, int32_t field, int32_t exact, int32_t isomers, int32_t tautomers, int32_t parent);  // 1 found
int32_t DSFindCurrentPlus(Sketch* query, int32_t field, const char* switches);  // 1 found
int32_t DSQueryStruct(Sketch* query, int32_t remote);  // non-zero when the query has query features
int32_t DS3DQueryStruct(Sketch* query);  // 1 when the query holds 3-D query objects
int32_t DSSimilaritySearch(Sketch* query, int32_t field, int32_t kind, int32_t structureValue, int32_t centreValue);  // 1 found
int32_t DSFormulaSearch(int32_t field, const char* formula, char* queryText, int32_t exact);  // 1 ok; queryText 256 bytes
int32_t DSMakeQueryName(int32_t fieldType, Sketch* query, char* name);  // registers a query structure; name 16 bytes
void DSResetQueryNames();
int32_t DSFindQrySkID(Sketch* query);  // id, <0 none
int32_t DSAddQrySk(Sketch* query);  // id, <0 fail
void DSSetQrySkID(Sketch* query, int32_t field);  // registers a form's query sketch
void DSDeleteQrySk(Sketch* query);  // releases it
int32_t DSSendQuery(Sketch* query, int32_t id, int32_t field);  // 1 ok
// The database core's search calls of the automation interface: a saved
// query structure by name (an id, below 1 none), a search with it (type 0
// substructure, 10 exact), and the records whose key field holds one of
// the values of a list (commas, semicolons, blanks or line ends between
// them), in the list's order.
int32_t RestoreQueryStructure(const char* name);
// Keeps a copy of the sketch as the temporary query structure `name` (a
// later one of the same name replaces it); its id, 0 on failure.
int32_t SaveTmpQueryStructure(Sketch* query, const char* name);
int32_t ExecuteMolSearch(int32_t queryStructure, int32_t field, int32_t searchType);  // 1 ok
int32_t ExecuteIDQuery(const char* keyValues);  // 1 ok
QELGlobalHandle DSGetFieldQryHandle(int32_t field);  // query slot text
void DSSetFieldQryHandle(int32_t field, QELGlobalHandle handle);
int32_t DSGetFieldQryBlocks(int32_t field);
void DSSetFieldQryBlocks(int32_t field, int32_t blocks);
QELGlobalHandle DSGrowFieldQryHandle(int32_t field, int32_t blocks, int32_t blockSize);
void DSFreeFieldQryHandle(int32_t field);
void DSFreeChildrenQueries(int32_t field);
void DSFreeParentsQueries(int32_t field);
