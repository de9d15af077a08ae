// Stand-ins for operations that other work builds now; each is the
// smallest form that lets the V3000 bindings run and is replaced when the
// real one lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Landed: the molfile coordinates of the atom services, the molfile
// parity of stereo perception, explicit hydrogens of the editing geometry
// and link nodes of S-group creation.
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_create.h"

// Landed: the placement of imported sketches (the clipboard's).
#include "sketch/clipboard/clipboard_commands.h"
// stand-in until the sketch model's group merge lands: the other group's
// items copied into the first group, the other group deleted; the first
// group's index, -1 when they cannot be merged.
int32_t MergeMoleculeGroups(Sketch* sketch, int32_t group, int32_t other);
