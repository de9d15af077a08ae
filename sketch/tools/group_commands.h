// The Group and Ungroup commands: merging the selected mol groups into one
// nesting group and splitting a group back into one group per fragment;
// making R-group definitions from selected groups.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The index of the merged group, or -1 when no unlocked mol group is
// selected.
int32_t GroupSelectedMolGroups(Sketch* sketch);
// 1 when a selected mol group was ungrouped.
int UngroupSelectedMolGroup(Sketch* sketch);
int UngroupMolGroupAndRegroup(Sketch* sketch, int32_t group);
// Moves the source group's child items into the target's child; the
// source is deleted and the target becomes a nesting group. 1 when merged.
int MergeMolGroups(Sketch* sketch, int32_t target, int32_t source);
// Moves the source items carrying the bits into the target sketch and
// compacts the source; 1, or 0 when the target cannot grow.
int MoveFlaggedObjsInto(Sketch* target, Sketch* source, uint32_t bits);
void KeepOneChiralFlag(Sketch* sketch, int32_t group);
void DefineRGroupFromSelection(Sketch* sketch);
void DissolveRGroupContainers(Sketch* sketch);
// Copies the mol groups of a type-22 container into the sketch and deletes
// the container; 1 when dissolved.
int DissolveContainer22(Sketch* sketch, int32_t item);

// The Edit Objects page and mode that make a new R-group definition.
