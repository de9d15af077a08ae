// The structure searches of the Search menu: the query structure of the
// current box, Current Mol and Similarity, and the shared steps of every
// search (sort preparation).
#pragma once

#include "base/query/query_builder.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct Sketch;
struct FormWindowRecord;

// A copy of the current object's query structure (also stored as the
// structure object "query", "rquery" for reactions); null when the field
// holds no structures or the object is empty.
Sketch* PutQueryStructure(QELGlobalHandle form, int32_t field);
void DisposeQueryStructure(Sketch* query);
int32_t SearchCurrentMolecule(QELWindowRecord* window, QELGlobalHandle form, int32_t field);
int32_t SearchSimilarity(QELWindowRecord* window, QELGlobalHandle form, int32_t field);
int32_t RetrieveAll(QELGlobalHandle form);
// Maps the atoms of the reaction in the current object's data of the data
// set (a reaction field of a remote database only); the mapped reaction
// becomes the current object's query data. 1 when it did.
int32_t AutoMapReaction(QELGlobalHandle form, int32_t field, int32_t dataSet);
int32_t ViewLastQuery(QELWindowRecord* window, FormWindowRecord* record);
// A new text handle; 0 when memory runs out.
QELGlobalHandle TextToHandle(const char* text);
