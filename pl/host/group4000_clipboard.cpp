// Clipboard data of PL programs.
#include "pl/host/group4000_clipboard.h"

#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/files/binary_files.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "pl/core/pl_buffers.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/object_handles.h"
#include "pl/host/sketch_pictures.h"
#include "sketch/tools/settings_attributes.h"

#include <cstring>
#include <vector>

namespace pl {
namespace {

constexpr int32_t kReadChunk = 16384;
constexpr int32_t kAnyFileExtension = 40;
constexpr int32_t kPLDirectory = 94;

void CopyBufferToClipboard(const HostArgs& a, bool add) {
  int32_t length = 0;
  // PLBufferBytes takes the requested length and gives back the one to use, so the clipboard call
  // relies on its result and not on the argument.
  const uint8_t* bytes = PLBufferBytes(a.Int(0), a.Int(1), &length);
  if (bytes == nullptr) return PLArgError(kArgErrBufferId);
  uint32_t format = PLClipboardFormat(a.Int(2));
  if (add) {
    QELAddCustomDataToClipboard(bytes, length, format);
  } else {
    QELPutCustomDataToClipboard(bytes, length, format);
  }
}

// A copy of a movable block in a new PL buffer; its id, 0 when none.
int32_t BlockToBuffer(HGLOBAL block, int32_t length, int32_t* size) {
  *size = 0;
  // Takes over the block: every path past this test frees it, so the caller must not. A length of
  // 0 makes no buffer and gives id 0.
  if (block == 0) return 0;
  int32_t id = 0;
  const void* p = GlobalLock(block);
  uint8_t* copy = p != nullptr && length > 0 ? PLAllocatePLBuffer(static_cast<uint32_t>(length), &id)
                                             : nullptr;
  if (copy != nullptr) {
    // The bytes are copied while the block is locked, since its pointer holds only until
    // GlobalUnlock.
    memcpy(copy, p, static_cast<size_t>(length));
    *size = length;
  } else {
    id = 0;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return id;
}

void PasteCustomData(const HostArgs& a) {
  int32_t type = a.Int(0);
  int32_t length = 0;
  HGLOBAL block = QELGetCustomDataFromClipboard(PLClipboardFormat(type), &length);
  // Negative types name predefined formats, so only table types are looked for inside a picture.
  if (block == 0 && type >= 0) {
    // Else the data may ride in the comments of the clipboard's picture.
    PLWindowContextScope context;
    RECT frame{};
    QELGlobalHandle picture = QELGetClipboardMetafile(&frame);
    if (picture != 0) {
      // The data is taken out as a block of its own before the picture is deleted; BlockToBuffer
      // frees that block later.
      block = QELGetMetafileCommentData(picture, type, &length);
      QELDeleteMetafile(picture);
    }
  }
  int32_t size = 0;
  int32_t id = BlockToBuffer(block, length, &size);
  if (id == 0) PLArgError(kArgErrFailed);
  // Size and id are written even on failure, both as 0, after the error is raised.
  a.SetIntRef(1, size);
  a.SetInt(id);
}

void CopySketchWithPrivateData(const HostArgs& a) {
  Sketch* sketch = PLLockSketch(a.Int(0));
  int32_t length = 0;
  const uint8_t* bytes = PLBufferBytes(a.Int(2), a.Int(3), &length);
  // Both arguments are checked independently, so a call with a bad sketch and a bad buffer raises
  // both errors; the copy needs both to be good.
  if (sketch == nullptr) PLArgError(kArgErrSketchId);
  if (bytes == nullptr) PLArgError(kArgErrBufferId);
  if (sketch != nullptr && bytes != nullptr)
    CopySketchPictureToClipboard(sketch, a.Int(1), bytes, length);
  // The sketch may be locked although the buffer was bad, so the unlock does not depend on the
  // copy.
  if (sketch != nullptr) PLUnlockSketches(sketch, nullptr);
}

bool CopyFileToClipboard(const HostArgs& a) {
  int32_t file = QELOpenBinaryFile(a.Str(0), 0, kAnyFileExtension, kPLDirectory);
  if (file < 0) return false;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> chunk(kReadChunk);
  // Reads until a count of 0 or less. A file of 40000 bytes arrives as 16384, 16384 and 7232, and
  // only the bytes read are appended.
  for (;;) {
    int32_t n = QELRead(file, chunk.data(), kReadChunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  QELCloseBinaryFile(file);
  return QELPutCustomDataToClipboard(bytes.data(), static_cast<int32_t>(bytes.size()),
                                     PLClipboardFormat(a.Int(1))) != 0;
}

}  // namespace

uint32_t PLClipboardFormat(int32_t clipboardType) {
  // Format 13 is passed as -13. Widening to 64 bits first lets the smallest 32-bit value be
  // negated without overflow.
  if (clipboardType < 0) return static_cast<uint32_t>(-static_cast<int64_t>(clipboardType));
  return QELGetDataFormat(clipboardType);
}

// Tells the caller whether the number was served; a failed operation still returns true, since its
// outcome is in the result or the error.
bool DispatchClipboardIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4053: a.SetInt(QELRegisterDataFormat(a.Str(0))); return true;
    case 4054: CopyBufferToClipboard(a, false); return true;
    case 4064: CopyBufferToClipboard(a, true); return true;
    case 4055: PasteCustomData(a); return true;
    case 4056: CopySketchWithPrivateData(a); return true;
    case 4060: SetCTfileToClip(a.Bool(0) ? 1 : 0); return true;
    case 4061: a.SetBool(CopyFileToClipboard(a)); return true;
    case 4063: a.SetBool(QELIsDataFormatAvailable(PLClipboardFormat(a.Int(0))) != 0); return true;
    default: return false;
  }
}

}  // namespace pl
