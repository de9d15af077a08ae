// The molfile reader: a molfile (or an RG-file found by its first line)
// from the current line source into a new sketch. It shows nothing: the
// result is a sketch or null, with the stage reached and the features met
// but not represented left in the molfile state.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Opens the file ("*.mol" as default extension) in the directory of the
// code and reads it.
Sketch* ReadMolFileInDir(const char* name, int32_t directoryCode);
// Reads one molfile or RG-file. With wrap the structure comes back in
// molecule groups (one per fragment, or one holding a connected molecule).
Sketch* ReadMolfileStream(FILE* file, int wrap);
// For callers that read line 1 themselves.
Sketch* ReadCtfileAfterLine(FILE* file, const char* line1);
Sketch* ReadMolfileRecord(FILE* file, int reactionFields);
// Header lines into the name and comment buffers; 0 when a line is missing.
int ReadMolfileHeader(FILE* file, int* is3D);
// From the counts line to the end of the property block.
Sketch* ReadConnectionTable(FILE* file, int reactionFields, int is3D);
// While set (an rxnfile or RG-file body is read) a chiral flag gets no
// molecule group of its own.
void SetMolfileNestedRead(int on);
// Rebuilds and lays out the brackets of polymer S-groups when an atom of
// the tree (items passing the filter) is a residue.
void RelayoutReadResidues(Sketch* sketch, uint32_t filter);
// Wraps a read table: one molecule group when it is connected and holds no
// S-group, else one per fragment. Null (and the table disposed of) on failure.
Sketch* WrapReadSketch(Sketch* sketch);
