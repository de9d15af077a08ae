// The module table: the program itself, modules built into it (registered
// with platform/module_registry.h) and shared libraries of ours that lie
// beside the program. LoadLibrary finds only those: a name is stripped of
// any directory and matched against the table, so no path that input
// supplies is ever loaded. Module (instance) handles are 32-bit handles of
// the platform's handle table.
#pragma once

#include <string>

#include "platform/errors.h"
#include "platform/module_registry.h"
#include "platform/win_types.h"

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif

// LoadLibraryEx flags; accepted, and the search stays the table's.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

// The program's handle for NULL; for a name, the module when it is loaded
// (the program answers to its own file name too); 0 otherwise.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }

// The module's file: the program's real path (or a built-in module's name
// beside it, "<program dir>/<name>.dll"; a shared library's real path).
// Copies at most nSize - 1 characters and a NUL; returns the characters
// copied, nSize when the name was cut (last error ERROR_INSUFFICIENT_BUFFER),
// 0 for an unknown module.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileName(HMODULE m, LPSTR name, DWORD size) {
  return GetModuleFileNameA(m, name, size);
}

// Loads a module the suite ships: a built-in module, or lib<name>.so beside
// the program ("quadrel.dll" -> libquadrel.so). Each call counts a
// reference. Any other name answers 0 with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
inline HMODULE LoadLibraryEx(LPCSTR name, HANDLE file, DWORD flags) {
  return LoadLibraryExA(name, file, flags);
}

// Drops one reference; at none the handle ends. The program cannot be
// freed (TRUE, nothing happens). FALSE for an unknown handle.
BOOL FreeLibrary(HMODULE hLibModule);

// An export by name or, with MAKEINTRESOURCE, by ordinal; null with
// ERROR_PROC_NOT_FOUND when the module has none of that name or number.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

namespace voka {

// The module key of a name as the table matches it: the part after the
// last '/' or '\', without a ".dll", ".exe", ".drv", ".ocx" or ".so" end
// and a "lib" start of a ".so" name, lower-cased. Empty when nothing is
// left or the name holds characters no module name of ours has.
std::string ModuleKey(const char* name);

// Tests only: the folder searched for shared libraries instead of the
// program's own (empty restores it).
void SetModuleSearchDirForTesting(const std::string& dir);

}  // namespace voka
