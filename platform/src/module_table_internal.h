// What the resource calls need of the module table: the resource
// directories of a module, walked under the table's lock.
#pragma once

#include <functional>

#include "platform/module_registry.h"
#include "platform/win_types.h"

namespace voka {

// Calls visit for each resource of the module (0 = the program) in
// registration order until it answers true. False when the handle is not a
// live module.
bool VisitModuleResources(HMODULE module,
                          const std::function<bool(const VokaResourceEntry&)>& visit);

// The resource handle (HRSRC) of a registered entry, issued on first use.
HRSRC ResourceHandleOf(const VokaResourceEntry* entry);
// The loaded-resource handle (HGLOBAL) of an entry, issued on first use.
HGLOBAL ResourceDataHandleOf(const VokaResourceEntry* entry);
// The entry behind either kind of handle; null when not live.
const VokaResourceEntry* ResourceEntryOf(HRSRC handle);
const VokaResourceEntry* ResourceDataEntryOf(HGLOBAL handle);

}  // namespace voka
