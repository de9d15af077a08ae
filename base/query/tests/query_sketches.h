// Structures for the query tests, kept apart from the form headers.
#pragma once

#include "core/memory/global_handle.h"

// A sketch handle of a carbon single-bonded to chlorine.
QELGlobalHandle CarbonChlorine();
// Its bytes packed as stored structures are.
#include <cstdint>
#include <vector>
std::vector<uint8_t> PackedCarbonChlorine();
