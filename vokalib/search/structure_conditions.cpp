// Structure terms and formula conditions of a query: the entries whose
// structure meets them, screened by keys in SQL and confirmed by the
// chemistry code.
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/search/search_internal.h"
#include "vokalib/search/structure_scan.h"
#include "vokalib/search/structure_searches.h"

namespace {

bool g_interrupted = false;

ChemistryEnd FromScan(ScanEnd end) {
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
void NoteSearchInterrupted(bool interrupted) { g_interrupted = interrupted; }

ChemistryEnd ChemistryHits(Session* session, const ResolvedCondition& condition, std::vector<int64_t>* entries) {
  std::set<int64_t> domain;
  const std::set<int64_t>* only = DomainEntries(session, condition.field, &domain);
  if (condition.formula) {
    if (!IsStructureFieldType(condition.type)) return FormulaTextHits(session, condition, entries);
    return FromScan(ScanFormula(session, condition.field, condition.formulaQuery, condition.node->op, only, entries));
  }
  OwnedSketch query = UnpackStructure(condition.structure);
  if (!query) return ChemistryEnd::kFailed;
  if (condition.node->op == kOpEqual)
    return FromScan(ScanExact(session, condition.field, query.get(), condition.structure, only, entries));
  return FromScan(ScanSubstructure(session, condition.field, query.get(), only, entries));
}
