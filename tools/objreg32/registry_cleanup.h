// Removing the registry entries of the suite's controls and automation
// server under HKEY_CLASSES_ROOT before they register again.
#pragma once

#include "platform/registry.h"

namespace objreg {

// The automation server's type library and class keys.
extern const char kServerTypeLibKey[];
extern const char kServerClassKey[];

// Deletes a key with all its subkeys. An empty name is ERROR_BADKEY; any
// other error of the walk ends it with that error.
LONG DeleteRegistryTree(HKEY root, const char* name);

// Deletes the class of a ProgID: its type library tree, the ProgID's tree
// and the class's tree. A ProgID without a class changes nothing.
void UnregisterProgID(const char* progId);

// "/cleanup": the automation server's two fixed keys, each with whatever
// lies below it, so no stale subkey survives a cleanup.
void DeleteFixedRegistryKeys();

}  // namespace objreg
