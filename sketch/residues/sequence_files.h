// Sequence files (".seq"): codes of the current sequence type, one line
// per sequence line; and the text of the sequences of a sketch.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// A new sketch (the caller's) holding the file's sequences, or null; the
// first residue's object ID through firstID.
Sketch* ReadSequenceFileToSketch(const char* path, int32_t* firstID);
Sketch* ReadSequenceFileWithMap(const char* path, const char* mapFile, int32_t codeLength, int32_t delimiter,
                                int32_t* firstID);
// Reads the file into the sketch, keeping its own line and column layout
// when wrap is 0; 1 when at least one residue was built.
int ReadSequenceIntoSketch(Sketch* sketch, const char* path);
// The codes of every sequence whose residues pass the filter, in a movable
// block of text (the caller's), or 0 when there is none or it could not be
// held whole.
QELGlobalHandle BuildSequenceText(Sketch* sketch, uint32_t filter);
// Writes the text of the selected sequences; 1 when written.
int WriteSequenceFile(Sketch* sketch, const char* path);
// Selects exactly the residue's whole sequence and writes it.
int WriteSequenceOfResidue(const char* path, Sketch* sketch, int32_t residue);
