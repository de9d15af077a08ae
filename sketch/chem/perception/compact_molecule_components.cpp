// The molecule groups of an unpacked stream: a reaction's components
// become molecule groups chained into a reaction scheme, and a chiral flag
// gets the group it belongs to. The stream knows components only through
// the numbers and roles of their atoms, so each component's group is made
// empty first and named by its atoms; the regrouping then fills it.
#include "sketch/chem/perception/compact_molecule_format.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <vector>

namespace compact {

namespace {

// A new, empty and selected molecule group; -1 when it cannot be made.
int32_t AddEmptySelectedGroup(Sketch* s, int32_t molType) {
  int32_t g = AddChildSketchObj(s, nullptr);
  if (g < 0) return -1;
  SetMolType(s, g, molType);
  s->items[g].flags |= kItemSelected;
  return g;
}

// A chiral-flag item linked to the group.
bool AddChiralFlagOf(Sketch* s, int32_t group) {
  int32_t c = AddChiralObj(s, 100, 100);
  if (c < 0) return false;
  SetObjMolIndex(s, c, group);
  return true;
}

bool LiveOfType(Sketch* s, int32_t i, int32_t type) {
  return s->items[i].type == type && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

}  // namespace

bool RegroupReactionComponents(Sketch* s, const int32_t (&roleOf)[kMaxComponents]) {
  std::vector<int32_t> order;
  for (int32_t role : {1, 2})
    for (int32_t n = 0; n < kMaxComponents; ++n)
      if (roleOf[n] == role) order.push_back(n);
  s->reactantCount = 0;
  s->productCount = 0;
  for (int32_t n : order) ++(roleOf[n] == 1 ? s->reactantCount : s->productCount);
  const bool chiral = (s->flags & kSketchChiral) != 0;
  // No atom named a component: the chiral flag is kept as for a molecule.
  if (order.empty()) return !chiral || GroupChiralMolecule(s);

  int32_t groupOf[kMaxComponents];
  for (int32_t& g : groupOf) g = -1;
  int32_t selectOrder = 0;
  for (int32_t n : order) {
    int32_t g = AddEmptySelectedGroup(s, kMolTypeNesting);
    if (g < 0) return false;
    SetObjSelectOrder(s, g, ++selectOrder);
    groupOf[n] = g;
    if (chiral && !AddChiralFlagOf(s, g)) return false;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (LiveOfType(s, i, kObjAtom)) {
      int32_t n = SkAtomComponentNumber(SkRec<SkAtom>(s, i));
      if (n < kMaxComponents && groupOf[n] >= 0) SetObjMolIndex(s, i, groupOf[n]);
    } else if (!chiral && LiveOfType(s, i, kObjChiral)) {
      // A chiral flag read from the stream names its component.
      int32_t n = GetObjSelectOrder(s, i);
      if (n >= 0 && n < kMaxComponents && groupOf[n] >= 0) SetObjMolIndex(s, i, groupOf[n]);
    }
  }
  int32_t reactants = s->reactantCount;
  SetSketchStructureForm(s, kFormMolecule);
  BuildReactionFromSelection(s, reactants);
  FlattenNumberedReaction(s);
  return true;
}

bool GroupChiralMolecule(Sketch* s) {
  int32_t g = AddEmptySelectedGroup(s, kMolTypePlain);
  if (g < 0 || !AddChiralFlagOf(s, g)) return false;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (LiveOfType(s, i, kObjAtom)) SetObjMolIndex(s, i, g);
  return true;
}

}  // namespace compact
