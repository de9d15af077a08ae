// The click path of the bond tools: sprouting a bond from an atom and
// applying the tool to a bond that was clicked.
#include "sketch/view/grid.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/bond_tool_click.h"

#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/residues/residue_attachment_choice.h"


namespace {

// Decides what a click with a bond tool does. ClickBondTool looks for an atom first, then for a
// bond, and falls back to empty space; a bond goes to ApplyBondToolToBond, the other two to
// SproutBond, which makes the missing atom, adds a second one and joins them. The level that the
// searches return is the sketch owning the item, so item indices are used with it and not with the
// sketch passed in. No undo snapshot is taken here, so one has to be saved before the click is
// handed over.
bool HighlightLastDrawn() {
  const SkDrawSettings* d = GetDrawSettings();
  return d && d->highlightLastDrawn;
}

}  // namespace

// The low byte of d is compared with the bond's style code and bit 8 stands for kBondAltStereo, so
// 257 matches a bond of style 1 with that flag set.
void ApplyBondToolToBond(Sketch* s, int32_t bond, int32_t d) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return;
  int32_t style = BondStyleCode(b);
  if (d == 1) {
    int32_t next = 1;
    if (style == 1) {
      next = 2;
    } else if (style == 2) {
      SkAtom* a1 = SkAtomItem(s, b->atom1);
      SkAtom* a2 = SkAtomItem(s, b->atom2);
      // A triple bond needs a spare hydrogen on both atoms; without one the default of 1 stands
      // and a double bond goes straight back to single, as does a bond of any other style.
      if (a1 && a2 && GetImplicitHydrogens(a1) > 0 && GetImplicitHydrogens(a2) > 0) next = 3;
    }
    SkSetBondType(s, bond, next);
    ResetBondSpacing(s, bond);
  } else if (d == style + ((b->typeWord & kBondAltStereo) ? 256 : 0)) {
    CycleDoubleBondSide(b);
  } else {
    const SkDrawSettings* settings = GetDrawSettings();
    if (settings) b->spacing = settings->bondSpacing;
    SkSetBondType(s, bond, d);
    // The record is fetched again after the type change, and the flag is then set or cleared to
    // follow bit 8 of d.
    b = SkBondItem(s, bond);
    uint32_t alt = (static_cast<uint32_t>(d) >> 8) & 1;
    b->typeWord = (b->typeWord & ~kBondAltStereo) | (alt ? kBondAltStereo : 0);
  }
  MarkObjChanged(s, bond);
}

int ClickBondTool(Sketch* s, SkPoint p, int32_t descriptor) {
  if (!s) return 0;
  Sketch* level = nullptr;
  int32_t a = FindAtomInTree(s, p, &level);
  if (a >= 0) {
    // A locked atom ends the click; it does not fall through to a bond beneath it.
    if (level->items[a].flags & kItemLocked) return 0;
    return SproutBond(s, p, descriptor, 1);
  }
  // The bond the hover mark shows under the point: its drawn segment near
  // the point, its atoms winning over it, an attachment stub never.
  int32_t b = FindBondAtPoint(s, 0, p, &level);
  if (b >= 0) {
    if (level->items[b].flags & kItemLocked) return 0;
    level->items[b].flags |= kItemSelected;
    ApplyBondToolToBond(level, b, descriptor);
    return 1;
  }
  return SproutBond(s, p, descriptor, 1);
}

int SproutBond(Sketch* s, SkPoint p, int32_t descriptor, int redraw) {
  if (!s) return 0;
  double length = GetStdBondLength();
  Sketch* level = nullptr;
  // The search may move p onto the atom. With no atom found, p is still the click and is snapped
  // to the grid below.
  int32_t atom = FindSnapAtom(s, &p, &level);
  int32_t tmpl = -1;
  if (atom >= 0) {
    auto* a = SkRec<SkAtom>(level, atom);
    if (a->element == kElemStar && a->bondCount == 1) a->element = kElemCarbon;
    tmpl = SkGetAtomLastBond(level, atom);
    // An atom that already has a bond sets the new bond's length from its own bonds; a bare or new
    // atom keeps the standard length.
    if (tmpl >= 0) length = GetAtomBondLength(level, atom, nullptr);
  } else {
    if (IsGridOn()) SnapPoint(&p);
    level = NewMoleculeWithAtom(s, p, &atom);
    if (!level) return 0;
    level->items[atom].flags &= ~kItemSelected;
  }
  int32_t attachment = -1;
  if (SkRec<SkAtom>(level, atom)->element == kElemResidue) {
    if (IsLeavingGroup(level, atom)) {
      // Here the click is used up by turning the item into carbon: 0 is returned because no bond
      // was added, although the drawing has changed.
      SkRec<SkAtom>(level, atom)->element = kElemCarbon;
      MarkObjChanged(level, atom);
      return 0;
    }
    attachment = AskResidueAttachment(level, atom);
    if (attachment < 0) return 0;
  }
  MarkObjChanged(level, atom);
  int irregular = 0;
  GetAtomBondLength(level, atom, &irregular);
  SkRealPoint v;
  ComputeSproutPoint(level, atom, &v, 0, BondTypeOrder(descriptor & 0xF), static_cast<int32_t>(length));
  ScaleVectorToLength(&v, length);
  SkRealPoint from = SkGetAtomXY(level, atom);
  int32_t added = AddAtomObjXY(level, {from.x + v.x, from.y + v.y});
  if (added < 0) return 0;
  CopyAtomExtraWords(level, added, atom);
  if (IsModelOrModelChild(level)) SkOffsetAtomFileXYZ(level, added, atom, v);
  if (attachment >= 0) AddResidueAttachment(level, atom, attachment, added);
  int32_t bond = AddBondObj(level, descriptor, atom, added);
  if (bond < 0) {
    // Without its bond the new atom would be left loose, so it is flagged as deleted before giving
    // up.
    level->items[added].flags |= kItemDeleted;
    return 0;
  }
  if (!irregular) {
    if (tmpl >= 0) CopyBondDisplayAttrs(level, bond, tmpl);
    CopyAtomDisplayAttrs(level, added, atom);
  }
  // The flag marks both ends so that the loop after the fusing finds them by flag, not by index.
  level->items[atom].flags |= kItemScratch10;
  level->items[added].flags |= kItemScratch10;
  FuseOverlappingAtoms(level, 0, 0, atom, added);
  if (!GetPendingUndoRequest()) {
    if (!HighlightLastDrawn())
      for (int32_t i = 0; i < level->itemCount; ++i) level->items[i].flags &= ~kItemSelected;
    TouchSelectedSgroups(level, kItemChanged);
    if (redraw) UpdateChangedObjsModified(level);
    for (int32_t i = 0; i < level->itemCount; ++i)
      if (level->items[i].type == kObjAtom && (level->items[i].flags & kItemScratch10)) RefreshNeighbourDoubleBonds(level, i);
  }
  // The scratch flag is cleared on the whole level even when a pending undo request skipped the
  // finishing steps.
  for (int32_t i = 0; i < level->itemCount; ++i) level->items[i].flags &= ~kItemScratch10;
  if (descriptor != 1 && ConfirmModelEdit(level)) SetPendingUndoRequest(1);
  return 1;
}
