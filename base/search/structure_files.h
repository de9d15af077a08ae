// Structures and reactions of a box read from and written to molfiles and
// rxnfiles, as movable sketch handles (the form code never sees the sketch
// model's types).
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// A molfile (reaction 0) or rxnfile read whole; 0 when it cannot be read.
// missing is set when the molfile held features the reader cannot keep.
QELGlobalHandle ReadStructureFile(const char* path, int32_t reaction, int32_t* missing);
// The structure as a molfile; 1 when written whole.
int32_t WriteMolFile(QELGlobalHandle structure, const char* path);
// The reaction as an rxnfile: vltr 1 writes the whole scheme as one
// molfile, 0 one molfile per component; 1 when written whole.
int32_t WriteRxnFile(QELGlobalHandle reaction, const char* path, int32_t vltr);
// Whether the last reaction write was refused because a reactant or
// product is too large for either rxnfile layout (rather than failing).
int32_t ReactionWasTooLarge();
// Frees a sketch handle.
void FreeStructure(QELGlobalHandle structure);
