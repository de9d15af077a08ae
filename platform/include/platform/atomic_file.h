// Writing a whole file so that a crash or a failed write never leaves it
// half-written: the new content goes to a temporary file in the same folder,
// is flushed to the disk, and then replaces the old file in one rename.
// Readers see either the old file or the new one.
#pragma once

#include <string>

namespace voka {

// Replaces the file at path (a Linux path; a symbolic link is followed and
// its target replaced) with data. An existing file keeps its permission bits;
// a new one gets 0644 less the umask. False, with the old file untouched and
// no temporary left behind, on any failure; errno tells why.
bool WriteFileAtomically(const std::string& path, const std::string& data);

// Reads a whole file. False when it cannot be opened or read, or is larger
// than max_bytes.
bool ReadWholeFile(const std::string& path, std::string* data,
                   size_t max_bytes = 64u * 1024u * 1024u);

namespace testing {
// The next `count` atomic writes fail after the temporary file is written,
// as a crash or a full disk would (0 ends a pending failure).
void FailNextAtomicWrites(int count = 1);
}  // namespace testing

}  // namespace voka
