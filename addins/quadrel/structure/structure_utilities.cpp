// The add-in's chemistry over host calls: implicit hydrogens by the add-ins'
// valence rule, formula and composition texts in Hill order.
#include "addins/quadrel/structure/structure_utilities.h"

#include "addins/quadrel/structure/host_calls_seam.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quadrel {
namespace {

// Works on sketches and molecules that the host owns and that are known here only by integer ids.
// It sets hydrogen display, runs layouts and writes formula and composition texts. The texts walk
// the atoms once, add up a mass or count per atom type with implicit hydrogens booked under H, and
// then write the types in Hill order. The walk leaves the sketch in the mode it sets, while the
// layouts put the host's units back.
constexpr int32_t kMoleculeObject = 12;
constexpr int32_t kModeFragmentsWithRgroups = 1102;
constexpr int32_t kMaxCountedType = 300;

// Indexed by atomic number minus 1. The entries serve only as sort keys here; the texts take their
// symbols from the host.
const char* const kSymbols[103] = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};

// Sorts the 100 elements other than C, H and Lr, then inserts Lr; with C and H in front that makes
// 103 entries.
std::array<int32_t, kHillOrderCount> BuildHillOrder() {
  std::vector<int32_t> rest;
  for (int32_t t = 1; t <= 103; ++t)
    if (t != 6 && t != 1 && t != 103) rest.push_back(t);
  std::sort(rest.begin(), rest.end(),
            [](int32_t a, int32_t b) { return std::strcmp(kSymbols[a - 1], kSymbols[b - 1]) < 0; });
  // Lr stands directly after Lu rather than in its alphabetical place.
  rest.insert(std::find(rest.begin(), rest.end(), 71) + 1, 103);
  std::array<int32_t, kHillOrderCount> order{};
  order[0] = 6;
  order[1] = 1;
  std::copy(rest.begin(), rest.end(), order.begin() + 2);
  return order;
}

void Append(std::string* text, const std::string& part) {
  // Once the limit is reached, later parts are dropped; a part that crosses it is cut, possibly in
  // mid-symbol.
  if (text->size() >= kStructureTextLimit) return;
  *text += part.substr(0, kStructureTextLimit - text->size());
}

// Every atom of every molecule object of the structure, last to first.
template <typename Visit>
void ForEachAtom(int32_t structure, Visit visit) {
  // Host indexes run from 1 to the total, so the loops end at 1, not 0.
  SetSketchMode(structure, kModeFragmentsWithRgroups);
  for (int32_t o = GetTotalSkObjs(structure); o >= 1; --o) {
    int32_t object = GetSkObjId(structure, o);
    if (GetSkObjType(object) != kMoleculeObject) continue;
    int32_t mol = GetMolIdOfSkObj(object);
    for (int32_t a = GetTotalAtoms(mol); a >= 1; --a) visit(GetAtomId(mol, a));
  }
}

// The types of the formula and composition in their order.
std::vector<int32_t> TextOrder() {
  std::vector<int32_t> order(HillOrder(), HillOrder() + kHillOrderCount);
  for (int32_t t = 104; t <= kMaxCountedType; ++t) order.push_back(t);
  return order;
}

// Keeps a type usable as an index into the accumulators, and also shuts out the -1 of a failed
// lookup.
bool Counted(int32_t type) { return type >= 1 && type <= kMaxCountedType; }

bool StripXFromFormulae() { return GetProfileNumber("VOKA SAR Table 2.0", "StripXFromFormulae", 0) != 0; }

}  // namespace

const int32_t* HillOrder() {
  // Built on the first call and kept for the program's life, so callers may hold the pointer and
  // must not free it.
  static const std::array<int32_t, kHillOrderCount> order = BuildHillOrder();
  return order.data();
}

// Copies by way of the selection, so whatever was selected before is lost. A failed copy's -1
// becomes 0, the same "no sketch" value that a zero input gives.
int32_t CopyWholeSketch(int32_t sketch) {
  if (sketch == 0) return 0;
  SelectAllSkObj(sketch);
  int32_t copy = CopySelectedSkObj(sketch);
  DeselectAllSkObj(sketch);
  return copy == -1 ? 0 : copy;
}

// Modes 1, 3 and 4 become the host's sketch-wide settings 1, 2 and 3. Mode 2 is worked out atom by
// atom, and unknown modes change nothing.
void SetHydrogenDisplay(int32_t sketch, int32_t mode, bool clear) {
  switch (mode) {
    case 0:
      // Without clear, mode 0 leaves the display as it was.
      if (clear) SetSketchDisplayHydrogens(sketch, 0);
      return;
    case 1: SetSketchDisplayHydrogens(sketch, 1); return;
    case 3: SetSketchDisplayHydrogens(sketch, 2); return;
    case 4: SetSketchDisplayHydrogens(sketch, 3); return;
    case 2: break;
    default: return;
  }
  SetSketchMode(sketch, kModeFragmentsWithRgroups);
  for (int32_t o = GetTotalSkObjs(sketch); o >= 1; --o) {
    int32_t object = GetSkObjId(sketch, o);
    if (GetSkObjType(object) != kMoleculeObject) continue;
    int32_t mol = GetMolIdOfSkObj(object);
    for (int32_t a = GetTotalAtoms(mol); a >= 1; --a) {
      int32_t atom = GetAtomId(mol, a);
      // An atom with no bonds counts as terminal too.
      bool terminal = GetAtomTotalBonds(atom) < 2;
      // Inner atoms are touched only with clear, which turns their hydrogens off.
      if (!terminal && !clear) continue;
      // The properties are read first so that number, valence, value and charge are written back
      // unchanged.
      AtomDisplay d = GetAtomDisplayProperties(atom);
      d.hydrogen = terminal;
      SetAtomDisplayProperties(atom, d);
    }
  }
}

void LayoutMolecule(int32_t structure, const char* face, int32_t size, int32_t style, double bondLength,
                    int32_t hydrogenMode, bool removeChiral, bool clear) {
  if (structure == 0) return;
  // A mode of -1 keeps the present hydrogen display.
  if (hydrogenMode != -1) SetHydrogenDisplay(structure, hydrogenMode, clear);
  if (removeChiral) SetMolChiral(structure, false);
  // Units are host-wide, so the caller's mode is saved here and restored after the layout. The
  // default font, when a face is given, stays changed.
  int32_t units = GetUnits();
  SetUnits(1);
  if (face) SetDefaultMolFont(face, size, style);
  LayoutMol(structure, bondLength);
  SetUnits(units);
}

void LayoutReaction(int32_t reaction, const char* face, int32_t size, int32_t style, double bondLength,
                    double right, double bottom) {
  if (reaction == 0) return;
  if (face) SetDefaultMolFont(face, size, style);
  int32_t units = GetUnits();
  SetUnits(1);
  LayoutRxn(reaction, true, bondLength, 0.0, 0.0, right, bottom);
  SetUnits(units);
}

int32_t ImplicitHydrogenCount(int32_t atom) {
  if (atom == 0) return 0;
  XILCallbackProc host = PendingHostCallback();
  int32_t v = AtomValence(host, atom);
  // A valence of 0 means no implicit hydrogens. Otherwise the bonds use up the valence: 4 with a
  // bond order sum of 3 leaves 1.
  return v == 0 ? 0 : v - BondOrderSum(host, atom);
}

bool IsRgroupMember(int32_t sketch, int32_t object) {
  for (int32_t n = 1; n <= 32; ++n) {
    int32_t rgroup = GetRGroupIDFromRNumber(sketch, n);
    // Numbers without a definition give 0 or -1 and are skipped.
    if (rgroup <= 0) continue;
    for (int32_t m = GetRGroupMemberTotal(rgroup); m >= 1; --m)
      if (GetRGroupMemberSkObjID(rgroup, m) == object) return true;
  }
  return false;
}

void FormatComposition(int32_t structure, std::string* text) {
  text->clear();
  if (structure == 0) return;
  const double total = GetMolWeight(structure);
  // The total is the divisor below, so a zero weight leaves the text empty.
  if (total == 0.0) return;
  const int32_t hType = GetAtomTypeFromSymbol("H");
  if (hType == 0 || hType == -1 || !Counted(hType)) return;
  std::vector<double> mass(kMaxCountedType + 1, 0.0);
  ForEachAtom(structure, [&](int32_t atom) {
    int32_t type = GetAtomType(atom);
    // Types outside the accumulators (R atoms above 300, failed calls)
    // are not counted.
    if (Counted(type)) mass[static_cast<size_t>(type)] += GetAtomRealMass(atom);
    // Hydrogens are added for every atom, including those whose own type is not counted.
    mass[static_cast<size_t>(hType)] += 1.008 * ImplicitHydrogenCount(atom);
  });
  for (int32_t t : TextOrder()) {
    // With 12.011 for one carbon, four implicit hydrogens (4.032) and a total of 16.043, the text
    // is "C 74.87% H 25.13%".
    double p = mass[static_cast<size_t>(t)] / total * 100.0;
    if (p == 0.0) continue;
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", p);
    std::string part = text->empty() ? "" : " ";
    part += GetAtomSymbolFromType(t) + " " + number + "%";
    Append(text, part);
  }
}

void FormatFormula(int32_t structure, std::string* text, bool own) {
  text->clear();
  if (structure == 0) return;
  // The host's own formula is used as it comes, cut only at the text limit.
  if (!own) {
    Append(text, GetMolFormula(structure));
    return;
  }
  const int32_t hType = GetAtomTypeFromSymbol("H");
  if (hType == 0 || hType == -1 || !Counted(hType)) return;
  std::vector<int32_t> count(kMaxCountedType + 1, 0);
  ForEachAtom(structure, [&](int32_t atom) {
    // An atom without a positive mass adds neither itself nor its hydrogens. The negated test also
    // skips a NaN.
    if (!(GetAtomRealMass(atom) > 0.0)) return;
    int32_t type = GetAtomType(atom);
    if (Counted(type)) count[static_cast<size_t>(type)] += 1;
    count[static_cast<size_t>(hType)] += ImplicitHydrogenCount(atom);
  });
  for (int32_t t : TextOrder()) {
    int32_t n = count[static_cast<size_t>(t)];
    if (n == 0) continue;
    std::string part = GetAtomSymbolFromType(t);
    // A count of 1 is not written: two C, six H and one O give "C2H6O".
    if (n > 1) part += std::to_string(n);
    Append(text, part);
  }
}

std::string SubstituentFormula(int32_t structure) {
  std::string text;
  FormatFormula(structure, &text, true);
  // With the strip setting on, the attachment atoms are not appended.
  if (structure == 0 || StripXFromFormulae()) return text;
  // The attachment atoms stand after the elements, as every atom type
  // above the element table does.
  const int32_t x = GetAtomTypeFromSymbol("X");
  int32_t count = 0;
  ForEachAtom(structure, [&](int32_t atom) { count += GetAtomType(atom) == x ? 1 : 0; });
  // One attachment atom adds "X", two add "X2".
  if (count > 0) Append(&text, count == 1 ? "X" : "X" + std::to_string(count));
  return text;
}

// The fixed text for a lone hydrogen substituent follows the same setting as SubstituentFormula,
// so both show or drop the X together.
std::string HydrogenSubstituentFormula() { return StripXFromFormulae() ? "H" : "HX"; }

}  // namespace quadrel
