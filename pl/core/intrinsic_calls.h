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

// Groups of the descriptor table (intrinsic_descriptors.inc) that can have
// a dispatcher; a program loads at most eight of them.
inline constexpr int kMaxIntrinsicGroups = 12;

// Which program hosts the interpreter: it decides which descriptor lists
// LoadIntrinsicArgLists loads (the drawing program: ARGS0-6 and ARGS8; the
// database program: ARGS0-5, ARGS7 and ARGS8). Set before InitPLInterpreter.
enum PLHostProgram { kPLDrawProgram = 0, kPLBaseProgram = 1 };
void PLSetHostProgram(PLHostProgram program);
PLHostProgram PLGetHostProgram();
// Whether the current host program loads the list of that resource type.
bool PLHostCarriesGroup(const char* resourceType);

// A host group's dispatcher: the record and the local number.
typedef void (*PLGroupDispatcher)(XILArgs* record, int localNumber);

// Installs the dispatcher of built-in group index 0..kMaxIntrinsicGroups-1
// (the order of the groups in the descriptor table); call before
// InitPLInterpreter. Groups without one stop the program with 26873 when
// called.
void PLSetGroupDispatcher(int groupIndex, PLGroupDispatcher dispatcher);

// The database program's two groups: the dispatcher of group 8000 (called
// with number - 8000) and of group 7000 (number - 7000). True when
// registered.
bool SetPLBaseSpecificDispatcherCallback(PLGroupDispatcher dispatcher);
bool SetPLBaseWindowDispatcherCallback(PLGroupDispatcher dispatcher);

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
