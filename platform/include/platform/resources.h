// Resources by module handle: the directories that the resource compiler
// generates (see platform/module_registry.h) are found, loaded and locked
// with the documented calls. Module handle 0 is the program. Every resource
// is language-neutral; the language arguments are accepted and ignored.
#pragma once

#include "platform/errors.h"
#include "platform/win_types.h"

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#endif
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

// Finds a resource by name and type; each is a MAKEINTRESOURCE number, a
// "#123" text (the number 123) or a name compared without regard to case.
// Returns 0 when the module, type or name is unknown (last error set).
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
inline HRSRC FindResource(HMODULE m, LPCSTR name, LPCSTR type) {
  return FindResourceA(m, name, type);
}
inline HRSRC FindResourceEx(HMODULE m, LPCSTR type, LPCSTR name, WORD language) {
  return FindResourceExA(m, type, name, language);
}

// The loaded resource's handle (0 for an unknown resource handle). The
// data is read-only and lives as long as its module.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes; null for 0 or a handle that is not a loaded resource.
LPVOID LockResource(HGLOBAL hResData);
// The size in bytes; 0 for an unknown resource handle.
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources need no freeing: always FALSE, as the documented call answers.
BOOL FreeResource(HGLOBAL hResData);

// Copies string uID of the module's string tables as code page 1252 text:
// at most cchBufferMax - 1 characters and a NUL. Returns the characters
// copied, 0 when the string is missing or empty (the buffer then holds "").
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE h, UINT id, LPSTR buffer, int size) {
  return LoadStringA(h, id, buffer, size);
}
