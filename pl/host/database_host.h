// What the database programs (vokabase and the core library libvokalib.so)
// serve differently from the drawing program over the shared intrinsic
// groups and host services: CopySketch makes a new copy, the single-file
// readers read a molfile or rxnfile into a new sketch, and a sketch handed
// over by the host services gets a PL id. Both install it with the PL
// line buffer and drawing target the drawing program installs too.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>

namespace pl {

// CopySketch (2077) in a database program: a new top-level sketch
// duplicating the given one, which the caller owns; 0 for an unknown id or
// when memory runs out.
int32_t PLCopySketchAsNew(int32_t id);

// Group 2000 with the copying CopySketch, group 5000 with the single-file
// readers; everything else as the drawing program serves it.
void PLDispatchDatabaseGroup2000(XILArgs* record, int localNumber);
void PLDispatchDatabaseGroup5000(XILArgs* record, int localNumber);

// Installs the two groups over the shared ones (call after
// PLInstallHostIntrinsicGroups), the registration of sketches the host
// services unpack, the PL line buffer of the molfile intrinsics, the PL
// drawing target, and the routine a structure match past its time limit
// asks (the program's status reports; code 20 from the atom-by-atom
// matcher, which stops on 0, 22 from the match perception, which stops on
// anything else).
using PLLongSearchProc = int32_t (*)(int32_t code, int32_t value);
void PLInstallDatabaseHost(PLLongSearchProc longSearch);
// Takes away the services PLInstallDatabaseHost put in (at the program's end).
void PLRemoveDatabaseHost();

}  // namespace pl
