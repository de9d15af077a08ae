// Copy of an RDfile line by line to another stream while its molecules are
// read into molecule record 0; no export uses it.
#include "reaction/rxtype32/readers/line_input.h"
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <cstring>
#include <memory>

namespace rxtype {

namespace {

// Copies lines of an RDfile, trimmed, to a second stream and loads the molecules it meets into
// record 0, where each overwrites the one before. An EchoRound holds the announced and the read
// molecules of the current reaction and is reset at its start lines. Lines that readMol takes from
// the input do not pass through readOwn and so are not written here.
constexpr int kSideLimit = 14;

// Keeps its value between calls, so one "$RFMT" line per process sets rxnno; later ones start a
// new round.
bool g_firstRfmtSeen = false;

bool tagLine(const char* line) {
  return std::strncmp(line, "  RUXLOS", 8) == 0 || std::strncmp(line, "  -VOKA-", 8) == 0;
}

struct EchoRound {
  int declaredR = 0, declaredP = 0;
  int reactants = 0, products = 0;  // molecules read without failure
  int metR = 0;                     // reactant "$MOL" blocks met
  bool rfmt = false;
};

// Reads the molecule that follows a tag line into record 0.
bool readInto(FILE* in, MolWork& work) {
  int32_t atoms = 0, bonds = 0;
  if (readMol(in, atoms, bonds, work) != MolStatus::Ok) return false;
  RxMolRecord* mol = &current().mols[0];
  clearMolecule(mol);
  if (fillMolecule(mol, atoms, bonds, work) == 0) return false;
  scaleCoord(mol);
  return true;
}

}  // namespace

int32_t readRdfEcho(FILE* in, FILE* out) {
  allocReadAreas();
  if (!current().rxn) {
    setupWorkAreas();
    useWorkAreas();
  }
  auto work = std::make_unique<MolWork>();
  EchoRound round;
  char line[101];
  auto readOwn = [&](char* buf) {
    if (!readRawLine(in, buf, 99)) return false;
    trimLine(buf);
    std::fprintf(out, "%s\n", buf);
    return true;
  };
  while (readOwn(line)) {
    if (std::strncmp(line, "$RFMT", 5) == 0) {
      if (!g_firstRfmtSeen) {
        g_firstRfmtSeen = true;
        current().rxn->rxnno = intAt(line, 33);
      } else {
        round = EchoRound();
      }
      round.rfmt = true;
      continue;
    }
    if (std::strncmp(line, "$RXN", 4) == 0) {
      if (round.reactants > 0 && round.products > 0) {
        round = EchoRound();
        continue;
      }
      // The "$RFMT" line comes before "$RXN", so its flag has to survive the reset.
      bool rfmt = round.rfmt;
      round = EchoRound();
      round.rfmt = rfmt;
      char counts[101];
      int got = 0;
      // Blank lines do not count: the second non-empty line after "$RXN" is taken as the counts
      // line.
      while (got < 2) {
        if (!readOwn(counts)) return 0;
        if (counts[0] != '\0') ++got;
      }
      round.declaredR = intAt(counts, 0);
      round.declaredP = intAt(counts, 3);
      continue;
    }
    bool afterMol = std::strncmp(line, "$MOL", 4) == 0;
    if (afterMol) {
      bool found = false;
      // readMol starts at the third header line, so the lines up to and including the tag line are
      // consumed first.
      while (!found) {
        if (!readOwn(line)) return 1;
        found = tagLine(line);
      }
    } else if (tagLine(line)) {
      if (round.declaredR == 0 && round.declaredP == 0) return 0;
    } else {
      continue;
    }
    bool reactant = !afterMol || round.metR < round.declaredR;
    // Counts blocks met, not molecules read, so a reactant that fails does not turn the next
    // product into a reactant.
    if (afterMol && reactant) ++round.metR;
    if (!readInto(in, *work)) continue;
    if (reactant && round.reactants < kSideLimit)
      ++round.reactants;
    else if (!reactant && round.products < kSideLimit)
      ++round.products;
  }
  return (!round.rfmt && (round.reactants == 0 || round.products == 0)) ? 0 : 1;
}

}  // namespace rxtype
