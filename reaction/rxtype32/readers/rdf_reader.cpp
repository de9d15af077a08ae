// RDfile reader. Molecules of an entry are kept in two pools (reactant side
// and products) and turned into molecule records one product at a time.
// An entry whose molecules do not fit the pools or the molecule arrays, or
// whose records cannot be built, is skipped as a whole with a line in the
// diagnostic log, so no partly built reaction is ever delivered.
#include "reaction/rxtype32/readers/rdf_reader.h"

#include "reaction/rxtype32/diagnostic_log.h"
#include "reaction/rxtype32/readers/line_input.h"
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/ring_aromaticity.h"
#include "reaction/rxtype32/rx_memory.h"
#include "reaction/rxtype32/work_areas.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace rxtype {

namespace {

// Reads RDfile entries and hands out one product per call. readEntry feeds lines to processLine,
// which collects the molecules in two pools; finishEntry then builds the listed products, and
// deliver builds the reactants and the product at the cursor in the current work area. The static
// ReaderState carries the pools, the cursor and a line read ahead from call to call, so a new
// input needs resetRdfReader first. A failure in a molecule drops the entry and readRdf goes on
// with the next one.
constexpr int kPoolAtoms = 4500;
constexpr int kPoolBonds = 9000;
constexpr int kSideLimit = 14;
constexpr int kYields = 15;
constexpr int kListedProducts = 4;

// The molecules of one side, one after another, with `owner` telling them apart. Bond ends are
// pool positions, and `number` is the atom's position within its own molecule. Fourteen full
// molecules fit: 14 * 299 = 4186 atoms and 14 * 599 = 8386 bonds.
struct Pool {
  int32_t atoms = 0;
  int32_t bonds = 0;
  int16_t element[kPoolAtoms + 1];
  int16_t charge[kPoolAtoms + 1];
  int16_t isoMass[kPoolAtoms + 1];
  int16_t radical[kPoolAtoms + 1];
  int16_t valence[kPoolAtoms + 1];
  int16_t hydrogens[kPoolAtoms + 1];
  int16_t map[kPoolAtoms + 1];
  int16_t owner[kPoolAtoms + 1];
  float x[kPoolAtoms + 1];
  float y[kPoolAtoms + 1];
  int16_t number[kPoolAtoms + 1];
  int16_t bondA[kPoolBonds + 1];
  int16_t bondB[kPoolBonds + 1];
  int16_t bondOrder[kPoolBonds + 1];
  int16_t bondStereo[kPoolBonds + 1];
  int16_t bondOwner[kPoolBonds + 1];

  // Arrays not reset here are written by keep for each slot it takes, except `number`, which
  // numberAtoms fills.
  void clear() {
    atoms = bonds = 0;
    std::memset(element, 0, sizeof element);
    std::memset(owner, 0, sizeof owner);
    for (int a = 0; a <= kPoolAtoms; ++a) x[a] = y[a] = -9999.0f;
    std::memset(bondOwner, 0, sizeof bondOwner);
  }
};

// While an entry is read, declared and productCount hold the numbers from its counts line;
// readEntry then replaces them with the numbers of molecules kept. cursor is the product to
// deliver.
struct ReaderState {
  bool allocated = false;
  Pool* reactants = nullptr;
  Pool* products = nullptr;
  MolWork* work = nullptr;
  int32_t cursor = 0;
  int32_t productCount = 0;
  int32_t declared = 0;
  int32_t rxnNumber = 0;
  bool sequential = true;
  // False when `line` already holds a line that ended the previous entry and has to open the next
  // one.
  bool readNext = true;
  bool rfmtSeen = false;
  int16_t role[kSideLimit + 1] = {};
  int32_t presented = 0;
  double yields[kYields + 1] = {};
  int32_t delivered = 0;
  int32_t last = 0;
  char line[101] = {};
  // Per entry while it is read.
  int32_t keptR = 0;
  int32_t keptP = 0;
  int32_t reactantBlocks = 0;  // reactant "$MOL" blocks met, kept or not
  bool bad = false;
};

ReaderState& state() {
  static ReaderState st;
  return st;
}

// Returns the number before the step and stays at INT32_MAX instead of overflowing.
int32_t nextNumber(int32_t& counter) {
  int32_t n = counter;
  if (counter < INT32_MAX) ++counter;
  return n;
}

// Drops the fraction, so 85.5 becomes 85. The negated test also catches NaN, whose conversion
// would be undefined; it and values out of range give 0.
int32_t truncToInt32(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

// Appends the molecule in the work arrays to a pool as component `owner`.
bool keep(Pool& pool, int32_t owner, int32_t atoms, int32_t bonds, const MolWork& w) {
  // Checked before anything is written, so a refused molecule leaves the pool as it was.
  if (pool.atoms + atoms > kPoolAtoms || pool.bonds + bonds > kPoolBonds) return false;
  int32_t base = pool.atoms;
  for (int32_t a = 1; a <= atoms; ++a) {
    int32_t p = base + a;
    pool.element[p] = w.element[a];
    pool.charge[p] = w.charge[a];
    pool.isoMass[p] = w.isoMass[a];
    pool.radical[p] = w.radical[a];
    pool.valence[p] = w.valence[a];
    pool.hydrogens[p] = w.hydrogens[a];
    pool.map[p] = w.map[a];
    pool.owner[p] = static_cast<int16_t>(owner);
    pool.x[p] = w.x[a];
    pool.y[p] = w.y[a];
  }
  for (int32_t b = 1; b <= bonds; ++b) {
    int32_t q = pool.bonds + b;
    // Shifts atom numbers to pool positions: after 10 stored atoms, bond 1-2 becomes 11-12. gather
    // undoes this through `number`.
    pool.bondA[q] = static_cast<int16_t>(base + w.bondA[b]);
    pool.bondB[q] = static_cast<int16_t>(base + w.bondB[b]);
    pool.bondOrder[q] = w.bondOrder[b];
    pool.bondStereo[q] = w.bondStereo[b];
    pool.bondOwner[q] = static_cast<int16_t>(owner);
  }
  pool.atoms += atoms;
  pool.bonds += bonds;
  return true;
}

// Counts separately for each owner: molecules of 3 and 2 atoms get 1 2 3 1 2. Must run after the
// last keep and before gather, which looks up bond ends here.
void numberAtoms(Pool& pool) {
  int32_t next[kSideLimit + 2] = {};
  for (int32_t p = 1; p <= pool.atoms; ++p) {
    int32_t owner = pool.owner[p];
    pool.number[p] = (owner >= 1 && owner <= kSideLimit) ? static_cast<int16_t>(++next[owner]) : 0;
  }
}

// Gathers component `owner` of a pool into the work arrays.
void gather(const Pool& pool, int32_t owner, MolWork& w, int32_t& atoms, int32_t& bonds) {
  // Also clears the stereo letters, which the pools do not carry, so records built from a pool
  // have none.
  std::memset(&w, 0, sizeof w);
  atoms = bonds = 0;
  for (int32_t p = 1; p <= pool.atoms; ++p) {
    if (pool.owner[p] != owner || atoms >= kMaxAtoms) continue;
    int32_t a = ++atoms;
    w.element[a] = pool.element[p];
    w.charge[a] = pool.charge[p];
    w.isoMass[a] = pool.isoMass[p];
    w.radical[a] = pool.radical[p];
    w.valence[a] = pool.valence[p];
    w.hydrogens[a] = pool.hydrogens[p];
    w.map[a] = pool.map[p];
    w.x[a] = pool.x[p];
    w.y[a] = pool.y[p];
  }
  for (int32_t q = 1; q <= pool.bonds; ++q) {
    if (pool.bondOwner[q] != owner || bonds >= kMaxBonds) continue;
    int32_t b = ++bonds;
    w.bondA[b] = pool.number[pool.bondA[q]];
    w.bondB[b] = pool.number[pool.bondB[q]];
    w.bondOrder[b] = pool.bondOrder[q];
    w.bondStereo[b] = pool.bondStereo[q];
  }
}

// Builds one molecule record from a pool component; false when it cannot be
// built completely.
bool build(RxMolRecord* mol, const Pool& pool, int32_t owner, int16_t* map) {
  ReaderState& st = state();
  int32_t atoms = 0, bonds = 0;
  gather(pool, owner, *st.work, atoms, bonds);
  clearMolecule(mol);
  if (map) {
    // Clears the whole slice first, so no numbers of a larger earlier molecule remain behind the
    // last atom.
    for (int32_t a = 0; a < kMapSlice; ++a) map[a] = 0;
    for (int32_t a = 1; a <= atoms; ++a) map[a] = st.work->map[a];
  }
  if (fillMolecule(mol, atoms, bonds, *st.work) == 0) return false;
  scaleCoord(mol);
  return true;
}

// EntryEnds means that the entry is complete, False that readEntry gives up and readRdf returns
// false.
enum class LineResult { Next, EntryEnds, False };

bool readHeader(FILE* f, char* buf) {
  if (!readRawLine(f, buf, 79)) return false;
  trimLine(buf);
  return true;
}

// Adds a molecule found in a data field to the reactant pool. extraLimit is compared with all
// reactants kept so far, not just the embedded ones. The molecule is read even when there is no
// room, so that the input moves past it. Unlike a "$MOL" block, one that reads as Failed or
// Invalid is dropped without spoiling the entry.
void takeEmbedded(FILE* f, int32_t extraLimit) {
  ReaderState& st = state();
  if (st.keptR < kSideLimit) ++st.presented;
  int32_t atoms = 0, bonds = 0;
  MolStatus status = readMol(f, atoms, bonds, *st.work);
  if (status == MolStatus::Truncated) st.bad = true;
  if (status == MolStatus::Ok && st.keptR < extraLimit && st.keptR < kSideLimit) {
    if (keep(*st.reactants, st.keptR + 1, atoms, bonds, *st.work))
      ++st.keptR;
    else
      st.bad = true;
  }
}

// Reads the next line of a data field; false at end of input.
bool readFieldLine(FILE* f, char* buf) {
  if (!readRawLine(f, buf, 99)) return false;
  trimLine(buf);
  return true;
}

// Input that stops within a data field still yields the entry if both sides have a molecule.
LineResult atEndOfInput() {
  ReaderState& st = state();
  return (st.keptR >= 1 && st.keptP >= 1) ? LineResult::EntryEnds : LineResult::False;
}

LineResult processLine(FILE* f, int32_t& counter, int32_t extraLimit, bool fresh) {
  ReaderState& st = state();
  CurrentReaction& cur = current();
  char* line = st.line;
  char buf[101];
  if (std::strncmp(line, "$RFMT", 5) == 0) {
    // `fresh` is false for a line carried over from the previous entry; that line must open this
    // entry, not end it.
    if (fresh && st.rfmtSeen) return LineResult::EntryEnds;
    st.rfmtSeen = true;
    int32_t registry = intAt(line, 13);
    // The registry number from the line is used just when numbering is not sequential and the
    // number is positive; otherwise the counter supplies one.
    st.rxnNumber = (!st.sequential && registry >= 1) ? registry : nextNumber(counter);
    cur.rxn->rxnno = st.rxnNumber;
    st.last = st.rxnNumber;
    st.keptR = st.keptP = 0;
    st.reactantBlocks = 0;
    return LineResult::Next;
  }
  if (std::strncmp(line, "$RXN", 4) == 0) {
    // In files without "$RFMT" lines the next "$RXN" is what separates entries.
    if (fresh && st.keptR >= 1 && st.keptP >= 1) return LineResult::EntryEnds;
    // This also zeroes rxnno, so the number is stored again below.
    clearReaction(cur.rxn);
    st.cursor = 1;
    st.keptR = st.keptP = st.declared = st.productCount = 0;
    st.reactantBlocks = 0;
    st.bad = false;
    st.reactants->clear();
    st.products->clear();
    for (double& y : st.yields) y = 0.0;
    // Three header lines follow "$RXN", then the counts line as the fourth: "  2  1" gives two
    // reactants and one product.
    if (!readHeader(f, buf) || !readHeader(f, buf)) return LineResult::False;
    // No "$RFMT" line gave this reaction a number, so it takes one from the counter.
    if (st.rxnNumber < 1) st.rxnNumber = nextNumber(counter);
    cur.rxn->rxnno = st.rxnNumber;
    if (!readHeader(f, buf) || !readHeader(f, buf)) return LineResult::False;
    st.declared = std::max(columnInt(buf, 1, 3), 0);
    st.productCount = std::max(columnInt(buf, 4, 6), 0);
    return LineResult::Next;
  }
  if (std::strncmp(line, "$MOL", 4) == 0) {
    // These are the first two header lines; readMol expects to start at the third.
    if (!readHeader(f, buf) || !readHeader(f, buf)) return LineResult::False;
    // Blocks beyond the declared reactants are products, even when some
    // reactants could not be kept.
    bool reactant = st.reactantBlocks < st.declared;
    if (reactant) ++st.reactantBlocks;
    if (reactant) {
      ++st.presented;
      if (st.presented <= kSideLimit) st.role[st.presented] = 0;
    }
    int32_t atoms = 0, bonds = 0;
    MolStatus status = readMol(f, atoms, bonds, *st.work);
    bool keepIt = reactant ? st.keptR < kSideLimit : st.keptP < kSideLimit;
    // A truncated block always spoils the entry. An invalid one does so only if it would have been
    // kept; beyond the 14 places it is simply passed over. A block that reads as Failed is still
    // kept.
    if (status == MolStatus::Truncated || (keepIt && status == MolStatus::Invalid)) {
      st.bad = true;
      return LineResult::Next;
    }
    if (reactant && st.keptR < kSideLimit) {
      if (keep(*st.reactants, st.keptR + 1, atoms, bonds, *st.work))
        ++st.keptR;
      else
        st.bad = true;
    } else if (!reactant && st.keptP < kSideLimit) {
      if (keep(*st.products, st.keptP + 1, atoms, bonds, *st.work)) {
        ++st.keptP;
        st.yields[st.keptP] = 0.0;
      } else {
        st.bad = true;
      }
    }
    return LineResult::Next;
  }
  static const char kVariation[] = "$DTYPE RXN:VARIATION(1)";
  if (std::strncmp(line, kVariation, sizeof kVariation - 1) == 0 && std::strstr(line, "REGNO")) {
    // The numbers index kRoles in deliver, where 0 is a plain reactant.
    int role = std::strstr(line, "REAGENT") ? 1 : std::strstr(line, "CATALYST") ? 2
               : std::strstr(line, "SOLVENT") ? 3 : 0;
    if (role != 0) {
      if (!readFieldLine(f, buf)) return atEndOfInput();
      if (std::strncmp(buf, "$DATUM $MFMT $MIREG", 19) == 0) {
        // takeEmbedded raises `presented` for this molecule, so its role is stored one place
        // ahead.
        if (st.presented + 1 <= kSideLimit) st.role[st.presented + 1] = static_cast<int16_t>(role);
        if (!readHeader(f, buf) || !readHeader(f, buf)) return LineResult::False;
        if (st.declared == 0 && st.productCount == 0) return LineResult::False;
        takeEmbedded(f, extraLimit);
      }
      return LineResult::Next;
    }
  }
  // This line is itself the second header line of a molecule, so readMol can start right after it.
  if (std::strncmp(line, "  RUXLOS", 8) == 0 || std::strncmp(line, "  -VOKA-", 8) == 0) {
    if (st.declared == 0 && st.productCount == 0) return LineResult::False;
    takeEmbedded(f, extraLimit);
    return LineResult::Next;
  }
  static const char kField[] = "$DTYPE RXN:VARIATION(1):";
  if (std::strncmp(line, kField, sizeof kField - 1) == 0) {
    static const char* const kSkipped[] = {
        "$DTYPE RXN:VARIATION(1):LITREF(1):JOURNAL:YEAR", "$DTYPE RXN:VARIATION(1):LITREF:JOURNAL:YEAR",
        "$DTYPE RXN:VARIATION(1):LITREF(1):JOURNAL:CODEN", "$DTYPE RXN:VARIATION(1):RXNREF(1):STEP",
        "$DTYPE RXN:VARIATION(1):CCRREF(1):STEP"};
    // The value line is consumed together with the field name, so it is not examined as a line of
    // its own.
    for (const char* name : kSkipped)
      if (std::strcmp(line, name) == 0) return readFieldLine(f, buf) ? LineResult::Next : atEndOfInput();
    if (std::strncmp(line, "$DTYPE RXN:VARIATION(1):PRODUCT", 31) == 0) {
      int32_t product = 0;
      size_t len = std::strlen(line);
      if (len >= 5 && std::strcmp(line + len - 5, "YIELD") == 0) {
        // Position 32 is just behind the bracket: "PRODUCT(2):YIELD" gives 2.
        product = intAt(line, 32);
        if (product < 1 || product > kYields) {
          logMessage("    %s\n", line);
          logMessage("    READ_RDF: illegal product_index\n");
          // With 0 the value line below is still read, but its yield is not stored.
          product = 0;
        } else {
          st.yields[product] = 0.0;
        }
      }
      if (!readFieldLine(f, buf)) return atEndOfInput();
      // The value starts after "$DATUM ", so "$DATUM 85.5" stores 85.5; infinite or NaN values
      // become 0.
      if (product != 0 && std::strncmp(buf, "$DATUM", 6) == 0 && std::strlen(buf) > 7) {
        double y = std::strtod(buf + 7, nullptr);
        st.yields[product] = std::isfinite(y) ? y : 0.0;
      }
    }
    return LineResult::Next;
  }
  return LineResult::Next;
}

// Reads lines until the entry ends; false at the end of the input.
bool readEntry(FILE* f, int32_t& counter, int32_t extraLimit) {
  ReaderState& st = state();
  st.rfmtSeen = false;
  st.presented = 0;
  st.rxnNumber = 0;
  st.keptR = st.keptP = 0;
  st.reactantBlocks = 0;
  st.bad = false;
  for (;;) {
    bool fresh = st.readNext;
    if (st.readNext && !readRawLine(f, st.line, 99)) {
      // With the line empty and readNext off, the next call skips this line, tries to read again
      // and then reports the end of the input.
      st.line[0] = '\0';
      st.readNext = false;
      // At the end of the input an entry still counts if it had a "$RFMT" line or has molecules on
      // both sides.
      if (st.rfmtSeen || (st.keptR >= 1 && st.keptP >= 1)) break;
      return false;
    }
    st.readNext = true;
    if (trimLine(st.line) == 0) continue;
    LineResult r = processLine(f, counter, extraLimit, fresh);
    if (r == LineResult::False) return false;
    if (r == LineResult::EntryEnds) {
      // The line stays in st.line and opens the next entry.
      st.readNext = false;
      break;
    }
  }
  st.readNext = false;
  // Announced counts give way to kept ones, so deliver and the cursor do not reach for molecules
  // that were dropped.
  st.declared = st.keptR;
  st.productCount = st.keptP;
  return true;
}

// Builds up to four products into the reaction record, with their atom maps. Further products are
// still delivered one by one through record 0. Relies on clearReaction having set nproduct to 0.
bool finishEntry() {
  ReaderState& st = state();
  CurrentReaction& cur = current();
  numberAtoms(*st.reactants);
  numberAtoms(*st.products);
  int32_t listed = std::min(st.productCount, kListedProducts);
  for (int32_t k = 1; k <= listed; ++k) {
    ++cur.rxn->nproduct;
    int16_t map[kMapSlice];
    if (!build(&cur.rxn->products[k], *st.products, k, map)) return false;
    std::memcpy(cur.rxn->rxbuf3 + static_cast<size_t>(k) * 600, map, sizeof map);
  }
  return true;
}

// Puts the reactants into records 1..n and the product at the cursor into record 0. The reactants
// are built anew from the pool for each product. On false the records are partly filled, and
// readRdf skips the entry.
bool deliver() {
  ReaderState& st = state();
  CurrentReaction& cur = current();
  static const char* const kRoles[4] = {"REACTANT", "REAGENT", "CATALYST", "SOLVENT"};
  cur.rxn->rxnno = st.rxnNumber;
  int32_t n = std::min(st.declared, kComponents - 1);
  for (int32_t p = 1; p <= n; ++p) {
    RxMolRecord* mol = &cur.mols[p];
    int16_t* map = cur.maps + static_cast<size_t>(p) * kMapSlice;
    if (!build(mol, *st.reactants, p, map)) return false;
    int role = (p <= kSideLimit && st.role[p] >= 0 && st.role[p] <= 3) ? st.role[p] : 0;
    // build has just cleared the text, so the last byte stays zero and ends the string.
    std::strncpy(mol->moltext, kRoles[role], sizeof mol->moltext - 1);
  }
  cur.rxn->neduct = static_cast<int16_t>(n);
  if (!build(&cur.mols[0], *st.products, st.cursor, cur.maps)) return false;
  perceiveRings();
  st.delivered = st.cursor;
  cur.productNumber = st.cursor;
  cur.productCount = std::max(st.productCount, 1);
  // The yield is passed on as a whole number.
  cur.rxn->rxnno2 = (st.cursor >= 1 && st.cursor <= kYields) ? truncToInt32(st.yields[st.cursor]) : 0;
  return true;
}

// With productCount at 0 the next call cannot go on with the remaining products of this entry and
// reads a new one.
void skipEntry(const char* why) {
  ReaderState& st = state();
  logMessage("    READ_RDF: reaction %d skipped: %s\n", st.rxnNumber, why);
  st.productCount = 0;
  st.declared = 0;
}

}  // namespace

// May be called repeatedly: once the areas exist it does nothing, so readRdf calls it each time.
int32_t allocReadAreas() {
  ReaderState& st = state();
  if (st.allocated) return 0;
  st.reactants = new Pool();
  st.products = new Pool();
  st.work = new MolWork();
  st.reactants->clear();
  st.products->clear();
  st.allocated = true;
  return 0;
}

// The pointers are reset so that a second call does no harm and allocReadAreas can start again.
// The reading position is not touched.
int32_t freeReadAreas() {
  ReaderState& st = state();
  delete st.reactants;
  delete st.products;
  delete st.work;
  st.reactants = st.products = nullptr;
  st.work = nullptr;
  st.allocated = false;
  return 0;
}

// Leaves the product records alone; build clears each one before filling it.
void clearReaction(RxReactionRecord* r) {
  r->neduct = r->nproduct = 0;
  r->rxnno = r->rxnno2 = 0;
  for (float& v : r->rxnvalues) v = -300.0f;
  std::memset(r->rxnmarks, 0, sizeof r->rxnmarks);
  std::memset(r->rxnmarks2, 0, sizeof r->rxnmarks2);
  std::memset(r->rxntext30, 0, sizeof r->rxntext30);
  std::memset(r->rxntext9, 0, sizeof r->rxntext9);
  std::memset(r->rxnlines, 0, sizeof r->rxnlines);
  std::memset(r->rxntext11, 0, sizeof r->rxntext11);
  std::memset(r->rxnlist11, 0, sizeof r->rxnlist11);
  std::memset(r->rxntext6, 0, sizeof r->rxntext6);
  std::memset(r->rxnlines2, 0, sizeof r->rxnlines2);
}

// An entry with three products takes three calls, with the cursor at 1, 2 and 3. The fourth call
// moves it to 4, past productCount, and reads the next entry, whose "$RXN" line sets it back to 1.
bool readRdf(FILE* f, int32_t& counter, int32_t extraLimit) {
  allocReadAreas();
  ReaderState& st = state();
  if (!current().rxn) {
    setupWorkAreas();
    useWorkAreas();
  }
  if (st.cursor < INT32_MAX) ++st.cursor;
  // A counter below 1 asks for the registry numbers of the file. The choice lasts for later calls,
  // although the counter itself now starts at 1.
  if (counter < 1) {
    st.sequential = false;
    counter = 1;
    st.readNext = true;
  }
  bool fromEntry = st.cursor <= st.productCount;
  for (;;) {
    if (!fromEntry) {
      if (!readEntry(f, counter, extraLimit)) return false;
      if (st.bad) {
        skipEntry("a molecule does not fit the reader's limits");
        continue;
      }
      if (!finishEntry()) {
        skipEntry("a molecule record cannot be built");
        continue;
      }
    }
    if (deliver()) return true;
    skipEntry("a molecule record cannot be built");
    // If one product cannot be built, the rest of its entry is given up and the loop reads on.
    fromEntry = false;
  }
}

// Drops the remaining products and any line read ahead. The pools, the numbering mode and the last
// number stay.
void resetRdfReader() {
  ReaderState& st = state();
  st.cursor = st.productCount = st.declared = 0;
  st.readNext = true;
  st.line[0] = '\0';
}

int32_t lastRxnNumber() { return state().last; }
int32_t deliveredProduct() { return state().delivered; }
int32_t deliveredProductCount() { return state().productCount; }

}  // namespace rxtype
