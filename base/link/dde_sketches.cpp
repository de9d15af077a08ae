// Structures between sketch handles and the DDE formats. Incoming bytes
// are read only by the sketch layer's checked readers.
#include "base/link/dde_sketches.h"

#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <string>

namespace {

// These match kDDEFormatCtab and kDDEFormatSketch in box_items.h, whose callers pass their format
// straight through, so both pairs must change together.
constexpr int32_t kFormatCtab = 2;
constexpr int32_t kFormatSketch = 3;

}  // namespace

QELGlobalHandle ReadPokedStructure(HGLOBAL block, int32_t size, int32_t format) {
  if (block == 0 || size <= 0) return 0;
  size_t real = GlobalSize(block);
  // The sender's size is only a claim: 5000 for a block of 4096 is cut to 4096.
  if (static_cast<size_t>(size) > real) size = static_cast<int32_t>(real);
  Sketch* sketch = nullptr;
  if (format == kFormatSketch) {
    sketch = UnpackSketchFromRawHandle(block, size);
  } else if (format == kFormatCtab) {
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (p == nullptr) return 0;
    // The text may lack its terminating zero, so the size bounds the scan.
    std::string text(p, strnlen(p, static_cast<size_t>(size)));
    GlobalUnlock(block);
    sketch = ReadConnectionTableText(text);
  }
  // Unlocking turns the sketch into a handle, which the caller then owns; the incoming block stays
  // the caller's to free.
  return sketch != nullptr ? UnlockSketch(sketch) : 0;
}

HGLOBAL StructureToDDEBlock(QELGlobalHandle handle, int32_t format, int reaction, int32_t* size) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return 0;
  HGLOBAL result = 0;
  int32_t length = 0;
  if (format == kFormatSketch) {
    result = PackSketchShared(sketch, &length);
  } else if (format == kFormatCtab) {
    std::string text = WriteConnectionTableText(sketch, reaction != 0);
    if (!text.empty()) {
      // The terminating zero is counted, so 500 characters make a block of 501 bytes.
      length = static_cast<int32_t>(text.size() + 1);
      result = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
      if (result != 0) {
        std::memcpy(GlobalLock(result), text.c_str(), static_cast<size_t>(length));
        GlobalUnlock(result);
      }
    }
  }
  UnlockSketch(sketch);
  if (size != nullptr) *size = result != 0 ? length : 0;
  return result;
}

int IsSketchHandleEmpty(QELGlobalHandle handle) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  // A zero handle, or one that cannot be locked, counts as empty.
  if (sketch == nullptr) return 1;
  int empty = IsSketchEmpty(sketch) ? 1 : 0;
  UnlockSketch(sketch);
  return empty;
}
