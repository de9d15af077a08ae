// Link nodes, S-groups and R-groups of the V3000 writing binding.
#include "sketch/molfile/v3000_sketch_writer_state.h"

#include "platform/byte_order.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/grouping.h"

#include <cstring>

namespace {

V30WriteState* S(CtabV3000Ops* o) { return static_cast<V30WriteState*>(o->binding); }

// Link nodes are stored as S-groups of type 1, so they are told apart from other S-groups only by
// that type.
bool IsLinkNode(Sketch* t, int32_t i) {
  return SkType(t, i) == kObjSgroup && !(SkFlags(t, i) & kItemDeleted) && SkGetSgroupType(t, i) == 1;
}

int32_t NextLinkNode(CtabV3000Ops* o, int32_t previous) {
  Sketch* t = S(o)->table;
  for (int32_t i = previous < 0 ? 0 : previous + 1; i < t->itemCount; ++i) {
    if (IsLinkNode(t, i)) return i;
  }
  return -1;
}

// Gives the repeat range and up to two pairs of the link atom and its neighbour outside. Atom 5
// bonded to 4 and 6 gives 5 4 5 6 and nbonds 2. The lower repeat is fixed at 1, as only the upper
// one is read from the sketch.
int GetLinkNode(CtabV3000Ops* o, int32_t node, int32_t* minrep, int32_t* maxrep, int32_t* nbonds, int32_t capacity,
                int32_t* pairs) {
  Sketch* t = S(o)->table;
  if (capacity < 2) return 0;
  *minrep = 1;
  *maxrep = SkGetSgroupLinkValue(t, node);
  int32_t atom = SkGetSgroupEntryAtom(t, node, 0);
  int32_t n = SkGetSgroupXBondCount(t, node) >= 2 ? 2 : 1;
  for (int32_t k = 0; k < n; ++k) {
    pairs[2 * k] = atom;
    pairs[2 * k + 1] = SkGetBondOtherAtom(t, SkGetSgroupEntryBond(t, node, k), atom);
    // A missing atom or neighbour fails the call, since -1 is no atom index.
    if (atom < 0 || pairs[2 * k + 1] < 0) return 0;
  }
  *nbonds = n;
  return 1;
}

// Walks nested sketches depth first. Each label is kept with the sketch that holds it, because an
// item index means nothing outside its own sketch.
void CollectLabels(Sketch* s, std::vector<V30WriteState::Label>* out) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (SkFlags(s, i) & kItemDeleted) continue;
    if (SkType(s, i) == kObjRGroupLabel) out->push_back({s, i});
    if (Sketch* c = GetObjChildSketch(s, i)) CollectLabels(c, out);
  }
}

bool InChain(Sketch* s, int32_t i) { return GetObjLink(s, i, 1) >= 0 || GetObjLink(s, i, 2) >= 0; }

// R-group 0 selects the root and also loads the R-logic handle that GetRLogic reads, so the root
// must be selected first. For other R-groups the label under the cursor decides the sketch, not
// the number passed, so NextRgroup must have run.
int SelectCtab(CtabV3000Ops* o, int32_t rgroup, int32_t member) {
  V30WriteState* s = S(o);
  Sketch* table = nullptr;
  if (rgroup == 0) {
    SetSketchStructureForm(s->top, kFormMolecule);
    Sketch* t = s->top;
    // The root is the first molecule group outside every chain; the other
    // fragments of the root join it.
    int32_t root = -1;
    for (int32_t i = 0; i < t->itemCount; ++i) {
      if (SkType(t, i) != kObjMolGroup || (SkFlags(t, i) & kItemDeleted) || InChain(t, i) ||
          GetMolType(t, i) == kMolTypeChain || !GetObjChildSketch(t, i)) {
        continue;
      }
      if (root < 0) {
        root = i;
      } else {
        // The merge works on the sketch being written, not on a copy, and the loop reads itemCount
        // afresh on each turn.
        MergeMoleculeGroups(t, root, i);
      }
    }
    table = root >= 0 ? GetObjChildSketch(t, root) : nullptr;
    s->rlogic = 0;
    s->rlogicCount = 0;
    // Only the first undeleted R-logic item is used.
    for (int32_t i = 0; i < t->itemCount; ++i) {
      if (SkType(t, i) == kObjRLogic && !(SkFlags(t, i) & kItemDeleted)) {
        s->rlogic = GetRLogicTable(t, i, &s->rlogicCount);
        break;
      }
    }
  } else if (s->rgroupCursor >= 0 && s->rgroupCursor < static_cast<int32_t>(s->labels.size())) {
    table = GetObjChildSketch(s->labels[s->rgroupCursor].sketch, member);
  }
  // A null table is selected as well, so the counts of the previous table do not linger when the
  // call returns 0.
  s->SelectTable(table);
  return table ? 1 : 0;
}

// A start value of 0 or less collects the labels anew. After that the cursor alone moves on and
// previous is not looked up, so two labels with the same number are both visited.
int32_t NextRgroup(CtabV3000Ops* o, int32_t previous) {
  V30WriteState* s = S(o);
  if (previous <= 0) {
    s->labels.clear();
    CollectLabels(s->top, &s->labels);
    s->rgroupCursor = 0;
  } else {
    ++s->rgroupCursor;
  }
  if (s->rgroupCursor >= static_cast<int32_t>(s->labels.size())) return -1;
  const V30WriteState::Label& l = s->labels[s->rgroupCursor];
  return GetRGroupNo(l.sketch, l.item);
}

// Follows link 2 from the label through its chain and selects each member it returns, so the
// counts already belong to that member's table.
int32_t NextRgroupMember(CtabV3000Ops* o, int32_t, int32_t previous) {
  V30WriteState* s = S(o);
  if (s->rgroupCursor < 0 || s->rgroupCursor >= static_cast<int32_t>(s->labels.size())) return -1;
  Sketch* t = s->labels[s->rgroupCursor].sketch;
  int32_t cur = previous < 0 ? s->labels[s->rgroupCursor].item : previous;
  // The guard limits the steps to the number of items, so a chain that runs in a circle still
  // ends.
  for (int32_t guard = 0; guard <= t->itemCount; ++guard) {
    cur = GetObjLink(t, cur, 2);
    if (!SkValidItem(t, cur)) return -1;
    if (SkType(t, cur) == kObjMolGroup && GetObjChildSketch(t, cur)) {
      s->SelectTable(GetObjChildSketch(t, cur));
      return cur;
    }
  }
  return -1;
}

// The defaults are set first, so an R-group without a logic entry succeeds with zeros and empty
// text.
int GetRLogic(CtabV3000Ops* o, int32_t rgroup, int32_t* thenop, int32_t* resth, char* buffer, int32_t size,
              char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  *thenop = *resth = 0;
  *allocated = 0;
  buffer[0] = 0;
  *out = buffer;
  if (!s->rlogic || s->rlogicCount <= 0) return 1;
  int32_t bytes = QELGlobalSize(s->rlogic);
  const auto* e = static_cast<const uint8_t*>(QELGlobalLock(s->rlogic));
  int ok = 1;
  // A row is read only if it lies wholly inside the block, even when rlogicCount promises more
  // rows.
  for (int32_t k = 0; e && k < s->rlogicCount && (k + 1) * kRLogicEntrySize <= bytes; ++k) {
    const uint8_t* row = e + k * kRLogicEntrySize;
    if (voka::GetLE32s(row + kRLogicNumber) != rgroup) continue;
    *thenop = voka::GetLE32s(row + kRLogicIfThen);
    *resth = voka::GetLE32s(row + kRLogicRestH);
    size_t n = strnlen(reinterpret_cast<const char*>(row + kRLogicOccurrence), 60);
    // The occurrence text needs room for its terminator and gets no larger block here, so a text
    // as long as the buffer fails the call. The loop is left by break so that the handle is still
    // unlocked.
    if (static_cast<int32_t>(n) >= size) {
      ok = 0;
    } else {
      std::memcpy(buffer, row + kRLogicOccurrence, n);
      buffer[n] = 0;
    }
    break;
  }
  QELGlobalUnlock(s->rlogic);
  return ok;
}

}  // namespace

// Collects into a list of its own, so asking this does not disturb the labels and cursor of a walk
// in progress.
bool SketchHasRgroups(V30WriteState* s) {
  std::vector<V30WriteState::Label> labels;
  CollectLabels(s->top, &labels);
  return !labels.empty();
}

void FillV30WriteGroupOps(CtabV3000Ops* ops) {
  ops->NextLinkNode = NextLinkNode;
  ops->GetLinkNode = GetLinkNode;
  ops->SelectCtab = SelectCtab;
  ops->NextRgroup = NextRgroup;
  ops->NextRgroupMember = NextRgroupMember;
  ops->GetRLogic = GetRLogic;
}
