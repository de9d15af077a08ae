// Host services: intrinsic numbers below 0 and from 11900 to 11999, which
// extension libraries, the automation server and controls reach through
// XILCallbackFunction to get at PL files, PL buffers and host objects.
#pragma once

#include "pl/core/pl_types.h"

#include <cstddef>
#include <cstdint>

namespace pl {

void CallHostService(XILArgs* record, int32_t number);

// The per-user private name under which a shared mapping of that name is
// made or opened (services 11900 and 11902).
const char* PLPrivateMappingName(const char* name, char* buffer, size_t size);

// Closes the mapping made by the last 11900 (interpreter shut-down).
void ClosePLSharedMapping();

}  // namespace pl
