// Checking and gathering a selection for residues and S-groups: which
// items may take part, bringing the selected atoms and groups of a sketch
// tree into one sketch, and making or rebuilding an S-group from them.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Message string ids of the residue and S-group commands.
constexpr int32_t kResidueIllegalObjects = 1085;  // only atoms and bonds
constexpr int32_t kResidueOverlap = 1055;         // overlaps another S-group without nesting
constexpr int32_t kResidueNoMemory = 1091;
constexpr int32_t kResidueBadConnection = 1096;   // cannot be contracted

// 1 when the items passing the filter (and everything inside passing
// containers) cannot form a residue or S-group: anything but atoms, bonds,
// S-groups, data S-groups, molecule groups and sub-sketches, or an
// attachment stub bond with both atoms taking part or taking part only as
// a container's content.
int SelectionHasIllegalObjects(Sketch* sketch, uint32_t filter);
// Joins the sketches holding passing atoms and bonds and moves passing
// molecule groups lying elsewhere beside them; the sketch that holds the
// whole selection afterwards (preferred, else the root, when nothing
// passes), null when they cannot be brought together.
Sketch* GatherSelectionIntoOneSketch(Sketch* sketch, uint32_t filter, Sketch* preferred);
// A new S-group of the type from the items passing the filter (an empty
// one for filter 0); its index in *outSketch, or -1 with *error set to the
// message's string id.
int32_t NewSgroup(Sketch* sketch, uint32_t filter, int32_t type, Sketch** outSketch, int32_t* error);
// Rebuilds the S-group's entries from the items of the tree passing the
// filter (filter 0 empties its entries and sets the type), moving it into
// the sketch that holds them; 1 with *sgroupSketch and *sgroup updated, 0
// with *error set.
int RebuildSgroupFromSelection(Sketch* sketch, uint32_t filter, int32_t type, Sketch** sgroupSketch,
                               int32_t* sgroup, int32_t* error);
// Moves the data S-groups attached to the S-group into the target sketch,
// pointing them at the new S-group there; 0, or 1091 when one cannot be
// made in the target.
int32_t MoveDataSgroupsToSketch(Sketch* sketch, int32_t sgroup, Sketch* target, int32_t newSgroup);
