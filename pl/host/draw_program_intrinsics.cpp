// Group 8000: the drawing program's structure-matching and molecular-value
// numbers.
#include "pl/host/draw_program_intrinsics.h"

#include "core/drawing/drawing_layer.h"
#include "pl/core/pl_errors.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/perception/match_atom_by_atom.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/model/obj_ids.h"

namespace pl {
namespace {

// The drawing program's application code.
constexpr int32_t kDrawApplication = 1;
constexpr int32_t kFormulaText = 256;
constexpr uint32_t kBlue = 0x00FF0000u;

// Kept between calls: SetMarkColor changes it, MapMolToMol lends it to the matcher, and
// PLResetMarkColor puts blue back.
uint32_t g_markColor = kBlue;

// Two sketch ids that resolve to different sketches, locked for the call;
// "invalid sketch id" otherwise.
class SketchPair {
 public:
  SketchPair(int32_t first, int32_t second) {
    // Both locks are taken before any check, so one failure path can release whichever succeeded.
    // Comparing the self handles also refuses two ids that lead to the same sketch, such as the
    // same id given twice.
    first_ = PLLockSketch(first);
    second_ = PLLockSketch(second);
    if (first_ == nullptr || second_ == nullptr || first_->self == second_->self) {
      PLArgError(kArgErrSketchId);
      PLUnlockSketches(first_, second_);
      // Cleared so that the destructor does not unlock a second time and operator bool reports the
      // failure.
      first_ = second_ = nullptr;
    }
  }
  ~SketchPair() { PLUnlockSketches(first_, second_); }
  SketchPair(const SketchPair&) = delete;
  SketchPair& operator=(const SketchPair&) = delete;
  explicit operator bool() const { return first_ != nullptr && second_ != nullptr; }
  Sketch* first() const { return first_; }
  Sketch* second() const { return second_; }

 private:
  Sketch* first_ = nullptr;
  Sketch* second_ = nullptr;
};

// The sketch of an id, locked, or null without a report.
Sketch* LockById(int32_t id) { return PLLockSketch(id); }

void MapMolToMol(const HostArgs& a) {
  SketchPair pair(a.Int(1), a.Int(2));
  if (!pair) return a.SetBool(false);
  // The matcher's mark colour is saved before the search and put back after it, so whatever colour
  // was in force stays in force for other callers.
  uint32_t saved = 0;
  GetSSSHitMarkColor(&saved);
  SetSSSHitMarkColor(&g_markColor);
  bool hit = DSQueryFit(a.Int(0), pair.first(), pair.second()) != nullptr;
  SetSSSHitMarkColor(&saved);
  a.SetBool(hit);
}

void SetMarkColor(const HostArgs& a) {
  COLORREF c = 0;
  // Each component keeps its low eight bits: 256 becomes 0 and -1 becomes 255.
  QELMakeRGBColor(&c, a.Int(0) & 255, a.Int(1) & 255, a.Int(2) & 255);
  g_markColor = c;
  SetSSSHitMarkColor(&g_markColor);
}

void GetFormula(const HostArgs& a) {
  Sketch* s = LockById(a.Int(0));
  // An unknown id gives an empty formula, with no error raised here.
  if (s == nullptr) return a.SetStr("");
  char text[kFormulaText] = {};
  // The limit of 255 leaves the last byte of the zeroed 256-byte buffer as terminator.
  GetSketchFormula(s, text, kFormulaText - 1, 0);
  UnlockSketch(s);
  a.SetStr(text);
}

void GetWeight(const HostArgs& a) {
  Sketch* s = LockById(a.Int(0));
  if (s == nullptr) return a.SetReal(0.0);
  double w = GetSketchMW(s, 0);
  UnlockSketch(s);
  a.SetReal(w);
}

void AreEqual(const HostArgs& a) {
  SketchPair pair(a.Int(0), a.Int(1));
  // An invalid pair was already reported by SketchPair and gives false without a match being
  // tried.
  a.SetBool(pair && ExactMatch(pair.first(), pair.second()) != 0);
}

void AddMultipleQuery(const HostArgs& a) {
  SketchPair pair(a.Int(0), a.Int(1));
  if (pair) PrepStructForMultiple(pair.first(), pair.second(), a.Int(2));
}

void RemoveMultipleQuery(const HostArgs& a) {
  Sketch* s = LockById(a.Int(0));
  if (s == nullptr) return PLArgError(kArgErrSketchId);
  UnPrepStructure(s);
  UnlockSketch(s);
}

void CorrespondingAtom(const HostArgs& a) {
  SketchPair pair(a.Int(0), a.Int(1));
  if (!pair) return a.SetInt(0);
  QELGlobalHandle owner = 0;
  int32_t index = -1;
  // The atom id yields its owning sketch and its index there. The owner decides the direction of
  // the lookup: an atom of the first sketch passes 1, one of the second passes 0. An atom of a
  // third sketch is refused as a bad atom id.
  bool valid = ValidSkObjID(a.Int(2), &owner, &index) != 0;
  bool inTarget = valid && owner == pair.first()->self;
  bool inQuery = valid && owner == pair.second()->self;
  if (!inTarget && !inQuery) {
    PLArgError(kArgErrAtomId);
    return a.SetInt(0);
  }
  a.SetInt(GetAtomIDOfOtherAtomInMap(pair.first(), pair.second(), inTarget ? 1 : 0, index));
}

}  // namespace

uint32_t PLMarkColor() { return g_markColor; }
void PLResetMarkColor() { g_markColor = kBlue; }

void PLDispatchGroup8000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  switch (8000 + localNumber) {
    case 8102: return MapMolToMol(a);
    case 8103: return SetMarkColor(a);
    case 8104: return SetSSSHitMarkCollection(a.Int(0));
    case 8105: return GetFormula(a);
    case 8106: return GetWeight(a);
    case 8151: return AreEqual(a);
    case 8152: return AddMultipleQuery(a);
    case 8153: return RemoveMultipleQuery(a);
    case 8154: return CorrespondingAtom(a);
    case 8184: return a.SetInt(kDrawApplication);
    default:
      // The database program's numbers: refused with a report, the result
      // untouched. The program goes on, so that a caller that presets its
      // result (an add-in asking for the active database) sees its preset.
      PLRunErrorNumber(kErrUndefinedIntrinsic, 8000 + localNumber);
  }
}

}  // namespace pl
