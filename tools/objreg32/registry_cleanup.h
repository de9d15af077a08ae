// Removing the registry entries of the suite's controls and automation
// server under HKEY_CLASSES_ROOT before they register again.
#pragma once

#include <string>

#include "platform/registry.h"

namespace objreg {

// The automation server's type library and class keys.
extern const char kServerTypeLibKey[];
extern const char kServerClassKey[];

// Deletes a key with all its subkeys. An empty name is ERROR_BADKEY; any
// other error of the walk ends it with that error.
LONG DeleteRegistryTree(HKEY root, const char* name);

// The first deletion of a cleanup that failed for another reason than a
// missing key: the key and the registry's answer. Empty key: none failed.
struct CleanupFailure {
  std::string key;
  LONG error = ERROR_SUCCESS;
  bool failed() const { return !key.empty(); }
};

// Deletes the class of a ProgID: its type library tree, the ProgID's tree,
// the class's tree and every other class served by the same module file
// (the control's property pages). A ProgID without a class changes
// nothing. Stops at the first deletion that fails.
CleanupFailure UnregisterProgID(const char* progId);

// "/cleanup": the automation server's two fixed keys, each with whatever
// lies below it, so no stale subkey survives a cleanup, and the server's
// ProgIDs that named the class removed. Stops at the first failure.
CleanupFailure DeleteFixedRegistryKeys();

}  // namespace objreg
