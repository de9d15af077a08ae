// File-name helpers. Only a '.' in the last component starts an extension:
// directories on this system often hold dots ("~/.local").
#include "core/files/file_names.h"

#include "core/files/resource_strings.h"
#include "core/strings/char_class.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"

#include <cstring>

// Takes paths apart and adds, removes or replaces extensions in the caller's buffers. The work
// rests on finding where the last component starts: the path is walked by whole characters, and
// the extension is then looked for only from that point. The splitting functions work on a name
// that has already lost its directory.
int32_t qelPathNameStart(const char* path) {
  if (path == nullptr) return 0;
  int32_t start = 0;
  for (int32_t i = 0; path[i] != '\0';) {
    int32_t at = i;
    // QELGetChar moves i past the whole character, so the position of its first byte is kept in
    // at. A value of 256 or more is a double-byte character and cannot be a separator.
    int32_t ch = QELGetChar(path, &i);
    if (ch < 256 && (path[at] == '/' || path[at] == '\\' || path[at] == ':')) start = at + 1;
  }
  return start;
}

namespace {

// Position of the last '.' of the last component, -1 when none.
int32_t LastDot(const char* path) {
  int32_t start = qelPathNameStart(path);
  // For "~/.local/x" the search starts at 9, past the directory's dot, and finds no extension.
  const char* dot = std::strrchr(path + start, '.');
  return dot == nullptr ? -1 : static_cast<int32_t>(dot - path);
}

}  // namespace

const char* QELGetExtString(int32_t id) {
  // The next call overwrites this buffer, so a caller must use or copy the pattern before asking
  // for another.
  static char pattern[6];
  if (QELLoadString(id, pattern, sizeof pattern) == 0) QELstrcpy(pattern, " ");
  return pattern;
}

int QELHasExtension(const char* name) { return name != nullptr && LastDot(name) >= 0 ? 1 : 0; }

void QELFixExtension(char* name, int32_t id) {
  if (name == nullptr || name[0] == '\0' || QELHasExtension(name)) return;
  if (id == kQELExtAll) {
    // The bare dot counts as an extension, so a second call leaves the name alone.
    QELstrcat(name, ".");
    return;
  }
  const char* pattern = QELGetExtString(id);
  // Skipping the first character turns "*.skc" into ".skc"; the blank that stands for a missing
  // pattern adds nothing.
  if (pattern[0] != '\0') QELstrcat(name, pattern + 1);
}

void QELStripPathN(char* destination, const char* path, int32_t size) {
  if (destination == nullptr || size <= 0) return;
  destination[0] = '\0';
  if (path == nullptr) return;
  QELstrncpy(destination, path + qelPathNameStart(path), size - 1);
}

void QELStripPath(char* destination, const char* path) {
  QELStripPathN(destination, path, MAX_PATH);
}

void QELGetBareFileName(char* destination, const char* path) {
  QELStripPath(destination, path);
  if (destination == nullptr) return;
  // Cuts at the first dot, so "a.b.c" becomes "a"; QELSplitFileName cuts at the last and gives
  // "a.b" and "c".
  char* dot = std::strchr(destination, '.');
  if (dot != nullptr) *dot = '\0';
}

void QELSplitFileName(char* name, char* extension, const char* path) {
  // Both outputs are filled from this copy, so either may be the same buffer as path.
  char stripped[MAX_PATH + 1];
  QELStripPath(stripped, path);
  char* dot = std::strrchr(stripped, '.');
  if (extension != nullptr) QELstrncpy(extension, dot != nullptr ? dot + 1 : "", MAX_PATH);
  if (dot != nullptr) *dot = '\0';
  if (name != nullptr) QELstrncpy(name, stripped, MAX_PATH);
}

void QELReplaceExtension(char* destination, const char* name, const char* extension) {
  if (destination == nullptr) return;
  // The destination is cleared before name is read, so the two must be different buffers.
  destination[0] = '\0';
  if (name == nullptr) return;
  char base[MAX_PATH + 1];
  int32_t dot = LastDot(name);
  QELstrncpy(base, name, dot >= 0 ? (dot < MAX_PATH ? dot : MAX_PATH) : MAX_PATH);
  char ext[8];
  QELstrncpy(ext, extension, 7);
  int32_t room = MAX_PATH - 1;
  QELstrncpy(destination, base, room);
  QELstrncat(destination, ".", room);
  QELstrncat(destination, ext, room);
}

int QELHasWildcard(const char* text) {
  return text != nullptr && std::strpbrk(text, "*?") != nullptr ? 1 : 0;
}

int QELFilenameHasPath(const char* text) {
  return text != nullptr && std::strpbrk(text, "/\\") != nullptr ? 1 : 0;
}

void QELFullPathName(char* destination, const char* name, int32_t size) {
  if (destination == nullptr || size <= 0) return;
  destination[0] = '\0';
  if (name == nullptr || name[0] == '\0') return;
  DWORD length = GetFullPathName(name, static_cast<DWORD>(size), destination, nullptr);
  // A length of size or more means the path did not fit; the answer is then empty, never a cut
  // path.
  if (length == 0 || length >= static_cast<DWORD>(size)) destination[0] = '\0';
}
