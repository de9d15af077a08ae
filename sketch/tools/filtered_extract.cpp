// Cutting or copying the items of one sketch level that pass a flag filter
// into a new sketch.
#include "sketch/tools/group_selection.h"

#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/reindex.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_selection.h"
#include "sketch/seams/shell_seam.h"

namespace {

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// The bits that mark an item as passing; 0 for the filters that name no
// bit (every item, the unselected items).
uint32_t PassBits(uint32_t filter) { return filter == 0 || filter == kFilterUnselected ? 0 : filter; }

bool AnyPasses(Sketch* c, uint32_t filter) {
  for (int32_t i = 0; c && i < c->itemCount; ++i)
    if (Live(c, i) && (SkPassesFilter(c->items[i].flags, filter) || AnyPasses(GetObjChildSketch(c, i), filter)))
      return true;
  return false;
}

bool AllPass(Sketch* c, uint32_t filter) {
  bool any = false;
  for (int32_t i = 0; c && i < c->itemCount; ++i) {
    if (!Live(c, i)) continue;
    if (!SkPassesFilter(c->items[i].flags, filter)) return false;
    any = true;
  }
  return any;
}

// Molecule groups of the level whose members pass (all of them, or any)
// take the bits.
void FilterGroups(Sketch* s, uint32_t filter, uint32_t bits, bool whole) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjMolGroup) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (whole ? AllPass(c, filter) : AnyPasses(c, filter)) s->items[i].flags |= bits;
  }
}

// The reaction chains of the level's items that pass `from` take `bits`.
void JoinChains(Sketch* s, uint32_t from, uint32_t bits, bool schemeMembersOnly) {
  uint32_t chain = AllocTempFlagBit();
  if (!chain) return;
  int32_t n = s->itemCount;
  for (int32_t i = 0; i < n; ++i) {
    if (!Live(s, i) || !SkPassesFilter(s->items[i].flags, from)) continue;
    if (schemeMembersOnly && !IsChainLinkType(s->items[i].type)) continue;
    MarkReactionChain(s, i, chain);
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (s->items[k].flags & chain) s->items[k].flags |= bits;
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~chain);
  FreeTempFlagBit(chain);
}

void ClearDeep(Sketch* s, uint32_t bits) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~bits;
    ClearDeep(GetObjChildSketch(s, i), bits);
  }
}

}  // namespace

Sketch* ExtractFilteredItems(Sketch* s, uint32_t filter, int cut, int fixLinks, int wholeGroups) {
  if (!s) return nullptr;
  uint32_t bits = PassBits(filter);
  bool chainMark = false;
  if (cut && fixLinks && bits) {
    MarkAtomBondsTree(s, bits, bits);
    ExtendSelectionToLeavingGroups(s, filter, bits);
    if (GetDrawSettings()->extractAtomsWithAllBonds) MarkAtomsWithAllBonds(s, filter, bits);
    // The atoms left behind by a cut bond are drawn again.
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    MarkBondAtoms(s, bits, kItemScratch10);
    SketchObjOp(s, kOpMarkChanged, kItemScratch10, 0, 1, 0);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    if (wholeGroups) FilterGroups(s, filter, bits, true);
  }
  if (cut) SketchObjOp(s, kOpMarkChanged, filter, 0, 1, 0);
  if (!cut) {
    if (wholeGroups && bits) FilterGroups(s, filter, bits, false);
    if (filter == kItemSelected) {
      // A selected reaction-scheme member brings its whole reaction.
      JoinChains(s, kItemSelected, kItemScratch8, true);
      filter = kItemSelected | kItemScratch8;
      chainMark = true;
    } else if (bits) {
      JoinChains(s, filter, bits, false);
    }
  }
  int32_t count = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && SkPassesFilter(s->items[i].flags, filter)) ++count;
  Sketch* part = count > 0 ? NewSketch(count) : nullptr;
  if (part) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!Live(s, i) || !SkPassesFilter(s->items[i].flags, filter)) continue;
      SkHeader(s, i)->oldIndex = i;
      int32_t k = cut ? MoveObjToSketch(part, s, i) : CopyObjToSketch(part, s, i);
      if (k < 0) continue;
      part->items[k].flags &= kItemKeepMask;
      if (cut) s->flags |= kSketchModified;
    }
    if (!cut) ClearDeep(part, kItemLocked);
    // References between the items taken are translated even without fix
    // links: a copied bond must not keep the source's atom numbers.
    ReindexSketchAll(part, fixLinks);
  }
  if (chainMark) SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  if (cut) CompactSketch(s, fixLinks);
  return part;
}
