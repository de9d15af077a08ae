// Data S-groups as items: making one from a selection, the data-attached
// bits of their members, finding an item's data S-groups, and the tag
// characters drawn beside the members.
#pragma once

#include "core/styledtext/edit_text.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Makes a data S-group over the atoms and bonds passing the filter (or
// the first bracketed S-group met); its index in *outSketch, or -1.
int32_t AttachDataSgroup(Sketch* sketch, uint32_t filter, const char* fieldName, int32_t fieldType,
                         const char* units, EditTextHandle valueText, const SkRect& displayRect, int32_t tagAlign,
                         Sketch** outSketch, int32_t reserved);
// A new selected data S-group item holding the value text; its index.
int32_t NewDataSgroupObj(Sketch* sketch, const SkRect& displayRect, EditTextHandle valueText);

// The data-attached bit of atoms, bonds and bracketed S-groups.
void SetDataAttachedFlag(Sketch* sketch, int32_t item, int32_t on);
// Read on atoms and bracketed S-groups; bonds and others answer 0.
int HasDataAttached(Sketch* sketch, int32_t item);

// The data S-groups of the level having the item as a member get the
// bits; their count and the first through *first (-1 when none). The
// marking form clears the bits on every other item of the level.
int32_t FindAttachedDataSgroups(Sketch* sketch, int32_t item, uint32_t bits, int32_t* first);
int32_t MarkAttachedDataSgroups(Sketch* sketch, int32_t item, uint32_t bits, int32_t* first);
// Connected marking: an S-group carrying the bits passes them to its data
// S-groups.
void MarkDataSgroupsOfMarkedSgroup(Sketch* sketch, int32_t sgroup, uint32_t bits);
// A changed item's data S-groups that show a tag or stand at a bracket
// are marked changed too.
void TouchTaggedDataSgroupsOf(Sketch* sketch, int32_t item);

int SkGetDataSgroupBracketRef(Sketch* sketch, int32_t item, int32_t* n);
int32_t GetDataSgroupBracket(Sketch* sketch, int32_t item);

// Tags: the position 1-10 in force, whether a member shows a tag, the
// rectangle placed at a member, and drawing (mode 1 draw, 2 union into
// rect, 3 hit test at point, else selection marks).
int32_t GetDataTagPosition(Sketch* sketch, int32_t item);
int IsTaggedMember(Sketch* sketch, int32_t item, int32_t member);
void PlaceDataTagRect(Sketch* sketch, int32_t member, int32_t position, int avoidLabel, SkRect* rect);
int DrawDataSgroupTags(Sketch* sketch, int32_t item, int32_t mode, SkRect* rect, SkPoint point);
// Grows the area with the places of a tagged data S-group's tags, measured
// in the current sketch window (nothing without one).
void AddDataTagsToArea(Sketch* sketch, int32_t item, SkRect* area);

// The member item indices of a data S-group (at most max); their count.
int32_t GetDataSgroupMembers(Sketch* sketch, int32_t item, int32_t* dst, int32_t max);
