// Group 5000: residue sequences built, walked, reflowed, joined, read and
// written by PL programs; a residue is named by its residue atom's id.
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "core/memory/global_handle.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"

#include <cstdint>

namespace pl {
namespace {

// Call numbers from 5149 to 5162 are routed by DispatchSequences to a handler, which reads its
// arguments by position from HostArgs and writes its results back there; other numbers return
// false. Handlers that start from a residue id resolve it through Residue, whose lock lasts as
// long as the object, and then work with a sketch and an item index. Calls that insert, remove,
// reflow, connect or read from a file do so inside a PLWindowContextScope. Item indexes mean
// nothing to a program, so IdOf turns them into ids on the way out.
constexpr int32_t kContextCapacity = 256;

// A residue by its id: error 4 when it names nothing; a sketch that cannot
// be locked gives the neutral result quietly.
class Residue {
 public:
  // The lock is tried first and its failure is only remembered; ValidSkObjID then decides whether
  // an error is due. Its owner and index are discarded.
  explicit Residue(int32_t id) : object_(id, true) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    if (!ValidSkObjID(id, &owner, &index)) PLArgError(kArgErrObjectId);
  }
  explicit operator bool() const { return static_cast<bool>(object_); }
  Sketch* sketch() const { return object_.sketch(); }
  int32_t item() const { return object_.item(); }

 private:
  PLObjectLock object_;
};

// Steps report "no residue" as a negative index, so -1 becomes id 0 here and is not passed to
// GetObjID.
int32_t IdOf(Sketch* s, int32_t item) { return SkValidItem(s, item) && item >= 0 ? GetObjID(s, item) : 0; }

// A named map becomes current with delimited codes and "-".
void UseMap(const char* map) {
  // An empty name leaves the current residue map as it is.
  if (map[0] != '\0') SetCurrentResidueMap(map, 0, '-');
}

void CreateSequence(const HostArgs& a) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return a.SetInt(0);
  PLWindowContextScope context;
  UseMap(a.Str(1));
  SkPoint at{PLToSketchUnits(a.Real(3)), PLToSketchUnits(a.Real(4))};
  // A new sequence has no neighbour, so residue id 0 goes with a point; AddResidue does the
  // reverse, passing an id and a null point.
  a.SetInt(InsertResidueByCode(s.get(), a.Str(2), 0, &at, 1, 0));
}

void AddResidue(const HostArgs& a, bool append) {
  Residue r(a.Int(0));
  if (!r) return a.SetInt(0);
  PLWindowContextScope context;
  UseMap(a.Str(1));
  // Argument 3 is read only for 5151; an append does not look at it.
  bool before = !append && a.Bool(3);
  a.SetInt(InsertResidueByCode(r.sketch(), a.Str(2), a.Int(0), nullptr, append ? 1 : 0, before ? 1 : 0));
}

template <typename Step>
void Walk(const HostArgs& a, Step step) {
  // The step runs only under a held lock, and its result is turned into an id before that lock
  // ends.
  Residue r(a.Int(0));
  a.SetInt(r ? IdOf(r.sketch(), step(r.sketch(), r.item())) : 0);
}

void FormatSequence(const HostArgs& a) {
  Residue r(a.Int(0));
  if (!r) return;
  int32_t first = GetSequenceFirst(r.sketch(), r.item());
  // Reflow starts at the head whichever residue was named; without a head, the named residue takes
  // its place.
  if (first < 0) first = r.item();
  PLWindowContextScope context;
  // Arguments 2, 3 and 5 are lengths in PL units and are converted; 1 and 4 are passed on
  // unchanged.
  ReflowSequence(r.sketch(), first, 0, a.Int(1), a.Int(4), PLToSketchUnits(a.Int(2)), 0, PLToSketchUnits(a.Int(3)),
                 0, PLToSketchUnits(a.Int(5)), 0);
}

void GetResidueContext(const HostArgs& a) {
  char name[kContextCapacity] = {};
  bool has = false;
  {
    Residue r(a.Int(0));
    if (r) has = GetSgroupClassName(r.sketch(), r.item(), name, kContextCapacity) != 0;
  }
  // The buffer is emptied on failure, so nothing a failed lookup may have written reaches the
  // program.
  if (!has) name[0] = '\0';
  a.SetStrRef(2, name);
  a.SetBool(has);
}

void ConnectResidues(const HostArgs& a) {
  Residue first(a.Int(0));
  if (!first) return a.SetBool(false);
  QELGlobalHandle owner = 0;
  int32_t second = -1;
  if (!ValidSkObjID(a.Int(3), &owner, &second)) {
    PLArgError(kArgErrObjectId);
    return a.SetBool(false);
  }
  // The second residue is not locked itself. Its index is usable only because it must lie in the
  // sketch that the first one locks; a different sketch gives false without an error.
  if (owner != first.sketch()->self) return a.SetBool(false);
  PLWindowContextScope context;
  a.SetBool(ConnectResidueAttachments(first.sketch(), first.item(), a.Byte(1), a.Int(2), second, a.Byte(4),
                                      a.Int(5)) != 0);
}

void GetResidueAttachment(const HostArgs& a) {
  Residue r(a.Int(0));
  if (!r) return a.SetInt(0);
  uint8_t c = a.Byte(1);
  // Other characters, such as 'a' or '1', give 0 without an error.
  bool named = (c >= 'A' && c <= 'Z') || c == 'l' || c == 'r';
  a.SetInt(named ? IdOf(r.sketch(), GetAttachAtomBySpec(r.sketch(), r.item(), c)) : 0);
}

// The sequences read become a sketch of their own, detached from the
// molecule group the reader wraps them in.
void ReadSequenceFile(const HostArgs& a) {
  int32_t first = 0;
  Sketch* read = nullptr;
  {
    PLWindowContextScope context;
    read = ReadSequenceFileWithMap(a.Str(0), a.Str(1), a.Int(2), a.Byte(3), &first);
  }
  a.SetIntRef(4, first);
  if (read == nullptr) return a.SetInt(0);
  // Only item 0 is examined; when it is not a molecule group with a child sketch, the sketch is
  // adopted as read.
  Sketch* contents = read->itemCount > 0 && read->items[0].type == kObjMolGroup ? GetObjChildSketch(read, 0) : nullptr;
  if (contents == nullptr) return a.SetInt(AdoptNewSketch(read));
  // Both directions of the link are cut before the wrapper is disposed of, because the contents
  // must outlive it.
  SetObjChildSketch(read, 0, nullptr);
  contents->parentSlot = nullptr;
  DisposeSketch(read);
  a.SetInt(AdoptNewSketch(contents));
}

}  // namespace

bool DispatchSequences(const HostArgs& a, int number) {
  switch (number) {
    case 5149: CreateSequence(a); return true;
    case 5150: AddResidue(a, true); return true;
    case 5151: AddResidue(a, false); return true;
    case 5152: Walk(a, [](Sketch* s, int32_t r) { return PrevSequenceResidue(s, r); }); return true;
    case 5153: Walk(a, [](Sketch* s, int32_t r) { return NextSequenceResidue(s, r); }); return true;
    case 5154: Walk(a, [](Sketch* s, int32_t r) { return GetSequenceFirst(s, r); }); return true;
    case 5155: Walk(a, [](Sketch* s, int32_t r) { return GetSequenceLast(s, r); }); return true;
    case 5156: {
      Residue r(a.Int(0));
      if (r) {
        PLWindowContextScope context;
        RemoveResidueFromSequence(r.sketch(), r.item());
      }
      // The result says that the residue was found and locked; what the removal itself returned is
      // not looked at.
      a.SetBool(static_cast<bool>(r));
      return true;
    }
    case 5157: FormatSequence(a); return true;
    case 5158: GetResidueContext(a); return true;
    case 5159: ConnectResidues(a); return true;
    case 5160: GetResidueAttachment(a); return true;
    case 5161: ReadSequenceFile(a); return true;
    case 5162: {
      Residue r(a.Int(0));
      a.SetBool(r && WriteSequenceOfResidue(a.Str(1), r.sketch(), r.item()) != 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace pl
