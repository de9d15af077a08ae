// A drawn reaction written out: as an rxnfile of its components, or as one
// molfile holding the whole scheme.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <cstdio>

constexpr int32_t kMsgNoReaction = 1016;

// The sketch is regrouped and numbered in place. 1 on success; 0 with
// message 1016 when it holds no reaction arrow, or when writing failed.
// A null file writes through the memory line mode of the molfile code.
int WriteReactionFile(FILE* file, Sketch* sketch, int asMolfile);
// Opens the file (text mode, "*.rxn", the document directory), writes
// and closes it; 0 when it cannot be opened or closed.
int WriteRxnFileByName(Sketch* sketch, const char* path, int asMolfile);
