// Walking a sequence through its attachments, leaving groups and the kind
// of bond between two residues.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// The neighbouring residue in the direction (+1 right, -1 left), or -1;
// leaving groups count only when asked for.
int32_t StepAlongSequence(Sketch* sketch, int32_t residue, int32_t direction, int includeLeaving);
int32_t NextSequenceResidue(Sketch* sketch, int32_t residue);
int32_t PrevSequenceResidue(Sketch* sketch, int32_t residue);
int32_t NextSequenceNeighbor(Sketch* sketch, int32_t residue);
int32_t PrevSequenceNeighbor(Sketch* sketch, int32_t residue);

int32_t GetAttachedLeavingGroup(Sketch* sketch, int32_t residue, int32_t k);
int32_t GetLeavingGroupOwner(Sketch* sketch, int32_t leavingGroup);
// Raises each flag that is still 0: a lettered used attachment carries a
// leaving group; an open entry carries a letter.
void GetResidueLeavingInfo(Sketch* sketch, int32_t residue, int* hasLeaving, int* hasOpen);

// The classed residue at end 1 or 2 of the bond, -1 when none.
int32_t GetBondEndResidue(Sketch* sketch, int32_t bond, int32_t end);
// Minus the direction of the attachment holding the bond at that end.
int32_t GetBondEndSide(Sketch* sketch, int32_t bond, int32_t end);
int32_t GetBondSideResidue(Sketch* sketch, int32_t bond, int32_t side);
int IsSequenceBond(Sketch* sketch, int32_t bond);
int IsCrosslinkBond(Sketch* sketch, int32_t bond, int expandedToo);
int IsLeavingGroupBond(Sketch* sketch, int32_t bond);
int IsResidueToResidueBond(Sketch* sketch, int32_t bond);
int TouchesResidueBond(Sketch* sketch, int32_t bond);
