// The version resource of a program file (a PE image): its size, the block
// itself and the values inside it. Any other file has none. The reader
// never looks past the file or past a node of the block.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#define VS_FFI_SIGNATURE 0xFEEF04BDu

typedef struct {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// The bytes of the file's version block: 0 without one (the handle is
// always set to 0).
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies at most dwLen bytes of the block; FALSE without one.
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\\" gives the fixed part (VS_FIXEDFILEINFO); a path of node names
// ("\\VarFileInfo\\Translation") gives a binary value. Text values are
// not offered (FALSE).
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
inline DWORD GetFileVersionInfoSize(LPCSTR f, LPDWORD h) { return GetFileVersionInfoSizeA(f, h); }
inline BOOL GetFileVersionInfo(LPCSTR f, DWORD h, DWORD n, LPVOID d) { return GetFileVersionInfoA(f, h, n, d); }
inline BOOL VerQueryValue(LPCVOID b, LPCSTR s, LPVOID* p, PUINT n) { return VerQueryValueA(b, s, p, n); }

// The place of the version block in a PE image held in memory: its offset
// and length, checked to lie inside the image. false when the image is no
// PE file or has no version resource.
bool VokaFindVersionResource(const uint8_t* image, size_t size, size_t* offset, size_t* length);
