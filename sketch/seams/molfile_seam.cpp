// A plain V2000 connection table of the atoms and bonds of a sketch tree:
// the header from the molfile name and comment, coordinates in molfile
// units, charges, isotopes, bond orders and wedges.
#include "sketch/seams/molfile_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/seams/bracket_seam.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/model/sketch.h"
#include "sketch/view/display_units.h"

#include <map>
#include <vector>

namespace {

struct AtomRef {
  Sketch* s;
  int32_t i;
};

// Walks depth first, so the items of a child sketch follow their container. An index is unique
// only within its own sketch, which is why each entry keeps the sketch beside it.
void Collect(Sketch* s, std::vector<AtomRef>& atoms, std::vector<AtomRef>& bonds) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom) atoms.push_back({s, i});
    if (s->items[i].type == kObjBond) bonds.push_back({s, i});
    if (Sketch* c = GetObjChildSketch(s, i)) Collect(c, atoms, bonds);
  }
}

// The charge column of the atom block.
int ChargeCode(int chg) {
  // The code is 4 minus the charge: +1 gives 3 and -1 gives 5. Zero and charges beyond three
  // either way give 0.
  switch (chg) {
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    case -1: return 5;
    case -2: return 6;
    case -3: return 7;
    default: return 0;
  }
}

int StereoCode(int stereo) {
  switch (stereo) {
    case 1: return 1;
    case 4: return 4;
    case 6: return 6;
    case 3: return 3;
    default: return 0;
  }
}

}  // namespace

int WriteMolfileStream(Sketch* s, FILE* f, int prepare) {
  if (!s || !f) return 0;
  if (prepare) RelayoutBrackets(s, 0);
  std::vector<AtomRef> atoms, bonds;
  Collect(s, atoms, bonds);
  std::map<std::pair<Sketch*, int32_t>, int32_t> number;
  // Atom numbers start at 1 and run on through all levels of the tree, in the order in which the
  // atom lines are written below.
  for (size_t k = 0; k < atoms.size(); ++k) number[{atoms[k].s, atoms[k].i}] = static_cast<int32_t>(k + 1);
  std::vector<AtomRef> written;
  for (const AtomRef& b : bonds) {
    auto* r = SkRec<SkBond>(b.s, b.i);
    // A bond's ends are indices into the bond's own sketch. A bond with an end that was not
    // collected, such as a deleted atom, is dropped here, before the counts line, so that the
    // count matches the bond lines and each lookup below finds a number.
    if (number.count({b.s, r->atom1}) && number.count({b.s, r->atom2})) written.push_back(b);
  }
  int ok = 1;
  // One failed write keeps ok at 0 for good, though the remaining lines are still attempted.
  auto line = [&](int n) { ok = ok && n >= 0; };
  line(std::fprintf(f, "%.80s\n", GetMolfileName()));
  line(std::fprintf(f, "  VOKA          2D\n"));
  line(std::fprintf(f, "%.80s\n", GetMolfileComment()));
  line(std::fprintf(f, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", static_cast<int>(atoms.size() % 1000),
                    static_cast<int>(written.size() % 1000)));
  for (const AtomRef& a : atoms) {
    auto* r = SkRec<SkAtom>(a.s, a.i);
    double v[3], m[3];
    SkGetAtomXYZ(a.s, a.i, v);
    SketchToModelCoords(m, v);
    char symbol[8];
    // An empty symbol turns into a null pointer here, which the atom line prints as an asterisk.
    const char* sym = *AtomicNumberToSymbol(r->element, symbol) ? symbol : nullptr;
    // A mass difference outside -3 to 4 is written as 0, so 5 leaves no trace in this column.
    line(std::fprintf(f, "%10.4f%10.4f%10.4f %-3.3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n", m[0], m[1], m[2],
                      sym ? sym : "*", r->msdif >= -3 && r->msdif <= 4 ? r->msdif : 0, ChargeCode(r->chg)));
  }
  for (const AtomRef& b : written) {
    auto* r = SkRec<SkBond>(b.s, b.i);
    line(std::fprintf(f, "%3d%3d%3d%3d\n", number[{b.s, r->atom1}], number[{b.s, r->atom2}], SkBondType(r),
                      StereoCode(SkBondStereo(r))));
  }
  line(std::fprintf(f, "M  END\n"));
  return ok;
}
