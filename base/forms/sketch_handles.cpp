// Copying and freeing a sketch named by its handle.
#include "base/forms/sketch_handles.h"

#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_host.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_session.h"

namespace {
// The data-dictionary flag under which a remote host's answer to a plain
// fit replaces the data shown.
constexpr int32_t kHostFitAnswerFlag = 0x1000000;
}  // namespace

// The copy has its own handle, which the caller must free with DeleteSketchHandle. The result is 0
// when the lock or the duplication fails.
QELGlobalHandle CopySketchHandle(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  Sketch* copy = DuplicateSketch(sketch);
  UnlockSketch(sketch);
  return copy ? UnlockSketch(copy) : 0;
}

void DeleteSketchHandle(QELGlobalHandle handle) {
  // DisposeSketch takes the locked sketch, so no unlock follows.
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

// A result other than 0 replaces data: the caller must go on with it and drop the old handle,
// which may already be deleted. On 0 the data is unlocked and still the caller's.
QELGlobalHandle FitSketchToQuery(int32_t field, QELGlobalHandle data, QELGlobalHandle query) {
  Sketch* d = data ? LockSketch(data) : nullptr;
  Sketch* q = query ? LockSketch(query) : nullptr;
  Sketch* fitted = nullptr;
  bool hostAnswer = false;
  if (d && q) {
    bool remote = DSRemote() != 0;
    if (remote && DS3DQueryStruct(q)) {
      fitted = HS3DQueryFit(DSRemoteID(), field, q, d);
      hostAnswer = true;
    } else if (remote && IsSketchRxn(q)) {
      fitted = HSRxnQueryFit(DSRemoteID(), field, q, d);
      hostAnswer = true;
    } else {
      fitted = DSQueryFit(field, d, q);
      // An answer from DSQueryFit counts only in a remote session with this flag set.
      hostAnswer = remote && DSGetDDflag(kHostFitAnswerFlag) != 0;
    }
  }
  if (q) UnlockSketch(q);
  // The sketches behind data and query belong to the caller, so only a separate answer is disposed
  // of.
  if (fitted && fitted != d && fitted != q && !hostAnswer) {
    DisposeSketch(fitted);  // an answer not taken is not kept either
    fitted = nullptr;
  }
  if (!hostAnswer || !fitted || fitted == q) {
    if (d) UnlockSketch(d);
    return 0;
  }
  // The fit was made in the data sketch itself, so its handle is returned and nothing is deleted.
  if (fitted == d) return UnlockSketch(d);
  UnlockSketch(d);
  // A new sketch takes over, and the old data is deleted once its lock is released.
  DeleteSketchHandle(data);
  return UnlockSketch(fitted);
}

QELGlobalHandle UnpackSketchHandle(const void* bytes, int32_t length) {
  // Missing bytes or a length of 0 or less give 0 without trying to unpack.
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
