// The default atom and bond records and the set-up of new atoms.
#include "sketch/tools/default_atom.h"

#include "sketch/chem/dialogs/atom_page.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/molecule_font_table.h"

#include <cstring>

namespace {

// Keeps one default atom and one default bond for the program and stamps their values onto items
// of a sketch. The public functions settle the record they need before using it. The atom is
// rebuilt from the draw settings at each settling with only its element choice carried over, while
// the bond is built once and then keeps what is merged into it. New and merged atoms then take the
// default font, the current attributes and the settings' hydrogen values, in that order.
SkAtom g_atom;
bool g_atomPending = true;
SkBond g_bond;
bool g_bondPending = true;

// The records keep owned blocks; a fresh template owns none.
void InitAtomTemplate(SkAtom* a) {
  // Clears without freeing, so the record passed in must own nothing yet: g_atom before its first
  // use, or a local.
  std::memset(a, 0, sizeof *a);
  const SkDrawSettings* d = GetDrawSettings();
  a->element = kElemCarbon;
  a->attrMask = ~0x8000u;
  a->flags |= kAtomShowCarbon | kAtomShowValue;
  a->flags &= ~(kAtomShowValence | (0xFu << kAtomShiftHPos));
  // Only two bits of the setting fit the field, so a value of 5 would be stored as 1.
  SkAtomSetField(&a->flags, kAtomShiftHShow, 3, static_cast<uint32_t>(d->hydrogenDisplay) & 3);
  a->numSize = d->numberSize;
  a->marginWidth = d->marginWidth;
  a->dotWidth = 30;
}

void SettleDefaultAtom() {
  if (g_atomPending) {
    InitAtomTemplate(&g_atom);
    g_atomPending = false;
    return;
  }
  SkAtom fresh;
  InitAtomTemplate(&fresh);
  // An atom list or R-group choice lives in the atom pages' working
  // record: the default takes that record's element and its own copy of
  // the list. Without a working record it stays carbon.
  int32_t element = g_atom.element;
  if (element == kElemList || element == kElemNotList || element == kElemRGroup) {
    const SkAtom* page = GetAtomPageRecord();
    // With a page element of 0 or less the fresh record stays carbon and gets no list.
    if (page->element > 0) {
      fresh.element = page->element;
      SkCopyAtomList(page, &fresh);
    }
  } else if (element != -1) {
    fresh.element = element;
  }
  // The copy frees what the old record owned; the list copied into the
  // template goes once the default has its own.
  SkCopyAtomRecord(&fresh, &g_atom);
  SkFreeAtomList(&fresh);
}

void SettleDefaultBond() {
  // Unlike the atom, the bond is not rebuilt on later calls; that would drop what
  // MergeIntoDefaultBond put in.
  if (!g_bondPending) return;
  std::memset(&g_bond, 0, sizeof g_bond);
  // The low byte stays 0; it is where RestyleMergedObjCB writes the font index.
  g_bond.typeWord = 1u << 8;
  g_bond.ringClosure = 0xFFFF;
  g_bondPending = false;
}

int MaxNumberCB(Sketch* s, int32_t item, void* data) {
  if (SkType(s, item) == kObjAtom) {
    int32_t* best = static_cast<int32_t*>(data);
    int32_t n = SkRec<SkAtom>(s, item)->number;
    if (n > *best) *best = n;
  }
  return 1;
}

void ApplyHydrogenSetting(SkAtom* a) {
  const SkDrawSettings* d = GetDrawSettings();
  a->numSize = d->numberSize;
  // A setting of 0 leaves the atom's hydrogen flags as they were, though the number size is taken
  // over regardless.
  if (d->hydrogenDisplay > 0) SkAtomSetField(&a->flags, kAtomShiftHShow, 3, static_cast<uint32_t>(d->hydrogenDisplay) & 3);
}

}  // namespace

// Answers the shared record itself, not a copy. A plain element written through the pointer lasts,
// but other fields are overwritten at the next settling.
SkAtom* GetDefaultAtom() {
  SettleDefaultAtom();
  return &g_atom;
}

void CopyDefaultAtom(SkAtom* out) {
  SettleDefaultAtom();
  if (out) SkCopyAtomRecord(&g_atom, out);
}

void SetDefaultAtom(const SkAtom* atom) {
  SettleDefaultAtom();
  // The whole record is copied, yet the next settling keeps no more than the element choice.
  if (atom) SkCopyAtomRecord(atom, &g_atom);
}

void ApplyDefaultAtomToAtom(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || SkType(s, item) != kObjAtom || !s->items[item].rec) return;
  SettleDefaultAtom();
  ApplyAtomAttrsToItem(s, item, &g_atom);
}

void InitNewAtom(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || SkType(s, item) != kObjAtom || !s->items[item].rec) return;
  SettleDefaultAtom();
  constexpr uint32_t kCopied[3][2] = {{0x400, kAtomShowNumber}, {0x800, kAtomShowValence}, {0x1000, kAtomShowValue}};
  auto* a = SkRec<SkAtom>(s, item);
  // Each pair holds a bit of the default's attrMask and the flag it governs; where the bit is
  // clear the item keeps its own flag.
  for (const auto& c : kCopied)
    if (g_atom.attrMask & c[0]) a->flags = (a->flags & ~c[1]) | (g_atom.flags & c[1]);
  a->element = kElemCarbon;
  int32_t highest = 0;
  // Zeroed before the walk so that a number left in this record cannot raise the maximum. With 1,
  // 2 and 7 in the tree the new atom gets 8, and with no numbered atoms it gets 1.
  a->number = 0;
  ForEachObjDeepWithData(GetRootSketch(s), MaxNumberCB, 0, &highest);
  a = SkRec<SkAtom>(s, item);
  a->number = highest + 1;
  int32_t font = AddDefaultFont();
  a = SkRec<SkAtom>(s, item);
  SkAtomSetFontIndex(a, font);
  ApplyCurrentAttributes(s, item);
  s->items[item].flags &= ~kItemOpaque;
  ApplyHydrogenSetting(SkRec<SkAtom>(s, item));
}

// Unlike InitNewAtom, this does not reset an atom's element or number. An item that is neither
// atom nor bond has its child sketch walked with this same callback, so nested objects are reached
// at any depth.
int RestyleMergedObjCB(Sketch* s, int32_t item, void*) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return 1;
  int32_t type = SkType(s, item);
  if (type == kObjAtom) {
    SettleDefaultAtom();
    auto* a = SkRec<SkAtom>(s, item);
    if (g_atom.attrMask & 0x400) a->flags = (a->flags & ~kAtomShowNumber) | (g_atom.flags & kAtomShowNumber);
    SkAtomSetFontIndex(a, AddDefaultFont());
    MarkObjChanged(s, item);
    ApplyCurrentAttributes(s, item);
    s->items[item].flags &= ~kItemOpaque;
    ApplyHydrogenSetting(SkRec<SkAtom>(s, item));
  } else if (type == kObjBond) {
    ApplyCurrentAttributes(s, item);
    auto* b = SkRec<SkBond>(s, item);
    // Replaces the font index in the low byte and leaves the bits above it, which hold the bond
    // type, alone.
    b->typeWord = (b->typeWord & ~0xFFu) | (static_cast<uint32_t>(AddDefaultFont()) & 0xFFu);
  } else if (Sketch* child = GetObjChildSketch(s, item)) {
    ForEachObjWithData(child, RestyleMergedObjCB, 0, nullptr);
  }
  return 1;
}

void CopyDefaultBond(SkBond* out) {
  SettleDefaultBond();
  // The target comes first here, the reverse of SkCopyAtomRecord, which takes the source first.
  if (out) SkCopyBondAttrs(out, &g_bond);
}

void ApplyDefaultBondToBond(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || SkType(s, item) != kObjBond || !s->items[item].rec) return;
  SettleDefaultBond();
  SkCopyBondAttrs(SkRec<SkBond>(s, item), &g_bond);
}

void MergeIntoDefaultBond(const SkBond* bond) {
  SettleDefaultBond();
  if (bond) SkMergeBondAttrs(bond, &g_bond);
}
