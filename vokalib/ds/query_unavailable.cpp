// The structure searches and query structures until they are joined to the
// chemistry matcher: every call answers "not available" with an error
// pending, and finds nothing.
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/structure_keys.h"

namespace {

void NotAvailable() { SetDSError(kDSErrNotAvailable, 1, "Searching is not available yet."); }

}  // namespace

int32_t DSSubStructureSearch(Sketch*, int32_t, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSSubsetRxn(Sketch*, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSFindCurrent(Sketch*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSFindCurrentPlus(Sketch*, int32_t, const char*) {
  NotAvailable();
  return 0;
}

// Whether a sketch has query features is a question for the chemistry
// code, not for a search, so it answers even while searching is missing.
int32_t DSQueryStruct(Sketch* query, int32_t) { return QueryFeatureCount(query); }

int32_t DSSimilaritySearch(Sketch*, int32_t, int32_t, int32_t, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSFormulaSearch(int32_t, const char*, char*, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSQueryFit(int32_t, Sketch*, Sketch*) {
  NotAvailable();
  return 0;
}

int32_t DSMakeQueryName(int32_t, Sketch*, char*) {
  NotAvailable();
  return 0;
}

void DSResetQueryNames() {
  NotAvailable();
}

int32_t DSFindQrySkID(Sketch*) {
  NotAvailable();
  return 0;
}

int32_t DSAddQrySk(Sketch*) {
  NotAvailable();
  return 0;
}

void DSSetQrySkID(Sketch*, int32_t) {
  NotAvailable();
}

void DSDeleteQrySk(Sketch*) {
  NotAvailable();
}

int32_t DSSendQuery(Sketch*, int32_t, int32_t) {
  NotAvailable();
  return 0;
}
