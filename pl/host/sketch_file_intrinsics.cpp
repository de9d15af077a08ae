// Group 2000: sketches, sketch files, packed sketches in PL buffers, items
// by index, the clipboard and the structure form.
#include "core/memory/small_alloc.h"
#include "pl/core/pl_buffers.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/reaction_tests.h"
#include "pl/host/pl_shell_services.h"
#include "pl/host/sketch_intrinsics.h"
#include "sketch/file/item_ordering.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_extract.h"
#include "sketch/model/tree_utils.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/select_picking.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/pl_window_table.h"

#include <cstring>

namespace pl {
namespace {

constexpr int32_t kNewSketchCapacity = 100;
// The selection tool, whose picking 2072 uses.
constexpr int32_t kSelectTool = 1102;

// A sketch read from outside gets the reaction grouping, its bounds and
// the reaction test (which numbers a drawn reaction's components), and an
// id; 0 with "failed" when there is none.
int32_t AdoptReadSketch(Sketch* s) {
  if (s == nullptr) return AdoptNewSketch(s);
  {
    PLWindowContextScope context;
    SetSketchStructureForm(s, kFormReaction);
    CalcSketchBounds(s);
  }
  SketchIsReaction(s);
  return AdoptNewSketch(s);
}

// The reader passed in decides the format: 2002 and 2004 share everything else, and a reader that
// returns null ends as id 0.
void ReadSketch(const HostArgs& a, Sketch* (*read)(const char*)) {
  a.SetInt(AdoptReadSketch(read(a.Str(0))));
}

// Argument 0 is the file name and argument 1 the sketch id. The bounds are recomputed before the
// writer runs, so it works from current ones.
void WriteSketch(const HostArgs& a, int (*write)(Sketch*, const char*)) {
  PLSketchLock s(a.Int(1));
  if (!s) return a.SetBool(false);
  {
    PLWindowContextScope context;
    CalcSketchBounds(s.get());
  }
  a.SetBool(write(s.get(), a.Str(0)) != 0);
}

void ReadFromBuffer(const HostArgs& a) {
  uint32_t size = 0;
  uint8_t* bytes = PLGetPtrFromBufID(a.Int(0), &size);
  // The unpacker takes a signed length, and a size above INT32_MAX would not survive the cast
  // below.
  if (bytes == nullptr || size > static_cast<uint32_t>(INT32_MAX)) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(AdoptReadSketch(UnpackSketchFromBuffer(bytes, static_cast<int32_t>(size))));
}

// The packed sketch goes to the start of the buffer when it fits. A
// packed sketch that fills the buffer exactly fits as well: nothing of it
// is cut.
void WriteToBuffer(const HostArgs& a) {
  uint32_t size = 0;
  uint8_t* buffer = PLGetPtrFromBufID(a.Int(0), &size);
  // The buffer is checked before the sketch is locked, so a bad buffer id fails without touching
  // the sketch.
  if (buffer == nullptr) {
    PLArgError(kArgErrFailed);
    return a.SetBool(false);
  }
  PLSketchLock s(a.Int(1));
  if (!s) return a.SetBool(false);
  {
    PLWindowContextScope context;
    CalcSketchBounds(s.get());
  }
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(s.get(), &length);
  // It is all or nothing: with a buffer of 500 bytes a packed length of 500 is copied, while 501
  // copies nothing and answers false. The test for a positive length comes before the cast to
  // unsigned.
  bool fits = packed != nullptr && length > 0 && static_cast<uint32_t>(length) <= size;
  if (fits) memcpy(buffer, packed, static_cast<size_t>(length));
  // The packed block belongs to this function and is freed whether or not it was copied.
  if (packed != nullptr) qelfree(packed);
  if (!fits) PLArgError(kArgErrFailed);
  a.SetBool(fits);
}

void SetSketchMode(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  int32_t mode = a.Int(1);
  // Ungrouping sorts the items after the change of form. Any other value contracts the unexpanded
  // superatoms before the change and is handed on without a range check here.
  if (mode == kFormUngrouped) {
    SetSketchStructureForm(s.get(), kFormUngrouped);
    SortSketchForExport(s.get());
  } else {
    ContractUnexpandedSuperatoms(s.get());
    SetSketchStructureForm(s.get(), mode);
  }
}

// The mode is worked out from what the root sketch holds, not read from a stored setting. An atom
// found in the root means ungrouped; otherwise the molecule groups decide. Two groups, neither of
// them a chain, give molecule, while a root with no usable group gives reaction.
void GetSketchMode(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  PLWindowContextScope context;
  // Any sketch of the tree may be asked: the answer is that of its root, or of the sketch itself
  // when no root is found.
  Sketch* root = GetRootSketch(s.get());
  if (root == nullptr) root = s.get();
  if (FindNextObjOfType(root, kObjAtom, 0) >= 0) return a.SetInt(kFormUngrouped);
  bool other = false;
  for (int32_t i = 0; i < root->itemCount; ++i) {
    // A group without a child sketch counts as no group at all.
    if (root->items[i].type != kObjMolGroup || GetObjChildSketch(root, i) == nullptr) continue;
    // One chain group settles the answer, wherever it stands among the others.
    if (GetMolType(root, i) == kMolTypeChain) return a.SetInt(kFormReaction);
    other = true;
  }
  a.SetInt(other ? kFormMolecule : kFormReaction);
}

void GetSkObjId(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t n = a.Int(1);
  // PL counts items from 1 and the model from 0. With three items, 1 to 3 are accepted and 3
  // becomes index 2, while 0 and 4 raise the index error.
  if (n < 1 || n > s.get()->itemCount) {
    PLArgError(kArgErrIndex);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), n - 1));
}

void GetSketchIdOfGroup(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return a.SetInt(0);
  // The child sketch is asked for only when the type is a container. A wrong type and a container
  // without a child end in the same object type error.
  Sketch* child = IsContainerType(o.type()) ? GetObjChildSketch(o.sketch(), o.item()) : nullptr;
  if (child == nullptr) {
    PLArgError(kArgErrObjectType);
    return a.SetInt(0);
  }
  a.SetInt(PLChildSketchID(o.sketch(), child));
}

void TouchedObject(const HostArgs& a) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return a.SetInt(0);
  PLWindowContextScope context;
  // The point arrives in PL units and must be converted before it is compared with sketch
  // positions.
  SkPoint p{PLToSketchUnits(a.Real(1)), PLToSketchUnits(a.Real(2))};
  Sketch* level = nullptr;
  int32_t item = FindObjectAtPoint(s.get(), p, 0, kSelectTool, &level);
  // A miss is an ordinary answer: 0, with no error raised here.
  if (item < 0) return a.SetInt(0);
  // The item found may lie in a nested sketch. Its index counts only within that sketch, so the id
  // must be made from the level the search reported.
  a.SetInt(GetObjID(level != nullptr ? level : s.get(), item));
}

void PasteFromClipboard(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  PLPasteClipboardIntoSketch(s.get(), 1);
}

void CopyToClipboard(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return;
  PLWindowContextScope context;
  PLPutSketchOnClipboard(s.get(), 4);
  // The pending clipboard data is rendered at once, while the sketch is still locked.
  PLRenderPendingClipboard();
}

// The selected items as a new sketch (moved out when cutting); its id.
void ExtractSelection(const HostArgs& a, bool cut) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  Sketch* part = ExtractMarkedToSketch(s.get(), kItemSelected, cut ? 1 : 0, 1);
  if (part == nullptr) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  // The id is taken first, and only then is the lock on the new sketch given up.
  int32_t id = PLSketchID(part);
  UnlockSketch(part);
  a.SetInt(id);
}

// Copies the selection of one sketch into another through a temporary sketch. The target is
// changed only after the selection has been taken out, which matters when both ids name the same
// sketch.
void PasteSelected(const HostArgs& a) {
  PLSketchLock source(a.Int(0));
  if (!source) return;
  PLSketchLock target(a.Int(1));
  if (!target) return;
  Sketch* part = ExtractMarkedToSketch(source.get(), kItemSelected, 0, 0);
  // When nothing could be extracted the call ends without raising an error here, unlike
  // ExtractSelection.
  if (part == nullptr) return;
  MergeSketch(target.get(), part, 0);
  // The temporary sketch got no id, so it has to be disposed of here after the merge.
  DisposeSketch(part);
}

}  // namespace

bool DispatchSketchFiles(const HostArgs& a, int number) {
  switch (number) {
    case 2000: {
      int32_t id = PLNewSketchID(kNewSketchCapacity);
      if (id == 0) PLArgError(kArgErrFailed);
      a.SetInt(id);
      return true;
    }
    case 2001:
      PLDeleteSketch(a.Int(0));
      return true;
    case 2002: ReadSketch(a, ReadDrawSketch); return true;
    case 2003: WriteSketch(a, SaveSketchFile); return true;
    case 2004: ReadSketch(a, ReadSketchText); return true;
    case 2005: WriteSketch(a, WriteSketchText); return true;
    case 2026: {
      PLSketchLock s(a.Int(0));
      // A sketch that cannot be locked answers 0, the same value as an empty one.
      a.SetInt(s ? s.get()->itemCount : 0);
      return true;
    }
    case 2027: GetSkObjId(a); return true;
    case 2043: GetSketchIdOfGroup(a); return true;
    case 2044: PasteFromClipboard(a); return true;
    case 2045: CopyToClipboard(a); return true;
    case 2046: ExtractSelection(a, true); return true;
    case 2047: ExtractSelection(a, false); return true;
    case 2048: PasteSelected(a); return true;
    case 2064: SetSketchMode(a); return true;
    case 2065:
      // The same two switches steer the drawing and the 3D rotation steps.
      SetRotationDrawOptions(a.Bool(0) ? 1 : 0, a.Bool(1) ? 1 : 0);
      Set3DRotationFlags(a.Bool(0) ? 1 : 0, a.Bool(1) ? 1 : 0);
      return true;
    case 2072: TouchedObject(a); return true;
    case 2073: ReadFromBuffer(a); return true;
    case 2074: WriteToBuffer(a); return true;
    case 2077: a.SetInt(0); return true;  // this program makes no copies here
    case 2079: GetSketchMode(a); return true;
    default: return false;
  }
}

}  // namespace pl
