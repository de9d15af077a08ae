// A document written whole or not at all: the writer fills a temporary
// file beside the target, which replaces the target only once the writer
// succeeded. A failed save leaves the old file as it was; a read-only
// target is refused before anything is written.
#pragma once

#include <functional>
#include <string>

// How a replacing write ended.
enum class ReplacingWrite { kWritten, kFailed, kReadOnly };

// 1 when the file exists and may not be written: it carries the read-only
// attribute, or this process has no write access to it.
int QELIsReadOnlyFile(const char* path);

// Runs write on a temporary name beside target (both as the program names
// files) and renames it over target when write answered nonzero. The
// replacement keeps the permission bits of the file it replaces.
ReplacingWrite QELWriteReplacing(const std::string& target, const std::function<int(const char*)>& write);
