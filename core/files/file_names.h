// File names: the pattern strings of the extension ids, default
// extensions, and taking paths apart. '/' and '\' both separate.
#pragma once

#include <cstdint>

// Extension string ids (patterns); the description of id is id + 120.
enum : int32_t {
  kQELExtSketch = 30,
  kQELExtAll = 40,
  kQELExtLast = 55,
  kQELExtDescriptionOffset = 120,
};

// The pattern of the id ("*.skc"); a blank when missing. Static buffer.
const char* QELGetExtString(int32_t id);
// Appends the default extension of id ("." for id 40) to a non-empty name
// without one; the buffer needs room for 6 more bytes.
void QELFixExtension(char* name, int32_t id);
// The position just past the last separator ('/' or '\') or ':' of path;
// 0 when it has none. A byte after a double-byte lead byte never counts.
int32_t qelPathNameStart(const char* path);
// Whether the name has an extension: a '.' after its last separator and
// its last ':'.
int QELHasExtension(const char* name);
// The part after the last separator or ':', at most 259 characters.
void QELStripPath(char* destination, const char* path);
// The same with at most size - 1 characters.
void QELStripPathN(char* destination, const char* path, int32_t size);
// QELStripPath, then cut at the first '.'.
void QELGetBareFileName(char* destination, const char* path);
// QELStripPath, then split at the last '.'; each part at most 260
// characters; either output may be null.
void QELSplitFileName(char* name, char* extension, const char* path);
// The name without its extension, then "." and the extension (at most 7
// characters); at most 259 characters.
void QELReplaceExtension(char* destination, const char* name, const char* extension);
int QELHasWildcard(const char* text);
int QELFilenameHasPath(const char* text);
// The absolute path of name; "" for an empty name.
void QELFullPathName(char* destination, const char* name, int32_t size);
