// The sketch side of structure objects, kept apart from the form headers.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The stored structure of that name unpacked; 0 when there is none.
QELGlobalHandle LoadStructureObject(const char* name);
// 1 when stored.
int32_t StoreStructureObject(const char* name, QELGlobalHandle sketch, int32_t temporary, const char* description);
int32_t StructureSuitsField(int32_t fieldType, QELGlobalHandle sketch);
void DisposeStructureHandle(QELGlobalHandle sketch);
