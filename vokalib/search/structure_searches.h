// The structure searches of one field that both the data-source calls and
// the query language's structure terms run. Internal to vokalib.
#pragma once

#include "vokalib/query/query_tree.h"
#include "vokalib/search/formula_query.h"
#include "vokalib/search/structure_scan.h"

// Entries whose structure holds the query as a substructure (a reaction
// query: as a subset reaction), screened by the query's keys.
ScanEnd ScanSubstructure(Session* session, int32_t field, Sketch* query, const std::set<int64_t>* only,
                         std::vector<int64_t>* entries);
// Entries whose structure is the query's (the identity test), screened by
// the exact key of the query's packed bytes.
ScanEnd ScanExact(Session* session, int32_t field, Sketch* query, const std::vector<unsigned char>& packed,
                  const std::set<int64_t>* only, std::vector<int64_t>* entries);
// Entries whose formula meets the condition; an exact formula is screened
// by its exact key.
ScanEnd ScanFormula(Session* session, int32_t field, const FormulaQuery& formula, int32_t op,
                    const std::set<int64_t>* only, std::vector<int64_t>* entries);

// The element counts of a stored structure: its packed formula, or the
// structure counted when the formula did not fit.
bool StoredFormula(const StoredStructure& row, ElementCounts* counts);

// The end of a data-source search: the hit list replaced (also with the
// hits found before an interrupt), the error set; 1 when the search ran
// to its end.
int32_t FinishStructureSearch(Session* session, int32_t field, ScanEnd end, const std::vector<int64_t>& entries);
// The current session when field is a structure field of it (with
// reactions only when reactions is set); null with an error otherwise.
Session* StructureSearchSession(int32_t field, Sketch* query, bool reactions);
