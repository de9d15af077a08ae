// Whole-file operations.
#include "core/files/file_ops.h"

#include "core/files/binary_files.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/memory/small_alloc.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace {

// Tests, deletes, copies and enumerates whole files. Functions that take a name and a directory
// code first join the two through MakePath. The enumeration lives in one process-wide handle:
// QELFindFirstFile ends any earlier search and starts its own, QELFindNextFile carries on with it,
// and Answer closes it once the entries run out. Copying opens both files, lets CopyBlocks move
// the data and deletes the destination if that fails.
constexpr int32_t kCopyBlock = 4096;

// INVALID_HANDLE_VALUE means that no enumeration is running.
HANDLE g_find = INVALID_HANDLE_VALUE;

void MakePath(const char* name, char* path, int32_t code) {
  qelMakeFilePathN(name, path, code, kQELLongPath + 1);
}

void EndFind() {
  if (g_find != INVALID_HANDLE_VALUE) FindClose(g_find);
  // Clearing the handle keeps it from being closed twice and makes a later QELFindNextFile answer
  // 0.
  g_find = INVALID_HANDLE_VALUE;
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Answers the next entry that is not "." or ".."; ends the enumeration when
// there is none.
int Answer(WIN32_FIND_DATA* data, bool have, char* name, int32_t size) {
  while (have && IsDotEntry(data->cFileName)) have = FindNextFile(g_find, data) != 0;
  // Also reached when the search found only "." and "..", so such a folder counts as empty.
  if (!have) {
    EndFind();
    if (name != nullptr) name[0] = '\0';
    return 0;
  }
  if (name != nullptr) QELstrncpy(name, data->cFileName, size);
  return 1;
}

bool SameFile(const char* a, const char* b) {
  // Names that differ only in case count as one file. Different spellings can still lead to the
  // same host path, so those are compared next; an empty host path never matches.
  if (lstrcmpi(a, b) == 0) return true;
  std::string host_a = VokaHostPath(a);
  return !host_a.empty() && host_a == VokaHostPath(b);
}

bool CopyBlocks(int32_t from, int32_t to) {
  char* buffer = static_cast<char*>(qelmalloc(kCopyBlock));
  if (buffer == nullptr) return false;
  bool ok = true;
  while (true) {
    int32_t got = QELRead(from, buffer, kCopyBlock);
    if (got < 0) {
      ok = false;
      break;
    }
    // Writing fewer bytes than were read, as on a full disk, fails the whole copy.
    if (got > 0 && QELWrite(to, buffer, got) != got) {
      ok = false;
      break;
    }
    // A short block marks the end. A file of 8192 bytes takes two full reads and a third that
    // returns 0 and writes nothing.
    if (got < kCopyBlock) break;
  }
  qelfree(buffer);
  return ok;
}

}  // namespace

int QELFileExists(const char* name, int32_t code) {
  char path[kQELLongPath + 8];
  MakePath(name, path, code);
  if (path[0] == '\0') return 0;
  // Having attributes is enough, so a folder of that name also answers 1.
  return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

int QELFileReadable(const char* path) {
  if (path == nullptr) return 0;
  char oem[kQELLongPath + 8];
  QELstrncpy(oem, path, kQELLongPath);
  CharToOem(oem, oem);
  FILE* file = VokaFileOpen(oem, "r");
  if (file == nullptr) return 0;
  std::fclose(file);
  return 1;
}

int QELFileWriteAccess(const char* name, int32_t code) {
  char path[kQELLongPath + 8];
  MakePath(name, path, code);
  CharToOem(path, path);
  return VokaFileAccess(path, 2) == 0 ? 0 : -1;
}

int QELIsFileInUse(const char* path) {
  if (path == nullptr) return 1;
  HFILE file = _lopen(path, OF_READ | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) return 1;
  _lclose(file);
  return 0;
}

int QELDeleteFile(const char* name, int32_t code) {
  char path[kQELLongPath + 8];
  MakePath(name, path, code);
  if (path[0] == '\0') return 0;
  return DeleteFile(path) ? 1 : 0;
}

int QELRemoveFile(const char* path) {
  if (path == nullptr) return -1;
  // Answers 0 on success, the reverse of QELDeleteFile, and takes the path without a directory
  // code.
  return std::remove(VokaHostPath(path).c_str());
}

int QELCopyBinaryFile(const char* destination, const char* source, int32_t ext_id, int32_t code) {
  char from_path[kQELLongPath + 8];
  char to_path[kQELLongPath + 8];
  MakePath(source, from_path, code);
  MakePath(destination, to_path, code);
  // Compare with the extension the destination will get, so that a copy
  // can never truncate its own source.
  QELFixExtension(to_path, ext_id);
  if (from_path[0] == '\0' || to_path[0] == '\0' || SameFile(from_path, to_path)) return 0;
  int32_t from = _lopen(from_path, OF_READ);
  if (from < 0) return 0;
  // The extension was already settled above, so this call does not add another.
  int32_t to = QELOpenBinaryFile(to_path, kQELCreateFile, ext_id, code);
  if (to < 0) {
    _lclose(from);
    return 0;
  }
  bool ok = CopyBlocks(from, to);
  _lclose(from);
  _lclose(to);
  // Both handles are closed before the partial copy is deleted. Creating the destination has
  // already emptied any older file of that name, so a failed copy does not bring it back.
  if (!ok) DeleteFile(to_path);
  return ok ? 1 : 0;
}

int QELFindFirstFile(const char* directory, int32_t ext_id, char* name, int32_t size) {
  EndFind();
  char pattern[kQELLongPath + 16];
  QELstrncpy(pattern, directory, kQELLongPath);
  // An empty directory gets no separator, which would turn the search to the root; the pattern
  // then applies to the current directory.
  if (pattern[0] != '\0' && !QELEndsWithBackslash(pattern)) QELAppendBackslash(pattern);
  QELstrncat(pattern, QELGetExtString(ext_id), kQELLongPath + 8);
  WIN32_FIND_DATA data;
  g_find = FindFirstFile(pattern, &data);
  // The first entry is already in data, so Answer looks at it before it asks for more.
  return Answer(&data, g_find != INVALID_HANDLE_VALUE, name, size);
}

int QELFindNextFile(char* name, int32_t size) {
  WIN32_FIND_DATA data;
  bool have = g_find != INVALID_HANDLE_VALUE && FindNextFile(g_find, &data) != 0;
  return Answer(&data, have, name, size);
}

uint32_t QELGetCurrentDirectory(uint32_t size, char* buffer) {
  return GetCurrentDirectory(size, buffer);
}

int QELSetCurrentDirectory(const char* path) { return SetCurrentDirectory(path) ? 1 : 0; }
