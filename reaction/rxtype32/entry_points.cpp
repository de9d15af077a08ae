// The six exports of the classification library, and the mapping step and
// quality check they share.
#include "reaction/rxtype32/rxtype32.h"

#include "reaction/rxtype32/classification.h"
#include "reaction/rxtype32/hash_codes.h"
#include "reaction/rxtype32/options.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rxtype {

namespace {

// Mass values saved while element numbers above 99 are folded to 99.
int16_t g_foldSave[kComponents][300];

// The flags pointer alone decides: the library's own areas are in use when the current flags block
// is the work-area block.
bool ownAreas() { return current().flags == workAreas().flags; }

// Only the pointers are stored, so the caller's arrays must stay alive while they are the current
// reaction; pv_rxn_data can still read through them in a later call. Product number and count of 1
// make writeLevels treat the result as the first record.
void useCallerArrays(RxMolRecord* mols, RxReactionRecord* rxn, unsigned char* flags, int16_t* maps,
                     int32_t* ringBonds) {
  CurrentReaction& cur = current();
  cur.mols = mols;
  cur.rxn = rxn;
  cur.flags = flags;
  cur.maps = maps;
  cur.ringBonds = ringBonds;
  cur.productNumber = 1;
  cur.productCount = 1;
}

const LevelCode kZeroCode;

// Level codes 0..2 after a mapping with status s, written for the current
// product record. zeroFrom: statuses from this value on print zero codes.
void writeLevels(CodeTexts& texts, int32_t s, int32_t zeroFrom) {
  bool first = current().productNumber == 1;
  for (int level = 0; level <= 2; ++level) {
    LevelCode code;
    // A status held back here leaves the default zero code. With zeroFrom 1 only status 0 gets
    // real codes; with 10 the check results 1 to 3 do too, while a mapping failure such as 1002
    // prints zeros.
    if (s < zeroFrom) levelCode(level, code);
    texts.writeCode(level, code, first);
    if (level == 0) texts.writeStatus(s, first);
  }
}

// One slot is kept back for the product, which sits at component index 0 ahead of the educts.
bool refusedForDriver(const RxReactionRecord* rxn) { return rxn->neduct > kComponents - 1; }

}  // namespace

// An atom type above 99 becomes type 99 and travels in the mass instead: type 154 with mass 0
// turns into type 99 with mass 154. The saved mass is needed to undo this, so a restoreAtomTypes
// call has to follow before the next fold.
void foldAtomTypes() {
  CurrentReaction& cur = current();
  int comps = std::min(componentCount(), kComponents);
  for (int c = 0; c < comps; ++c) {
    RxMolRecord* m = &cur.mols[c];
    int n = std::clamp<int>(m->natoms, 0, 299);
    for (int a = 1; a <= n; ++a) {
      if (m->attyp[a] <= 99) continue;
      g_foldSave[c][a] = m->mass[a];
      m->mass[a] = rxmap::wrap16(m->mass[a] + m->attyp[a]);
      m->attyp[a] = 99;
    }
  }
}

// Takes the type back out of the mass: 154 minus the saved 0 gives type 154 again. The component
// and atom limits must match those of foldAtomTypes.
void restoreAtomTypes() {
  CurrentReaction& cur = current();
  int comps = std::min(componentCount(), kComponents);
  for (int c = 0; c < comps; ++c) {
    RxMolRecord* m = &cur.mols[c];
    int n = std::clamp<int>(m->natoms, 0, 299);
    for (int a = 1; a <= n; ++a) {
      if (m->attyp[a] != 99 || m->mass[a] <= 99) continue;
      // The type is computed first, because the next line overwrites the folded mass it comes
      // from.
      m->attyp[a] = rxmap::wrap16(m->mass[a] - g_foldSave[c][a]);
      m->mass[a] = g_foldSave[c][a];
    }
  }
}

// The types are restored whatever autoMap returned, so the records keep their own types after a
// failure too. The raw result is passed on; the exports add 1000 to a nonzero one.
int32_t mapReactionAtoms() {
  CurrentReaction& cur = current();
  setOptionCenter("PELVAREN_CENTER");
  foldAtomTypes();
  int32_t result = autoMap(1, cur.mols, cur.rxn, cur.maps, cur.flags);
  restoreAtomTypes();
  return result;
}

int32_t clearFlags() {
  CurrentReaction& cur = current();
  // The library's own area is cleared whole; a caller's block only for the
  // components it holds.
  int comps = ownAreas() ? kComponents : componentCount();
  std::memset(cur.flags, 0, static_cast<size_t>(comps) * kFlagSlice);
  return 0;
}

// The first test that trips decides the result: 1 for a component with too many changed bonds, 2
// when no atom of the reaction is flagged, 3 when too few product atoms are mapped, otherwise 0.
int32_t checkMapping(int32_t minPercent) {
  CurrentReaction& cur = current();
  int comps = componentCount();
  int flagged = 0;
  for (int c = 0; c < comps; ++c) {
    const RxMolRecord* m = &cur.mols[c];
    const unsigned char* f = cur.flags + static_cast<size_t>(c) * kFlagSlice;
    int n = std::clamp<int>(m->natoms, 0, 299);
    int rows = std::clamp<int>(m->nbonds, 0, 599);
    for (int a = 1; a <= n; ++a)
      if (f[a] != 0) ++flagged;
    int changed = 0;
    for (int r = 1; r <= rows; ++r) {
      // Bond flags share the slice with the atom flags: row r lies at 300 + r.
      if (f[300 + r] != 1 || m->blist[2][r] == 9) continue;
      int a = m->blist[0][r], b = m->blist[1][r];
      if (a < 1 || a > n || b < 1 || b > n) continue;
      if (m->attyp[a] == 1 || m->attyp[b] == 1) continue;
      ++changed;
    }
    // A bond is stored as two rows, one from each end, hence the halving. Ten changed rows make
    // five bonds and fail; eight make four and pass.
    if (changed / 2 > 4) return 1;
  }
  if (flagged == 0) return 2;
  const RxMolRecord* p = &cur.mols[0];
  int n = std::clamp<int>(p->natoms, 0, 299);
  int heavy = 0, mapped = 0;
  for (int a = 1; a <= n; ++a) {
    if (p->attyp[a] == 1) continue;
    ++heavy;
    if (cur.maps[a] != 0) ++mapped;
  }
  // Integer division rounds down: with a limit of 55, 11 of 20 gives 55 and passes, while 6 of 11
  // gives 54 and does not. A product without heavy atoms counts as 0 percent.
  int percent = heavy ? mapped * 100 / heavy : 0;
  return percent < minPercent ? 3 : 0;
}

int32_t checkMappingQuality() { return checkMapping(55); }

}  // namespace rxtype

using namespace rxtype;

// The return value is the status of the last product read, 0 when the file delivers none, and 9999
// when it cannot be opened or the name is null.
extern "C" int32_t PVType(const char* rdfile, void*, char* errorText, char* code0, char* code1,
                          char* code2) {
  // The set-up runs once; later calls find the areas allocated.
  setupWorkAreas();
  useWorkAreas();
  CodeTexts texts = CodeTexts::forProducts(1, errorText, code0, code1, code2);
  texts.clearCodes();
  FILE* f = rdfile ? std::fopen(rdfile, "r") : nullptr;
  if (!f) {
    texts.error.set("File Open Error");
    return 9999;
  }
  int32_t counter = 0;
  int32_t s = 0;
  while (readRdf(f, counter, 0)) {
    // Rebuilt for each delivery, since the product count can differ from one reaction to the next.
    CodeTexts t = CodeTexts::forProducts(current().productCount, errorText, code0, code1, code2);
    clearFlags();
    s = mapReactionAtoms();
    // The offset keeps mapping failures apart from the results 1 to 3 of the quality check.
    if (s != 0) s += 1000;
    if (s == 0) s = checkMappingQuality();
    writeLevels(t, s, 1);
  }
  std::fclose(f);
  return s;
}

// Works on the caller's arrays and calls autoMap directly, so atom types are not folded and the
// flags go in as the caller left them.
extern "C" int32_t PVTypeDirect(RxMolRecord* molecules, RxReactionRecord* reaction,
                                unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                                char* errorText, char* code0, char* code1, char* code2) {
  useCallerArrays(molecules, reaction, flags, maps, ringBonds);
  CodeTexts texts = CodeTexts::forProducts(1, errorText, code0, code1, code2);
  texts.clearCodes();
  setOptionCenter("PELVAREN_CENTER");
  int32_t s = autoMap(1, molecules, reaction, maps, flags);
  if (s != 0) s += 1000;
  if (s == 0) s = checkMappingQuality();
  writeLevels(texts, s, 10);
  return s;
}

// Gives one code for the chosen level and runs no quality check, so a sparse mapping still yields
// a code with status 0. A negative level is taken as 0.
extern "C" int32_t PVTypeEx(RxMolRecord* molecules, RxReactionRecord* reaction,
                            unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                            char* errorText, char* code, int32_t level) {
  useCallerArrays(molecules, reaction, flags, maps, ringBonds);
  CodeTexts texts = CodeTexts::forProducts(1, errorText, code, nullptr, nullptr);
  setOptionCenter("PELVAREN_CENTER");
  int32_t s = autoMap(1, molecules, reaction, maps, flags);
  if (s != 0) s += 1000;
  LevelCode value;
  // Levels above 2 have no code: they give the zero code.
  if (s == 0 && level <= 2) levelCode(std::max(level, 0), value);
  texts.writeCode(0, value, true);
  texts.writeStatus(s, true);
  return s;
}

// Copies the current reaction out. The target arrays need one slice per component; without a
// current reaction nothing is written, and ringBonds stays untouched when the reaction has none.
extern "C" int32_t pv_rxn_data(RxMolRecord* molecules, RxReactionRecord* reaction, int16_t* maps,
                               unsigned char* flags, int32_t* ringBonds) {
  CurrentReaction& cur = current();
  if (!cur.rxn) return 0;
  std::memcpy(reaction, cur.rxn, sizeof(RxReactionRecord));
  int comps = componentCount();
  for (int c = 0; c < comps; ++c) {
    std::memcpy(&molecules[c], &cur.mols[c], sizeof(RxMolRecord));
    std::memcpy(maps + static_cast<size_t>(c) * kMapSlice, cur.maps + static_cast<size_t>(c) * kMapSlice,
                kMapSlice * sizeof(int16_t));
    std::memcpy(flags + static_cast<size_t>(c) * kFlagSlice,
                cur.flags + static_cast<size_t>(c) * kFlagSlice, kFlagSlice);
    if (cur.ringBonds)
      std::memcpy(ringBonds + static_cast<size_t>(c) * kRingBondSlice,
                  cur.ringBonds + static_cast<size_t>(c) * kRingBondSlice,
                  kRingBondSlice * sizeof(int32_t));
  }
  return 0;
}

namespace {
// On when this call's options ask for neither overall nor cluster codes.
bool firstGenerationWanted() {
  return options().overallHashcodes == 0 && options().clusterHashcodes == 0;
}
}  // namespace

extern "C" int32_t PVTypeV2(const char* rdfile, const char* optionFile, char* errorText,
                            char* code0, char* code1, char* code2) {
  setupWorkAreas();
  useWorkAreas();
  CodeTexts texts = CodeTexts::forProducts(1, errorText, code0, code1, code2);
  texts.error.clear();
  readOptions("CLASSIFY_V2", optionFile);
  // Must follow readOptions: the preset asks for overall codes, so this is true only when the
  // option file switches them off.
  bool firstGeneration = firstGenerationWanted();
  texts.clearCodes();
  FILE* f = rdfile ? std::fopen(rdfile, "r") : nullptr;
  if (!f) {
    texts.error.set("File Open Error");
    return 9999;
  }
  int32_t counter = 0;
  int32_t s = 0;
  while (readRdf(f, counter, 0)) {
    CodeTexts t = CodeTexts::forProducts(current().productCount, errorText, code0, code1, code2);
    bool first = current().productNumber == 1;
    clearFlags();
    s = mapReactionAtoms();
    if (s != 0) {
      s += 1000;
      t.writeStatus(s, first);
      for (int level = 0; level <= 2; ++level) t.writeCode(level, kZeroCode, first);
      continue;
    }
    // A result above 98 ends the reading, but s still holds the mapping status 0, and that is
    // returned. A failed mapping, by contrast, moves on to the next product.
    if (classifyReaction(t, firstGeneration) > 98) break;
  }
  std::fclose(f);
  return s;
}

extern "C" int32_t PVTypeV2Direct(RxMolRecord* molecules, RxReactionRecord* reaction,
                                  unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                                  const char* optionFile, char* errorText, char* code0,
                                  char* code1, char* code2) {
  CodeTexts texts = CodeTexts::forProducts(1, errorText, code0, code1, code2);
  texts.error.clear();
  useCallerArrays(molecules, reaction, flags, maps, ringBonds);
  readOptions("CLASSIFY_V2", optionFile);
  texts.clearCodes();
  int32_t s = 0;
  // The driver keeps copies of at most 15 components.
  if (refusedForDriver(reaction))
    s = 111;
  else {
    clearFlags();
    s = mapReactionAtoms();
  }
  if (s == 0) {
    classifyReaction(texts, firstGenerationWanted());
    return 0;
  }
  // A refused reaction leaves as 1111, with zero codes and its flags and maps untouched.
  s += 1000;
  texts.writeStatus(s, true);
  for (int level = 0; level <= 2; ++level) texts.writeCode(level, kZeroCode, true);
  return s;
}
