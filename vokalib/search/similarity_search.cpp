// DSSimilaritySearch: the stored substructure keys serve as the
// fingerprint. Kind 0 compares by Tanimoto (shared bits over all bits),
// kind 1 by how much of the query the record holds (shared over the
// query's bits), kind 2 by how much of the record the query holds (shared
// over the record's bits); a score is a percentage, and a hit meets the
// value. Reactions also compare the keys of their reacting centres (the
// bonds marked as centres and their atoms) when the query marks any. The
// hit list comes best first.
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/structure_searches.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int32_t kMostSimilar = 100;

struct Bits {
  uint64_t words[4] = {0, 0, 0, 0};
};

Bits Fingerprint(const uint64_t keys[4]) {
  Bits bits;
  for (int k = 0; k < 4; ++k) bits.words[k] = keys[k];
  // Similarity is the match keys' alone, as before the layer's keys.
  bits.words[0] &= ~(kScreenMade | kLayerKeysMade | kLayerKeyBits);
  return bits;
}

int32_t Count(const Bits& b) {
  int32_t n = 0;
  for (uint64_t w : b.words) n += std::popcount(w);
  return n;
}

double Score(const Bits& query, const Bits& record, int32_t kind) {
  Bits shared;
  for (int k = 0; k < 4; ++k) shared.words[k] = query.words[k] & record.words[k];
  int32_t c = Count(shared), a = Count(query), b = Count(record);
  int32_t whole = kind == 1 ? a : kind == 2 ? b : a + b - c;
  // Two structures without keys are alike as far as the keys can tell.
  if (whole == 0) return 100.0;
  return 100.0 * c / whole;
}

bool IsCentreBond(const SkBond* bond) {
  int32_t mark = SkBondRxnCenter(bond);
  return mark != 15 && (mark == 1 || (mark & 12) != 0);
}

// The keys of the reacting centre; false when no bond is marked.
bool CentreKeys(Sketch* reaction, Bits* out) {
  OwnedSketch copy(CopySketchForMatch(reaction));
  if (!copy) return false;
  Sketch* s = copy.get();
  NormalizeSketchStructure(s);
  std::vector<bool> keepAtom(static_cast<size_t>(s->itemCount), false);
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || (s->items[i].flags & kItemDeleted)) continue;
    const SkBond* bond = SkRec<SkBond>(s, i);
    if (!IsCentreBond(bond)) {
      s->items[i].flags |= kItemDeleted;
      continue;
    }
    any = true;
    for (int32_t end : {bond->atom1, bond->atom2})
      if (end >= 0 && end < s->itemCount) keepAtom[static_cast<size_t>(end)] = true;
  }
  if (!any) return false;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !keepAtom[static_cast<size_t>(i)]) s->items[i].flags |= kItemDeleted;
  CompactSketch(s, 1);
  FinalizeReadSketch(s);
  uint64_t keys[4];
  QueryScreenKeys(s, keys);
  *out = Fingerprint(keys);
  return true;
}

}  // namespace

int32_t DSSimilaritySearch(Sketch* query, int32_t field, int32_t kind, int32_t structureValue, int32_t centreValue) {
  Session* session = StructureSearchSession(field, query, false);
  if (!session) return 0;
  if (kind < 0 || kind > 2) {
    SetDSError(kDSErrArgument, 6, "The similarity type is 0, 1 or 2.");
    return 0;
  }
  bool reaction = IsSketchRxn(query) != 0;
  // The values are percentages: above 100 reads as 100. A molecule needs a
  // structure value of at least 1, a reaction at least one of its values.
  structureValue = std::min(structureValue, kMostSimilar);
  centreValue = std::min(centreValue, kMostSimilar);
  if (!reaction && structureValue < 1) {
    SetDSError(kDSErrArgument, 7, "Invalid similarity value.\n Number must be greater than 0.");
    return 0;
  }
  if (reaction && structureValue < 1 && centreValue < 1) {
    SetDSError(kDSErrArgument, 7, "Invalid similarity values.\n One number must be greater than 0.");
    return 0;
  }
  std::vector<unsigned char> packed;
  if (!PackStructure(query, &packed)) {
    SetDSError(kDSErrArgument, 3, "The query structure cannot be read.");
    return 0;
  }
  StructureKeys keys;
  ComputeStructureKeys(packed, &keys);
  Bits queryBits = Fingerprint(keys.screen);
  Bits queryCentre;
  bool useCentre = reaction && centreValue >= 1 && CentreKeys(query, &queryCentre);
  std::map<int64_t, double> entryScores;
  std::set<int64_t> domain;
  std::vector<int64_t> entries;
  ScanEnd end = ScanStructures(
      session, field, StructureScreen(), DomainEntries(session, field, &domain),
      [&](const StoredStructure& row) -> int32_t {
        double score = Score(queryBits, Fingerprint(row.keys), kind);
        if (structureValue >= 1 && score < structureValue) return 0;
        if (useCentre) {
          OwnedSketch target = UnpackStructure(row.sketch, row.sketchSize);
          Bits centre;
          if (!target) return kUnreadable;
          if (!CentreKeys(target.get(), &centre)) return 0;
          double centreScore = Score(queryCentre, centre, kind);
          if (centreScore < centreValue) return 0;
          score = score * 1000 + centreScore;
        }
        entryScores[row.entry] = score;
        return 1;
      },
      &entries);
  if (end == ScanEnd::kFailed) {
    EngineError(session->file->connection.get(), 20, "The search failed");
    return 0;
  }
  int32_t group = session->file->definition.GroupOf(field);
  std::map<int64_t, double> rootScores;
  for (int64_t entry : entries) {
    std::set<int64_t> roots;
    if (!RootsOfEntries(session, group, {entry}, &roots)) return 0;
    for (int64_t root : roots) rootScores[root] = std::max(rootScores[root], entryScores[entry]);
  }
  int32_t ok = ReplaceHitListBestFirst(session, rootScores);
  if (end == ScanEnd::kIncomplete) return ReportIncompleteScan(session, 20);
  if (end == ScanEnd::kInterrupted) {
    SetDSError(kDSErrInterrupted, 1, "The search was stopped; the hits found so far are listed.");
    return 0;
  }
  return ok;
}
