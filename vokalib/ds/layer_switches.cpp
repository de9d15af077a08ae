// Session switches the program sets and reads back (data-dictionary flags,
// batch-load actions, sort toggles, date format), and saving the search
// state around a redisplay.
#include "vokalib/ds/batch_load.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/search_internal.h"

#include <map>
#include <set>
#include <memory>

namespace {

// Holds switches shared by all sessions in one static object, and passes a few other settings on
// to the current session. It also saves a session's search state under a token and puts it back
// later. A saved state is a full copy, so the session may search, sort or move in between. Nothing
// here takes a lock.
struct Switches {
  int32_t ddFlags = 0;
  int32_t inBatchLoad = 0;
  int32_t batchAbort = 0;
  int32_t sortToggle = 0;
  int32_t sortCurrToggle = 0;
  int32_t sortOnSearch = 0;
  int32_t dateFormat = 0;
  int32_t filterState = 1;  // a search filters the groups it constrained
  void* (*windowCallback)() = nullptr;
};

Switches& Get() {
  static Switches switches;
  return switches;
}

// The session is kept by id, not by pointer, so a restore after it was closed finds no session and
// touches nothing.
struct SearchState {
  int32_t id;
  std::vector<int64_t> hitList;
  bool haveList;
  std::map<int32_t, int32_t> cursor;
  int32_t context;
  // What the last search's filter let through and the deeper sort orders:
  // the records shown after a restore are those the hit list showed.
  std::map<int32_t, std::set<int64_t>> groupFilter;
  std::map<int32_t, std::map<int64_t, int64_t>> groupRank;
};

std::map<QELGlobalHandle, SearchState>& SavedStates() {
  static std::map<QELGlobalHandle, SearchState> states;
  return states;
}

int32_t Swap(int32_t* slot, int32_t value) {
  int32_t old = *slot;
  *slot = value;
  return old;
}

}  // namespace

int32_t DSGetDDflag(int32_t mask) {
  // A remote database's host fits structures itself: its fits are taken.
  constexpr int32_t kHostFits = 0x1000000;
  Session* session = FindSession(DSGetCurDBID());
  // The host bit is added on reading and never stored, so on a remote database DSSetDDflag cannot
  // switch it off.
  int32_t flags = Get().ddFlags | (session && session->file->remote ? kHostFits : 0);
  return flags & mask;
}

void DSSetDDflag(int32_t mask, int32_t on) {
  Get().ddFlags = on ? (Get().ddFlags | mask) : (Get().ddFlags & ~mask);
}

void DSLIBSetCurrentWindowCallback(void* (*callback)()) { Get().windowCallback = callback; }

QELGlobalHandle DSSaveDBSearchState() {
  Session* session = CurrentSession();
  if (!session) return 0;
  // The block serves only as a unique key; the state itself lives in the map, and nothing is
  // written to the block.
  QELGlobalHandle token = qelGlobalAlloc(4);
  if (!token) return 0;
  SavedStates()[token] =
      SearchState{session->id,     session->hitList,     session->haveList, session->cursor,
                  session->context, session->groupFilter, session->groupRank};
  return token;
}

// A token works once: its state is erased and its block freed even when the session is gone. An
// unknown token is ignored and not freed.
void DSRestoreDBSearchState(QELGlobalHandle state) {
  auto it = SavedStates().find(state);
  if (it == SavedStates().end()) return;
  if (Session* session = FindSession(it->second.id)) {
    session->hitList = it->second.hitList;
    session->haveList = it->second.haveList;
    session->cursor = it->second.cursor;
    session->context = it->second.context;
    session->groupFilter = it->second.groupFilter;
    session->groupRank = it->second.groupRank;
  }
  SavedStates().erase(it);
  qelGlobalFree(state);
}

int32_t DSGetInBatchLoad() { return Get().inBatchLoad; }
void DSSetBatchAbortFlag(int32_t flag) { Get().batchAbort = flag; }

void SetInBatchLoad(bool on) {
  Get().inBatchLoad = on ? 1 : 0;
  // Cleared on both start and end, so an abort asked of one load does not stop the next.
  Get().batchAbort = 0;
}

bool BatchAbortRequested() { return Get().batchAbort != 0; }

void DSSetDupIDAction(int32_t action) {
  if (Session* session = CurrentSession()) session->dupIdAction = action;
}

void DSSetDupStructAction(int32_t action) {
  if (Session* session = CurrentSession()) session->dupStructAction = action;
}

int32_t DSGetSortToggle() { return Get().sortToggle; }
int32_t DSSetSortToggle(int32_t on) { return Swap(&Get().sortToggle, on); }
int32_t DSGetSortCurrToggle() { return Get().sortCurrToggle; }
int32_t DSSetSortCurrToggle(int32_t on) { return Swap(&Get().sortCurrToggle, on); }
int32_t DSGetSortOnSearch() { return Get().sortOnSearch; }
// Answers the new value, whereas the setters built on Swap answer the old one.
int32_t DSToggleSortOnSearch() { return Get().sortOnSearch = !Get().sortOnSearch; }
void DSSetFilterState(int32_t value, int32_t) {
  Get().filterState = value;
  // Switching the filter off also drops the one in force, so hidden records show again at once;
  // groupRank stays, and with it the sort order. Switching it on leaves the session untouched.
  if (Session* session = value || DSGetCurDBID() < 0 ? nullptr : CurrentSession()) session->groupFilter.clear();
}

bool SearchFilterOn() { return Get().filterState != 0; }
void DSSetDateFormat(int32_t code) {
  // A code outside 0 to 3 is ignored and the earlier format stays.
  if (code >= 0 && code <= 3) Get().dateFormat = code;
}
int32_t DSGetDateFormat() { return Get().dateFormat; }
