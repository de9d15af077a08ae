/*
 * Moves structures between named database objects of type -1 and sketch handles, and checks
 * whether one fits a field. Callers hold unlocked handles; each function locks the sketch for its
 * own work and unlocks it again, except when disposing of it.
 */
#include "base/database/structure_object_data.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"

// The packed bytes are freed once unpacked. The caller owns the returned handle and must dispose
// of it or pass it on.
QELGlobalHandle LoadStructureObject(const char* name) {
  int32_t number = DSGetObjNumberFromName(-1, name);
  if (number < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle bytes = DSGetObjHandle(number, &size);
  if (!bytes) return 0;
  Sketch* sketch = size > 0 ? UnpackSketchFromBuffer(QELGlobalLock(bytes), size) : nullptr;
  QELGlobalUnlock(bytes);
  qelGlobalFree(bytes);
  return sketch ? UnlockSketch(sketch) : 0;
}

int32_t StoreStructureObject(const char* name, QELGlobalHandle handle, int32_t temporary, const char* description) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  int32_t ok = DSPutObj(-1, name, temporary, &sketch, -1, description);
  UnlockSketch(sketch);
  return ok ? 1 : 0;
}

// A molecule offered to field type 10 compares true with false and is refused, as is a reaction
// offered to type 9.
int32_t StructureSuitsField(int32_t fieldType, QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  int32_t ok = DSCheckStructTypeMatch(fieldType, sketch);
  // The layer's check knows structure fields from others, not reactions
  // from molecules: a Structure field takes no reaction, a Reaction field
  // nothing else.
  if (ok && (fieldType == 9 || fieldType == 10)) ok = (fieldType == 10) == (IsSketchRxn(sketch) != 0);
  UnlockSketch(sketch);
  return ok;
}

void DisposeStructureHandle(QELGlobalHandle handle) {
  // DisposeSketch takes the locked sketch, not the handle; a handle of 0 is ignored.
  if (handle) DisposeSketch(LockSketch(handle));
}
