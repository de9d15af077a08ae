// SDfile record reader: one molecule per record into molecule record 0 of
// the current reaction. Data items after the molecule are passed over.
#include "reaction/rxtype32/readers/line_input.h"
#include "reaction/rxtype32/readers/mol_reader.h"
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <cstring>

namespace rxtype {

namespace {
// Kept between calls, so a delimiter already read from the file is not lost when a record ends on
// it.
struct SdfState {
  bool skipName = true;
  bool buffered = false;
  char line[101] = {};
  MolWork work;
};

SdfState& sdf() {
  static SdfState* st = new SdfState();
  return *st;
}
}  // namespace

int32_t readSdf(FILE* f) {
  allocReadAreas();
  if (!current().rxn) {
    setupWorkAreas();
    useWorkAreas();
  }
  SdfState& st = sdf();
  bool have = false;
  int32_t atoms = 0, bonds = 0;
  for (;;) {
    if (st.buffered) {
      st.buffered = false;
    } else if (!readRawLine(f, st.line, 99)) {
      break;
    }
    trimLine(st.line);
    if (std::strncmp(st.line, "$$", 2) == 0) {
      // A delimiter after a molecule ends the record and stays buffered, so the next call meets it
      // first and then skips the name line after it. With no molecule yet, the search just moves
      // on to the next record.
      if (have) {
        st.buffered = true;
        break;
      }
      st.skipName = true;
      continue;
    }
    if (st.skipName) {
      st.skipName = false;
      continue;
    }
    // Once a molecule is held, further lines are only consumed until the delimiter or the end of
    // input, which also completes a last record.
    if (have || st.line[0] == '\0') continue;
    if (readMolStrict(f, atoms, bonds, st.work) == MolStatus::Ok) have = true;
  }
  if (!have) return 0;
  RxMolRecord* mol = &current().mols[0];
  clearMolecule(mol);
  if (fillMolecule(mol, atoms, bonds, st.work) == 0) return 0;
  scaleCoord(mol);
  return 1;
}

}  // namespace rxtype
