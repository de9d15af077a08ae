// Entry points of the sketch file: binary files (through a memory buffer,
// with a streamed fallback), the text form, packed buffers and handles.
#include "core/files/binary_files.h"
#include "core/files/resource_data.h"
#include "core/files/text_files.h"
#include "core/memory/mem_convert.h"
#include "core/memory/small_alloc.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/model/sketch.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/tagged_sketch_file.h"
#include "core/dialogs/message_boxes.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kDirSketch = 91;
constexpr int32_t kExtSketch = 30;
constexpr int32_t kExtText = 37;
constexpr int32_t kExtAny = 40;
constexpr int32_t kChunkBytes = 16384;
constexpr int32_t kOpenRead = 0;
// "A value is too large to be stored in the sketch file."
constexpr int32_t kMsgValueTooLarge = 1074;

// A write that met a value its record cannot hold fails as a whole.
bool g_lastPackOutOfRange = false;
int g_settingsTravel = 0;

// Called once after a pack. It takes the range error over into g_lastPackOutOfRange, clears it and
// shows the message, so SaveSketchFile can still tell afterwards why the writer failed.
bool RangeFailed() {
  g_lastPackOutOfRange = GetPackRangeError() != 0;
  if (!g_lastPackOutOfRange) return false;
  ClearPackRangeError();
  QELErrorWindow(nullptr, kMsgValueTooLarge, nullptr, nullptr);
  return true;
}

// The common path of the memory readers. The tables stay locked for the whole read because
// UnpackSketchRecords finds each record's handler through them. A null block or a length of zero
// or less gives nullptr before anything is locked.
Sketch* UnpackLocked(const void* data, int32_t length, int groupFragments = 1, int settings = 0) {
  if (!data || length <= 0) return nullptr;
  if (!LockSkPackTables(0)) return nullptr;
  UnpackBufferInit(data, length);
  if (settings && !ReadSettingsBlock()) {
    // No block was consumed: the sketch begins at the start.
    UnpackBufferEnd();
    // The failed try may have moved the read position, so the buffer is set up afresh.
    UnpackBufferInit(data, length);
  }
  // Depth 0 marks an outermost sketch: UnpackSketchRecords then resets its per-read state and
  // insists on a version record first. The lock sets it only when it is the outermost lock, so it
  // is set here too.
  PackContext().depth = 0;
  Sketch* s = UnpackSketchRecords(groupFragments);
  UnpackBufferEnd();
  UnlockSkPackTables();
  return s;
}

// Returns a buffer the caller frees with qelfree, or nullptr with *length at 0. The settings
// block, when asked for, must come before the sketch because the readers look for it only at the
// head.
uint8_t* PackToBuffer(Sketch* s, int32_t* length, int settings) {
  if (length) *length = 0;
  if (!s || !LockSkPackTables(0)) return nullptr;
  // An error left by an earlier pack would otherwise make this one fail.
  ClearPackRangeError();
  PackBufferInit();
  if (settings) WriteSettingsBlock();
  PackContext().depth = 0;
  PackSketchBody(s);
  int32_t n = 0;
  uint8_t* data = PackGetBuffer(&n);
  UnlockSkPackTables();
  // The whole buffer is dropped on a range error, since a value in it does not fit its record.
  if (RangeFailed()) {
    if (data) qelfree(data);
    return nullptr;
  }
  if (data && length) *length = n;
  return data;
}

// A file read that found the stream cut short or overwritten keeps
// nothing: the caller reports the file as unreadable.
Sketch* RefuseDamaged(Sketch* s) {
  // The damage flag belongs to the last read and is reset by the next outermost one, so this must
  // run straight after UnpackSketchRecords. Buffer and handle readers skip it and keep what was
  // built.
  if (s && GetSketchReadDamaged()) {
    DisposeSketch(s);
    return nullptr;
  }
  return s;
}

}  // namespace

void SetSettingsTravelWithFile(int on) { g_settingsTravel = on ? 1 : 0; }
int SettingsTravelWithFile() { return g_settingsTravel; }

uint8_t* PackSketchToBuffer(Sketch* s, int32_t* length) { return PackToBuffer(s, length, 0); }

// Copies the packed bytes into a global block, which the caller owns, and frees the temporary
// buffer. *length stays 0 unless the block was allocated.
QELGlobalHandle PackSketch(Sketch* s, int32_t* length) {
  int32_t n = 0;
  uint8_t* data = PackSketchToBuffer(s, &n);
  if (length) *length = 0;
  if (!data) return 0;
  QELGlobalHandle h = qelGlobalAlloc(n);
  if (h) {
    std::memcpy(QELGlobalLock(h), data, static_cast<size_t>(n));
    QELGlobalUnlock(h);
    if (length) *length = n;
  }
  qelfree(data);
  return h;
}

QELGlobalHandle PackSketchShared(Sketch* s, int32_t* length) {
  int32_t n = 0;
  uint8_t* data = PackSketchToBuffer(s, &n);
  if (length) *length = 0;
  if (!data) return 0;
  QELGlobalHandle h = qelBufferToGlobalHandle2(data, n);
  if (h && length) *length = n;
  qelfree(data);
  return h;
}

Sketch* UnpackSketchFromBuffer(const void* data, int32_t length) {
  return UnpackLocked(data, length);
}

Sketch* UnpackSketchFromBufferUngrouped(const void* data, int32_t length) {
  return UnpackLocked(data, length, 0);
}

Sketch* UnpackSketchFromHandle(QELGlobalHandle handle, int32_t length) {
  if (!handle) return nullptr;
  int32_t have = QELGlobalSize(handle);
  // The caller's length may be shorter than the block but is cut when it is longer, so the reader
  // stays inside the block.
  if (length > have) length = have;
  Sketch* s = UnpackLocked(QELGlobalLock(handle), length);
  QELGlobalUnlock(handle);
  return s;
}

Sketch* UnpackSketchFromRawHandle(QELGlobalHandle handle, int32_t length) {
  if (!handle) return nullptr;
  // The length comes with the handle from another program: never read
  // beyond the block.
  int32_t have = QELGlobalSize(handle);
  if (length > have) length = have;
  Sketch* s = UnpackLocked(QELGlobalLock2(handle), length);
  QELGlobalUnlock2(handle);
  return s;
}

Sketch* UnpackSketchFromResource(HGLOBAL resource, int32_t length) {
  if (!resource) return nullptr;
  Sketch* s = UnpackLocked(QELLockResource(resource), length);
  QELUnlockResource(resource);
  return s;
}

Sketch* UnpackSketchFileImage(QELGlobalHandle image, int32_t length) {
  if (!image) return nullptr;
  int32_t have = QELGlobalSize(image);
  if (length > have) length = have;
  // Of the readers from memory only this one looks for a settings block, because it holds the
  // image of a file; the others pass 0.
  Sketch* s = UnpackLocked(QELGlobalLock(image), length, 1, SettingsTravelWithFile());
  QELGlobalUnlock(image);
  return s;
}

// Writes in pieces of at most 16384 bytes: 40000 bytes go out as 16384, 16384 and 7232. The first
// short write or file error ends it with 0; a length of 0 writes nothing and succeeds.
int WriteFileChunks(int32_t file, const void* data, int32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (int32_t done = 0; done < length;) {
    int32_t k = length - done < kChunkBytes ? length - done : kChunkBytes;
    if (QELWrite(file, p + done, k) != k || QELBinaryError(file)) return 0;
    done += k;
  }
  return 1;
}

int SaveSketchFileBuffered(Sketch* s, const char* name) {
  int32_t n = 0;
  // Packing comes before opening, so a sketch that cannot be packed leaves an existing file
  // untouched.
  uint8_t* data = PackToBuffer(s, &n, SettingsTravelWithFile());
  if (!data) return 0;
  int32_t file = QELOpenBinaryFile(name, kQELCreateFile, kExtSketch, kDirSketch);
  int ok = 0;
  if (!QELBinaryError(file)) {
    ok = WriteFileChunks(file, data, n);
    QELCloseBinaryFile(file);
  }
  qelfree(data);
  return ok;
}

// Packs straight into the file and so needs no buffer for the whole sketch. The file is created
// before packing starts, which means a failure can no longer leave the old contents in place.
int SaveSketchFileStream(Sketch* s, const char* name) {
  if (!s || !LockSkPackTables(0)) return 0;
  int32_t file = QELOpenBinaryFile(name, kQELCreateFile, kExtSketch, kDirSketch);
  if (QELBinaryError(file)) {
    UnlockSkPackTables();
    return 0;
  }
  ClearPackRangeError();
  PackBinaryFileInit(file);
  if (SettingsTravelWithFile()) WriteSettingsBlock();
  PackContext().depth = 0;
  int ok = PackSketchBody(s);
  PackBinaryFileInit(-1);
  if (RangeFailed()) {
    // Nothing wrapped stays behind: the file is emptied.
    QELCloseBinaryFile(file);
    file = QELOpenBinaryFile(name, kQELCreateFile, kExtSketch, kDirSketch);
    if (!QELBinaryError(file)) QELCloseBinaryFile(file);
    UnlockSkPackTables();
    return 0;
  }
  QELCloseBinaryFile(file);
  UnlockSkPackTables();
  return ok;
}

int SaveSketchFile(Sketch* s, const char* name) {
  // Cleared here because the buffered writer can fail before it reaches RangeFailed, for instance
  // when the tables do not lock; an old true would then suppress the streamed attempt.
  g_lastPackOutOfRange = false;
  if (SaveSketchFileBuffered(s, name)) return 1;
  // A value too large fails both writers alike: the message was shown once.
  if (g_lastPackOutOfRange) return 0;
  return SaveSketchFileStream(s, name);
}

// Finds the size by seeking to the end, then reads the file into a block that the caller frees
// with qelGlobalFree. An empty file, a failed allocation and a short read all give 0, with *size
// left at 0.
QELGlobalHandle LoadFileToHandle(const char* name, int32_t dirCode, int32_t* size) {
  if (size) *size = 0;
  int32_t file = QELOpenBinaryFile(name, kOpenRead, kExtSketch, dirCode);
  if (QELBinaryError(file)) return 0;
  int32_t n = QELLSeek(file, 0, SEEK_END);
  QELLSeek(file, 0, SEEK_SET);
  QELGlobalHandle h = n > 0 ? qelGlobalAlloc(n) : 0;
  if (h) {
    int32_t got = QELLongBinaryRead(file, QELGlobalLock(h), n);
    QELGlobalUnlock(h);
    if (got != n) {
      qelGlobalFree(h);
      h = 0;
    } else if (size) {
      *size = n;
    }
  }
  QELCloseBinaryFile(file);
  return h;
}

Sketch* ReadSketchFileBuffered(const char* name, int32_t dirCode) {
  int32_t n = 0;
  QELGlobalHandle h = LoadFileToHandle(name, dirCode, &n);
  if (!h) return nullptr;
  Sketch* s = RefuseDamaged(UnpackSketchFileImage(h, n));
  qelGlobalFree(h);
  return s;
}

// Leaves the file open for the caller to close.
Sketch* ReadSketchFromFileHandle(int32_t file) {
  if (QELBinaryError(file) || !LockSkPackTables(0)) return nullptr;
  PackBinaryFileInit(file);
  if (SettingsTravelWithFile() && !ReadSettingsBlock()) {
    // Without a block the sketch is read from offset 0, so the handle should come in at the start
    // of its file.
    QELLSeek(file, 0, SEEK_SET);
    PackBinaryFileInit(file);
  }
  PackContext().depth = 0;
  Sketch* s = RefuseDamaged(UnpackSketchRecords(1));
  PackBinaryFileInit(-1);
  UnlockSkPackTables();
  return s;
}

Sketch* ReadSketchFileStream(const char* name, int32_t dirCode) {
  int32_t file = QELOpenBinaryFile(name, kOpenRead, kExtSketch, dirCode);
  if (QELBinaryError(file)) return nullptr;
  Sketch* s = ReadSketchFromFileHandle(file);
  QELCloseBinaryFile(file);
  return s;
}

Sketch* ReadSketchFileEx(const char* name, int32_t dirCode) {
  // Any nullptr leads to the second attempt, so a file refused as damaged is read once more by the
  // streamed reader before the caller gets nullptr.
  if (Sketch* s = ReadSketchFileBuffered(name, dirCode)) return s;
  return ReadSketchFileStream(name, dirCode);
}

Sketch* ReadDrawSketch(const char* name) { return ReadSketchFileEx(name, kDirSketch); }

int WriteSketchText(Sketch* s, const char* name) {
  if (!s) return 0;
  FILE* f = QELOpenAsciiFile(name, "w", kExtText, kDirSketch);
  if (!f) return 0;
  // The text form needs the symbol tables as well, since PackTag passes the property symbols on
  // when it writes a tag.
  if (!LockSkPackTables(1)) {
    QELCloseAsciiFile(f);
    return 0;
  }
  // Reset per write, so the count covers this text file alone.
  PackContext().textLost = 0;
  PackAsciiFileInit(f);
  PackContext().depth = 0;
  PackSketchBody(s);
  PackAsciiFileInit(nullptr);
  UnlockSkPackTables();
  QELCloseAsciiFile(f);
  return 1;
}

Sketch* ReadSketchText(const char* name) {
  FILE* f = QELOpenAsciiFile(name, "r", kExtAny, kDirSketch);
  if (!f) return nullptr;
  // Locked with symbols because UnpackTag looks tags up by name in the text form.
  if (!LockSkPackTables(1)) {
    QELCloseAsciiFile(f);
    return nullptr;
  }
  UnpackAsciiFileInit(f);
  PackContext().depth = 0;
  Sketch* s = RefuseDamaged(UnpackSketchRecords(1));
  PackAsciiFileInit(nullptr);
  UnlockSkPackTables();
  QELCloseAsciiFile(f);
  return s;
}
