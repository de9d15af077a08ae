// The residue commands with their prompts and messages.
#include "sketch/residues/residue_commands.h"

#include "core/shell/number_prompts.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_parts.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_windows.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/tools/object_flip.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int32_t kNamePrompt = 1053;
constexpr int32_t kNameChars = 80;
constexpr int32_t kNoBoundaryBond = 1089;
constexpr int32_t kResidueBeingEdited = 2057;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool Selected(Sketch* s, int32_t i) { return Live(s, i) && (s->items[i].flags & kItemSelected); }

// Numbers of 0 or less show nothing, so a creation status can be passed on unchecked.
void Show(int32_t message, const char* a = nullptr, const char* b = nullptr) {
  if (message > 0) QELErrorWindow(nullptr, message, a, b);
}

// Selects everything reached from the selected atoms without crossing a
// selected bond.
void ExtendOverUnselectedBonds(Sketch* s) {
  // The temporary bit means "already reached". It is kept apart from the selection because the
  // walk must still tell bonds the user selected, which stop it, from items it selects itself.
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return;
  std::vector<int32_t> todo;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Selected(s, i) && s->items[i].type == kObjAtom) {
      s->items[i].flags |= bit;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    int32_t a = todo.back();
    todo.pop_back();
    s->items[a].flags |= kItemSelected;
    const SkAtom* r = SkRec<SkAtom>(s, a);
    // The count is capped at the capacity of the bond list so that the loop cannot read past its
    // end.
    int32_t n = r->bondCount < SkAtomBondCapacity(r) ? r->bondCount : SkAtomBondCapacity(r);
    for (int32_t k = 0; k < n; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, a))[k];
      // A bond selected beforehand is a border and is skipped. Bonds the walk has taken carry the
      // bit as well, so rings end here too.
      if (!Live(s, b) || s->items[b].type != kObjBond || (s->items[b].flags & (kItemSelected | bit))) continue;
      s->items[b].flags |= bit | kItemSelected;
      const SkBond* bd = SkRec<SkBond>(s, b);
      int32_t o = bd->atom1 == a ? bd->atom2 : bd->atom1;
      if (Live(s, o) && !(s->items[o].flags & bit)) {
        s->items[o].flags |= bit;
        todo.push_back(o);
      }
    }
  }
  // The bit is wiped from all items before it goes back to the pool, or its next user would find
  // stale marks.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~bit;
  FreeTempFlagBit(bit);
}

// Runs the level operation on the root and every molecule-group sketch of
// the tree; a selected container passes its whole content.
void ForEachLevel(Sketch* s, uint32_t filter, const std::function<void(Sketch*, uint32_t)>& op) {
  // The level itself is handled before its containers, and the loop below reads the item count
  // afresh because the operation may add or remove items.
  op(s, filter);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = Live(s, i) && s->items[i].type == kObjMolGroup ? GetObjChildSketch(s, i) : nullptr;
    // Filter 0 stands for "no restriction": inside a selected container the items need not be
    // selected themselves.
    if (c) ForEachLevel(c, Selected(s, i) ? 0 : filter, op);
  }
}

}  // namespace

// Gathers the selection into one level, makes a superatom S-group of it and contracts that at
// once. The returned index belongs to the level the selection was gathered in, which need not be
// the sketch passed in.
int32_t CreateResidue(Sketch* s, const char* name, int show) {
  if (!s) return -1;
  if (SelectionHasIllegalObjects(s, kItemSelected)) {
    if (show) Show(kResidueIllegalObjects);
    return -1;
  }
  Sketch* level = GatherSelectionIntoOneSketch(s, kItemSelected, nullptr);
  if (!level) return -1;
  char label[kNameChars + 1] = "";
  if (name) {
    std::snprintf(label, sizeof label, "%s", name);
  } else if (!QELPromptBox(nullptr, kNamePrompt, label, kNameChars + 1)) {  // the size counts the NUL
    return -1;
  }
  int32_t g = CreateSgroupFromSelection(level, label, kSgroupSuperatom);
  if (g < 0) {
    if (show) Show(GetSgroupCreateStatus());
    return -1;
  }
  if (SkSgroup* r = SkSgroupItem(level, g)) r->bracketWidth = GetStdBondLengthInt() / 2;
  int32_t atom = ContractResidue(level, g);
  if (atom < 0) {
    // Only -2, a failed connection check, has a message of its own; -1 ends silently. The S-group
    // was already made at this point, and the tree is tidied from its root because the level may
    // be nested.
    if (atom == -2 && show) Show(kResidueBadConnection);
    TidySketchTree(GetRootSketch(level));
    return -1;
  }
  // When the whole level shrank to the one residue atom, the atom is left unselected; otherwise it
  // stays selected as the contraction left it.
  if (level->itemCount == 1) level->items[atom].flags &= ~kItemSelected;
  return atom;
}

int32_t CreateResidueCommand(Sketch* s) { return CreateResidue(s, nullptr, 1); }

int32_t CreateResidueFromAtoms(Sketch* s, int32_t atom, int32_t other, const char* name) {
  if (!s || !Live(s, atom) || s->items[atom].type != kObjAtom) return -1;
  // The old selection must go first, since the S-group is made from whatever is selected, not just
  // from the part marked here.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  int32_t bond = other >= 0 ? SkGetBondBetweenAtoms(s, atom, other) : -1;
  MarkPartBeyondBond(s, atom, bond, kItemSelected);
  // The bond to the other atom joins the selection; the test also rejects the -1 of a missing
  // bond.
  if (Live(s, bond)) s->items[bond].flags |= kItemSelected;
  return CreateSgroupFromSelection(s, name, kSgroupSuperatom);
}

int ExpandResidueCommand(Sketch* s) {
  if (!s) return 0;
  // The check comes before any level is touched, so a refusal leaves the tree unchanged.
  if (AnyResidueOpenInWindow(s, kItemSelected)) {
    Show(kResidueBeingEdited);
    return 0;
  }
  ForEachLevel(s, kItemSelected, [](Sketch* level, uint32_t filter) { ExpandResidues(level, filter); });
  return 1;
}

int ContractResidueCommand(Sketch* s) {
  if (!s) return 0;
  bool failed = false;
  // The contraction stands before the "or" so that it still runs after an earlier level has
  // failed; with the operands swapped, the first failure would skip the remaining levels.
  ForEachLevel(s, kItemSelected,
               [&failed](Sketch* level, uint32_t filter) { failed = !ContractResidues(level, filter) || failed; });
  if (failed) Show(kResidueBadConnection);
  return 1;
}

int32_t AskLinkNodeRepeatCount() {
  int32_t count = 0;
  return PromptRepeatCount(GetSketchWindow(), kRepeatCountDialog, &count) ? count : 0;
}

int LinkNodeCommand(Sketch* root) {
  Sketch* s = nullptr;
  int32_t atom = root ? FindSelectedObjInTree(root, kObjAtom, &s) : -1;
  if (atom < 0 || !s) return 0;
  int32_t selectedAtoms = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) selectedAtoms += Selected(s, i) && s->items[i].type == kObjAtom;
  const SkAtom* a = SkRec<SkAtom>(s, atom);
  // A lone atom with two bonds gets both selected as borders. With only the middle atom of a
  // three-atom chain selected, the walk below then stays on that atom instead of taking the whole
  // chain.
  if (selectedAtoms == 1 && a->bondCount == 2)
    for (int32_t k = 0; k < 2; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, atom))[k];
      if (Live(s, b)) s->items[b].flags |= kItemSelected;
    }
  ExtendOverUnselectedBonds(s);
  int32_t g = FindLinkNodeOfSelection(s, kItemSelected);
  bool made = false;
  if (g < 0) {
    g = CreateSgroupFromSelection(s, nullptr, kSgroupLinkNode);
    // Creation can also hand back a link node that was there before. Only one made here may be
    // deleted when the user cancels the count.
    made = g >= 0 && GetSgroupCreateStatus() != kSgroupStatusLinkNodeExists;
    if (g < 0) {
      Show(GetSgroupCreateStatus());
      return 0;
    }
  }
  int32_t count = AskLinkNodeRepeatCount();
  if (count <= 0) {
    if (made) {
      DeleteObj(s, g);
      CompactSketch(s, 1);
    }
    return 0;
  }
  // From here a found and a new link node are treated alike: both get the type, the count and the
  // bracket width.
  SkSetSgroupType(s, g, kSgroupLinkNode);
  SkSetSgroupLinkValue(s, g, count);
  if (SkSgroup* r = SkSgroupItem(s, g)) r->bracketWidth = GetStdBondLengthInt() / 2;
  MarkObjChanged(s, g);
  return 1;
}

int FlipChemGroupCommand(Sketch* root) {
  Sketch* s = nullptr;
  int32_t first = root ? FindSelectedObjInTree(root, kObjAtom, &s) : -1;
  if (first < 0 || !s) {
    Show(kNoBoundaryBond);
    return 0;
  }
  ExtendOverUnselectedBonds(s);
  // The mirror line is the first bond found that joins a selected atom to an unselected one; both
  // loops stop as soon as it is known.
  int32_t boundary = -1;
  for (int32_t i = 0; i < s->itemCount && boundary < 0; ++i) {
    if (!Selected(s, i) || s->items[i].type != kObjAtom) continue;
    const SkAtom* r = SkRec<SkAtom>(s, i);
    int32_t n = r->bondCount < SkAtomBondCapacity(r) ? r->bondCount : SkAtomBondCapacity(r);
    for (int32_t k = 0; k < n && boundary < 0; ++k) {
      int32_t b = SkAtomBondList(SkRec<SkAtom>(s, i))[k];
      if (!Live(s, b) || s->items[b].type != kObjBond) continue;
      const SkBond* bd = SkRec<SkBond>(s, b);
      int32_t o = bd->atom1 == i ? bd->atom2 : bd->atom1;
      // Provided the extension ran, an unselected neighbour can only lie across a bond that was
      // selected beforehand.
      if (Live(s, o) && !Selected(s, o)) boundary = b;
    }
  }
  if (boundary < 0) {
    Show(kNoBoundaryBond);
    return 0;
  }
  const SkBond* bd = SkRec<SkBond>(s, boundary);
  // The line runs through both ends of the boundary bond, so the selected end lies on it and keeps
  // its place, and the group stays attached.
  FlipSelectionAboutLine(s, SkGetAtomPoint(s, bd->atom1), SkGetAtomPoint(s, bd->atom2));
  return 1;
}
