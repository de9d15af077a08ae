/*
 * Builds residue atoms that carry their structure in a sketch of their own. The fragment, with its
 * atoms, bonds and superatom S-group, is completed first and then stored in a new atom of the
 * target sketch. For a library, each used attachment also gets a marker atom around the residue
 * atom, its alias spelling the letter and direction.
 */
#include "sketch/residues/residue_library_writer.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"

#include <cmath>
#include <string>

namespace {

// Used both for the stub bonds inside a fragment and for the distance of the markers from the
// residue atom.
constexpr double kStubLength = 300;

}  // namespace

int32_t AddResidueAtomWithFragment(Sketch* s, SkPoint at, const char* code, int32_t klass,
                                   const LibraryResidue& r) {
  // Room for a stub atom and a stub bond per attachment: 5 atoms, 4 bonds and 2 attachments ask
  // for 5 + 4 + 4 + 2 = 15 items.
  Sketch* f = NewSketch(static_cast<int32_t>(r.atoms.size() + r.bonds.size() + 2 * r.attachments.size() + 2));
  if (!f) return -1;
  std::vector<int32_t> atoms;
  for (const LibraryAtom& a : r.atoms) {
    int32_t i = AddAtomObj(f, {at.x + a.dx, at.y + a.dy});
    if (i < 0) break;
    SkAtomItem(f, i)->element = a.element;
    atoms.push_back(i);
  }
  // An atom that could not be added leaves the list short, which ends in the same cleanup as a
  // failed S-group.
  int32_t g = atoms.size() == r.atoms.size() ? AddSgroupObj(f) : -1;
  if (g < 0) {
    DisposeSketch(f);
    return -1;
  }
  for (const LibraryBond& b : r.bonds) {
    int32_t x = b.atom1, y = b.atom2;
    // Bonds naming an atom outside the list are skipped, and an order other than 2 becomes single.
    if (x >= 0 && y >= 0 && x < static_cast<int32_t>(atoms.size()) && y < static_cast<int32_t>(atoms.size()))
      AddBondObj(f, b.order == 2 ? 2 : 1, atoms[static_cast<size_t>(x)], atoms[static_cast<size_t>(y)]);
  }
  SkSetSgroupType(f, g, kSgroupSuperatom);
  for (const LibraryAttachment& a : r.attachments) {
    if (a.innerAtom < 0 || a.innerAtom >= static_cast<int32_t>(atoms.size())) continue;
    int32_t inner = atoms[static_cast<size_t>(a.innerAtom)];
    int32_t k;
    if (!a.open) {
      int32_t stub = AddAtomObj(f, PolarPoint(SkGetAtomPoint(f, inner), kStubLength, a.angle));
      int32_t b = AddBondObj(f, 1, inner, stub);
      k = SkAddSgroupEntry(f, g, b, inner);
    } else {
      k = SkAddSgroupMemberAtom(f, g, inner);
    }
    SkSetSgroupEntryAttachLabel(f, g, k, a.letter);
    SkSetSgroupEntryAttachSide(f, g, k, a.direction);
    if (k >= 0) SkSgroupSlots(SkSgroupItem(f, g))[k].attachAngle = static_cast<float>(a.angle);
  }
  // Every atom of the residue is a member.
  for (int32_t i : atoms)
    if (SkFindSgroupEntry(f, g, i) < 0) SkAddSgroupMemberAtom(f, g, i);
  // The target sketch is first touched here, so failures while building the fragment leave it as
  // it was.
  int32_t atom = AddAtomObj(s, at);
  if (atom < 0) {
    DisposeSketch(f);
    return -1;
  }
  SkAtom* rec = SkAtomItem(s, atom);
  rec->element = kElemResidue;
  // From here the fragment belongs to the atom and must not be disposed of separately.
  SkStoreAtomSubSketch(rec, f);
  SkSetAtomAlias(s, atom, code);
  SetSgroupClass(s, atom, klass);
  return atom;
}

int32_t AddLibraryResidue(Sketch* s, SkPoint at, const LibraryResidue& r) {
  int32_t atom = AddResidueAtomWithFragment(s, at, r.name, 0, r);
  if (atom < 0) return -1;
  for (const LibraryAttachment& a : r.attachments) {
    // Open points live only in the fragment's S-group and get no marker.
    if (a.open) continue;
    int32_t m = AddAtomObj(s, PolarPoint(at, kStubLength, a.angle));
    if (m < 0) return -1;
    // Letter B with direction 1 becomes "B(r)", the form ConvertMarkers takes apart when the
    // library is read.
    std::string alias = a.letter ? std::string(1, a.letter) : std::string();
    if (a.direction) alias += a.direction < 0 ? "(l)" : "(r)";
    if (alias.empty()) alias = "*";  // a leaving group's marker: never read
    SkSetAtomAlias(s, m, alias.c_str());
    if (AddBondObj(s, 1, atom, m) < 0) return -1;
  }
  return atom;
}
