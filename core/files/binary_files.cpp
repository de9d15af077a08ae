// Numbered-handle binary files.
#include "core/files/binary_files.h"

#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "platform/platform.h"

// Wraps the platform's numbered-handle calls so that a failed open, read or write comes back as a
// negative number. A caller opens, tests the handle, moves bytes and closes; the long variants
// forward to the plain ones.
int32_t QELOpenBinaryFile(const char* name, int32_t mode, int32_t ext_id, int32_t code) {
  // The spare bytes beyond 520 characters and the NUL leave room for the default extension.
  char path[kQELLongPath + 8];
  qelMakeFilePathN(name, path, code, kQELLongPath + 1);
  if (path[0] == '\0') return HFILE_ERROR;
  if (mode & kQELCreateFile) {
    QELFixExtension(path, ext_id);
    // When creating, the other mode bits are not passed on.
    return _lcreat(path, 0);
  }
  return _lopen(path, mode);
}

int QELBinaryError(int32_t handle) { return handle < 0 ? 1 : 0; }

int32_t QELRead(int32_t handle, void* buffer, int32_t count) {
  if (count < 0 || buffer == nullptr) return -1;
  UINT moved = _lread(handle, buffer, static_cast<UINT>(count));
  // The platform reports failure as an unsigned value, hence the cast before comparing. A short
  // count is returned as it is.
  return moved == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<int32_t>(moved);
}

int32_t QELWrite(int32_t handle, const void* buffer, int32_t count) {
  if (count < 0 || buffer == nullptr) return -1;
  UINT moved = _lwrite(handle, static_cast<LPCSTR>(buffer), static_cast<UINT>(count));
  return moved == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<int32_t>(moved);
}

int32_t QELLongBinaryRead(int32_t handle, void* buffer, int32_t count) {
  return QELRead(handle, buffer, count);
}

int32_t QELLongBinaryWrite(int32_t handle, const void* buffer, int32_t count) {
  return QELWrite(handle, buffer, count);
}

int32_t QELLSeek(int32_t handle, int32_t offset, int32_t origin) {
  return _llseek(handle, offset, origin);
}

void QELCloseBinaryFile(int32_t handle) {
  // Negative handles are skipped, so the result of a failed open may be passed here.
  if (handle >= 0) _lclose(handle);
}

int32_t QELFileStubOpen(const char*, int32_t) { return -1; }
void QELFileStubClose(int32_t) {}
