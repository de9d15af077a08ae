// File utilities shared by the add-ins: temporary names, splitting paths
// into drive, directory and name, write protection and copying with a
// result code. Paths split at '/' and '\'. The callers apply their own
// buffer-size rules to the texts these return.
#pragma once

#include <cstdint>
#include <string>

// A unique name in the private temporary folder with the prefix "VOKA". The
// file is created (so nobody else gets the name) and deleted again at once.
// Empty when no name could be made.
std::string GetTempFileNameText();

// Whether the path names a file directly inside the private temporary
// folder (the only files an add-in deletes on its own).
bool IsInPrivateTempFolder(const std::string& path);

// The file name without drive, directory and extension.
std::string GetPathFileName(const char* path);

// The drive ("C:") of the path; a path without one takes the drive of
// hostDirectory (which may have none: then empty).
std::string GetPathDrive(const char* path, const char* hostDirectory);

// The directory part of the path with its trailing separator, without the
// drive; a path with neither drive nor directory takes hostDirectory's.
std::string GetPathDirectory(const char* path, const char* hostDirectory);

// The extension of the path with its dot, empty when none.
std::string GetPathExtension(const char* path);

// True when the file exists and carries no write permission bit at all
// (write access as such is no test: CI runs as root, who may write
// anything).
bool IsFileReadOnly(const char* path);

// Copies with overwrite and makes the copy writable. Codes: 0 copied,
// 13 destination write-protected or bad name, 1 source not found, 6 path,
// access or disk problems, 11 too many open files, 5 open failed; any other
// code is the system's error.
int32_t CopyFileWithCode(const char* source, const char* destination);
// The code of a failed copy for the system's last error (its low 16 bits).
int32_t CopyErrorCode(uint32_t lastError);
