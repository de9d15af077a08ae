// File utilities of the converter: opening by flag bits, temporary files,
// directory listing, bounded formatted writes and base names.
#pragma once

#include <cstdio>
#include <string>

constexpr int kFileRead = 0x01;
constexpr int kFileWrite = 0x02;
constexpr int kFileAppend = 0x04;
constexpr int kFileBinary = 0x10;
constexpr int kFileShared = 0x100;

// Formatted writes are cut at this size (terminator included).
constexpr int kFilePrintfSize = 128;

FILE* FILE_open(const char* path, int flags);
int FILE_exists(const char* path);
int FILE_copy(FILE* source, FILE* target, long count);
// Creates a new file exclusively in the temporary directory; the path is
// returned in `path` (path_size bytes). Null when no file could be made.
FILE* FILE_temp(char* path, size_t path_size, int flags);
// The temporary directory with a trailing "/"; 0 and "" when there is none.
int FILE_tempdir(char* out, size_t out_size);
// Creates a new file in the folder of `path` under a name no other file
// has, for writing a replacement that is renamed over `path` once whole.
// Returns the descriptor (and the name in *temp), or -1.
int FILE_create_beside(const std::string& path, std::string* temp);
// Holds an exclusive lock on the folder of `path` while it lives, so that
// runs of the program replace a shared file one at a time.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};
int FILE_printf(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One directory search at a time; the pattern may hold * and ? in its last
// component, matched without regard to case.
int FILE_findfirst(const char* pattern, char* name, size_t name_size);
int FILE_findnext(char* name, size_t name_size);
int FyBaseName(const char* path, char* out, size_t out_size);
// Mode text for the flag bits ("r", "wb" ...).
std::string FILE_mode(int flags);
