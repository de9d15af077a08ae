// Shared pieces of the file layer: path text, the open-file table and the
// conversion of Linux errors and times.
#pragma once

#include "platform/files.h"
#include "platform/handles.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace voka::files {

// Path text of the ANSI code page as the file system's UTF-8. Text that is
// already well-formed UTF-8 with multi-byte characters (a Linux path from the
// command line) is taken as it is.
std::string PathToHost(const char* path);
// A UTF-8 name from the file system in the ANSI code page; a name the code
// page cannot hold stays UTF-8, so that opening it again finds it.
std::string NameFromHost(const std::string& name);

// Whether two UTF-8 file names are equal without regard to case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// Backslashes, drive letter and trailing dots translated; no lookup.
std::string Translate(const char* path);
// The translated path (Windows form accepted) with every existing component
// found without regard to case. See VokaHostPath.
std::string HostPath(const char* path);
// Like HostPath but also tells whether the whole path exists.
std::string HostPathExisting(const char* path, bool* exists);

// The directory part of a Linux path ("." when there is none) and the rest.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);
// Absolute and normalised ("." and ".." resolved lexically, no double '/').
std::string Absolute(const std::string& path);

// Last error from errno.
DWORD ErrorFromErrno(int err);
void SetLastErrorFromErrno(int err);
// ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND when the directory of
// a missing file is missing too.
void SetLastErrorForMissing(const std::string& host_path, int err);

void ToFileTime(const struct timespec& ts, FILETIME* ft);

// An open file of this process. Both the numbered-handle calls and the
// handle-based calls use these; an HFILE is the handle's number.
struct OpenFileEntry {
  int fd = -1;
  int lock_fd = -1;  // carries the locks that show other processes this open
  dev_t dev = 0;
  ino_t ino = 0;
  bool can_read = false;
  bool can_write = false;
  bool share_read = true;
  bool share_write = true;
  bool share_delete = false;
  bool delete_on_close = false;
  std::string host_path;
};

struct OpenRequest {
  bool read = false;
  bool write = false;
  bool share_read = true;
  bool share_write = true;
  bool share_delete = false;
  DWORD disposition = OPEN_EXISTING;
  DWORD attributes = 0;  // FILE_ATTRIBUTE_* for a new file, FILE_FLAG_* too
};

// Opens or creates a file as CreateFile does, refusing sharing conflicts.
// Returns the handle or 0 with the last error set. ERROR_ALREADY_EXISTS is
// set on success when OPEN_ALWAYS/CREATE_ALWAYS met an existing file.
HANDLE OpenHostFile(const std::string& host_path, const OpenRequest& request);
// The entry behind a file handle, null when it is not one.
OpenFileEntry* FindOpenFile(HANDLE h);
// Where a seek from whence (SEEK_SET, SEEK_CUR or SEEK_END) counts from on
// fd: 0, the current position or the file's size; negative on failure.
off_t SeekBase(int fd, int whence);
// Closes a file handle. False when it is not one.
bool CloseOpenFile(HANDLE h);
// Whether the file at host_path is held by a handle that does not share
// deletion (so that DeleteFile and MoveFile must refuse it).
bool HeldAgainstDelete(const std::string& host_path);

// DOS wildcard match without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace voka::files
