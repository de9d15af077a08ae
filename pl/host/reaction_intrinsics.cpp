// Group 5000: reactions and their components, pasting molecules and
// reactions into sketches, chiral flags, layouts, grouping, numbering and
// the display switches of whole sketches.
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/view/sketch_metafile.h"
#include "pl/host/sketch_display.h"
#include "pl/host/reaction_tests.h"
#include "pl/host/window_intrinsics.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/perception/clean_layout.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/file/item_ordering.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/tools/group_commands.h"
#include "sketch/tools/object_commands.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/tools/template_attach.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pl {
namespace {

constexpr int32_t kReactionCapacity = 10;
// The same constant sizes the buffer in Composition and is passed along as its limit, so the two
// cannot drift apart.
constexpr int32_t kMolValueText = 256;

// The standard bond length (set as a 16.16 fixed value; 0 restores the
// default) for the length of a layout.
class StdBondLengthScope {
 public:
  // Both members are computed before the body changes the global length, so saved_ holds the
  // earlier value. When the default is in force, 0 is saved instead of the number, because 0 is
  // the value that restores the default. A length of 0 or less leaves the global alone, and the
  // destructor then does nothing either.
  explicit StdBondLengthScope(int32_t length)
      : saved_(GetStdBondLength() == kDefaultStdBondLength ? 0 : GetStdBondLengthInt()), set_(length > 0) {
    if (set_) SetStdBondLength(Fixed(length));
  }
  ~StdBondLengthScope() {
    if (set_) SetStdBondLength(Fixed(saved_));
  }
  StdBondLengthScope(const StdBondLengthScope&) = delete;
  StdBondLengthScope& operator=(const StdBondLengthScope&) = delete;

 private:
  // The whole part goes into the upper 16 bits: 720 becomes 47185920. Anything above 0x7FFF would
  // not fit a signed 32-bit value after the shift, so it is held at 0x7FFF0000.
  static int32_t Fixed(int32_t whole) { return whole > 0x7FFF ? 0x7FFF0000 : whole << 16; }
  int32_t saved_;
  bool set_;
};

// Makes the sketch id first and fills the sketch second. The result is the new id, or 0 with the
// failure error set when either step fails.
void CreateRxn(const HostArgs& a) {
  int32_t id = PLNewSketchID(kReactionCapacity);
  if (id == 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  bool made = false;
  {
    // The lock lives in its own block so that it is released before PLDeleteSketch may have to
    // remove the same sketch.
    PLSketchLock s(id, true);
    made = s && CreateEmptyReaction(s.get()) != 0;
  }
  if (!made) {
    // The program never learns this id, so a half-made sketch has to be removed here.
    PLDeleteSketch(id);
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(id);
}

// A copy of the source for adding to another sketch; a reaction copy is
// regrouped as one molecule group per fragment.
Sketch* CopyForPaste(Sketch* source, bool reaction) {
  Sketch* copy = MakePLCopyOfSketch(source);
  if (copy != nullptr && reaction) SetSketchStructureForm(copy, kFormMolecule);
  return copy;
}

// Argument 0 is the source and argument 1 the destination. Only a copy enters the destination, and
// the result is the object id of the new group, or 0. A group of -1 stands for a failed copy as
// well as a failed insertion, so both end in the same error.
void Paste(const HostArgs& a, bool reaction) {
  PLSketchLock source(a.Int(0));
  if (!source) return a.SetInt(0);
  PLSketchLock dest(a.Int(1));
  if (!dest) return a.SetInt(0);
  // This test is more than a look: when no scheme is kept in the source, SketchIsReaction runs the
  // recognition on it, which can number its components.
  if (reaction && !SketchIsReaction(source.get())) return a.SetInt(0);
  PLWindowContextScope context;
  Sketch* copy = CopyForPaste(source.get(), reaction);
  int32_t group = copy != nullptr ? AddComponentSketchObj(dest.get(), copy) : -1;
  if (group < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  // SketchHasReactionScheme looks only into molecule groups of the chain type, so a pasted
  // reaction left with another type would be passed over there.
  if (reaction) SetMolType(dest.get(), group, kMolTypeChain);
  CalcObjectBounds(dest.get(), group);
  a.SetInt(GetObjID(dest.get(), group));
}

// Swaps the contents of a molecule group for a copy of another sketch. The old contents are kept
// until the new ones are in place, so each failure leaves the group as it was.
void ReplaceMolOfSkObj(const HostArgs& a) {
  PLObjectLock group(a.Int(0));
  if (!group) return;
  if (group.type() != kObjMolGroup) return PLArgError(kArgErrObjectType);
  PLSketchLock mol(a.Int(1));
  if (!mol) return;
  Sketch* old = GetObjChildSketch(group.sketch(), group.item());
  if (old == nullptr) return PLArgError(kArgErrSketchMode);
  Sketch* copy = MakePLCopyOfSketch(mol.get());
  if (copy == nullptr) return PLArgError(kArgErrFailed);
  if (!SetObjChildSketch(group.sketch(), group.item(), copy)) {
    // The group did not take the copy, so it still belongs to this function and is disposed of
    // here.
    DisposeSketch(copy);
    return PLArgError(kArgErrFailed);
  }
  // Only now does the group no longer refer to the old contents; disposing of them earlier would
  // leave it pointing at a dead sketch if the exchange failed.
  DisposeSketch(old);
  MarkObjChanged(group.sketch(), group.item());
  CalcObjectBounds(group.sketch(), group.item());
}

// Gives the lowest index of a live chiral flag on this level, or -1. Flags inside molecule groups
// are not seen; callers search the child sketch separately.
int32_t FindChiral(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItemOfType(s, i, kObjChiral)) return i;
  return -1;
}

int32_t FirstMolGroup(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItemOfType(s, i, kObjMolGroup)) return i;
  return -1;
}

bool HasAtoms(Sketch* s) { return CountItemsOfType(s, kObjAtom) > 0; }

// Looks on the level itself and then inside its first molecule group. A flag in a second or later
// group does not count.
void GetMolChiral(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetBool(false);
  if (FindChiral(s.get()) >= 0) return a.SetBool(true);
  int32_t group = FirstMolGroup(s.get());
  Sketch* child = group >= 0 ? GetObjChildSketch(s.get(), group) : nullptr;
  a.SetBool(child != nullptr && FindChiral(child) >= 0);
}

// A chiral flag at the top-right corner of the items of a level, widened
// by the handle unit; unselected.
int32_t AddChiralFlagAtCorner(Sketch* s, int32_t molIndex) {
  CalcSketchBounds(s);
  bool any = false;
  SkRect u{};
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveItemOfType(s, i, 0)) continue;
    SkRect r{};
    GetObjBounds(s, i, &r);
    // The first box is taken whole, since a union with the zeroed start value would drag in the
    // origin. Boxes (100, 50, 200, 150) and (150, 20, 300, 90) give (100, 20, 300, 150); with a
    // unit of 10 the flag goes to (310, 10).
    u = any ? SkRect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                     std::max(u.bottom, r.bottom)}
            : r;
    any = true;
  }
  int32_t unit = GetHandleUnit();
  int32_t flag = AddChiralObj(s, u.right + unit, u.top - unit);
  if (flag < 0) return -1;
  s->items[flag].flags &= ~kItemSelected;
  SkRec<SkGraphicRec>(s, flag)->molIndex = molIndex;
  CalcObjectBounds(s, flag);
  return flag;
}

// Loose atoms on the level decide where a new flag goes: beside them if there are any, otherwise
// into the first molecule group. Switching on does nothing when that place already has a flag.
// Switching off removes one flag, looking on the level first and then in the first group.
void SetMolChiral(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  Sketch* sk = s.get();
  int32_t group = FirstMolGroup(sk);
  Sketch* child = group >= 0 ? GetObjChildSketch(sk, group) : nullptr;
  if (a.Bool(1)) {
    if (!HasAtoms(sk)) {
      if (child == nullptr || FindChiral(child) >= 0) return;
      AddChiralFlagToGroup(sk, group);
      CalcObjectBounds(sk, group);
      return;
    }
    if (FindChiral(sk) >= 0) return;
    int32_t molIndex = -1;
    // The loop runs on past atoms whose molIndex is negative, so the flag takes the first usable
    // index, or -1 when no atom has one.
    for (int32_t i = 0; i < sk->itemCount && molIndex < 0; ++i)
      if (IsLiveItemOfType(sk, i, kObjAtom)) molIndex = SkRec<SkAtom>(sk, i)->molIndex;
    AddChiralFlagAtCorner(sk, molIndex);
    return;
  }
  Sketch* holder = sk;
  int32_t flag = FindChiral(sk);
  if (flag < 0 && child != nullptr) {
    holder = child;
    flag = FindChiral(child);
  }
  if (flag < 0) return;
  DeleteObj(holder, flag);
  CompactSketch(holder, 1);
  // Here the child was compacted, not sk, so the index in group still names the same item. The
  // group must be marked and measured again because its contents changed.
  if (holder != sk) {
    MarkObjChanged(sk, group);
    CalcObjectBounds(sk, group);
  }
}

// Reads a rectangle starting at argument first. Four zeros mean that the program gave none, and
// the visible part of the sketch is used.
SkRect LayoutRect(const HostArgs& a, int first) {
  SkRect r = PLRectArgs(a, first, true);
  if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) GetVisibleSketchRect(&r);
  return r;
}

// Argument 1 chooses whether the bond length in argument 2 applies, and the target rectangle
// starts at argument 3. The sketch is first regrouped into molecules, and its bounds are computed
// before and after the layout.
void LayoutRxn(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s || !SketchIsReaction(s.get())) return;
  Sketch* sk = s.get();
  PLWindowContextScope context;
  SetSketchStructureForm(sk, kFormMolecule);
  CalcSketchBounds(sk);
  int32_t length = PLToSketchUnits(a.Real(2));
  SkRect target = LayoutRect(a, 3);
  // Without the choice in argument 1 the scope gets 0 and leaves the standard length unchanged.
  StdBondLengthScope standard(a.Bool(1) ? length : 0);
  // The flag is up only while LayoutReaction runs and has to be cleared before the sketch is used
  // further.
  sk->flags |= kSketchLayoutPending;
  LayoutReaction(sk, target, a.Bool(1) ? 1 : 0);
  sk->flags &= ~kSketchLayoutPending;
  CalcSketchBounds(sk);
}

// Scales each molecule group to the standard bond length. Argument 1 sets that length for the
// call, and 0 or less keeps the current one. Regrouping comes first because the loop handles only
// molecule groups.
void LayoutMol(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  Sketch* sk = s.get();
  PLWindowContextScope context;
  SetSketchStructureForm(sk, kFormMolecule);
  CalcSketchBounds(sk);
  StdBondLengthScope standard(PLToSketchUnits(a.Real(1)));
  // Read after the scope has been set up, so that it reflects the length from the argument.
  int32_t wanted = GetStdBondLengthInt();
  for (int32_t i = 0; i < sk->itemCount; ++i) {
    if (!IsLiveItemOfType(sk, i, kObjMolGroup)) continue;
    Sketch* child = GetObjChildSketch(sk, i);
    if (child == nullptr) continue;
    int32_t mean = GetAverageBondLengthInt(child, 0);
    // A mean of 0 offers nothing to scale by, and a mean already equal to the wanted length needs
    // no work.
    if (mean > 0 && wanted > 0 && mean != wanted) {
      SkRect box{};
      GetObjBounds(sk, i, &box);
      // The centre of the group's box stays in place. With a wanted length of 720 and a mean of
      // 480 the factor is 1.5, and a box from (100, 200) to (300, 600) is scaled around (200,
      // 400).
      ScaleSketchAround(child, (box.left + box.right) / 2, (box.top + box.bottom) / 2, wanted, mean, 0);
    }
    // The flag is placed after the scaling, and the bounds are taken last so that they include it.
    PlaceChiralFlag(sk, i);
    MarkObjChanged(sk, i);
    CalcObjectBounds(sk, i);
  }
  CalcSketchBounds(sk);
}

// Adds a copy of the molecule in argument 1 to the reaction in argument 0, with argument 2 handed
// on to AddReactionComponent. The result is the object id of the new component, or 0.
void AddRxnComponent(const HostArgs& a) {
  PLSketchLock rxn(a.Int(0));
  if (!rxn) return a.SetInt(0);
  PLSketchLock mol(a.Int(1));
  if (!mol) return a.SetInt(0);
  // Checked before the copy is made, so a sketch without an arrow is refused with nothing to
  // dispose of.
  if (FindNextObjOfType(rxn.get(), kObjRxnArrow, 0) < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  PLWindowContextScope context;
  Sketch* copy = MakePLCopyOfSketch(mol.get());
  int32_t group = copy != nullptr ? AddReactionComponent(rxn.get(), copy, a.Int(2)) : -1;
  if (group < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  CalcObjectBounds(rxn.get(), group);
  a.SetInt(GetObjID(rxn.get(), group));
}

// The reaction test has to come first, as it may be what numbers the components that are then
// counted.
int32_t ComponentTotal(Sketch* s) { return SketchIsReaction(s) ? CountRxnComponents(s) : 0; }

// The program counts components from 1 while GetRxnComponent counts from 0: of three components,
// index 3 is read as 2, and 0 or 4 gives 0 without an error. A component that cannot be found sets
// an error only when its id is asked for, not its type.
void RxnComponent(const HostArgs& a, bool type) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t index = a.Int(1);
  if (index < 1 || index > ComponentTotal(s.get())) return a.SetInt(0);
  int32_t role = 0;
  int32_t item = GetRxnComponent(s.get(), index - 1, &role);
  if (type) return a.SetInt(item >= 0 ? role : 0);
  if (item < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), item));
}

void GroupSelected(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t group = GroupSelectedMolGroups(s.get());
  if (group < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), group));
}

void CleanMolLayout(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  SortSketchForExport(s.get());
  CleanMolLayoutSketch(s.get());
}

// The molecule group of the sketch whose contents hold the item of the
// object id; -1 when none does.
int32_t GroupHolding(Sketch* s, int32_t objectId) {
  for (int32_t g = 0; g < s->itemCount; ++g) {
    Sketch* c = IsLiveItemOfType(s, g, kObjMolGroup) ? GetObjChildSketch(s, g) : nullptr;
    // Items without a record are skipped before their id is asked for.
    for (int32_t k = 0; c != nullptr && k < c->itemCount; ++k)
      if (c->items[k].rec && GetObjID(c, k) == objectId) return g;
  }
  return -1;
}

// A flag that SetMolChiral added beside loose atoms is linked to the
// molecule of the first atom; atoms a PL program made have no molecule
// item, so the regrouping leaves such a flag outside every group, where no
// layout reaches it. It joins the group that took the first atom.
void AdoptLooseChiralFlags(Sketch* s, int32_t firstAtomId) {
  // An id of 0 means that there was no loose atom before the regrouping, so there is no group to
  // adopt the flags.
  int32_t g = firstAtomId > 0 ? GroupHolding(s, firstAtomId) : -1;
  Sketch* c = g >= 0 ? GetObjChildSketch(s, g) : nullptr;
  if (c == nullptr) return;
  bool moved = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Room is made in the group before the flag is moved; a flag that finds no room stays where it
    // is.
    if (!IsLiveItemOfType(s, i, kObjChiral) || !GrowSketchItems(c, 1)) continue;
    int32_t k = TransplantObjToSketch(c, s, i);
    if (k < 0) continue;
    c->items[k].flags &= kItemKeepMask;
    // The old molecule index referred to the level the flag has left, so the link is cleared.
    SetObjMolIndex(c, k, -1);
    CalcObjectBounds(c, k);
    MarkObjChanged(s, i);
    moved = true;
  }
  if (!moved) return;
  // Cleaning up waits until the loop is over, because compacting inside it could shift the items
  // that i and g refer to.
  FreeDeletedObjResources(s);
  CompactSketch(s, 1);
}

void LayoutChiralFlag(const HostArgs& a) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return;
  Sketch* sk = s.get();
  int32_t firstAtom = -1;
  for (int32_t i = 0; i < sk->itemCount && firstAtom < 0; ++i)
    if (IsLiveItemOfType(sk, i, kObjAtom)) firstAtom = i;
  // The atom is remembered by object id, since the regrouping moves atoms into groups and its item
  // index would no longer find it.
  const int32_t firstAtomId = firstAtom >= 0 ? GetObjID(sk, firstAtom) : 0;
  SetSketchStructureForm(sk, kFormMolecule);
  AdoptLooseChiralFlags(sk, firstAtomId);
  CalcSketchBounds(sk);
  PlaceChiralFlags(sk, 0);
}

// The mask restricts the calculation to selected items, and 0 sets no such restriction. A sketch
// that cannot be locked gives an empty text.
void Composition(const HostArgs& a, bool selected) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return a.SetStr("");
  char text[kMolValueText] = {};
  CalcSketchComposition(s.get(), nullptr, 0, text, kMolValueText, selected ? kItemSelected : 0);
  a.SetStr(text);
}

// A fragment attached to a target atom or bond as a template is attached.
void AttachMolToMol(const HostArgs& a) {
  PLObjectLock target(a.Int(0), true), fragment(a.Int(1), true);
  if (!target || !fragment) {
    PLArgError(kArgErrAtomId);
    return a.SetBool(false);
  }
  if (target.sketch() == fragment.sketch()) {
    PLArgError(kArgErrSketchId);
    return a.SetBool(false);
  }
  bool atom = target.type() == kObjAtom;
  if ((!atom && target.type() != kObjBond) || fragment.type() != target.type()) {
    PLArgError(kArgErrObjectType);
    return a.SetBool(false);
  }
  if (atom && (SkRec<SkAtom>(target.sketch(), target.item())->element == kElemResidue ||
               SkRec<SkAtom>(fragment.sketch(), fragment.item())->element == kElemResidue)) {
    PLArgError(kArgErrAtomId);
    return a.SetBool(false);
  }
  // A fragment of the target's own drawing would be attached to itself.
  if (GetRootSketch(fragment.sketch()) == GetRootSketch(target.sketch())) {
    PLArgError(kArgErrSketchId);
    return a.SetBool(false);
  }
  Sketch* root = fragment.sketch();
  // AttachTemplateForPL receives the fragment's sketch but not its item, so the item is marked
  // with a scratch flag. Leftover marks are cleared first, so that it is the only one marked on
  // its level.
  for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemScratch20;
  fragment.flags() |= kItemScratch20;
  // Only a sketch without a parent is regrouped; the contents of a group keep their form.
  if (root->parentSlot == nullptr) SetSketchStructureForm(root, kFormReaction);
  PLWindowContextScope context;
  int done = AttachTemplateForPL(target.sketch(), root, target.item(), atom ? 1 : 0, a.Bool(2) ? 1 : 0);
  // The marks are removed whether or not the attachment succeeded, so that later users of the
  // scratch flag start from nothing.
  for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemScratch20;
  a.SetBool(done != 0);
}

template <typename Test>
void QuietSketchTest(const HostArgs& a, Test test) {
  PLSketchLock s(a.Int(0), true);
  a.SetBool(s && test(s.get()));
}

}  // namespace

// The return value tells whether the number belongs to this group, not whether the intrinsic
// succeeded. Failures show in the result or in the argument error.
bool DispatchReactions(const HostArgs& a, int number) {
  switch (number) {
    case 5007: CreateRxn(a); return true;
    case 5009: Paste(a, false); return true;
    case 5010: ReplaceMolOfSkObj(a); return true;
    case 5011: GetMolChiral(a); return true;
    case 5012: SetMolChiral(a); return true;
    case 5090: LayoutRxn(a); return true;
    case 5091: Paste(a, true); return true;
    case 5092: LayoutMol(a); return true;
    case 5093: AddRxnComponent(a); return true;
    case 5094: {
      PLSketchLock s(a.Int(0));
      a.SetInt(s ? ComponentTotal(s.get()) : 0);
      return true;
    }
    case 5095: RxnComponent(a, false); return true;
    case 5096: RxnComponent(a, true); return true;
    case 5116: GroupSelected(a); return true;
    case 5117: {
      PLSketchLock s(a.Int(0));
      if (s) UngroupSelectedMolGroup(s.get());
      return true;
    }
    case 5118: {
      // Renumber Atoms' own numbering: fixed and shown numbers are taken too.
      PLSketchLock s(a.Int(0));
      AtomNumbering numbering{s.get(), a.Int(1), 1, 1};
      if (s) NumberSelectedAtoms(&numbering);
      return true;
    }
    case 5142: CleanMolLayout(a); return true;
    case 5145: AttachMolToMol(a); return true;
    case 5146: {
      PLSketchLock s(a.Int(0), true);
      if (s) SetAtomNumberDisplayTree(s.get(), 0, a.Int(1));
      return true;
    }
    case 5147: {
      PLSketchLock s(a.Int(0), true);
      // Only the low two bits count, so 5 acts as 1 and -1 as 3.
      if (s) SetHydrogenDisplay(s.get(), 0, a.Int(1) & 3);
      return true;
    }
    case 5148: QuietSketchTest(a, [](Sketch* s) { return SketchIsReaction(s); }); return true;
    // Argument 0 is not read here or in 5168, and no sketch is locked; only argument 1 is passed
    // on.
    case 5165: SetRxnCenterDisplayMode(a.Int(1)); return true;
    case 5166:
      QuietSketchTest(a, [](Sketch* s) { return IsMoleculeSketch(s) != 0 && !SketchHasReactionScheme(s); });
      return true;
    case 5167: LayoutChiralFlag(a); return true;
    // Negative modes are all folded into -1.
    case 5168: SetMapNumberDisplay(a.Int(1) < 0 ? -1 : a.Int(1)); return true;
    case 5221: QuietSketchTest(a, [](Sketch* s) { return CountQueryFeatures(s, 1, 0, 0) != 0; }); return true;
    case 5234: Composition(a, false); return true;
    case 5235: Composition(a, true); return true;
    case 5236: a.SetBool(LoadExactMassTable(a.Str(0)) != 0); return true;
    default: return false;
  }
}

}  // namespace pl
