// Shared variables: named variables that every program declaring the same
// name reaches together, kept back to back in one pool of at most 65535
// bytes, addressed at pool offset - 131069.
#pragma once

#include <cstdint>

namespace pl {

inline constexpr int kMaxSharedVars = 256;
inline constexpr int32_t kSharedPoolMax = 65535;
inline constexpr int32_t kSharedBase = 131069;

bool InitSharedVarTable(int flag);
// Index of the (new or existing) variable, -1 when none could be made.
// state: 0 new, 1 existing, -2 failed.
int RegisterSharedVar(const char* name, int type, int size, int* state);
// Index + 1, or 0.
int FindSharedVar(const char* name);
// PL address of byte offset of the current program's shared variable
// number - 1; 0 when there is no such variable or the access of len bytes
// at offset does not lie inside it.
int32_t SharedVarAddress(int number, int32_t offset, int32_t len);
int32_t SharedVarAddressByIndex(int index1, int32_t offset);
int GetSharedVarIndex(int number);
int BeginSharedVarScope();
void EndSharedVarScope();
void RemoveSharedVar(const char* name);
void ResetSharedVars();

// The pool bytes (for address resolution) and its used size.
uint8_t* SharedPool();
int32_t SharedPoolUsed();
int SharedVarCount();

}  // namespace pl
