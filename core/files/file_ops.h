// Whole-file operations, the one process-wide file enumeration and the
// current directory. Names are taken in the directory of code unless they
// hold a separator.
#pragma once

#include <cstdint>

int QELFileExists(const char* name, int32_t code);
int QELFileReadable(const char* path);
// 0 when the file may be written, -1 otherwise.
int QELFileWriteAccess(const char* name, int32_t code);
// 1 when the file cannot be opened for exclusive use (or is missing).
int QELIsFileInUse(const char* path);
int QELDeleteFile(const char* name, int32_t code);
int QELRemoveFile(const char* path);
// Copies source to destination (which gets the default extension of ext_id
// when it has none); 1 on success. Never copies a file onto itself and
// never leaves a partial destination.
int QELCopyBinaryFile(const char* destination, const char* source, int32_t ext_id, int32_t code);
// Enumerates the files of directory that match the pattern of ext_id; 1 and
// the name (at most size characters), or 0 and "". A new enumeration ends
// the previous one.
int QELFindFirstFile(const char* directory, int32_t ext_id, char* name, int32_t size);
int QELFindNextFile(char* name, int32_t size);
uint32_t QELGetCurrentDirectory(uint32_t size, char* buffer);
int QELSetCurrentDirectory(const char* path);
