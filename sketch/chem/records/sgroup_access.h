// Reading and writing S-group entries and data S-group fields through
// their sketch.
#pragma once

#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <cstdint>

int32_t SkGetSgroupEntryCount(Sketch* sketch, int32_t sgroup);
int32_t SkGetSgroupXBondCount(Sketch* sketch, int32_t sgroup);
int SkGetSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t i, int32_t* bond, int32_t* atom);
int32_t SkGetSgroupEntryAtom(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkGetSgroupEntryBond(Sketch* sketch, int32_t sgroup, int32_t i);
int SkIsSgroupMemberEntry(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkGetSgroupType(Sketch* sketch, int32_t item);
int SkGetDataSgroupFieldName(Sketch* sketch, int32_t item, char* dst, int32_t size);
int SkSetDataSgroupFieldName(Sketch* sketch, int32_t item, const char* text);
int SkGetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t* type);
int SkSetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t type);
int SkGetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t* n);
int SkSetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t n);
int SkGetDataSgroupUnits(Sketch* sketch, int32_t item, char* dst, int32_t size);
int SkSetDataSgroupUnits(Sketch* sketch, int32_t item, const char* text);
int SkGetDataSgroupDisplayRect(Sketch* sketch, int32_t item, SkRect* out);
int SkSetDataSgroupDisplayRect(Sketch* sketch, int32_t item, const SkRect& rect);
// ORs bits into the member items of a data S-group.
void MarkDataSgroupMembers(Sketch* sketch, int32_t item, uint32_t bits);
// ORs bits into every data S-group attached to the item; the count, and
// the first one through first (-1 when none).
int32_t MarkDataSgroupsOf(Sketch* sketch, int32_t item, uint32_t bits, int32_t* first);
// The S-group number of an S-group or data S-group; others answer 0 and
// are not changed.
int GetSgroupNumber(Sketch* sketch, int32_t item);
void SetSgroupNumber(Sketch* sketch, int32_t item, int32_t n);
// The highest number of the unselected S-groups and data S-groups of the
// sketch's root tree, 0 when none.
int32_t GetMaxSgroupNumber(Sketch* sketch);
// The number a new S-group or data S-group (item, of sketch) takes: one
// above GetMaxSgroupNumber, or the next that no other one holds.
int32_t NewSgroupNumber(Sketch* sketch, int32_t item);
// ORs bits into the S-group, its crossing bonds and member groups, and
// marks everything connected to its member atoms; nothing is cleared.
void AddSgroupObjectMarks(Sketch* sketch, int32_t sgroup, uint32_t bits);
// Marks a superatom changed when its members' connected set holds a
// deleted item.
void CheckSuperatomMembers(Sketch* sketch, int32_t sgroup);
