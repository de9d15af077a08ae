// Custom resources the interpreter reads: the built-in descriptor lists
// ("ARGSnLIST") of the host's module. Extension libraries' "ARGS" resources
// come with their modules (xil_libraries.h).
#pragma once

#include <cstdint>
#include <vector>

namespace pl {

// The bytes of the resource; empty when the module has none of that type
// and id.
std::vector<uint8_t> LoadPLCustomResource(const char* type, int id);

}  // namespace pl
