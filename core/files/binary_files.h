// Binary files through the platform's numbered file handles; a negative
// handle means failure.
#pragma once

#include <cstdint>

// Open-mode bit that creates (and truncates) the file.
constexpr int32_t kQELCreateFile = 0x1000;

// The path is made in the directory of code unless name holds a separator.
// With the create bit the default extension of ext_id is added when the
// name has none.
int32_t QELOpenBinaryFile(const char* name, int32_t mode, int32_t ext_id, int32_t code);
int QELBinaryError(int32_t handle);
// The count moved, or -1.
int32_t QELRead(int32_t handle, void* buffer, int32_t count);
int32_t QELWrite(int32_t handle, const void* buffer, int32_t count);
int32_t QELLongBinaryRead(int32_t handle, void* buffer, int32_t count);
int32_t QELLongBinaryWrite(int32_t handle, const void* buffer, int32_t count);
int32_t QELLSeek(int32_t handle, int32_t offset, int32_t origin);
void QELCloseBinaryFile(int32_t handle);
// The sketch file code calls these around each save and read; no file.
int32_t QELFileStubOpen(const char* name, int32_t code);
void QELFileStubClose(int32_t value);
