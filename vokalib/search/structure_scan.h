// Structure searches over one structure field: the stored rows are screened
// in SQL (substructure keys, exact key) and every candidate is confirmed by
// a test of the chemistry code, polling the status callback between
// candidates. Internal to vokalib.
#pragma once

#include "vokalib/ds/structure_keys.h"
#include "vokalib/store/database.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

// What every hit shares, tested in SQL before any structure is unpacked.
struct StructureScreen {
  bool useKeys = false;
  uint64_t keys[4] = {0, 0, 0, 0};  // the stored keys must hold these bits
  bool useExactKey = false;
  int64_t exactKey = 0;
};

// One stored structure as the test sees it.
struct StoredStructure {
  const void* database = nullptr;  // the open database file the row is read from
  int64_t entry = 0;
  const unsigned char* sketch = nullptr;
  int32_t sketchSize = 0;
  const unsigned char* formula = nullptr;  // packed formula, may be null
  int32_t formulaSize = 0;
  uint64_t keys[4] = {0, 0, 0, 0};
  const unsigned char* fitForm = nullptr;  // what the matcher reads (vokalib/ds/fit_form.h), may be null
  int32_t fitFormSize = 0;
};

// 1 hit, 0 miss, -1 the chemistry code was stopped (the search stops),
// kUnreadable the stored structure does not read (damage).
constexpr int32_t kUnreadable = -2;
using StructureTest = std::function<int32_t(const StoredStructure&)>;

// kIncomplete: every row that could be read was tested, but some could not
// (a damaged page or structure); LastScanUnreadable() says how many.
enum class ScanEnd { kDone, kInterrupted, kFailed, kIncomplete };

// The entries of the field's rows that pass the screen and the test, in
// entry order. `only`, when given, limits the rows to those entries.
ScanEnd ScanStructures(Session* session, int32_t field, const StructureScreen& screen, const std::set<int64_t>* only,
                       const StructureTest& test, std::vector<int64_t>* entries);

// The candidates the last scan could not read.
int32_t LastScanUnreadable();

// The candidates the last scan tested (those its screen let through).
int32_t LastScanCandidatesForTest();

// The end of a scan that could not read every candidate: the error and the
// status callback say so (with the engine's check of the file). Answers 0.
int32_t ReportIncompleteScan(Session* session, int32_t minor);

// The root ids of entries of group (walking up the parents), each once.
bool RootsOfEntries(Session* session, int32_t group, const std::vector<int64_t>& entries, std::set<int64_t>* roots);

// The hit list becomes the roots, in record order and inside the domain,
// and is sorted when a sort is attached. 1 ok.
int32_t ReplaceHitList(Session* session, const std::set<int64_t>& roots);

// The same for scored roots: best first, ties in record order; an
// attached sort does not apply (the order is the answer).
int32_t ReplaceHitListBestFirst(Session* session, const std::map<int64_t, double>& rootScores);

// The entries a search of the field may look at: the domain for a field of
// the root level, none (all) otherwise.
const std::set<int64_t>* DomainEntries(Session* session, int32_t field, std::set<int64_t>* storage);

// A copy of the query in which the matcher may keep its match data; the
// caller's sketch stays as it is.
OwnedSketch MatchCopy(Sketch* query);

// Substructure confirmation of one stored structure: the target read from
// its fit form, else unpacked with its rings perceived, and the prepared
// query fitted.
int32_t FitStored(int32_t field, Sketch* preparedQuery, const StoredStructure& row);
