// What the sketch model asks of residues when it renumbers or extracts:
// which bonds join residues, and the repair of a sketch whose residue
// links an extraction or renumbering left behind.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Mode 1: 1 when both end atoms of the bond belong to residues with a
// class (contracted residues and leaving groups). Mode 0: 1 when the bond
// joins two residue atoms, neither a leaving group, and is not a link of
// the residue chain (a crosslink). Other modes answer 0.
int IsResidueLinkBond(Sketch* sketch, int32_t bond, int32_t mode);

// While one of these lives, no bond counts as a residue link, so the
// renumbering that follows each residue added to a long sequence does not
// look at every bond of the chain each time (a 2,000-residue read took
// seconds); whoever pauses numbers the links once afterwards.
struct ResidueLinkNumberingPause {
  ResidueLinkNumberingPause();
  ~ResidueLinkNumberingPause();
  ResidueLinkNumberingPause(const ResidueLinkNumberingPause&) = delete;
  ResidueLinkNumberingPause& operator=(const ResidueLinkNumberingPause&) = delete;
};

// Restores, on every level of the tree, the end link that each crossing
// bond of an expanded residue keeps at its inner atom, and numbers the
// crosslinks between contracted residues again (1, 2, ... in item order)
// with their atoms' number marks; stale numbers are dropped.
void FixResidueLinks(Sketch* sketch);

// Recomputes the boxes of the residue atoms (their labels and crosslink
// numbers) and residue S-groups (their brackets) of the whole tree, and
// of the containers above them, when the tree holds a residue atom.
// Nothing is measured without an open drawing target.
void RelayoutResidues(Sketch* sketch);
