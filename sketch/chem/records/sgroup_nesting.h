// Ownership of atoms, molecule groups and S-groups by S-groups: the
// clean-up of entries after re-indexing, the repair of links and crossing
// bond ends, the nesting rebuild, and the walks over owners.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Deletes entries that lost their atom and releases crossing-bond entries
// that lost their bond.
void CleanSgroupEntries(Sketch* sketch, int32_t sgroup);
// Records or restores the end of each crossing bond at which its inner
// atom sits, sets crossing-bond end links, numbers residue cross-links and
// rebuilds the nesting when links disagree with the entries.
void FixSgroupLinks(Sketch* sketch, uint32_t filter, int checkLinks, int numberCrossLinks);
// Sets every S-group link of the items passing the filter anew from what
// each S-group covers: parents, links, crossing-bond ends, nest levels.
void RebuildSgroupNesting(Sketch* sketch, uint32_t filter);

// The S-group owning the item, looking into the parent sketch for an item
// of a child sketch; *outSketch is the sketch holding it.
int32_t GetOwnerSgroup(Sketch* sketch, int32_t item, Sketch** outSketch);
int32_t GetParentSgroup(Sketch* sketch, int32_t sgroup, Sketch** outSketch);
int32_t GetSgroupNestLevel(Sketch* sketch, int32_t sgroup);
// 1 when the S-group is met above the item along the S-group links.
int IsSgroupAncestor(Sketch* sketch, int32_t item, int32_t sgroup);
// The same along GetOwnerSgroup, across parent sketches.
int IsSgroupDescendant(Sketch* sketch, int32_t item, Sketch* targetSketch, int32_t targetSgroup);
void MarkChildSgroups(Sketch* sketch, int32_t sgroup, uint32_t bits);
void MarkDescendantSgroups(Sketch* sketch, int32_t sgroup, uint32_t bits);
void MarkSgroupsInside(Sketch* sketch, int32_t sgroup, uint32_t bits);
void MarkXBonds(Sketch* sketch, int32_t sgroup, uint32_t bits);
