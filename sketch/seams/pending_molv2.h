// Calls into work that lands beside this branch; each is a stand-in until
// it does.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>


// The V3000 bindings have landed.
#include "sketch/molfile/v3000_sketch.h"

// The S-group creation has landed: its headers stand here for the
// callers that still include this file.
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
