// The table of well-known directories named by directory codes 90 to 97
// (the characters 'Z' to 'a'), and the path separators at the end of
// directory names. Stored directories end with a separator.
#pragma once

#include <cstdint>

enum : int32_t {
  kQELDirProgram = 90,
  kQELDirDocument = 91,
  kQELDirWindows = 92,
  kQELDirTemplate = 93,
  kQELDirProgram2 = 94,
  kQELDirHelp = 95,
  kQELDirTemp = 96,
  kQELDirSettings = 97,
};

// The longest path the file routines build (characters, NUL not counted).
constexpr int32_t kQELLongPath = 520;

void QELInitDirectories();
void QELFreeDirectories();
// At most 260 characters; "" for a code outside the table.
void QELGetDirStr(char* buffer, int32_t code);
// Stores the directory part of path under code when it can be entered; 1,
// or 0 with nothing changed (also for a code of 89 or below).
int QELSetDirStr(const char* path, int32_t code);

// A final '/' or '\' (never the trail byte of a double-byte character).
int QELEndsWithBackslash(const char* text);
void QELRemoveBackslash(char* text);
void QELAddBackslash(char* text);
void QELAppendBackslash(char* text);

// A name holding a separator is copied as it is; otherwise it is taken in
// the directory of code. buffer holds MAX_PATH + 1 bytes.
void qelMakeFilePath(const char* name, char* buffer, int32_t code);
// The same with at most size - 1 characters.
void qelMakeFilePathN(const char* name, char* buffer, int32_t code, int32_t size);
