// Structure terms and formula conditions of a query: the entries whose
// structure meets them, screened by keys in SQL and confirmed by the
// chemistry code.
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/search/search_internal.h"
#include "vokalib/search/structure_scan.h"
#include "vokalib/search/structure_searches.h"

namespace {

bool g_interrupted = false;
bool g_damaged = false;

// A scan that could not read every structure fails the query: the
// conditions would otherwise count the unread records as misses.
ChemistryEnd FromScan(Session* session, ScanEnd end) {
  if (end == ScanEnd::kIncomplete) {
    ReportIncompleteScan(session, 20);
    g_damaged = true;
    return ChemistryEnd::kFailed;
  }
  return end == ScanEnd::kDone ? ChemistryEnd::kDone
         : end == ScanEnd::kInterrupted ? ChemistryEnd::kInterrupted
                                        : ChemistryEnd::kFailed;
}

// A formula field holds formula text: each value is read as a formula.
ChemistryEnd FormulaTextHits(Session* session, const ResolvedCondition& condition, std::vector<int64_t>* entries) {
  std::unique_ptr<StoreStatement> read;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Prepare("SELECT id, " + FieldColumn(condition.field) + " FROM " + GroupTable(condition.group) +
                              " ORDER BY id",
                          &read) != kStoreOk)
    return ChemistryEnd::kFailed;
  StoreResult step;
  while ((step = read->Step()) == kStoreRow) {
    std::string text = read->ColumnText(1);
    FormulaQuery stored;
    ElementCounts counts{};
    std::string error;
    if (text.empty() || !ParseFormulaQuery(text, &stored, &error) || !FormulaQueryCounts(stored, &counts)) continue;
    if (FormulaMeets(condition.formulaQuery, counts, condition.node->op)) entries->push_back(read->ColumnInt(0));
  }
  return step == kStoreDone ? ChemistryEnd::kDone : ChemistryEnd::kFailed;
}

}  // namespace

bool LastSearchInterrupted() { return g_interrupted; }
void NoteSearchInterrupted(bool interrupted) {
  g_interrupted = interrupted;
  g_damaged = false;
}
bool LastSearchDamaged() { return g_damaged; }

ChemistryEnd ChemistryHits(Session* session, const ResolvedCondition& condition, std::vector<int64_t>* entries) {
  std::set<int64_t> domain;
  const std::set<int64_t>* only = DomainEntries(session, condition.field, &domain);
  if (condition.formula) {
    if (!IsStructureFieldType(condition.type)) return FormulaTextHits(session, condition, entries);
    return FromScan(session, ScanFormula(session, condition.field, condition.formulaQuery, condition.node->op, only, entries));
  }
  OwnedSketch query = UnpackStructure(condition.structure);
  if (!query) return ChemistryEnd::kFailed;
  if (condition.node->op == kOpEqual)
    return FromScan(session, ScanExact(session, condition.field, query.get(), condition.structure, only, entries));
  return FromScan(session, ScanSubstructure(session, condition.field, query.get(), only, entries));
}
