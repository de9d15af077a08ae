// Grouping and structure forms: the ungrouped form (chemistry directly in
// the sketch), the molecule form (one mol group per connected fragment)
// and the reaction form (reaction schemes and R-group definitions each in
// a chain group).
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int GroupSketchFragments(Sketch* sketch);
int SplitFragmentsIntoMolGroups(Sketch* sketch);
int32_t MoveFragmentToMolGroup(Sketch* sketch, int32_t startAtom, int* reindexNeeded, int* compactNeeded);
int GroupSgroupFragments(Sketch* sketch, uint32_t bit);
void DissolveSgroupMolGroups(Sketch* sketch);
int32_t MarkFragmentGroup(Sketch* sketch, int32_t item);
int UngroupMolGroup(Sketch* sketch, int32_t item);
int DissolveMolGroup(Sketch* sketch, int32_t item);
// The other group's items copied into the first group, the other group
// deleted; the first group's index, -1 when they cannot be merged.
int32_t MergeMoleculeGroups(Sketch* sketch, int32_t group, int32_t other);
void DissolveChainGroups(Sketch* sketch);
void UngroupSketchTree(Sketch* sketch);
void SetSketchStructureForm(Sketch* sketch, int32_t form);
void ApplyStructureForm(Sketch* sketch, int32_t form);
int32_t GetSketchStructureForm(Sketch* sketch);
// 1 when every chain was grouped; 0 when a chain could not be grouped for
// lack of memory (the loop then ends instead of finding it again).
int GroupReactionChains(Sketch* sketch);
int GroupRGroupChains(Sketch* sketch);
int32_t GroupChainIntoMolGroup(Sketch* sketch, int32_t item);
void SketchStructureChanged(Sketch* sketch, int32_t code);
int HasStandaloneMolecule(Sketch* sketch);
int HasGroupedReaction(Sketch* sketch);
int32_t FindNextObjOfType(Sketch* sketch, int32_t type, int32_t start);
int32_t FindNextLiveObjOfType(Sketch* sketch, int32_t type, int32_t start);
// Header moves: whole item arrays change owner instead of being copied.
Sketch* CloneSketchHeader(Sketch* sketch);
int ResetSketchItems(Sketch* sketch, int32_t capacity);
void AdoptSketchItems(Sketch* target, Sketch* source);
// Puts the target's items in front of the source's items inside the
// source's array (which has room for both); the target keeps stale slots
// and must hand its array over or be emptied. 1, or 0 when a record
// cannot be carved (nothing is then moved).
int PrependSketchItems(Sketch* target, Sketch* source);
void SwapSketchItems(Sketch* a, Sketch* b);

// Moves the items carrying `bit` into a new sketch (keep mask, renumbered);
// null when nothing carries it or memory is short (nothing moves then).
Sketch* MoveMarkedToNewSketch(Sketch* sketch, uint32_t bit);
