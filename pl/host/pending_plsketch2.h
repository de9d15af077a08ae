// Calls of the chemistry intrinsics into work that other helpers are
// building now; each is the smallest stand-in until its owner lands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Attaches a template sketch to the target atom (sprouting a bond with
// sprout, fusing the atoms otherwise) or bond; the template's attachment
// object carries item flag 0x20. 1 on success. Stand-in until template
// attaching lands: attaches nothing and answers 0.
int AttachTemplateSketch(Sketch* target, Sketch* templateRoot, int32_t targetItem, int32_t reserved, int atom,
                         int sprout);

// The residue commands and sequence operations the intrinsics call.
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"

// The metafile picture services and the sketch picture.
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/view/sketch_metafile.h"
