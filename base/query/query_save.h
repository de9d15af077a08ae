// Saving a form's query as a named query object of the database and
// putting a saved one back into a form; the conversion of queries stored
// in the old raw layout.
#pragma once

#include "base/query/query_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kQueryObjectType = -4;
constexpr int32_t kSaveCurrentQuery = 21;
constexpr int32_t kSaveLastQuery = 22;

// With toCode: a search type as its compact code (5→3, 3→1, 10→7, 7→4,
// 8→5, 9→6, 11→8, 13→9, 4→2, else 0). Without: the stored search type.
int32_t MapQueryType(int32_t value, int32_t toCode);
// The Search menu item an old search type stood for; -1 none.
int32_t MapOldQueryType(int32_t oldType);

// The stored search type of a save: Formula keeps 10 (its text restores to
// the Query Builder), Subset Rxn and AutoMap Rxn 3; 3 for the searches of
// box data, 0 otherwise.
int32_t StoredSearchType(int32_t searchType);

// 1 when saved. fromContents: null lets the last search choose the kind.
int32_t SaveQuery(QELWindowRecord* window, QELGlobalHandle form, int32_t currentField, int32_t lastSearchType,
                  int32_t lastSearchField, const char* name, const char* description, int32_t permanent,
                  const int32_t* fromContents, int32_t report);
// 1 when something was put back.
int32_t RestoreSavedQuery(QELWindowRecord* window, QELGlobalHandle form, const char* name, int32_t report);
int32_t FormHasQueryData(QELGlobalHandle form);
int32_t FormHasQueryText(QELGlobalHandle form);
// A record built from the form's boxes and tables (data set 1 or 2), with
// whether any item has data; the caller frees it.
QueryRecord* CollectFormQuery(QELGlobalHandle form, int32_t dataSet, int32_t searchType, int32_t field,
                              int* hasData);
// Puts the record's items back into the form's empty boxes and tables;
// 1 when every item with data found a place.
int32_t ApplyQueryRecord(QELGlobalHandle form, const QueryRecord* record, int32_t report);

// The data-source layer's pending error (5239 with its text, 5240 with its
// codes), or the fallback message when it gave neither.
void ReportDSFailure(QELWindowRecord* window, int32_t fallback);

// The layer's pending error taken (and cleared) now, to be shown after the
// window has been brought up to date: failed when the call failed or the
// layer left a word.
struct DSErrorSnapshot {
  bool failed = false;
  char text[261] = "";
  int32_t major = 0;
  int32_t minor = 0;
};
DSErrorSnapshot TakeDSErrorSnapshot(bool callFailed);
// Shows a snapshot as ReportDSFailure shows the pending error.
void ReportDSErrorSnapshot(QELWindowRecord* window, const DSErrorSnapshot& said, int32_t fallback);

// The record of an old-layout object's bytes; null when they end early or
// memory runs out.
QueryRecord* ReadOldQuery(const uint8_t* bytes, int32_t size);
// Rewrites a stored query of the old layout in the current one; 1 done.
int32_t ConvertOldQuery(int32_t object);
