// Built-in calls: the table of intrinsic number ranges with their
// dispatchers, the registration of the host's built-in groups from their
// descriptor resources, instruction 81 and XILCallbackFunction, and the
// hooks that may watch or veto calls.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <vector>

namespace pl {

inline constexpr int kMaxXILRanges = 49;

// A host group's dispatcher: the record and the local number.
typedef void (*PLGroupDispatcher)(XILArgs* record, int localNumber);

// Installs the dispatcher of built-in group index 0..7 (the order of the
// descriptor resources); call before InitPLInterpreter. Groups without one
// stop the program with 26873 when called.
void PLSetGroupDispatcher(int groupIndex, PLGroupDispatcher dispatcher);

bool InitXILTable(int flag);
bool LoadIntrinsicArgLists();
bool LoadIntrinsicArgList(const char* resourceType, int id, PLGroupDispatcher dispatcher);
bool RegisterIntrinsicGroup(int first, int last, std::vector<uint8_t> resource,
                            PLGroupDispatcher dispatcher);
// Registers an extension library's range (no internal dispatcher).
bool RegisterExternalRange(int first, int last, std::vector<uint8_t> resource,
                           XILDispatcherProcType entry);
int XILRangeCount();
// Index of a range with exactly these numbers, -2 when overlapping another,
// -1 when free.
int FindXILRange(int first, int last);
int IsIntrinsicDefined(int number);
// Whether a range first..last is registered exactly.
bool IsXILRangeRegistered(int first, int last);

// Hooks: called with (number, record, address of the result); returning 0
// ends the walk, and a result of 0 vetoes the call.
typedef int (*PLHookCallback)(int32_t number, XILArgs* record, int32_t* result);
int AddPLHook(int first, int last, PLHookCallback callback, int flags);
void RemovePLHook(int handle);
int CallIntrinsicHooks(int32_t number, XILArgs* record, int phase);

// The run-time library's group dispatcher (group index 0).
void PLRuntimeLibraryDispatcher(XILArgs* record, int localNumber);

}  // namespace pl
