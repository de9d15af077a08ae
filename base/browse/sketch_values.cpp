// Sketch handles for the browse code.
#include "base/browse/sketch_values.h"

#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

// Makes sketch handles from bytes, packed blocks and files, and lends a handle's sketch to the
// data source. The Sketch pointer of a handle is used only between LockSketch and UnlockSketch,
// and UnlockSketch also turns a newly read sketch into the handle that is returned.
QELGlobalHandle SketchHandleFromBytes(const void* bytes, int32_t size) {
  if (bytes == nullptr || size <= 0) return 0;
  Sketch* sketch = UnpackSketchFromBuffer(bytes, size);
  return sketch != nullptr ? UnlockSketch(sketch) : 0;
}

QELGlobalHandle SketchHandleFromPacked(QELGlobalHandle packed) {
  if (packed == 0) return 0;
  // The bytes are unpacked while the block is locked. The block is freed afterwards even when
  // unpacking failed, so the caller must not use it again.
  QELGlobalHandle sketch = SketchHandleFromBytes(QELGlobalLock(packed), QELGlobalSize(packed));
  QELGlobalUnlock(packed);
  qelGlobalFree(packed);
  return sketch;
}

QELGlobalHandle SketchHandleFromFile(const char* name) {
  Sketch* sketch = name != nullptr && name[0] != '\0' ? ReadDrawSketch(name) : nullptr;
  return sketch != nullptr ? UnlockSketch(sketch) : 0;
}

void DisposeSketchValue(Sketch* sketch) {
  if (sketch != nullptr) DisposeSketch(sketch);
}

int32_t SketchHandleAtomCount(QELGlobalHandle handle) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return -1;
  int32_t atoms = CountAtomsInTree(sketch, 0, 1);
  UnlockSketch(sketch);
  return atoms;
}

Sketch* DuplicateSketchOfHandle(QELGlobalHandle handle) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return nullptr;
  Sketch* copy = DuplicateSketch(sketch);
  UnlockSketch(sketch);
  return copy;
}

int32_t ValueKindSuitsType(int32_t fieldType, QELGlobalHandle value, int32_t isSketch) {
  // For text the value is not looked at: a null sketch asks about the non-structure kind.
  if (!isSketch) return DSCheckStructTypeMatch(fieldType, nullptr);
  Sketch* sketch = value != 0 ? LockSketch(value) : nullptr;
  // Without this return, a sketch that cannot be locked would be checked as text.
  if (sketch == nullptr) return 0;
  int32_t ok = DSCheckStructTypeMatch(fieldType, sketch);
  UnlockSketch(sketch);
  return ok;
}

int32_t PutSketchField(int32_t field, QELGlobalHandle handle) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return 0;
  int32_t ok = DSPutField(field, sketch, -1);
  UnlockSketch(sketch);
  return ok;
}
