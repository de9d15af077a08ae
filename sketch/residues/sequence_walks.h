// Walks over sequences and their lines, and the selection helpers that
// keep leaving groups with their residues. Every walk stops after as many
// steps as the sketch has items, so damaged links never loop.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// The residue n places further (n > 0) or back (n < 0); -1 off the end.
int32_t StepSequence(Sketch* sketch, int32_t residue, int32_t n);
// The first and last residue of the sequence; -1 for a ring.
int32_t GetSequenceFirst(Sketch* sketch, int32_t residue);
int32_t GetSequenceLast(Sketch* sketch, int32_t residue);
// The ends of the residue's line: the run in which the anchor x grows.
int32_t GetLineFirst(Sketch* sketch, int32_t residue);
int32_t GetLineLast(Sketch* sketch, int32_t residue);
// For two bonds of a sequence: 0 when the same; 1 when b lies ahead of a,
// -1 when behind; 0 otherwise (another sequence, or not found).
int32_t CompareSequenceOrder(Sketch* sketch, int32_t a, int32_t b);
// Caps the open attachments of every classed residue of the tree.
void AddMissingLeavingGroups(Sketch* sketch);
// Marks with entry mark 1 the attachments whose selected leaving group or
// leaving-group bond is about to be removed, so capping leaves them open.
void MarkRemovedLeavingGroups(Sketch* sketch);
// The selection of the residue a leaving group caps; 0 when none.
int IsCapOwnerSelected(Sketch* sketch, int32_t leavingGroup);
// 1 for a bond between a leaving group and a selected residue atom.
int IsCapBondOfSelectedResidue(Sketch* sketch, int32_t bond);
