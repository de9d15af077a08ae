// Calls of the chemistry intrinsics into work that other helpers are
// building now; each is the smallest stand-in until its owner lands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Over the sketch tree: mode 1 shows every atom's number, 2 shows it where
// the atom's own choice says so, other values hide it. Stand-in until the
// drawing program's display commands land: modes 1 and 0 only, 2 leaves
// the atoms as they are.
void SetAtomNumberDisplay(Sketch* sketch, int32_t reserved, int32_t mode);
// The hydrogen display mode (low two bits) of every atom of the tree.
// Stand-in until the drawing program's display commands land: the mode
// only, hydrogen label positions are left alone.
void SetHydrogenDisplay(Sketch* sketch, int32_t reserved, int32_t mode);

// The residue commands and sequence operations the intrinsics call.
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"

// The metafile picture services and the sketch picture.
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/view/sketch_metafile.h"
