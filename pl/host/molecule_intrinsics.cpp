// Group 5000: molecules as sketches, their molfiles through PL files, and
// their formula and weight texts.
#include "pl/core/pl_files.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/pl_file_lines.h"
#include "pl/host/reaction_tests.h"
#include "sketch/chem/perception/formula_text.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_types.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/model/grouping.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_layout.h"

#include <cstdio>

namespace pl {
namespace {

constexpr int32_t kMoleculeCapacity = 50;
constexpr int32_t kMolValueText = 256;

int32_t FileArg(const HostArgs& a, int i) {
  int32_t* f = a.IntRef(i);
  return f != nullptr ? *f : 0;
}

// A sketch read from a PL file open for reading (else error 9); a file
// that is neither a disk file nor a virtual one gives 0 quietly.
template <typename Read>
void ReadFromPLFile(const HostArgs& a, Read read) {
  int32_t file = FileArg(a, 0);
  if (!IsPLFileReadable(file)) {
    PLArgError(kArgErrValue);
    return a.SetInt(0);
  }
  PLFileLines lines(file);
  if (!lines.ok()) return a.SetInt(0);
  a.SetInt(AdoptNewSketch(read(lines.stream())));
}

// The writer regroups the sketch it writes: ids of items that go then
// name nothing.
void WriteMolFile(const HostArgs& a) {
  int32_t file = FileArg(a, 0);
  if (!IsPLFileWritable(file)) {
    PLArgError(kArgErrValue);
    return a.SetBool(false);
  }
  PLSketchLock s(a.Int(1));
  if (!s) return a.SetBool(false);
  PLFileLines lines(file);
  if (!lines.ok()) return a.SetBool(false);
  int written = WriteMolfileStream(s.get(), lines.stream(), 1);
  if (written == 0) PLArgError(kArgErrFailed);
  a.SetBool(written != 0);
}

// The reader leaves a pending layout, which is applied as a read reaction's
// is; then one molecule group per fragment.
Sketch* ReadReaction(FILE* stream) {
  PLWindowContextScope context;
  Sketch* s = ReadRxnfileStream(stream, 1);
  if (s != nullptr) {
    ApplyPendingReactionLayout(s);
    SetSketchStructureForm(s, kFormMolecule);
  }
  return s;
}

// A sketch that is not a reaction answers false without a report.
void WriteRxnFile(const HostArgs& a) {
  int32_t file = FileArg(a, 0);
  if (!IsPLFileWritable(file)) {
    PLArgError(kArgErrValue);
    return a.SetBool(false);
  }
  PLSketchLock s(a.Int(1));
  if (!s) return a.SetBool(false);
  if (!SketchIsReaction(s.get())) return a.SetBool(false);
  PLFileLines lines(file);
  if (!lines.ok()) return a.SetBool(false);
  int written = 0;
  {
    PLWindowContextScope context;
    written = WriteReactionFile(lines.stream(), s.get(), a.Bool(2) ? 1 : 0);
  }
  if (written == 0) PLArgError(kArgErrFailed);
  a.SetBool(written != 0);
}

void CreateMol(const HostArgs& a) {
  int32_t id = PLNewSketchID(kMoleculeCapacity);
  if (id == 0) PLArgError(kArgErrFailed);
  a.SetInt(id);
}

void GetMolIdOfSkObj(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!o) return a.SetInt(0);
  if (o.type() == kObjMolGroup) {
    Sketch* child = GetObjChildSketch(o.sketch(), o.item());
    if (child == nullptr) {
      PLArgError(kArgErrSketchMode);
      return a.SetInt(0);
    }
    return a.SetInt(PLChildSketchID(o.sketch(), child));
  }
  if (o.type() == kObjAtom && SkRec<SkAtom>(o.sketch(), o.item())->element == kElemResidue) {
    HGLOBAL h = SkRec<SkAtom>(o.sketch(), o.item())->subSketch;
    Sketch* sub = h != 0 ? LockSketch(static_cast<QELGlobalHandle>(h)) : nullptr;
    if (sub == nullptr) {
      PLArgError(kArgErrFailed);
      return a.SetInt(0);
    }
    int32_t id = PLChildSketchID(o.sketch(), sub);
    UnlockSketch(sub);
    return a.SetInt(id);
  }
  PLArgError(kArgErrObjectType);
  a.SetInt(0);
}

// Formula and weight texts; an id that names no sketch gives the empty
// text without a report.
void MolValue(const HostArgs& a, int which, bool selected) {
  PLSketchLock s(a.Int(0), true);
  if (!s) return a.SetStr("");
  char formula[kMolValueText] = {}, weight[kMolValueText] = {}, mass[kMolValueText] = {};
  CalcSketchMolValues(s.get(), formula, kMolValueText - 1, weight, mass, selected ? kItemSelected : 0);
  a.SetStr(which == 0 ? formula : which == 1 ? weight : mass);
}

}  // namespace

int32_t PLReadSingleCtfile(const char* path, bool reaction) {
  if (path == nullptr || path[0] == '\0') return 0;
  FILE* f = fopen(path, "r");
  if (f == nullptr) return 0;
  Sketch* s = reaction ? ReadReaction(f) : ReadMolfileStream(f, 1);
  fclose(f);
  // A file that is not a molfile (or rxnfile) gives 0 without a report.
  return s != nullptr ? AdoptNewSketch(s) : 0;
}

bool DispatchMolecules(const HostArgs& a, int number) {
  switch (number) {
    case 5000: ReadFromPLFile(a, [](FILE* f) { return ReadMolfileStream(f, 1); }); return true;
    case 5001: WriteMolFile(a); return true;
    case 5002:
    case 5005: PLDeleteSketch(a.Int(0)); return true;
    case 5003: ReadFromPLFile(a, ReadReaction); return true;
    case 5004: WriteRxnFile(a); return true;
    case 5006: CreateMol(a); return true;
    case 5008: GetMolIdOfSkObj(a); return true;
    case 5119: a.SetStr(GetMolfileName()); return true;
    case 5120: SetMolfileName(a.Str(0)); return true;
    case 5121: a.SetStr(GetMolfileComment()); return true;
    case 5122: SetMolfileComment(a.Str(0)); return true;
    case 5169:
    case 5170: a.SetInt(0); return true;  // the drawing program reads no single files
    case 5223: MolValue(a, 0, false); return true;
    case 5224: MolValue(a, 0, true); return true;
    case 5225: MolValue(a, 1, false); return true;
    case 5226: MolValue(a, 1, true); return true;
    case 5232: MolValue(a, 2, false); return true;
    case 5233: MolValue(a, 2, true); return true;
    case 5237: SetMolValuePrecision(a.Int(0) < 0 ? 0 : (a.Int(0) > 6 ? 6 : a.Int(0))); return true;
    default: return false;
  }
}

}  // namespace pl
