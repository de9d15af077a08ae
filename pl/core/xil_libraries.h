// Extension libraries (XIL): modules that serve intrinsic ranges from 12000
// up. A library named by a program is found only in the suite's module
// table (LoadLibrary strips any directory and matches the name against the
// modules the suite ships), so a path given by the program never leads to a
// file being loaded.
#pragma once

#include "pl/core/pl_types.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

namespace pl {

void LoadXIL(const char* name, int first, int last);
// The module of that library name, or 0.
HMODULE LoadXILLibrary(const char* name);
XILDispatcherProcType GetXILEntryProc(HMODULE module);
bool ReadXILArgs(HMODULE module, int first, XILDispatcherProcType entry);
bool RegisterXIL(int first, int last, std::vector<uint8_t> resource,
                 XILDispatcherProcType entry);
// Unloads every library LoadXIL loaded (the interpreter is closing).
void FreeXILLibraries();

}  // namespace pl
