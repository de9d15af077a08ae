// Reading and writing S-group entries and data S-group fields through
// their sketch.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int32_t SkGetSgroupEntryCount(Sketch* sketch, int32_t sgroup);
int32_t SkGetSgroupXBondCount(Sketch* sketch, int32_t sgroup);
int SkGetSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t i, int32_t* bond, int32_t* atom);
int32_t SkGetSgroupEntryAtom(Sketch* sketch, int32_t sgroup, int32_t i);
int32_t SkGetSgroupEntryBond(Sketch* sketch, int32_t sgroup, int32_t i);
int SkIsSgroupMemberEntry(Sketch* sketch, int32_t sgroup, int32_t i);
int SkReserveSgroupEntries(Sketch* sketch, int32_t sgroup, int32_t n);
int32_t SkAddSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t bond, int32_t atom);
int32_t SkAddSgroupMemberAtom(Sketch* sketch, int32_t sgroup, int32_t atom);
int32_t SkGetSgroupType(Sketch* sketch, int32_t item);
int SkGetDataSgroupFieldName(Sketch* sketch, int32_t item, char* dst, int32_t size);
int SkSetDataSgroupFieldName(Sketch* sketch, int32_t item, const char* text);
int SkGetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t* type);
int SkSetDataSgroupFieldType(Sketch* sketch, int32_t item, int32_t type);
int SkGetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t* n);
int SkSetDataSgroupTagAlign(Sketch* sketch, int32_t item, int32_t n);
