// Substructure, exact and formula scans, and the data-source calls
// DSSubStructureSearch and DSSubsetRxn.
#include "vokalib/search/structure_searches.h"

#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/structure_variants.h"

// Substructure, exact and formula searches differ here only in the screen and the test they hand
// to ScanStructures, which returns the matching entries. The data-source calls first have
// StructureSearchSession check the field and query, then scan, then let FinishStructureSearch turn
// entries into root records and replace the hit list. The formula test takes a row's element
// counts from its packed formula and falls back to the sketch bytes when that does not read.
bool StoredFormula(const StoredStructure& row, ElementCounts* counts) {
  return PackedFormulaCounts(row.formula, row.formulaSize, counts->data()) ||
         StructureElementCounts(row.sketch, row.sketchSize, counts->data());
}

ScanEnd ScanSubstructure(Session* session, int32_t field, Sketch* query, const std::set<int64_t>* only,
                         std::vector<int64_t>* entries) {
  StructureScreen screen;
  QueryScreenKeys(query, screen.keys);
  screen.useKeys = true;
  // One copy serves every candidate of the scan; the screen keys come from the caller's own
  // sketch.
  OwnedSketch prepared = MatchCopy(query);
  if (!prepared) return ScanEnd::kFailed;
  return ScanStructures(session, field, screen, only,
                        [&](const StoredStructure& row) { return FitStored(field, prepared.get(), row); }, entries);
}

// The packed bytes and the query must be the same structure: the bytes give the key that screens
// rows, the query is what the survivors are compared with.
ScanEnd ScanExact(Session* session, int32_t field, Sketch* query, const std::vector<unsigned char>& packed,
                  const std::set<int64_t>* only, std::vector<int64_t>* entries) {
  StructureKeys keys;
  ComputeStructureKeys(packed, &keys);
  StructureScreen screen;
  screen.useExactKey = true;
  screen.exactKey = keys.exactKey;
  // The identity test of an exact Current Mol search: both sides
  // normalised alike, each asked for the other's stereo.
  const CompareRules rules;
  OwnedSketch exact = NormalisedCopy(query, rules);
  if (!exact) return ScanEnd::kFailed;
  return ScanStructures(
      session, field, screen, only,
      [&](const StoredStructure& row) -> int32_t {
        OwnedSketch target = UnpackStructure(row.sketch, row.sketchSize);
        if (!target) return kUnreadable;
        OwnedSketch normal = NormalisedCopy(target.get(), rules);
        // A target that unpacks but cannot be normalised is a miss, so it does not make the scan
        // incomplete.
        if (!normal) return 0;
        if (ExactMatch(normal.get(), exact.get()) == 1 && ExactMatch(exact.get(), normal.get()) == 1) return 1;
        // No match can also mean the matcher was stopped; -1 then ends the scan with the hits so
        // far.
        return WasLastSearchStopped() ? -1 : 0;
      },
      entries);
}

ScanEnd ScanFormula(Session* session, int32_t field, const FormulaQuery& formula, int32_t op,
                    const std::set<int64_t>* only, std::vector<int64_t>* entries) {
  StructureScreen screen;
  ElementCounts exact{};
  // Only an equality whose formula yields counts can use the exact key. Otherwise the screen stays
  // empty and each row in the domain is tested.
  if (op == kOpEqual && FormulaQueryCounts(formula, &exact)) {
    screen.useExactKey = true;
    screen.exactKey = FormulaExactKey(exact.data());
  }
  return ScanStructures(
      session, field, screen, only,
      [&](const StoredStructure& row) -> int32_t {
        ElementCounts counts{};
        return StoredFormula(row, &counts) && FormulaMeets(formula, counts, op) ? 1 : 0;
      },
      entries);
}

// A 0 does not mean the hit list is unchanged: only the failure paths before ReplaceHitList leave
// it alone. A search stopped at the poll before candidate 129 answers 0, yet lists the hits among
// the first 128.
int32_t FinishStructureSearch(Session* session, int32_t field, ScanEnd end, const std::vector<int64_t>& entries) {
  if (end == ScanEnd::kFailed) {
    EngineError(session->file->connection.get(), 20, "The search failed");
    return 0;
  }
  // Entries of a subgroup collapse into their parents: entries 5, 6 and 9 under records 2, 2 and 3
  // list records 2 and 3.
  std::set<int64_t> roots;
  if (!RootsOfEntries(session, session->file->definition.GroupOf(field), entries, &roots)) {
    EngineError(session->file->connection.get(), 20, "The search failed");
    return 0;
  }
  int32_t ok = ReplaceHitList(session, roots);
  if (end == ScanEnd::kIncomplete) return ReportIncompleteScan(session, 20);
  if (end == ScanEnd::kInterrupted) {
    SetDSError(kDSErrInterrupted, 1, "The search was stopped; the hits found so far are listed.");
    return 0;
  }
  if (ok) ClearDSError();
  return ok;
}

Session* StructureSearchSession(int32_t field, Sketch* query, bool reactions) {
  Session* session = CurrentSession();
  if (!session) return nullptr;
  ClearDSError();  // a failure the caller hears of is this search's
  const FieldDef* def = session->file->definition.Find(field);
  if (!def || !IsStructureFieldType(def->type)) {
    SetDSError(kDSErrArgument, 2, "The field holds no structures.");
    return nullptr;
  }
  if (!query) {
    SetDSError(kDSErrArgument, 3, "There is no query structure.");
    return nullptr;
  }
  if (reactions && !IsSketchRxn(query)) {
    SetDSError(kDSErrArgument, 4, "A subset-reaction search needs a reaction query.");
    return nullptr;
  }
  return session;
}

int32_t DSSubStructureSearch(Sketch* query, int32_t field, int32_t) {
  Session* session = StructureSearchSession(field, query, false);
  if (!session) return 0;
  // Backs the pointer DomainEntries may return, so it has to outlive the scan.
  std::set<int64_t> domain;
  std::vector<int64_t> entries;
  ScanEnd end = ScanSubstructure(session, field, query, DomainEntries(session, field, &domain), &entries);
  return FinishStructureSearch(session, field, end, entries);
}

int32_t DSSubsetRxn(Sketch* query, int32_t field) {
  Session* session = StructureSearchSession(field, query, true);
  if (!session) return 0;
  // Find cannot be null here, as StructureSearchSession has already looked the field up.
  if (session->file->definition.Find(field)->type != 10) {
    SetDSError(kDSErrArgument, 2, "A subset-reaction search needs a reaction field.");
    return 0;
  }
  std::set<int64_t> domain;
  std::vector<int64_t> entries;
  ScanEnd end = ScanSubstructure(session, field, query, DomainEntries(session, field, &domain), &entries);
  return FinishStructureSearch(session, field, end, entries);
}

int32_t DSQueryStruct(Sketch* query, int32_t) { return QueryFeatureCount(query); }

// A null query, or a check result of zero or less, answers 0.
int32_t DS3DQueryStruct(Sketch* query) { return query && Check3DQueryFeatures(query, 0, 1) > 0 ? 1 : 0; }
