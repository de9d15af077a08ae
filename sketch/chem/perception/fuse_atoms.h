// Fusing atoms that lie on each other after moves, pastes, template drops
// and new bonds: each pair becomes one atom carrying the bonds of both.
// Residue atoms are joined through their leaving groups instead, so that a
// residue's attachment bond is reused.
#pragma once

#include "sketch/model/sketch.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Points at most this far apart in x and in y overlap.
constexpr int32_t kFuseTolerance = 24;

// Fuses every selected or moved atom of the sketch's tree that lies on
// another atom. Atoms a and b (item indices in the given sketch, -1 for
// none) are the caller's own: their pairs fuse without asking. skip leaves
// selected and moved atoms out as partners. Does nothing while the edit
// was cancelled (GetPendingUndoRequest). Answers the sketch that now holds
// the caller's atoms (it changes when sketches were merged).
Sketch* FuseOverlappingAtoms(Sketch* sketch, int skip, int32_t reserved, int32_t a, int32_t b);
Sketch* FuseAllOverlappingAtoms(Sketch* sketch, int skip);

// The first atom of the sketch tree within kFuseTolerance of the point,
// the excluded slot left out; -1 when none. Its sketch goes to *out.
int32_t FindOverlappingAtom(Sketch* sketch, SkPoint point, const SkObjSlot* excluded, int skip, Sketch** out);

// Merges the removed atom into the kept one: 1 when fused, 0 when refused
// (no room for the bonds, the kept atom would hold more than 255 bonds, or
// two leaving groups on the same atom); a refusal changes nothing.
int FuseAtom(Sketch* sketch, int32_t removed, int32_t kept, int takeAttributes);
// Recomputes the atom's bond-order sum from its bonds (kept in 8 bits).
void RecountBondOrders(Sketch* sketch, int32_t atom);
// Star atoms (259) among the two become carbon; answers 0.
int PromoteStarAtoms(Sketch* sketch, int32_t removed, int32_t kept);

// Two atoms to connect where one or both stand for residues.
struct ResidueJoin {
  Sketch* root;
  SkPoint point1, point2;
  Sketch* sketch1;
  int32_t atom1;
  Sketch* sketch2;
  int32_t atom2;
  int32_t descriptor;
  int32_t extra;  // template bond for an ordinary new bond, -1 none
  int tidy;
};
// 1 when joined; 0 when the user chose no attachment or nothing could be
// made.
int JoinResidueAtoms(const ResidueJoin& join);
// Replaces the stubs atom1 - lg1 and lg2 - atom2 by one bond atom1 - atom2;
// nothing when an index is negative.
void FuseLeavingGroupPair(Sketch* sketch, int32_t atom1, int32_t lg1, int32_t lg2, int32_t atom2);
void FuseStubBonds(Sketch* sketch, int32_t atom1, int32_t bond1, int32_t stub1, int32_t stub2, int32_t bond2,
                   int32_t atom2);
