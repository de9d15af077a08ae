// Extension libraries (XIL): modules that serve intrinsic ranges from 12000
// up. A library named by a program is found only in the suite's module
// table, by its file name; a path given by the program never leads to a
// file being loaded.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pl {

// One module of the suite's table: its file name, its "XILDispatcherProc"
// export and its "ARGS" resources by id.
struct XILModule {
  std::string name;
  XILDispatcherProcType dispatcher = nullptr;
  std::map<int, std::vector<uint8_t>> argsResources;
};

// Enters a module built into the program into the table.
void RegisterBuiltinXILModule(const XILModule& module);
void ClearBuiltinXILModulesForTest();

void LoadXIL(const char* name, int first, int last);
// The module of that file name (the part after the last '/', '\' or ':',
// compared ignoring case, with or without ".dll"), or null.
const XILModule* LoadXILLibrary(const char* name);
XILDispatcherProcType GetXILEntryProc(const XILModule* module);
bool ReadXILArgs(const XILModule* module, int first, XILDispatcherProcType entry);
bool RegisterXIL(int first, int last, std::vector<uint8_t> resource,
                 XILDispatcherProcType entry);

}  // namespace pl
