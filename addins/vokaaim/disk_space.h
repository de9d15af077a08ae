// Free space of the drive a path lies on, as PL programs and the install
// engine ask for it (12050).
#pragma once

#include <string>

namespace vokaaim {

// Bytes free on the path's drive: a path of at most 3 characters names the
// drive by its first character; a longer one by its drive ("C:"), or the
// current drive without one. 2147483647 when more is free; -1 when the
// system cannot tell (an empty path included).
long GetDiskFreeBytes(const std::string& path);

// The same free space uncounted by the 2^31 - 1 cap, for checks that must
// not refuse a large disk; a path without a drive is that folder's own
// file system. -1 when the system cannot tell.
long long GetDiskFreeBytesUncapped(const std::string& path);

}  // namespace vokaaim
