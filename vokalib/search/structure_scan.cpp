// Screening stored structures in SQL and confirming the candidates. The
// keys are compared word by word with bound values ("(k & ?) = ?"); a row
// whose keys were never made passes. The status callback hears code 22
// (with the candidates tested so far) and is polled with code 30 before
// the first candidate and every kPollEvery after it; an answer of 1 stops
// the search with the hits found so far. A host's answer costs far more
// than testing a candidate (it turns the wait cursor and reads the
// keyboard), so asking before each one made a search through the program
// many times slower than the test itself.
#include "vokalib/search/structure_scan.h"

#include "sketch/chem/perception/structure_match.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/fit_form.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/value_store.h"
#include "vokalib/search/stored_targets.h"
#include "vokalib/sort/hit_list_sort.h"
#include "vokalib/store/schema.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kStatusSearching = 22;
constexpr int32_t kStatusPoll = 30;
constexpr size_t kFetchBatch = 64;
constexpr int32_t kPollEvery = 64;

int32_t g_unreadable = 0;
int32_t g_candidates = 0;

bool Interrupted(int32_t done) {
  if (done % kPollEvery != 0 || !DSGetStatusCallback()) return false;
  DSReportStatus(kStatusSearching, done, 0);
  return DSReportStatus(kStatusPoll, 0, 0) == 1;
}

}  // namespace

ScanEnd ScanStructures(Session* session, int32_t field, const StructureScreen& screen, const std::set<int64_t>* only,
                       const StructureTest& test, std::vector<int64_t>* entries) {
  StoreConnection* connection = session->file->connection.get();
  // The screen reads the keys alone (an index holds them beside the entry)
  // and only the rows that pass are read whole: most of a large table is
  // its packed structures. Plain "?" placeholders, each key bound twice:
  // every engine numbers them the same way.
  // The layer's keys apart: rows stored before them have none.
  const uint64_t words[5] = {screen.keys[0] & ~kLayerKeyBits, screen.keys[1], screen.keys[2], screen.keys[3],
                             screen.keys[0] & kLayerKeyBits};
  // A local file's keys are compared here, as they are read from the
  // index (faster than the engine's expression); a server compares them
  // itself, so that only the candidates travel.
  const bool keysHere = screen.useKeys && connection->Dialect() != kStoreDialectPostgres;
  std::string sql = "SELECT entry, k0, k1, k2, k3 FROM " + SideTable(field) + " WHERE (1=1)";
  if (screen.useKeys && !keysHere)
    sql += " AND ((k0 & 1) = 0 OR ((k0 & ?) = ? AND (k1 & ?) = ? AND (k2 & ?) = ? AND (k3 & ?) = ? AND"
           " ((k0 & 2) = 0 OR (k0 & ?) = ?)))";
  if (screen.useExactKey) sql += " AND exact = ?";
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare(sql, &statement) != kStoreOk) return ScanEnd::kFailed;
  int next = 1;
  if (screen.useKeys && !keysHere)
    for (uint64_t word : words) {
      statement->BindInt(next++, static_cast<int64_t>(word));
      statement->BindInt(next++, static_cast<int64_t>(word));
    }
  if (screen.useExactKey) statement->BindInt(next, screen.exactKey);
  std::vector<int64_t> candidates;
  g_unreadable = 0;
  g_candidates = 0;
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    int64_t entry = statement->ColumnInt(0);
    if (keysHere) {
      uint64_t k[4];
      for (int w = 0; w < 4; ++w) k[w] = static_cast<uint64_t>(statement->ColumnInt(1 + w));
      if (k[0] & kScreenMade) {
        bool pass = (k[0] & words[0]) == words[0] && (k[1] & words[1]) == words[1] &&
                    (k[2] & words[2]) == words[2] && (k[3] & words[3]) == words[3] &&
                    (!(k[0] & kLayerKeysMade) || (k[0] & words[4]) == words[4]);
        if (!pass) continue;
      }
    }
    if (!only || only->count(entry)) candidates.push_back(entry);
  }
  if (step != kStoreDone) return ScanEnd::kFailed;
  std::sort(candidates.begin(), candidates.end());
  // The candidates are read a batch at a time; the last batch is padded
  // with an entry that never exists.
  // A server schema older than the fit form has no column for it.
  const std::string columns = std::string("SELECT entry, sketch, formula, k0, k1, k2, k3, ") +
                              (session->file->version >= kFitFormSchemaVersion ? "fitform" : "NULL") + " FROM " +
                              SideTable(field);
  std::string fetch = columns + " WHERE entry IN (?";
  for (size_t k = 1; k < kFetchBatch; ++k) fetch += ",?";
  fetch += ") ORDER BY entry";
  std::unique_ptr<StoreStatement> rows, one;
  if (!candidates.empty() && connection->Prepare(fetch, &rows) != kStoreOk) return ScanEnd::kFailed;
  int32_t done = 0;
  // 1 tested, 0 interrupted.
  auto consider = [&](StoreStatement* from) -> int32_t {
    StoredStructure row;
    row.database = session->file.get();
    row.entry = from->ColumnInt(0);
    if (Interrupted(done++)) return 0;
    g_candidates = done;
    row.sketch = static_cast<const unsigned char*>(from->ColumnBlob(1, &row.sketchSize));
    row.formula = static_cast<const unsigned char*>(from->ColumnBlob(2, &row.formulaSize));
    for (int k = 0; k < 4; ++k) row.keys[k] = static_cast<uint64_t>(from->ColumnInt(3 + k));
    row.fitForm = static_cast<const unsigned char*>(from->ColumnBlob(7, &row.fitFormSize));
    int32_t verdict = test(row);
    if (verdict == kUnreadable) ++g_unreadable;
    else if (verdict < 0) return 0;
    if (verdict == 1) entries->push_back(row.entry);
    return 1;
  };
  for (size_t first = 0; first < candidates.size(); first += kFetchBatch) {
    rows->Reset();
    size_t asked = std::min(kFetchBatch, candidates.size() - first);
    for (size_t k = 0; k < kFetchBatch; ++k)
      rows->BindInt(static_cast<int>(k + 1), first + k < candidates.size() ? candidates[first + k] : -1);
    std::vector<int64_t> read;
    read.reserve(asked);
    while ((step = rows->Step()) == kStoreRow) {
      read.push_back(rows->ColumnInt(0));
      if (!consider(rows.get())) return ScanEnd::kInterrupted;
    }
    if (step != kStoreDone && !connection->LastFailureWasDamage()) return ScanEnd::kFailed;
    if (read.size() == asked) continue;
    // A damaged page ends its batch or hides its rows: the batch's other
    // rows are read one by one, so only those that do not read are missed
    // (and said to be); a row deleted meanwhile by another program is gone.
    if (!one && connection->Prepare(columns + " WHERE entry=?", &one) != kStoreOk)
      return ScanEnd::kFailed;
    for (size_t k = first; k < first + asked; ++k) {
      if (std::find(read.begin(), read.end(), candidates[k]) != read.end()) continue;
      one->Reset();
      one->BindInt(1, candidates[k]);
      step = one->Step();
      if (step == kStoreRow) {
        if (!consider(one.get())) return ScanEnd::kInterrupted;
      } else if (step != kStoreDone) {
        if (!connection->LastFailureWasDamage()) return ScanEnd::kFailed;
        ++g_unreadable;
      } else if (StructureIndexedButMissing(connection, field, candidates[k])) {
        // Still in the index, so not deleted meanwhile: a damaged page hides
        // the row without an error.
        ++g_unreadable;
      }
    }
  }
  return g_unreadable > 0 ? ScanEnd::kIncomplete : ScanEnd::kDone;
}

int32_t LastScanUnreadable() { return g_unreadable; }

int32_t LastScanCandidatesForTest() { return g_candidates; }

int32_t ReportIncompleteScan(Session* session, int32_t minor) {
  DamageError(session->file->connection.get(), minor,
              "The search could not read " + std::to_string(g_unreadable) +
                  " stored structures; only the hits among the others are listed");
  return 0;
}

bool RootsOfEntries(Session* session, int32_t group, const std::vector<int64_t>& entries, std::set<int64_t>* roots) {
  std::vector<int32_t> chain = GroupChain(session->file->definition, group);
  if (chain.empty()) return false;
  std::vector<int64_t> level = entries;
  StoreConnection* connection = session->file->connection.get();
  for (size_t k = chain.size() - 1; k > 0; --k) {
    std::unique_ptr<StoreStatement> parent;
    if (connection->Prepare("SELECT parent FROM " + GroupTable(chain[k]) + " WHERE id=?", &parent) != kStoreOk)
      return false;
    std::set<int64_t> up;
    for (int64_t id : level) {
      parent->Reset();
      parent->BindInt(1, id);
      StoreResult step = parent->Step();
      if (step == kStoreRow) up.insert(parent->ColumnInt(0));
      else if (step != kStoreDone) return false;
    }
    level.assign(up.begin(), up.end());
  }
  roots->insert(level.begin(), level.end());
  return true;
}

namespace {

// The roots in record order, inside the domain.
bool InRecordOrder(Session* session, const std::function<bool(int64_t)>& wanted, std::vector<int64_t>* ids) {
  StoreConnection* connection = session->file->connection.get();
  std::unique_ptr<StoreStatement> order;
  if (connection->Prepare("SELECT id FROM g0 ORDER BY pos, id", &order) != kStoreOk) {
    EngineError(connection, 20, "The search failed");
    return false;
  }
  std::set<int64_t> domain(session->domain.begin(), session->domain.end());
  StoreResult step;
  while ((step = order->Step()) == kStoreRow) {
    int64_t id = order->ColumnInt(0);
    if (wanted(id) && (!session->domainSet || domain.count(id))) ids->push_back(id);
  }
  if (step != kStoreDone) {
    EngineError(connection, 20, "The search failed");
    return false;
  }
  return true;
}

}  // namespace

int32_t ReplaceHitListBestFirst(Session* session, const std::map<int64_t, double>& rootScores) {
  std::vector<int64_t> ids;
  if (!InRecordOrder(session, [&](int64_t id) { return rootScores.count(id) != 0; }, &ids)) return 0;
  std::stable_sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) { return rootScores.at(a) > rootScores.at(b); });
  MakeCurrentList(session, ids);
  return 1;
}

int32_t ReplaceHitList(Session* session, const std::set<int64_t>& roots) {
  std::vector<int64_t> ids;
  if (!InRecordOrder(session, [&](int64_t id) { return roots.count(id) != 0; }, &ids)) return 0;
  MakeCurrentList(session, ids);
  return SortNewHitList();
}

const std::set<int64_t>* DomainEntries(Session* session, int32_t field, std::set<int64_t>* storage) {
  if (!session->domainSet || session->file->definition.GroupOf(field) != 0) return nullptr;
  storage->insert(session->domain.begin(), session->domain.end());
  return storage;
}

OwnedSketch MatchCopy(Sketch* query) { return OwnedSketch(CopySketchForMatch(query)); }

int32_t FitStored(int32_t field, Sketch* preparedQuery, const StoredStructure& row) {
  if (!FitGoesToHost(preparedQuery)) {
    // Read afresh for every candidate: cheaper than unpacking, and nothing
    // is kept between searches. A row without a usable form (a reaction,
    // or stored before the forms) is unpacked and kept as before.
    static FitFormReader reader;
    if (Sketch* target = reader.Read(row.fitForm, row.fitFormSize)) return SubstructureTest(target, preparedQuery);
    if (Sketch* kept = KeptTargetForTest(row.database, field, row.entry, row.sketch, row.sketchSize))
      return SubstructureTest(kept, preparedQuery);
  }
  OwnedSketch target = StoredTargetForFit(row.sketch, row.sketchSize);
  if (!target) return kUnreadable;
  if (DSQueryFit(field, target.get(), preparedQuery)) return 1;
  return WasLastSearchStopped() ? -1 : 0;
}
