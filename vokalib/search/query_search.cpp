// Validating and running searches on the current database. A text that
// does not parse or does not suit the database's fields is reported with
// status 14 and leaves the hit list as it was.
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/search_internal.h"
#include "vokalib/sort/hit_list_sort.h"

#include <set>

namespace {

void ReportQueryError() {
  if (DSGetStatusCallback()) DSReportStatus(kStatusQueryError, 0, 0);
}

// Sessions answer quietly here: without a database a search is only
// checked for its form.
Session* OpenSession() { return DSGetCurDBID() >= 0 ? CurrentSession() : nullptr; }

// A search whose statement would nest deeper than every engine takes is
// refused before it runs; long runs of "and" or "or" never are.
bool NestingAllowed(const QNode& root) {
  if (SearchNestingDepth(root) <= kMaxSearchNesting) return true;
  SetQError(kQErrTooDeep, "The search nests its parentheses, scopes and \"not\" more than " +
                              std::to_string(kMaxSearchNesting) + " levels deep; write long lists without them.");
  return false;
}

}  // namespace

int32_t QValid(const char* text, int32_t mode) {
  QParsed* parsed = QParse(text, mode);
  bool ok = parsed != nullptr;
  if (ok && mode == 0) ok = NestingAllowed(*parsed->root);
  if (ok && mode == 0) {
    if (Session* session = OpenSession()) {
      ResolvedSearch resolved;
      ok = ResolveSearch(session->file->definition, *parsed->root, &resolved);
    }
  }
  QFree(parsed);
  if (!ok) ReportQueryError();
  return ok ? 1 : 0;
}

int32_t QSearch(QParsed* search) {
  if (!search || !search->root || search->mode != 0) {
    // A text that did not parse keeps its own error for the message.
    if (search || QGetError(nullptr, 0) == kQErrNone) SetQError(kQErrSyntax, "There is no search to run.");
    ReportQueryError();
    return 0;
  }
  Session* session = CurrentSession();
  if (!session) {
    SetQError(kQErrNoDatabase, "No database is open.");
    ReportQueryError();
    return 0;
  }
  ClearDSError();  // a failure the caller hears of is this search's
  ResolvedSearch resolved;
  if (!NestingAllowed(*search->root) || !ResolveSearch(session->file->definition, *search->root, &resolved)) {
    ReportQueryError();
    return 0;
  }
  std::vector<int64_t> ids;
  if (!RunSearch(session, resolved, *search->root, &ids)) {
    // A stopped structure search keeps the hit list: its part results
    // would not answer the whole query.
    if (LastSearchInterrupted()) {
      SetDSError(kDSErrInterrupted, 1, "The search was stopped.");
      return 0;
    }
    if (LastSearchDamaged()) {
      char text[512] = "";
      int32_t major = 0, minor = 0;
      DSGetErrorText(text, sizeof text, &major, &minor);
      SetQError(kQErrNotAvailable, text);
      SetDSError(major, minor, text);
      return 0;
    }
    SetQError(kQErrNotAvailable, "The search failed: " + session->file->connection->ErrorText());
    return EngineError(session->file->connection.get(), 20, "The search failed");
  }
  if (session->domainSet) {
    std::set<int64_t> domain(session->domain.begin(), session->domain.end());
    std::erase_if(ids, [&](int64_t id) { return !domain.count(id); });
  }
  MakeCurrentList(session, ids);
  if (SearchFilterOn() && !BuildGroupFilters(session, resolved, *search->root)) {
    session->groupFilter.clear();
    return EngineError(session->file->connection.get(), 21, "The search filter failed");
  }
  return SortNewHitList();
}
