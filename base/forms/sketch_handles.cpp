// Copying and freeing a sketch named by its handle.
#include "base/forms/sketch_handles.h"

#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_query.h"

QELGlobalHandle CopySketchHandle(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  Sketch* copy = DuplicateSketch(sketch);
  UnlockSketch(sketch);
  return copy ? UnlockSketch(copy) : 0;
}

void DeleteSketchHandle(QELGlobalHandle handle) {
  if (handle) DisposeSketch(LockSketch(handle));
}

void RegisterQuerySketchHandle(QELGlobalHandle handle, int32_t field) {
  Sketch* s = handle ? LockSketch(handle) : nullptr;
  if (!s) return;
  DSSetQrySkID(s, field);
  UnlockSketch(s);
}

void ReleaseQuerySketchHandle(QELGlobalHandle handle) {
  Sketch* s = handle ? LockSketch(handle) : nullptr;
  if (!s) return;
  DSDeleteQrySk(s);
  UnlockSketch(s);
}

void FitSketchToQuery(int32_t field, QELGlobalHandle data, QELGlobalHandle query) {
  Sketch* d = data ? LockSketch(data) : nullptr;
  Sketch* q = query ? LockSketch(query) : nullptr;
  if (d && q) DSQueryFit(field, d, q);
  if (q) UnlockSketch(q);
  if (d) UnlockSketch(d);
}

QELGlobalHandle UnpackSketchHandle(const void* bytes, int32_t length) {
  Sketch* s = bytes && length > 0 ? UnpackSketchFromBuffer(bytes, length) : nullptr;
  return s ? UnlockSketch(s) : 0;
}

void SetQueryHiliteColor(uint32_t color) { SetSSSHitMarkColor(&color); }

void RecontractSketchHandle(QELGlobalHandle handle) {
  Sketch* s = handle ? LockSketch(handle) : nullptr;
  if (!s) return;
  ReContractMolfileSGroups(s, 0, nullptr, 0);
  UnlockSketch(s);
}

QELGlobalHandle ReadSketchHandleFromTextForTest(const char* text) {
  Sketch* s = text ? ReadConnectionTableText(text) : nullptr;
  return s ? UnlockSketch(s) : 0;
}
