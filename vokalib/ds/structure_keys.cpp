// The exact key is a hash of the structure's formula (hydrogens counted,
// so drawn and implicit hydrogens agree), which every structure the exact
// comparison calls identical shares; the comparison itself is the
// chemistry's identity test. The screening bits are the match
// perception's substructure keys of the stored structure; a query's keys
// come from a screening copy (see QueryScreenKeys), because the keys of a
// query drawn with hydrogens would ask for hydrogens the stored structures
// do not draw.
#include "vokalib/ds/structure_keys.h"

#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/formula_counts.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/packed_formula.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_hydrogens.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/file/tagged_sketch_file.h"
#include "vokalib/search/structure_variants.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using SketchPtr = OwnedSketch;

SketchPtr Unpack(const std::vector<unsigned char>& bytes) { return UnpackStructure(bytes); }

int64_t ByteHash(const std::vector<unsigned char>& bytes) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return static_cast<int64_t>(hash & 0x7fffffffffffffffull);
}

// Perceives a normalised copy in substructure mode and packs the key
// block into four little-endian words; false when perception failed.
bool PerceivedKeys(Sketch* copy, uint8_t block[kMatchKeyBytes]) {
  std::memset(block, 0, kMatchKeyBytes);
  if (!copy || copy->atomCount == 0) return false;
  PerceiveRings(copy, kPerceiveFull);
  return PerceiveForMatch(copy, kMatchSubstructure) && GetMatchKeys(copy, block);
}

void PackWords(const uint8_t block[kMatchKeyBytes], uint64_t out[4]) {
  for (int w = 0; w < 4; ++w) {
    out[w] = 0;
    for (int b = 7; b >= 0; --b) out[w] = (out[w] << 8) | block[8 * w + b];
  }
}

bool IsDrawnHydrogen(Sketch* s, int32_t item) {
  if (s->items[item].type != kObjAtom || (s->items[item].flags & kItemDeleted)) return false;
  const SkAtom* atom = SkRec<SkAtom>(s, item);
  return atom->element == kElemHydrogen && atom->bondCount == 1;
}

// Drawn hydrogens with one bond leave with their bonds; isotope -19
// ("any") becomes none.
void MakeScreeningCopy(Sketch* s) {
  bool removed = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted)) {
      SkAtom* atom = SkRec<SkAtom>(s, i);
      if (atom->msdif == -19) atom->msdif = 0;
    }
    if (s->items[i].type != kObjBond || (s->items[i].flags & kItemDeleted)) continue;
    const SkBond* bond = SkRec<SkBond>(s, i);
    for (int32_t end : {bond->atom1, bond->atom2}) {
      if (end < 0 || end >= s->itemCount || !IsDrawnHydrogen(s, end)) continue;
      s->items[end].flags |= kItemDeleted;
      s->items[i].flags |= kItemDeleted;
      removed = true;
      break;
    }
  }
  if (!removed) return;
  CompactSketch(s, 1);
  FinalizeReadSketch(s);
}

// The layer's keys, bit 2 upwards in this order: the kinds of non-aromatic
// ring bond with the counts that set a bit, the hydrogen-bearing
// heteroatoms on a carbon, and a chain of four carbons (bit 15).
enum RingBondKind { kRingCC, kRingCN, kRingCO, kRingCdoubleC, kRingOther, kRingKinds };
constexpr int32_t kRingThresholds[kRingKinds][3] = {{1, 6, 12}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
enum HydrogenKey { kHOnAromaticC, kOHOnC, kOHOnAcylC, kNHOnC, kNH2OnC, kSHOnC, kHydrogenKeys };

int32_t HeavyElementOf(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  return a && a->element >= 2 && a->element <= 118 ? a->element : 0;
}

// What a bond is as the keys see it. A query counts what perception said
// plainly (ring, not aromatic); a stored structure counts whatever
// perception did not rule out, so that an unperceived bond can only let
// more rows through.
bool NonAromatic(const SkBond* b, bool stored) { return stored ? BondAromState(b) != 1 : BondAromState(b) == 2; }
bool OnRing(const SkBond* b, bool stored) { return stored ? BondRingState(b) != 2 : BondRingState(b) == 1; }
bool Aromatic(const SkBond* b, bool stored) { return stored ? BondAromState(b) != 2 : BondAromState(b) == 1; }

// An atom with an aromatic bond (in a query: one the perception marked).
bool AromaticAtom(Sketch* s, int32_t atom, bool stored) {
  SkAtom* a = SkRec<SkAtom>(s, atom);
  const int32_t* list = SkAtomBondList(a);
  for (int32_t k = 0; k < AtomBondTotal(a); ++k)
    if (const SkBond* b = LiveBond(s, list[k]); b && Aromatic(b, stored)) return true;
  return false;
}

// A carbon with a non-aromatic double bond to an oxygen.
bool AcylCarbon(Sketch* s, int32_t atom, bool stored) {
  SkAtom* a = SkRec<SkAtom>(s, atom);
  const int32_t* list = SkAtomBondList(a);
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    if (b && SkBondType(b) == 2 && NonAromatic(b, stored) && HeavyElementOf(s, BondOtherAtom(b, atom)) == 8) return true;
  }
  return false;
}

// The hydrogens an atom holds: in a stored structure drawn and implicit
// ones (as the matcher counts them), in a query the drawn ones it asks for.
int32_t HydrogensOf(Sketch* s, int32_t atom, bool stored) {
  int32_t drawn = SkCountHydrogenNeighbors(s, atom);
  if (!stored) return drawn;
  int32_t implicit = GetImplicitHydrogens(SkRec<SkAtom>(s, atom));
  return drawn + (implicit > 0 ? implicit : 0);
}

// A non-aromatic single bond between two carbons.
bool PlainCarbonBond(Sketch* s, const SkBond* b, bool stored) {
  return SkBondType(b) == 1 && NonAromatic(b, stored) && HeavyElementOf(s, b->atom1) == 6 &&
         HeavyElementOf(s, b->atom2) == 6;
}

// Whether a walk of `left` more such bonds goes on from atom a (which came
// from atoms `from`) through carbons not met yet.
bool CarbonWalk(Sketch* s, int32_t a, std::vector<int32_t>* from, int left, bool stored) {
  if (left == 0) return true;
  SkAtom* atom = SkRec<SkAtom>(s, a);
  const int32_t* list = SkAtomBondList(atom);
  for (int32_t k = 0; k < AtomBondTotal(atom); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    if (!b || !PlainCarbonBond(s, b, stored)) continue;
    int32_t next = BondOtherAtom(b, a);
    if (next < 0 || std::find(from->begin(), from->end(), next) != from->end()) continue;
    from->push_back(next);
    bool found = CarbonWalk(s, next, from, left - 1, stored);
    from->pop_back();
    if (found) return true;
  }
  return false;
}

// Four carbons in a row joined by non-aromatic single bonds (a butyl).
bool CarbonChainOfFour(Sketch* s, bool stored) {
  std::vector<int32_t> from;
  for (int32_t a = 0; a < s->itemCount; ++a) {
    if (HeavyElementOf(s, a) != 6) continue;
    from.assign(1, a);
    if (CarbonWalk(s, a, &from, 3, stored)) return true;
  }
  return false;
}

// The layer's keys of a copy whose rings (and aromatic rings) are perceived.
uint64_t LayerKeys(Sketch* s, bool stored) {
  int32_t counts[kRingKinds] = {};
  bool hydrogen[kHydrogenKeys] = {};
  for (int32_t i = 0; i < s->itemCount; ++i) {
    const SkBond* b = LiveBond(s, i);
    if (!b) continue;
    int32_t e1 = HeavyElementOf(s, b->atom1), e2 = HeavyElementOf(s, b->atom2), type = SkBondType(b);
    if (!e1 || !e2 || type < 1 || type > 3 || !NonAromatic(b, stored)) continue;
    if (OnRing(b, stored)) {
      int32_t lo = std::min(e1, e2), hi = std::max(e1, e2);
      RingBondKind kind = kRingOther;
      if (type == 1 && lo == 6 && hi == 6) kind = kRingCC;
      else if (type == 1 && lo == 6 && hi == 7) kind = kRingCN;
      else if (type == 1 && lo == 6 && hi == 8) kind = kRingCO;
      else if (type == 2 && lo == 6 && hi == 6) kind = kRingCdoubleC;
      ++counts[kind];
    }
    if (type != 1) continue;
    for (int end = 0; end < 2; ++end) {
      int32_t x = end ? b->atom2 : b->atom1, c = end ? b->atom1 : b->atom2;
      int32_t ex = end ? e2 : e1, ec = end ? e1 : e2;
      if (ec != 6 || (ex != 7 && ex != 8 && ex != 16)) continue;
      int32_t h = HydrogensOf(s, x, stored);
      if (h < 1) continue;
      if (ex == 8) {
        hydrogen[kOHOnC] = true;
        if (AromaticAtom(s, c, stored)) hydrogen[kHOnAromaticC] = true;
        if (AcylCarbon(s, c, stored)) hydrogen[kOHOnAcylC] = true;
      } else if (ex == 7) {
        hydrogen[kNHOnC] = true;
        if (h >= 2) hydrogen[kNH2OnC] = true;
        if (AromaticAtom(s, c, stored)) hydrogen[kHOnAromaticC] = true;
      } else {
        hydrogen[kSHOnC] = true;
      }
    }
  }
  uint64_t bits = 0;
  int bit = 2;
  for (int k = 0; k < kRingKinds; ++k)
    for (int32_t threshold : kRingThresholds[k]) {
      if (threshold == 0) continue;
      if (counts[k] >= threshold) bits |= uint64_t{1} << bit;
      ++bit;
    }
  for (bool set : hydrogen) {
    if (set) bits |= uint64_t{1} << bit;
    ++bit;
  }
  if (CarbonChainOfFour(s, stored)) bits |= uint64_t{1} << bit;
  return bits & kLayerKeyBits;
}

void CountElements(Sketch* sketch, ElementCounts* counts) {
  counts->fill(0);
  SketchPtr normal(CopySketchForMatch(sketch));
  if (!normal) return;
  NormalizeSketchStructure(normal.get());
  CountTreeElements(normal.get(), counts, nullptr, 0, 1);
}

}  // namespace

int64_t FormulaExactKey(const int32_t* counts) {
  return (static_cast<int64_t>(static_cast<uint32_t>(FormulaHash(counts))) << 8) | 1;
}

bool PackedFormulaCounts(const unsigned char* packed, int32_t size, int32_t* counts256) {
  if (!packed || size != kPackedFormulaBytes || IsPackedFormulaInexact(packed)) return false;
  int32_t* decoded = UnpackFormula(packed, kFormulaDecodeAll);
  if (!decoded) return false;
  std::memcpy(counts256, decoded, sizeof(int32_t) * kFormulaElements);
  qelfree(decoded);
  return true;
}

bool StructureElementCounts(const unsigned char* bytes, int32_t size, int32_t* counts256) {
  SketchPtr sketch = UnpackStructure(bytes, size);
  if (!sketch) return false;
  ElementCounts counts{};
  CountElements(sketch.get(), &counts);
  std::memcpy(counts256, counts.data(), sizeof(int32_t) * kFormulaElements);
  return true;
}

void OwnedSketchDeleter::operator()(Sketch* sketch) const { DisposeSketchAndMatchData(sketch); }

OwnedSketch UnpackStructure(const void* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  return OwnedSketch(UnpackSketchFromBuffer(bytes, size));
}

OwnedSketch UnpackStructure(const std::vector<unsigned char>& packed) {
  return UnpackStructure(packed.data(), static_cast<int32_t>(packed.size()));
}

bool PackStructure(Sketch* sketch, std::vector<unsigned char>* packed) {
  packed->clear();
  int32_t length = 0;
  QELGlobalHandle handle = sketch ? PackSketch(sketch, &length) : 0;
  if (!handle) return false;
  const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(handle));
  if (bytes && length > 0) packed->assign(bytes, bytes + length);
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  return !packed->empty();
}

void QueryScreenKeys(Sketch* query, uint64_t out[4]) {
  for (int w = 0; w < 4; ++w) out[w] = 0;
  SketchPtr copy(CopySketchForMatch(query));
  if (!copy) return;
  NormalizeSketchStructure(copy.get());
  MakeScreeningCopy(copy.get());
  NormalizeSketchStructure(copy.get());
  uint8_t block[kMatchKeyBytes];
  bool made = PerceivedKeys(copy.get(), block);
  // A stopped perception is not the search's stop: the search then runs
  // unscreened and the matcher asks again.
  ClearSearchStopped();
  if (!made) return;
  DropCutFourBondKeys(block);
  block[0] = block[1] = 0;
  PackWords(block, out);
  // The drawn hydrogens the screening copy dropped are asked for here, on
  // a copy that keeps them.
  SketchPtr drawn(CopySketchForMatch(query));
  if (!drawn) return;
  NormalizeSketchStructure(drawn.get());
  PerceiveRings(drawn.get(), kPerceiveFull);
  out[0] |= LayerKeys(drawn.get(), false);
}

void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys) {
  *keys = StructureKeys();
  SketchPtr sketch = Unpack(packed);
  if (!sketch) {
    keys->exactKey = ByteHash(packed);
    return;
  }
  int32_t length = 0;
  if (uint8_t* code = PackCompactMolecule(sketch.get(), &length)) {
    keys->compactCode.assign(code, code + length);
    qelfree(code);
  }
  ElementCounts counts{};
  CountElements(sketch.get(), &counts);
  // Keys that cannot be made hold every bit, so the row passes every screen.
  SketchPtr screened(CopySketchForMatch(sketch.get()));
  uint8_t block[kMatchKeyBytes];
  if (screened && PerceivedKeys(NormalizeSketchStructure(screened.get()), block)) {
    block[0] = block[1] = 0;
    PackWords(block, keys->screen);
    keys->screen[0] |= kLayerKeysMade | LayerKeys(screened.get(), true);
  } else {
    for (uint64_t& word : keys->screen) word = ~0ull;
  }
  ClearSearchStopped();
  keys->screen[0] |= kScreenMade;
  // The formula hash, widened so that it never meets a byte hash's range
  // by chance more often than any two hashes do.
  keys->exactKey = FormulaExactKey(counts.data());
  std::vector<int32_t> scratch(counts.begin(), counts.end());
  keys->packedFormula.assign(kPackedFormulaBytes, 0);
  if (!PackFormula(scratch.data(), keys->packedFormula.data())) keys->packedFormula.clear();
}

void AskDoubleBondGeometry(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond || (s->items[i].flags & kItemDeleted)) continue;
    SkBond* b = SkRec<SkBond>(s, i);
    if (SkBondType(b) == 2 && ((b->typeWord >> 17) & 7u) != 3) b->typeWord |= kBondStereoCare;
  }
}

int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a == b) return 1;
  SketchPtr sa = Unpack(a), sb = Unpack(b);
  if (!sa || !sb) return 0;
  // The identity test of an exact search, so that a duplicate is what
  // exact search would call the same structure: both sides normalised
  // alike (drawn hydrogens aside, double-bond geometry asked for).
  const CompareRules rules;
  SketchPtr na = NormalisedCopy(sa.get(), rules), nb = NormalisedCopy(sb.get(), rules);
  if (!na || !nb) return 0;
  return ExactMatch(na.get(), nb.get()) == 1 && ExactMatch(nb.get(), na.get()) == 1 ? 1 : 0;
}

int32_t QueryFeatureCount(Sketch* query) {
  return query ? CountQueryFeatures(query, 0, 0, 0) : 0;
}
