// Named memory blocks ("file mappings" backed by the paging file) that stay
// inside the process: a name made by one module is found by another module
// of the same process and by nothing outside it, so no other program can
// create, spoof or read a block. Only blocks backed by the paging file
// (INVALID_HANDLE_VALUE) are offered.
//
// A block lives while a handle or a view of it is open. Creating a name that
// exists opens the existing block (last error ERROR_ALREADY_EXISTS) at its
// own size. Views are the block's bytes; a reader asks VokaFileMappingSize
// and never reads past it.
#pragma once

#include "platform/files.h"  // CloseHandle ends a mapping handle
#include "platform/win_types.h"

#include <cstddef>

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCSTR name);
HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// The whole block from the offset (bytes 0: to its end); null with
// ERROR_INVALID_PARAMETER for an offset or length beyond it.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// The block's size in bytes; 0 for a handle that is no mapping.
SIZE_T VokaFileMappingSize(HANDLE mapping);
// How many named blocks the process holds (tests).
size_t VokaFileMappingCount();
