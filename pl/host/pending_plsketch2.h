// Calls of the chemistry intrinsics into work that other helpers are
// building now; each is the smallest stand-in until its owner lands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>


// The residue commands and sequence operations the intrinsics call.
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"

// The metafile picture services and the sketch picture.
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/view/sketch_metafile.h"
