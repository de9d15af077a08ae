// File operations the add-ins offer PL programs beside the file utilities:
// a file's date and time as text, renaming by name or extension, writing a
// block to a file, write protection on and off, removing and renaming
// directories, and one file-name search per library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "Tue Mar 05, 1996" and "14:03:09" of the file's last write in local time;
// empty when the file cannot be read.
std::string GetFileDateText(const char* path);
std::string GetFileTimeText(const char* path);

// The file renamed to another name (same directory and extension) or to
// another extension (a dot is put in front when missing).
bool RenameFileName(const char* path, const char* newName);
bool ChangeFileExtension(const char* path, const char* newExtension);

// Writes the smaller of count and size bytes: 0 all written, 2 the file
// could not be made, 6 a write or the close failed.
int32_t WriteBufferToFile(const void* data, size_t size, int32_t count, const char* path);

// 1 when the second file was written later, -1 earlier, 0 the same or when
// either cannot be read.
int32_t CompareFileWriteTimesCode(const char* first, const char* second);

bool SetFileReadOnly(const char* path, bool readOnly);
// One trailing separator is dropped first; the directory must be empty.
bool RemoveDirectoryPath(const char* path);
bool RenamePath(const char* oldPath, const char* newPath);

// The first name (not "." or "..") matching directory + pattern; the next
// name of that search; empty at the end or without a search.
std::string FindFirstFileName(const char* directory, const char* pattern);
std::string FindNextFileName();
