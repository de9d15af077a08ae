// Structures for the form tests, read from the repository's copy of the
// NCI sample (testdata/molecules/nci-200.sdf), as sketch handles.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The n-th record (from 0) as a new sketch handle; 0 when it does not read.
QELGlobalHandle ReadNciStructure(int32_t n);
