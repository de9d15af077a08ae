// Whether a file is closed to writing for this user, so that a program can
// work on a private copy instead of failing half way through.
#pragma once

// True only for an existing file the user cannot write (read-only file or
// folder rights); false for a missing or writable file.
bool QELFileLocked(const char* path);
