// S-group property lines of the V2000 property block ("M  STY" to
// "M  SED", "M  CRS", "M  PXA"). Reading records what each line says about
// an S-group number in a staging table; after "M  END" the staged
// S-groups are built in one pass, since their lines come in any order.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/molfile/sgroup_staging.h"

#include <cstdint>
#include <cstdio>


// 1 when the line is an S-group line (taken, or taken and ignored); the
// unknown-type flag is set when an "M  STY" entry names no known type.
// Atom and bond numbers the table does not have (atoms, bonds) are dropped.
// The reader pads a line with blanks for its column fields; `length` is the
// line's length as the file had it (0: the whole line), so that the blanks
// a data value ends with are its own.
int ReadSgroupLine(Sketch* sketch, const char* line, int32_t atoms, int32_t bonds, int* unknownType,
                   size_t length = 0);
// Builds what was staged and frees the table.
void BuildStagedSgroups(Sketch* sketch);
// All S-group lines of one connection table; atoms are numbered by their
// item index + 1, bonds by item index - atom count + 1.
int WriteSgroupLines(FILE* file, Sketch* sketch, int32_t atomCount);

// Name tables: 1 S-group types, 2 subtypes, 5 connectivities, 9 data field
// types; exact comparison. The index, -1 when not found.
int32_t LookupSgroupKeyword(const char* text, int32_t table);
const char* SgroupTypeName(int32_t type);
// The display fields of a data S-group as "M  SDD" carries them from its
// column 11 (and V3000 in FIELDDISP).
void FormatDataDisplayFields(Sketch* sketch, int32_t item, char* buffer, int32_t size);
const char* SgroupSubtypeName(int32_t type);
